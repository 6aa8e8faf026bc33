// Swipes: one touch fires one step once past the range, tests run independently, the switch
// stops steps and the trail, and the arrow keys step the same way.
#include <gtest/gtest.h>

#include "platform/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "player/PlayerKit.h"
#include "player/Swipe.h"

namespace noctel::player_test {
namespace {

struct SwipeRig : Level {
  SwipeRig() {
    GameObject* go = t.Create("Swipe");
    swipe = go->AddComponent<Swipe>();
    swipe->swiper = PrefabRef{"Splash"};  // any object will do as the trail marker
    swipe->swipeRange = 1;
    t.Step();
  }
  // Screen pixels of a world point near the camera.
  Vec2 Screen(Vec2 world) { return camera->WorldToScreenPoint({world.x, world.y, 0}).xy(); }
  void Down(Vec2 w) {
    Input::TouchDown(0, Screen(w));
    t.Step();
  }
  void Move(Vec2 w) {
    Input::TouchMove(0, Screen(w));
    t.Step();
  }
  void Up(Vec2 w) {
    Input::TouchUp(0, Screen(w));
    t.Step();
  }
  Vec2 origin() { return camera->transform().position().xy(); }
  Swipe* swipe = nullptr;
};

TEST(Swipe, OneTouchFiresOnceItHasTravelledFartherThanTheRange) {
  struct Case {
    const char* what;
    std::vector<Vec2> moves;  // from the touch-down point, in world units
    Vec2 marker;              // the marker's move
  };
  const Case cases[] = {
      {"exactly the range", {{1, 0}}, {0, 0}},
      {"just past it", {{1, 0}, {1.05f, 0}}, {1, 0}},
      {"far right and back far left", {{1.5f, 0}, {0, 0}, {-1.5f, 0}}, {1, 0}},
      {"down", {{0, -1.2f}}, {0, -1}},
      {"a diagonal fires both ways", {{1.5f, 1.5f}}, {1, 1}},
  };
  for (const Case& c : cases) {
    SwipeRig r;
    Vec2 o = r.origin(), before = r.MarkerAt();
    r.Down(o);
    for (Vec2 m : c.moves) r.Move(o + m);
    r.Up(o + c.moves.back());
    EXPECT_EQ(r.MarkerAt() - before, c.marker) << c.what;
  }
}

TEST(Swipe, ADiagonalKeepsTheVerticalDirectionAndTheDownIsLoggedOnce) {
  SwipeRig r;
  Vec2 o = r.origin();
  r.Down(o);
  r.Move(o + Vec2{-1.5f, 1.5f});
  EXPECT_EQ(r.swipe->swipeDirection, Swipe::SwipeDirection::up);
  EXPECT_TRUE(r.swipe->stopTouch);
  EXPECT_LT(Vec2::Distance(r.swipe->touchPosStart, o), 1e-3f);
  int downs = 0;
  for (auto& line : r.t.LogLines()) downs += line == "Initial touch, called once";
  EXPECT_EQ(downs, 1);
}

TEST(Swipe, ATouchEndingShortOfTheRangeFiresNothing) {
  SwipeRig r;
  Vec2 o = r.origin(), before = r.MarkerAt();
  r.Down(o);
  r.Move(o + Vec2{0.6f, 0});
  r.Up(o + Vec2{0.9f, 0});
  EXPECT_EQ(r.MarkerAt(), before);
  EXPECT_TRUE(r.swipe->stopTouch);
}

TEST(Swipe, WithSwipesOffNothingStepsAndTheTrailStaysButADownIsStillRecorded) {
  SwipeRig r;
  Vec2 o = r.origin(), before = r.MarkerAt();
  r.swipe->SetAllowSwipe(false);
  Vec3 trail = r.swipe->swiperInstant->transform.position();
  r.Down(o + Vec2{0.5f, 0});
  r.Move(o + Vec2{3, 0});
  EXPECT_EQ(r.MarkerAt(), before);
  EXPECT_EQ(r.swipe->swiperInstant->transform.position(), trail);
  EXPECT_LT(Vec2::Distance(r.swipe->touchPosStart, o + Vec2{0.5f, 0}), 1e-3f);
  Input::PressKey(KeyCode::RightArrow);
  r.t.Step(2);
  EXPECT_EQ(r.MarkerAt(), before);
}

TEST(Swipe, TheTrailFollowsTheFingerAfterTheSwipeHasFired) {
  SwipeRig r;
  r.agent->canMove = false;  // keeps the camera, and so the screen's world points, still
  Vec2 o = r.origin();
  r.Down(o);
  r.Move(o + Vec2{1.5f, 0});
  r.Move(o + Vec2{2, 0.5f});
  EXPECT_LT(Vec2::Distance(r.swipe->swiperInstant->transform.position().xy(), o + Vec2{2, 0.5f}),
            1e-3f);
  EXPECT_LT(Vec2::Distance(r.swipe->currentTouchPos, o + Vec2{2, 0.5f}), 1e-3f);
}

TEST(Swipe, ArrowKeysStepThroughTheMotor) {
  SwipeRig r;
  Vec2 before = r.MarkerAt();
  const std::pair<KeyCode, Vec2> keys[] = {{KeyCode::LeftArrow, {-1, 0}},
                                           {KeyCode::UpArrow, {-1, 1}},
                                           {KeyCode::RightArrow, {0, 1}},
                                           {KeyCode::DownArrow, {0, 0}}};
  for (auto [key, moved] : keys) {
    Input::PressKey(key);
    r.t.Step(2);
    EXPECT_EQ(r.MarkerAt() - before, moved) << KeyCodeName(key);
  }
  EXPECT_EQ(r.swipe->swipeDirection, Swipe::SwipeDirection::down);
}

}  // namespace
}  // namespace noctel::player_test

namespace noctel::player_test {
namespace {

// A dialog over the level (the rating question, a letter, the win panel) takes the touches that
// go down on it: a drag begun there walks no one, and one begun beside it still does.
TEST(Swipe, ATouchThatGoesDownOnAShownPanelMakesNoStep) {
  struct Case {
    const char* what;
    bool fullScreen, shown, takesTouches;
    Vec2 marker;
  };
  const Case cases[] = {
      {"a dialog over the screen", true, true, true, {0, 0}},
      {"a button in a corner, touched beside it", false, true, true, {1, 0}},
      {"the dialog hidden", true, false, true, {1, 0}},
      {"a picture that lets touches through", true, true, false, {1, 0}},
  };
  for (const Case& c : cases) {
    SwipeRig r;
    GameObject* canvas = r.t.Create("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* panel = r.t.Create("Panel");
    panel->transform.SetParent(&canvas->transform, false);
    auto* rt = panel->AddComponent<RectTransform>();
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax(c.fullScreen ? Vec2{1, 1} : Vec2{0, 0});
    rt->SetPivot({0, 0});
    rt->SetSizeDelta(c.fullScreen ? Vec2{0, 0} : Vec2{100, 100});
    panel->AddComponent<Image>()->raycastTarget = c.takesTouches;
    panel->SetActive(c.shown);
    r.t.Step();
    Vec2 o = r.origin(), before = r.MarkerAt();
    r.Down(o);
    r.Move(o + Vec2{1.5f, 0});
    r.Up(o + Vec2{1.5f, 0});
    EXPECT_EQ(r.MarkerAt() - before, c.marker) << c.what;
  }
}

}  // namespace
}  // namespace noctel::player_test
