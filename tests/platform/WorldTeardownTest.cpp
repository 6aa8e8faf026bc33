// A world that ends with destroys still waiting for the end of a frame.
#include <gtest/gtest.h>

#include "platform/Reflection.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

int destroyed = 0;

class Goner : public Component {
  NOCTEL_COMPONENT(Goner)
 public:
  void OnDestroy() override { ++destroyed; }
};
NOCTEL_REGISTER(Goner)

TEST(WorldTeardown, ObjectsDestroyedOutsideAFrameGoOnce) {
  destroyed = 0;
  {
    testing_support::TestWorld t;
    GameObject* root = t.Create("Root");
    root->AddComponent<Goner>();
    GameObject* child = t.Create("Child");
    child->transform.SetParent(&root->transform);
    child->AddComponent<Goner>();
    t.Create("Other")->AddComponent<Goner>();
    Destroy(root);  // waits for a frame end that never comes
    Destroy(child);
  }
  EXPECT_EQ(destroyed, 3);
}

}  // namespace
}  // namespace noctel
