// Touches, keys and the input script actions: the phase each frame reports, events folded
// into frames, and the swipe gesture spread over frames.
#include <gtest/gtest.h>

#include "platform/Input.h"
#include "platform/ScriptActions.h"
#include "support/ScreenSize.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::ScreenSize;
using testing_support::TestWorld;

// There is no default case, so a compiler can warn when a phase is added and not named here; a
// value outside the enum gives "?".
std::string PhaseName(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began:
      return "Began";
    case TouchPhase::Moved:
      return "Moved";
    case TouchPhase::Stationary:
      return "Stationary";
    case TouchPhase::Ended:
      return "Ended";
    case TouchPhase::Canceled:
      return "Canceled";
  }
  return "?";
}

// Touch 0 as each frame reports it: "-" with no touch, else phase@x,y.
std::string Frame() {
  // Needed because GetTouch answers an index out of range with a Canceled touch, which would make
  // an empty frame look like a cancelled one.
  if (Input::touchCount() == 0) return "-";
  Touch t = Input::GetTouch(0);
  // Coordinates lose their fraction here, so 200.5 shows as 200; a test that cares about the
  // fraction must read the position itself.
  return PhaseName(t.phase) + "@" + std::to_string(static_cast<int>(t.position.x)) + "," +
         std::to_string(static_cast<int>(t.position.y));
}

// Calls the handler directly, without parsing a script. The result is empty on success and an
// error text otherwise; an unknown verb also gives a text, so a missing handler is not called
// through a null pointer.
std::optional<std::string> RunAction(World& w, const std::string& verb,
                                     std::vector<std::string> args) {
  const ScriptActions::Handler* h = ScriptActions::Find(verb);
  if (!h) return "no handler for " + verb;
  return (*h)(w, ScriptAction{0, verb, std::move(args), 1});
}

TEST(Input, EachTouchChangesPhaseOncePerFrame) {
  struct Case {
    const char* name;
    std::vector<std::function<void()>> beforeFrame;  // events fed before frames 1, 2, ...
    std::vector<std::string> frames;
  };
  // These helpers send nothing yet: they return functions that hold the coordinates by value, and
  // the event happens when the frame loop calls them.
  auto down = [](float x, float y) { return [=] { Input::TouchDown(0, {x, y}); }; };
  auto move = [](float x, float y) { return [=] { Input::TouchMove(0, {x, y}); }; };
  auto up = [](float x, float y) { return [=] { Input::TouchUp(0, {x, y}); }; };
  auto both = [](std::function<void()> a, std::function<void()> b) {
    return [=] {
      a();
      b();
    };
  };
  auto none = [] {};
  // A touch shows one phase per frame, and what doesn't fit waits. Down at 5,5 and up at 6,6
  // before one frame give Began@5,5 and then Ended@6,6, so a quick tap is not lost. Moves alone
  // are merged instead, leaving the latest place.
  const std::vector<Case> cases = {
      {"a press held then released",
       {down(10, 20), none, move(15, 20), none, up(15, 25), none},
       {"Began@10,20", "Stationary@10,20", "Moved@15,20", "Stationary@15,20", "Ended@15,25", "-"}},
      {"down and up in one frame still show both",
       {both(down(5, 5), up(6, 6)), none, none},
       {"Began@5,5", "Ended@6,6", "-"}},
      {"moves in one frame merge",
       {down(0, 0),
        [] {
          Input::TouchMove(0, {3, 0});
          Input::TouchMove(0, {9, 4});
        }},
       {"Began@0,0", "Moved@9,4"}},
      {"a move right after the press waits a frame",
       {both(down(1, 1), move(40, 1)), none},
       {"Began@1,1", "Moved@40,1"}},
      {"a release after a move waits a frame",
       {down(1, 1), both(move(30, 1), up(30, 1)), none},
       {"Began@1,1", "Moved@30,1", "Ended@30,1"}},
      {"moves and releases of no finger are dropped",
       {move(4, 4), up(4, 4), down(2, 2)},
       {"-", "-", "Began@2,2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWorld t;
    std::vector<std::string> seen;
    for (size_t i = 0; i < c.frames.size(); ++i) {
      // Events go in before the step that turns them into this frame's touch. A case may list
      // fewer event entries than frames; the remaining frames then run with no input.
      if (i < c.beforeFrame.size()) c.beforeFrame[i]();
      t.Step();
      seen.push_back(Frame());
    }
    EXPECT_EQ(seen, c.frames);
  }
}

TEST(Input, DeltaAndSecondFinger) {
  TestWorld t;
  // Pressed in the order 3, 0, yet read back as 0, 3: the index given to GetTouch is not the
  // finger's id.
  Input::TouchDown(3, {50, 50});
  Input::TouchDown(0, {10, 10});
  t.Step();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);  // in finger order
  EXPECT_EQ(Input::GetTouch(1).fingerId, 3);
  Input::TouchMove(0, {14, 10});
  Input::TouchMove(0, {20, 13});
  t.Step();
  // The change covers the whole frame, from 10,10 to 20,13; counting from the last move alone
  // would give 6,3.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vec2{10, 3}));
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(5).phase, TouchPhase::Canceled);  // out of range
}

TEST(Input, PauseCancelsHeldTouchesAndKeys) {
  TestWorld t;
  Input::TouchDown(0, {10, 10});
  Input::KeyDown(KeyCode::Space);
  t.Step();
  // No release is sent for the finger or the key: the pause itself ends both. The touch is
  // Canceled at its last place for one frame and is then gone.
  t.world.ApplicationPause(true);
  t.Step();
  EXPECT_EQ(Frame(), "Canceled@10,10");
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  t.Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST(Input, KeysGoDownForOneFrameAndIgnoreRepeats) {
  TestWorld t;
  Input::KeyDown(KeyCode::LeftArrow);
  Input::KeyDown(KeyCode::LeftArrow);  // the keyboard's repeat
  // The release comes before the press has been seen by a frame, so it waits for the next one.
  // Code that asks once per frame thus still sees a quick key press.
  Input::KeyUp(KeyCode::LeftArrow);
  t.Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftArrow));
  EXPECT_TRUE(Input::GetKey(KeyCode::LeftArrow));
  EXPECT_TRUE(Input::anyKeyDown());
  t.Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::LeftArrow));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftArrow));
  EXPECT_FALSE(Input::GetKey(KeyCode::LeftArrow));
  t.Step();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::LeftArrow));
}

TEST(Input, KeyNames) {
  // Names match in any case, and a key may have a short and a full name. An unknown or empty name
  // gives None, so the caller must check for it.
  const std::pair<const char*, KeyCode> cases[] = {
      {"left", KeyCode::LeftArrow}, {"LeftArrow", KeyCode::LeftArrow},
      {"DOWN", KeyCode::DownArrow}, {"f3", KeyCode::F3},
      {"space", KeyCode::Space},    {"w", KeyCode::W},
      {"7", KeyCode::Alpha7},       {"enter", KeyCode::Return},
      {"Escape", KeyCode::Escape},  {"shift-ish", KeyCode::None},
      {"", KeyCode::None}};
  for (auto& [name, key] : cases) EXPECT_EQ(KeyCodeFromName(name), key) << name;
  EXPECT_EQ(KeyCodeName(KeyCode::F12), "F12");
}

TEST(Input, ScriptKeyPressesForOneFrame) {
  TestWorld t;
  EXPECT_EQ(RunAction(t.world, "key", {"right"}), std::nullopt);
  // The message is compared in full, so rewording it in the handler breaks this test.
  EXPECT_EQ(RunAction(t.world, "key", {"nosuchkey"}), "unknown key \"nosuchkey\"");
  t.Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::RightArrow));
  // The action takes no matching release: the key is let go by itself in the following frame.
  t.Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::RightArrow));
}

TEST(Input, ScriptTouchFeedsTouchZero) {
  TestWorld t;
  EXPECT_EQ(RunAction(t.world, "touch", {"down", "100", "200.5"}), std::nullopt);
  t.Step();
  EXPECT_EQ(Frame(), "Began@100,200");
  // Checked apart from Frame, which would hide a lost half.
  EXPECT_EQ(Input::GetTouch(0).position.y, 200.5f);
  RunAction(t.world, "touch", {"up", "100", "200"});
  t.Step();
  EXPECT_EQ(Frame(), "Ended@100,200");
}

TEST(Input, SwipeDragsAcrossTheCentreOverSixFrames) {
  // The size fixes the expected numbers: the centre is 270,480 and half the short side is 270. A
  // swipe to the right therefore runs from 135,480 to 405,480, and "up" means growing y.
  ScreenSize screen(540, 960);
  const std::pair<std::string, Vec2> cases[] = {
      {"left", {-1, 0}}, {"right", {1, 0}}, {"up", {0, 1}}, {"down", {0, -1}}};
  for (auto& [dir, unit] : cases) {
    SCOPED_TRACE(dir);
    TestWorld t;
    ASSERT_EQ(RunAction(t.world, "swipe", {dir}), std::nullopt);
    std::vector<TouchPhase> phases;
    std::vector<Vec2> points;
    // Six frames carry the swipe; the seventh shows that no touch is left after it.
    for (int i = 0; i < 7; ++i) {
      t.Step();
      if (Input::touchCount() == 0) continue;
      phases.push_back(Input::GetTouch(0).phase);
      points.push_back(Input::GetTouch(0).position);
    }
    EXPECT_EQ(phases,
              (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Moved, TouchPhase::Moved,
                                       TouchPhase::Moved, TouchPhase::Moved, TouchPhase::Ended}));
    // Stops here if points are missing, since front and back on an empty vector are undefined.
    ASSERT_EQ(points.size(), 6u);
    Vec2 centre{270, 480};
    Vec2 travel = points.back() - points.front();
    EXPECT_NEAR(travel.x, unit.x * 270, 1e-3);  // half the short side
    EXPECT_NEAR(travel.y, unit.y * 270, 1e-3);
    EXPECT_NEAR(((points.front() + points.back()) * 0.5f - centre).magnitude(), 0, 1e-3);
  }
}

TEST(Input, SwipesQueueBehindEachOther) {
  TestWorld t;
  Input::Swipe({1, 0});
  Input::Swipe({0, 1});
  std::vector<TouchPhase> began;
  // Two swipes of six frames need 12, and 14 leaves a little room. Had the second replaced or
  // joined the first, one Began would be seen instead of two.
  for (int i = 0; i < 14; ++i) {
    t.Step();
    if (Input::touchCount() && Input::GetTouch(0).phase == TouchPhase::Began)
      began.push_back(TouchPhase::Began);
  }
  EXPECT_EQ(began.size(), 2u);
}

}  // namespace
}  // namespace noctel
