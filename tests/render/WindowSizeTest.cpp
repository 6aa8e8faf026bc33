// The window's size on a desktop: fitted upright into a display too small for it, and the
// player's chosen size kept in the profile.
#include <gtest/gtest.h>

#include "platform/render/WindowSize.h"
#include "support/TempFolder.h"

namespace noctel {
namespace {

using testing_support::TempFolder;
using testing_support::WriteFile;

TEST(WindowSize, ASizeTheDisplayCannotHoldBecomesTheLargestUpright9By16) {
  struct Case {
    WindowSize wanted, usable, fit;
  } cases[] = {
      {{540, 960}, {1920, 1080}, {540, 960}},  // fits: as asked
      {{540, 960}, {540, 960}, {540, 960}},    // exactly
      {{540, 960}, {1366, 768}, {432, 768}},   // too short: the height decides
      {{540, 960}, {1366, 705}, {397, 705}},   // a desktop's panels take part of the height
      {{540, 960}, {400, 2000}, {400, 711}},   // too narrow: the width decides
      {{1080, 1920}, {800, 600}, {338, 600}},  // a size kept on a larger display
      {{540, 960}, {0, 0}, {540, 960}},        // a display that tells nothing
  };
  for (const Case& c : cases) {
    WindowSize got = FitToDisplay(c.wanted, c.usable);
    EXPECT_EQ(got, c.fit) << c.usable.width << "x" << c.usable.height << " gave " << got.width
                          << "x" << got.height;
    EXPECT_LE(got.height, std::max(c.usable.height, c.wanted.height));
  }
}

TEST(WindowSize, TheChosenSizeIsKeptInTheProfileAndNonsenseIsIgnored) {
  TempFolder profile;
  EXPECT_EQ(RememberedWindowSize(profile.path()), std::nullopt);
  ASSERT_TRUE(RememberWindowSize(profile.path() / "new", {612, 1088}));  // a profile not made yet
  EXPECT_EQ(RememberedWindowSize(profile.path() / "new"), (WindowSize{612, 1088}));
  for (const char* bad : {"", "612", "612x", "x1088", "612x1088px", "-612x1088", "10x10",
                          "99999x1088", "612 x 1088"}) {
    WriteFile(RememberedWindowSizeFile(profile.path()), std::string(bad) + "\n");
    EXPECT_EQ(RememberedWindowSize(profile.path()), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace noctel
