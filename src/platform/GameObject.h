#pragma once
// Scene objects, their transforms and their components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace noctel {

class GameObject;
class Component;
class World;
class Scene;
struct TypeInfo;
class Collider2D;    // physics shapes
struct Collision2D;  // a solid contact and its points

class Transform {
 public:
  explicit Transform(GameObject& owner) : go_(&owner) {}

  Vec3 localPosition;
  float localRotation = 0;  // degrees about the view axis
  Vec2 localScale{1, 1};

  Vec3 position() const;
  void SetPosition(Vec3 world);
  float rotation() const;  // degrees, as set (never wrapped)
  void SetRotation(float worldDegrees);
  Vec2 lossyScale() const;
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 right() const;  // local +x in world space
  Vec3 up() const;     // local +y in world space
  void Translate(Vec3 delta) { SetPosition(position() + delta); }

  Transform* parent() const { return parent_; }
  // Keeps the world position, rotation and scale unless asked otherwise.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int i) const { return children_.at(static_cast<size_t>(i)); }
  Transform* Find(std::string_view childName) const;  // a direct child by name
  Transform& root();
  bool IsChildOf(const Transform& other) const;
  GameObject& gameObject() const { return *go_; }

 private:
  friend class GameObject;
  friend class World;
  GameObject* go_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  // Engine callbacks, Unity-style.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
  virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}

  virtual std::string_view TypeName() const;
  virtual const TypeInfo* Info() const { return nullptr; }
  // Which of Update and LateUpdate the kind of component has: most parts of a level (walls,
  // colliders, sprites) have neither, and the frame skips them without a call.
  static constexpr uint8_t kUpdates = 1, kLateUpdates = 2;
  virtual uint8_t FrameCalls() const { return kUpdates | kLateUpdates; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;
  GameObject& gameObject() const { return *go_; }
  Transform& transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  Coroutine StartCoroutine(Routine routine);
  void StopCoroutine(const Coroutine& c);
  void StopAllCoroutines();

  bool started() const { return started_; }
  bool awoken() const { return awoken_; }
  // Its place among the world's components: numbers change as components go, their order never.
  size_t creationRank() const { return worldIndex_; }

 private:
  friend class GameObject;
  friend class World;
  friend struct RoutineSlot;
  GameObject* go_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool destroying_ = false;
  uint8_t frameCalls_ = kUpdates | kLateUpdates;
  int routineCount_ = 0;
  size_t worldIndex_ = 0;
  size_t frameIndex_ = 0;  // its place among the world's components with frame callbacks
};

// The frame calls a kind of component has, from its own Update and LateUpdate.
template <class U, class L>
constexpr uint8_t FrameCallsOf(U, L) {
  using Plain = void (Component::*)();
  return (std::is_same_v<U, Plain> ? 0 : Component::kUpdates) |
         (std::is_same_v<L, Plain> ? 0 : Component::kLateUpdates);
}

class GameObject : public Object {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;

  // Makes an object in the active scene of the running world, active and ready.
  static GameObject* Create(std::string name = "GameObject");

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  Transform transform;

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool on);
  bool CompareTag(std::string_view t) const { return tag == t; }
  bool destroying() const { return destroying_; }

  Scene* scene() const { return scene_; }
  World* world() const { return world_; }

  template <class T>
  T* AddComponent();
  Component* AddComponent(const TypeInfo& type);

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  static GameObject* Find(std::string_view name);        // an active object by name
  static GameObject* FindWithTag(std::string_view tag);  // the first active object with the tag
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  void AttachComponent(Component* c);
  void ComponentsChanged() { lookup_.clear(); }
  void RefreshActiveInHierarchy();

  std::vector<std::unique_ptr<Component>> components_;
  mutable std::vector<std::pair<const std::type_info*, Component*>>
      lookup_;  // GetComponent answers
  World* world_ = nullptr;
  Scene* scene_ = nullptr;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroying_ = false;
  size_t worldIndex_ = 0;
};

// Unity-style free functions.
void Destroy(GameObject* go);
void Destroy(Component* c);
void DontDestroyOnLoad(GameObject* go);
template <class T>
T* FindObjectOfType(bool includeInactive = false);
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);

// ---- templates ----

template <class T>
T* GameObject::AddComponent() {
  static_assert(std::is_base_of_v<Component, T>);
  auto* c = new T();
  AttachComponent(c);
  return c;
}

namespace detail {
// A component as T: its own type or a base, or an interface that it implements.
template <class T>
T* Downcast(Component* c) {
  if constexpr (std::is_base_of_v<Component, T>)
    return static_cast<T*>(c);
  else
    return dynamic_cast<T*>(c);
}
}  // namespace detail

template <class T>
T* GameObject::GetComponent() const {
  // Components are looked up every frame; a failed cast is slow, so answers are remembered
  // until the object's components change.
  const std::type_info* key = &typeid(T);
  for (auto& [k, found] : lookup_)
    if (k == key) return detail::Downcast<T>(found);
  Component* result = nullptr;
  for (auto& c : components_)
    if (!c->destroying_ && dynamic_cast<T*>(c.get())) {
      result = c.get();
      break;
    }
  lookup_.emplace_back(key, result);
  return detail::Downcast<T>(result);
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (!c->destroying_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (Transform* ch : transform.children_)
    if (auto* t = ch->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (Transform* ch : transform.children_)
    for (T* t : ch->gameObject().GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform; t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<T>()) return c;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return go_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool inc) const {
  return go_->GetComponentInChildren<T>(inc);
}
template <class T>
T* Component::GetComponentInParent() const {
  return go_->GetComponentInParent<T>();
}

}  // namespace noctel

#include "platform/World.h"

namespace noctel {

namespace detail {
// Finding by type sees live objects, and inactive ones only when asked.
inline bool Findable(const Component& c, bool includeInactive) {
  return !c.gameObject().destroying() && (includeInactive || c.gameObject().activeInHierarchy());
}
// A found T as a component: T is a component type or an interface that components implement.
template <class T>
const Component& AsComponent(const T& found) {
  if constexpr (std::is_base_of_v<Component, T>)
    return found;
  else
    return dynamic_cast<const Component&>(found);
}
}  // namespace detail

template <class T>
T* FindObjectOfType(bool includeInactive) {
  World* w = World::current();
  if (!w) return nullptr;
  for (void* p : w->ComponentsOfType<T>())
    if (detail::Findable(detail::AsComponent(*static_cast<T*>(p)), includeInactive))
      return static_cast<T*>(p);
  return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  World* w = World::current();
  if (!w) return out;
  for (void* p : w->ComponentsOfType<T>())
    if (detail::Findable(detail::AsComponent(*static_cast<T*>(p)), includeInactive))
      out.push_back(static_cast<T*>(p));
  return out;
}

}  // namespace noctel
