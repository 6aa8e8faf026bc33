// Scene loads asked for outside a frame happen at once; they must survive taking with them the
// object that asked, and destroys still pending from the scene before.
#include <gtest/gtest.h>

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

TEST(SceneLoad, WorldEndsWithDestroysStillPending) {
  TestWorld t;
  GameObject* parent = t.Create("parent");
  t.Create("child")->transform.SetParent(&parent->transform);
  Destroy(GameObject::Find("child"));
  Destroy(parent);
}

}  // namespace
}  // namespace noctel
