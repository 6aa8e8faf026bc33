// Scene loads asked for outside a frame happen at once; they must survive taking with them the
// object that asked, and destroys still pending from the scene before.
#include <gtest/gtest.h>

#include <utility>

#include "platform/Reflection.h"
#include "platform/SharedInstance.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::TestWorld;

struct Keeper : Component {
  static inline Ref<Keeper> instance;
  void Awake() override {
    if (RegisterSharedInstance(instance, this)) DontDestroyOnLoad(&gameObject());
  }
};

struct Door : Component {
  std::string next;
  void Open() { SceneManager::LoadScene(next); }
};

TEST(SceneLoad, AtOnceOutsideAFrame) {
  TestWorld t;
  ProjectSettings::Get().scenes = {{"A", "a.json"}, {"B", "b.json"}, {"C", "c.json"}};
  for (const char* name : {"A", "B", "C"})
    t.world.RegisterSceneBuilder(name, [](World& w) {
      w.CreateObject("keeper")->AddComponent<Keeper>();  // a duplicate after the first scene
      w.CreateObject("door")->AddComponent<Door>()->next = "C";
    });
  t.world.LoadScene("A");
  t.world.LoadScene("B");  // B's keeper is still waiting to be destroyed
  t.world.LoadScene("C");
  EXPECT_EQ(SceneManager::GetActiveScene().name, "C");
  t.Step();
  EXPECT_EQ(FindObjectsOfType<Keeper>().size(), 1u);

  FindObjectOfType<Door>()->Open();  // the name it passes lives in the door the load destroys
  EXPECT_EQ(SceneManager::GetActiveScene().name, "C");
  EXPECT_NE(FindObjectOfType<Door>(), nullptr);
}

struct Panel : Component {
  NOCTEL_COMPONENT(Panel)
 public:
  ActionList onClick;
  int closed = 0;
  void Leave() { SceneManager::LoadScene("B"); }
  void Close() { ++closed; }
  static void Reflect(TypeBuilder<Panel>& t) {
    t.Field("onClick", &Panel::onClick).Op("Leave", &Panel::Leave).Op("Close", &Panel::Close);
  }
};
NOCTEL_REGISTER(Panel)

TEST(SceneLoad, AClickListThatUnloadsItsOwnSceneStopsThere) {
  TestWorld t;
  ProjectSettings::Get().scenes = {{"A", "a.json"}, {"B", "b.json"}};
  t.world.RegisterSceneBuilder("A", [&](World&) {
    ASSERT_TRUE(t.Load(
        R"({"objects": [{"id": "p", "name": "Panel", "components": [{"type": "Panel", "fields": {
        "onClick": [{"object": "p", "component": "Panel", "op": "Leave"},
                    {"object": "p", "component": "Panel", "op": "Close"}]}}]}]})"));
  });
  t.world.RegisterSceneBuilder("B", [](World&) {});
  t.world.LoadScene("A");
  t.Step();
  Panel* panel = FindObjectOfType<Panel>();
  ASSERT_NE(panel, nullptr);
  bool listenerRan = false;
  panel->onClick.AddListener([&] { listenerRan = true; });
  panel->onClick.Invoke();  // as a script's tap does, between frames
  EXPECT_EQ(SceneManager::GetActiveScene().name, "B");
  EXPECT_FALSE(listenerRan);

  // Inside a frame the load waits for the frame's end, so the whole list runs.
  t.world.LoadScene("A");
  panel = FindObjectOfType<Panel>();
  struct Presser : Component {
    Panel* panel = nullptr;
    void Update() override {
      if (panel) std::exchange(panel, nullptr)->onClick.Invoke();
    }
  };
  t.Create("presser")->AddComponent<Presser>()->panel = panel;
  Ref<Panel> watched = panel;
  int closedSeen = -1;
  panel->onClick.AddListener([&] { closedSeen = watched ? watched->closed : -1; });
  t.Step(2);
  EXPECT_EQ(closedSeen, 1);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "B");
}

TEST(SceneLoad, WorldEndsWithDestroysStillPending) {
  TestWorld t;
  GameObject* parent = t.Create("parent");
  t.Create("child")->transform.SetParent(&parent->transform);
  Destroy(GameObject::Find("child"));
  Destroy(parent);
}

}  // namespace
}  // namespace noctel
