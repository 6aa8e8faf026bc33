// The services' screens over the game: their buttons answer the service they show, a press
// counts only when the finger comes up on the button it went down on, the picture covers the
// game, and the achievements screen waits for Close only when there is a window.
#include <gtest/gtest.h>

#include "platform/Input.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Sprite.h"
#include "platform/services/Ads.h"
#include "platform/services/GameServices.h"
#include "platform/services/ReviewFlow.h"
#include "platform/services/ServiceOverlay.h"
#include "platform/services/ServicesConfig.h"
#include "support/ScreenSize.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::ScreenSize;
using testing_support::TestWorld;

struct LastResult : AdsListener {
  // Empty until an ad finishes, so a test can tell that no result has come from any particular
  // result. Tests reset it before showing another ad.
  std::optional<ShowResult> result;
  void OnAdsDidFinish(const std::string&, ShowResult r) override { result = r; }
};

class Overlay : public ::testing::Test {
 protected:
  // The services keep their state outside the world, so it is cleared before the listener is added
  // and the ads are initialised. The listener is passed by address and is a member of the fixture,
  // which is why TearDown resets the ads while it still exists.
  void SetUp() override {
    ServicesConfig::Set({});
    Advertisement::Reset();
    ReviewFlow::Reset();
    GameServices::Reset();
    Advertisement::AddListener(&last);
    Advertisement::Initialize("1000001", true);
  }
  void TearDown() override {
    Advertisement::Reset();
    ReviewFlow::Reset();
    GameServices::Reset();
    ServicesConfig::Reset();
  }
  ServiceOverlay& overlay() { return *t.world.GetSystem<ServiceOverlay>(); }
  RenderSystem& rs() { return *t.world.GetSystem<RenderSystem>(); }
  // Searches the buttons on offer at this moment, so the screen in question must already be open.
  // A missing label marks the test as failed but lets it go on with a point at the origin.
  Vec2 ButtonCentre(const std::string& label) {
    for (auto& b : overlay().Buttons())
      if (b.label == label) return b.centre();
    ADD_FAILURE() << "no button " << label;
    return {};
  }
  // The finger goes down and comes up in separate frames, so the overlay handles each on its own.
  // Different points make a drag.
  void Click(Vec2 down, Vec2 up) {
    Input::TouchDown(0, down);
    t.Step(1);
    Input::TouchUp(0, up);
    t.Step(1);
  }

  // Declared before the world because members are built in order and destroyed in reverse, so the
  // size is in place for the world's whole life.
  ScreenSize screen{540, 960};
  TestWorld t;
  LastResult last;
};

TEST_F(Overlay, ButtonsAnswerTheServiceTheyShow) {
  Advertisement::Show("GetSouls");
  // No frame is needed between Show and the lookup, as the buttons follow the state of the service
  // directly.
  Click(ButtonCentre("Finish"), ButtonCentre("Finish"));
  EXPECT_EQ(last.result, ShowResult::Finished);

  last.result.reset();
  Advertisement::Show("video");
  Click(ButtonCentre("Skip"), ButtonCentre("Skip"));
  EXPECT_EQ(last.result, ShowResult::Skipped);

  ReviewManager review;
  auto request = review.RequestReviewFlow();
  Click(ButtonCentre("OK"), ButtonCentre("OK"));
  ASSERT_TRUE(request->IsDone());
  EXPECT_EQ(request->Error(), ReviewErrorCode::NoError);
  // The launch needs the result of the answered request, so the two review steps cannot be open
  // together here. Both show the same OK and Fail buttons, and the error code tells which step was
  // answered.
  auto launch = review.LaunchReviewFlow(request->GetResult());
  Click(ButtonCentre("Fail"), ButtonCentre("Fail"));
  ASSERT_TRUE(launch->IsDone());
  EXPECT_EQ(launch->Error(), ReviewErrorCode::ErrorLaunchingFlow);
  // With the ad and both review steps answered there is no service left to show, so the panel must
  // be gone.
  EXPECT_FALSE(overlay().CurrentPanel());
}

// Without a pointer (keys, a pad) every screen still answers: Return takes its first button,
// Escape its last, the way back; the achievements screen closes either way.
TEST_F(Overlay, ReturnAndEscapeAnswerTheScreenWithoutAPointer) {
  // Holds the key for one frame and releases it in the next, so that each press counts as a new
  // one.
  auto press = [&](KeyCode key) {
    Input::KeyDown(key);
    t.Step(1);
    Input::KeyUp(key);
    t.Step(1);
  };
  struct Case {
    KeyCode key;
    ShowResult result;
  };
  for (const Case& c :
       {Case{KeyCode::Return, ShowResult::Finished}, Case{KeyCode::Escape, ShowResult::Skipped}}) {
    last.result.reset();
    Advertisement::Show("GetSouls");
    press(c.key);
    EXPECT_EQ(last.result, c.result);
    EXPECT_FALSE(Advertisement::isShowing());
  }
  ReviewManager review;
  auto request = review.RequestReviewFlow();
  // The last button of the review screen is Fail, so Escape makes the request end with an error
  // and not stay open.
  press(KeyCode::Escape);
  ASSERT_TRUE(request->IsDone());
  EXPECT_EQ(request->Error(), ReviewErrorCode::ErrorRequestingFlow);

  // Makes the overlay behave as if there were a window. Without one the achievements screen would
  // close by itself in the step after it opens, before a key could reach it.
  overlay().SetWindowed(true);
  for (KeyCode key : {KeyCode::Return, KeyCode::Escape}) {
    GameServices::ShowAchievementsUI();
    t.Step(1);
    ASSERT_TRUE(GameServices::achievementsUIOpen());
    press(key);
    EXPECT_FALSE(GameServices::achievementsUIOpen());
  }
}

TEST_F(Overlay, APressNeedsTheFingerToComeUpOnTheSameButton) {
  Advertisement::Show("GetMore");
  Vec2 finish = ButtonCentre("Finish"), skip = ButtonCentre("Skip");
  // Tries both wrong ways: first down on one button and up on another, then down away from the
  // buttons and up on one.
  Click(finish, skip);
  Click({270, 900}, finish);
  EXPECT_TRUE(Advertisement::isShowing()) << "neither drag pressed a button";
  EXPECT_FALSE(last.result);
  // A proper press must still work after the two drags, so neither may leave a half-finished press
  // behind.
  Click(skip, skip);
  EXPECT_EQ(last.result, ShowResult::Skipped);
}

TEST_F(Overlay, TheAdCoversTheGameInThePicture) {
  // With no service screen open the overlay must add nothing to the frame, otherwise the later
  // check for drawn commands would prove little.
  t.Step(1);
  EXPECT_TRUE(rs().lastFrame().From("ServiceOverlay").empty());
  Advertisement::Show("GetSouls");
  t.Step(1);
  auto drawn = rs().lastFrame().From("ServiceOverlay");
  ASSERT_FALSE(drawn.empty());
  bool namesPlacement = false;
  for (auto* c : drawn) namesPlacement = namesPlacement || c->text.text == "Placement \"GetSouls\"";
  EXPECT_TRUE(namesPlacement);
  // Compares addresses, not contents: the pointers lead into the frame's own command list. No step
  // may come between fetching them and this check, since they belong to the last frame.
  EXPECT_EQ(&rs().lastFrame().commands.back(), drawn.back()) << "drawn last, over the UI";

  auto path = (t.profile.path() / "ad.png").string();
  ASSERT_EQ(rs().SaveScreenshot(path), std::nullopt);
  auto shot = Sprite::LoadFromFile(path);
  ASSERT_TRUE(shot);
  ServiceOverlay::ButtonRect finish{};
  for (auto& b : overlay().Buttons())
    if (b.label == "Finish") finish = b;
  // Pixel rows count from the top; a point just inside the button's lower-left corner.
  int x = static_cast<int>(finish.min.x) + 3, row = 960 - static_cast<int>(finish.min.y) - 4;
  // Touch and button positions count up from the bottom, hence the subtraction from the screen
  // height of 960. A button whose lower-left corner is at (100, 200) gives x = 103 and row = 756,
  // three pixels inside both edges.
  Color button = shot->PixelAt(x, row);
  EXPECT_NEAR(button.g, 0.55f, 0.02f);
  EXPECT_NEAR(button.r, 0.18f, 0.02f);
  // A point by the top left corner, away from the panel, shows the veil alone. The limit is on the
  // sum of the three channels, so none of them may be bright.
  Color corner = shot->PixelAt(2, 2);
  EXPECT_LT(corner.r + corner.g + corner.b, 0.05f) << "the veil darkens the game";
}

// A window that shows nothing: enough for the overlay to know there is one.
struct NullOutput : RenderOutput {
  void Present(const DrawList&) override {}
  // The returned text is an error message, since an empty result stands for success.
  std::optional<std::string> Capture(const DrawList&, const std::string&) override {
    return "no picture";
  }
};

TEST_F(Overlay, TheAchievementsScreenWaitsForCloseOnlyInAWindow) {
  // This report supplies the line that the panel must list further down.
  GameServices::ReportProgress("WalkShadow", 100);
  GameServices::ShowAchievementsUI();
  t.Step(1);
  EXPECT_FALSE(GameServices::achievementsUIOpen()) << "headless: recorded, then closed";
  EXPECT_EQ(GameServices::ReadRecord().back().event, "showAchievementsUI");

  NullOutput window;
  // Setting an output is what tells the overlay that there is a window, and the same call to show
  // the achievements now behaves differently.
  rs().SetOutput(&window);
  GameServices::ShowAchievementsUI();
  // Several frames pass to show that the screen really waits, where a single one was enough to
  // close it above.
  t.Step(5);
  ASSERT_TRUE(GameServices::achievementsUIOpen());
  auto panel = overlay().CurrentPanel();
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->lines, std::vector<std::string>{"WalkShadow: 100 %"});
  Click(ButtonCentre("Close"), ButtonCentre("Close"));
  EXPECT_FALSE(GameServices::achievementsUIOpen());
  // The output is a local variable and is destroyed before the world, so the render system must
  // let go of it first.
  rs().SetOutput(nullptr);
}

}  // namespace
}  // namespace noctel
