// The main camera: found by tag, and screen points to world points and back at different
// screen sizes, positions and turns.
#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "support/ScreenSize.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::ScreenSize;
using testing_support::TestWorld;

Camera* MakeCamera(TestWorld& t, Vec3 at, float size, const char* tag = "MainCamera") {
  GameObject* go = t.Create("Cam");
  go->tag = tag;
  go->transform.localPosition = at;
  auto* c = go->AddComponent<Camera>();
  c->orthographicSize = size;
  return c;
}

void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST(Camera, ScreenToWorldAtTwoWindowSizes) {
  struct Case {
    int w, h;
    Vec3 screen, world;
  };
  // Camera at (2, -1, -10), half height 5: the visible height is 10 units whatever the window,
  // and the width follows the window's shape.
  const Case cases[] = {
      {540, 960, {270, 480, 0}, {2, -1, -10}},        // the centre
      {540, 960, {0, 0, 0}, {2 - 2.8125f, -6, -10}},  // lower-left corner: 540/960 * 5 = 2.8125
      {540, 960, {540, 960, 10}, {2 + 2.8125f, 4, 0}},
      {1080, 1920, {0, 0, 0}, {2 - 2.8125f, -6, -10}},  // same shape, twice the pixels: same world
      {1080, 1920, {1080 * 0.75f, 1920 * 0.25f, 0}, {2 + 1.40625f, -3.5f, -10}},
      {960, 540, {0, 270, 0}, {2 - 5 * 960.f / 540.f, -1, -10}},  // landscape: wider view
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    ScreenSize screen(c.w, c.h);
    TestWorld t;
    Camera* cam = MakeCamera(t, {2, -1, -10}, 5);
    ExpectNear(cam->ScreenToWorldPoint(c.screen), c.world);
    ExpectNear(cam->WorldToScreenPoint(c.world), c.screen);
  }
}

TEST(Camera, FollowsItsTransformAndTurn) {
  ScreenSize screen(500, 1000);
  TestWorld t;
  Camera* cam = MakeCamera(t, {0, 0, -10}, 5);
  cam->transform().SetRotation(90);
  // 100 px right of centre is 1 unit right in camera space; turned 90 degrees that is +y.
  ExpectNear(cam->ScreenToWorldPoint({350, 500, 0}), {0, 1, -10});
  cam->transform().SetPosition({3, 3, -10});
  ExpectNear(cam->WorldToScreenPoint(cam->ScreenToWorldPoint({123, 456, 0})), {123, 456, 0});
  ExpectNear(cam->ViewportToWorldPoint({0.5f, 0.5f, 0}), {3, 3, -10});
}

TEST(Camera, MainIsTheEnabledCameraTaggedMainCamera) {
  TestWorld t;
  MakeCamera(t, {}, 5, "Untagged");
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* off = MakeCamera(t, {}, 5);
  off->SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* on = MakeCamera(t, {}, 5);
  EXPECT_EQ(Camera::main(), on);
  on->gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace noctel
