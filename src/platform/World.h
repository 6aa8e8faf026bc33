#pragma once
// The running engine: every loaded scene and its objects, frame time, routines, the subsystems
// that plug into the frame (input, physics, rendering, sound), and scene loading.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/ComponentsByType.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace noctel {

class GameObject;
class Component;

class Scene {
 public:
  std::string name;
  int buildIndex = -1;
  bool isLoaded = false;
  bool survivesLoads = false;  // the scene that keeps objects across scene loads
};

// An engine subsystem taking part in each frame. Registered factories give every new world one.
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual void OnInput() {}
  virtual void OnPhysics(double /*dt*/) {}
  virtual void OnRender() {}
  virtual void OnEndOfFrame() {}
  virtual void OnSceneLoaded(Scene& /*scene*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World* current();

  // ---- the frame ----
  // One frame with the given frame time: input; physics; start of new components; every frame
  // callback in creation order; routines; late callbacks (camera follow); render; destroys;
  // a requested scene load.
  void Step(double dt);
  uint64_t frameCount() const { return frameCount_; }
  double deltaTime() const { return deltaTime_; }
  double unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  double timeScale = 1.0;
  bool inFrame() const { return inFrame_; }

  // ---- objects ----
  GameObject* CreateObject(std::string name);
  // Takes objects built elsewhere (scene files, templates) into a scene and wakes them, in order.
  void Adopt(std::vector<std::unique_ptr<GameObject>> objects, Scene* scene);
  void Destroy(GameObject* go);
  void Destroy(Component* c);
  void MoveToSurvivingScene(GameObject* go);
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  const std::vector<Component*>& allComponents() const { return components_; }
  // Every component that is a T (cast to void* from T*), in creation order. Kept up to date as
  // components come and go, so finding objects by type each frame costs no cast per component.
  template <class T>
  const std::vector<void*>& ComponentsOfType() {
    return byType_.Of<T>();
  }
  GameObject* FindByInstanceID(int64_t id) const;
  void ApplicationPause(bool paused);

  // ---- routines ----
  std::shared_ptr<RoutineSlot> StartRoutine(Component* owner, Routine routine);
  void StopRoutines(Component* owner);
  size_t runningRoutines() const;

  // ---- scenes ----
  Scene& activeScene() { return *active_; }
  Scene* survivingScene() { return surviving_.get(); }
  std::vector<Scene*> loadedScenes();
  // Loads take effect at the end of the frame (or at once outside a frame).
  void LoadScene(const std::string& name);
  void LoadScene(int buildIndex);
  bool hasPendingLoad() const { return pendingLoad_.has_value(); }
  // Scenes loaded so far; code that may have been unloaded by a call checks it afterwards.
  uint64_t sceneLoadCount() const { return sceneLoadCount_; }
  // A scene made in code, for tests and tools; it takes precedence over a file of that name.
  using SceneBuilder = std::function<void(World&)>;
  void RegisterSceneBuilder(const std::string& name, SceneBuilder builder);
  // The last failure to load a scene (a bad file), empty after a good load.
  const std::string& lastLoadError() const { return lastLoadError_; }

  // ---- subsystems ----
  template <class T>
  T* GetSystem() const {
    for (auto& [k, sys] : systemIndex_)
      if (k == &typeid(T)) return static_cast<T*>(sys);
    return nullptr;
  }
  template <class T>
  T* AddSystem(std::unique_ptr<T> s) {
    T* raw = s.get();
    systemIndex_.emplace_back(&typeid(T), raw);
    systems_.push_back(std::move(s));
    return raw;
  }
  using SystemFactory = std::function<void(World&)>;
  // Every world made after this call gets the subsystem; order decides the call order.
  static void RegisterSystemFactory(int order, SystemFactory f);

  bool quitRequested = false;
  // Set while outside input (a script's tap) acts between frames: a scene load it asks for
  // waits for the end of the next frame, as it would for a real press.
  bool deferLoads = false;

  // Internal hooks used by GameObject and Component.
  void OnComponentAttached(Component* c);
  void OnActivated(GameObject* go);
  void OnDeactivated(GameObject* go);
  void OnComponentEnabled(Component* c, bool on);

 private:
  void RunStarts();
  void CallFrameCallback(void (Component::*callback)(), uint8_t which);
  void RunRoutines();
  void FlushDestroys();
  void PerformLoad(int buildIndex, const std::string& name);
  void DestroyNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void Compact();
  void Wake(GameObject* go);

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> components_;  // creation order; null where destroyed
  // Those with an Update or LateUpdate, in the same order: most of a level (walls, shapes,
  // sprites, sound sources) has neither, and the frame need not pass over it.
  std::vector<Component*> framed_;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<GameObject*> pendingDestroy_;
  std::vector<Component*> pendingComponentDestroy_;
  std::vector<std::shared_ptr<RoutineSlot>> routines_;
  bool needsCompact_ = false;
  // The first empty place in each list since the last compaction.
  struct Holes {
    size_t components = SIZE_MAX, framed = SIZE_MAX, objects = SIZE_MAX;
  } holes_;
  ComponentsByType byType_;
  void ComponentAdded(Component* c);
  void ComponentRemoved(Component* c);

  std::unique_ptr<Scene> activeOwned_;
  Scene* active_ = nullptr;
  std::unique_ptr<Scene> surviving_;
  struct PendingLoad {
    int buildIndex;
    std::string name;
  };
  std::optional<PendingLoad> pendingLoad_;
  std::map<std::string, SceneBuilder> builders_;
  std::string lastLoadError_;
  uint64_t sceneLoadCount_ = 0;

  std::vector<std::unique_ptr<WorldSystem>> systems_;
  std::vector<std::pair<const std::type_info*, WorldSystem*>> systemIndex_;

  uint64_t frameCount_ = 0;
  double deltaTime_ = 0, unscaledDeltaTime_ = 0, time_ = 0, unscaledTime_ = 0;
  bool inFrame_ = false;
  World* previous_ = nullptr;
};

// Unity-style facades over the running world.
struct Time {
  static float deltaTime();
  static float unscaledDeltaTime();
  static float time();
  static float unscaledTime();
  static int frameCount();
  static float timeScale();
  static void SetTimeScale(float s);
};

struct SceneManager {
  static void LoadScene(const std::string& name);
  static void LoadScene(int buildIndex);
  static Scene& GetActiveScene();
  static int sceneCountInBuildSettings();
};

}  // namespace noctel
