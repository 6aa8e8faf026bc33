// Interface pieces that live among level objects: a canvas under a scene object still covers the
// screen, a label follows its object on the screen, and an image fades through its own material.
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/ScreenSize.h"
#include "support/TestWorld.h"
#include "ui/WorldLabel.h"

namespace noctel {
namespace {

using testing_support::ScreenSize;
using testing_support::TestWorld;

// The canvas is a child of the pickup, so ordinary parenting would drag it along whenever the
// pickup moves. The test moves the pickup and expects the canvas to stay put while the label
// tracks the new place.
TEST(WorldLabel, ACanvasUnderAPickupCoversTheScreenAndItsLabelStaysOverThePickup) {
  ScreenSize screen(540, 960);
  TestWorld t;
  ASSERT_TRUE(t.Load(R"({"objects": [
    {"id": "cam", "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
    {"id": "pickup", "name": "Pickup", "position": [2, 3]},
    {"id": "ui", "parent": "pickup", "components": [{"type": "Canvas"}]},
    {"id": "label", "name": "Label", "parent": "ui",
     "components": [{"type": "RectTransform", "fields": {"sizeDelta": [200, 80]}},
                    {"type": "WorldLabel", "fields": {"target": "pickup", "offset": [0, 0.5]}}]}
  ]})"));
  t.Step();
  Transform& canvas = GameObject::Find("ui")->transform;
  // Half of the 540 by 960 screen: the canvas sits at the screen centre, not at the pickup's (2,
  // 3).
  EXPECT_EQ(canvas.position().xy(), (Vec2{270, 480}));
  GameObject* pickup = GameObject::Find("Pickup");
  GameObject* label = GameObject::Find("Label");
  for (Vec3 at : {Vec3{2, 3, 0}, Vec3{-1.5f, 0.25f, 0}}) {
    pickup->transform.SetPosition(at);
    t.Step();
    EXPECT_EQ(canvas.position().xy(), (Vec2{270, 480}));
    // The label's offset is added in world units before projection, so for the pickup at (2, 3)
    // the point projected is (2, 3.5, 0).
    Vec3 expected = Camera::main()->WorldToScreenPoint(at + Vec3{0, 0.5f, 0});
    EXPECT_NEAR(label->transform.position().x, expected.x, 1e-3);
    EXPECT_NEAR(label->transform.position().y, expected.y, 1e-3);
  }
}

// The canvas is not under the pickup here, so destroying the pickup does not take the label with
// it through the hierarchy. The label has to be deactivated because its target is gone.
TEST(WorldLabel, GoesWithThePickupItFollowsButALabelWithNoTargetStays) {
  ScreenSize screen(540, 960);
  TestWorld t;
  ASSERT_TRUE(t.Load(R"({"objects": [
    {"id": "cam", "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
    {"id": "pickup", "name": "Pickup", "position": [2, 3]},
    {"id": "ui", "components": [{"type": "Canvas"}]},
    {"id": "label", "name": "Label", "parent": "ui",
     "components": [{"type": "RectTransform"}, {"type": "WorldLabel", "fields": {"target": "pickup"}}]},
    {"id": "still", "name": "Still", "parent": "ui",
     "components": [{"type": "RectTransform"}, {"type": "WorldLabel"}]}
  ]})"));
  t.Step();
  GameObject* label = GameObject::Find("Label");
  // Checks that the label starts out active, so the later inactive state can only come from what
  // follows.
  ASSERT_TRUE(label && label->activeSelf());
  // The pickup taken: its "+N" does not stay behind on the screen.
  Destroy(GameObject::Find("Pickup"));
  t.Step();
  t.Step();
  EXPECT_FALSE(label->activeSelf());
  EXPECT_TRUE(GameObject::Find("Still")->activeSelf());
}

TEST(Image, ItsOwnMaterialFadesIt) {
  ScreenSize screen(1080, 1920);
  TestWorld t;
  GameObject* canvas = t.Create("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* go = t.Create("Braille");
  go->transform.SetParent(&canvas->transform, false);
  go->AddComponent<RectTransform>()->Apply();
  auto* img = go->AddComponent<Image>();
  // Expected alpha is one minus the fade, so 0.75 leaves 0.25 of the white tint.
  for (auto [fade, alpha] : {std::pair{0.f, 1.f}, {0.75f, 0.25f}, {1.f, 0.f}}) {
    img->material.SetFloat("_FadeAmount", fade);
    // A fresh list for each fade keeps the command count to this one call.
    DrawList list;
    img->Populate(list, Color::white());
    // A fully faded image must add no draw command at all, not a transparent one, so there is no
    // vertex to read.
    if (alpha == 0) {
      EXPECT_TRUE(list.commands.empty());
      continue;
    }
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_NEAR(list.commands[0].vertices[0].color.a, alpha, 1e-5) << fade;
  }
}

}  // namespace
}  // namespace noctel
