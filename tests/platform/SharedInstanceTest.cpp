// The shared-instance helper: the first live instance keeps the slot, a duplicate destroys its
// own object and never starts, a destroyed instance leaves the slot free.
#include <gtest/gtest.h>

#include "platform/SharedInstance.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::TestWorld;

struct Manager : Component {
  static inline Ref<Manager> instance;
  static inline int starts = 0;
  void Awake() override { RegisterSharedInstance(instance, this, "Manager is destroyed"); }
  void Start() override { ++starts; }
};

struct Neighbour : Component {
  static inline int starts = 0;
  void Start() override { ++starts; }
};

TEST(SharedInstance, DuplicateDestroysItsObjectWithoutStarting) {
  TestWorld t;
  Manager::starts = Neighbour::starts = 0;
  Manager* first = t.Create("first")->AddComponent<Manager>();
  GameObject* second = t.Create("second");
  second->AddComponent<Manager>();
  second->AddComponent<Neighbour>();  // shares the duplicate's object, so goes with it
  t.Step(2);
  EXPECT_EQ(Manager::instance.get(), first);
  EXPECT_EQ(Manager::starts, 1);
  EXPECT_EQ(Neighbour::starts, 0);
  EXPECT_EQ(GameObject::Find("second"), nullptr);
  EXPECT_TRUE(t.Logged("Manager is destroyed"));

  Destroy(&first->gameObject());
  t.Step();
  EXPECT_FALSE(Manager::instance);
  Manager* third = t.Create("third")->AddComponent<Manager>();
  EXPECT_EQ(Manager::instance.get(), third);
}

}  // namespace
}  // namespace noctel
