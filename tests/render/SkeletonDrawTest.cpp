// Animated figures are drawn: the logo's parts appear in the frame, fitted to its rectangle.
#include <gtest/gtest.h>

#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

TEST(SkeletonDraw, TheLogoIsDrawnAcrossItsRectangle) {
  testing_support::TestWorld t;
  Screen::SetSize(540, 960);
  t.world.LoadScene("Logo");
  t.StepSeconds(1.5);  // the logo has faded in
  const DrawList& frame = t.world.GetSystem<RenderSystem>()->lastFrame();
  auto parts = frame.From("Logo");
  ASSERT_EQ(parts.size(), 2u) << "the glow and the logo";
  float minX = 1e9f, maxX = -1e9f;
  for (auto* c : parts)
    for (auto& v : c->vertices) {
      minX = std::min(minX, v.position.x);
      maxX = std::max(maxX, v.position.x);
    }
  // The rectangle is 512 reference units wide, 256 pixels on a 540-pixel screen.
  EXPECT_NEAR(maxX - minX, 256, 2);
  EXPECT_NEAR((maxX + minX) / 2, 270, 2);
}

}  // namespace
}  // namespace noctel
