// A gamepad acts as the keys it stands for: its buttons, the d-pad, and the left stick with a
// gap between where it takes an arrow and where it lets go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/ScriptActions.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::TestWorld;

// The arrows held now, as "L", "R", "U", "D" or "-".
std::string HeldArrow() {
  std::string out;
  if (Input::GetKey(KeyCode::LeftArrow)) out += "L";
  if (Input::GetKey(KeyCode::RightArrow)) out += "R";
  if (Input::GetKey(KeyCode::UpArrow)) out += "U";
  if (Input::GetKey(KeyCode::DownArrow)) out += "D";
  return out.empty() ? "-" : out;
}

TEST(Gamepad, ButtonsStandForTheKeysTheGameReads) {
  struct Case {
    const char* name;
    KeyCode key;
  };
  const Case cases[] = {{"south", KeyCode::Return},
                        {"east", KeyCode::Escape},
                        {"start", KeyCode::Escape},
                        {"dpup", KeyCode::UpArrow},
                        {"dpdown", KeyCode::DownArrow},
                        {"dpleft", KeyCode::LeftArrow},
                        {"DPRight", KeyCode::RightArrow},
                        {"west", KeyCode::Tab},
                        {"back", KeyCode::Tab}};
  for (const Case& c : cases) {
    TestWorld t;
    auto button = PadButtonFromName(c.name);
    ASSERT_TRUE(button) << c.name;
    Input::PadButtonDown(*button);
    t.Step();
    EXPECT_TRUE(Input::GetKeyDown(c.key)) << c.name;
    Input::PadButtonUp(*button);
    t.Step();
    EXPECT_TRUE(Input::GetKeyUp(c.key)) << c.name;
  }
  EXPECT_EQ(PadButtonFromName("select"), std::nullopt);
  // Buttons the game gives no meaning press nothing.
  TestWorld t;
  Input::PadButtonDown(PadButton::North);
  t.Step();
  EXPECT_FALSE(Input::anyKeyDown());
}

TEST(Gamepad, TheStickHoldsAnArrowPastHalfWayAndLetsGoUnderAThird) {
  TestWorld t;
  struct Step {
    Vec2 stick;
    const char* held;
  };
  const std::vector<Step> steps = {
      {{0.45f, 0}, "-"},     // resting hands wobble short of half way
      {{0.6f, 0.1f}, "R"},   // past half way
      {{0.4f, 0}, "R"},      // eased back, still above a third: no flicker
      {{0.3f, 0}, "-"},      // under a third: let go
      {{-0.2f, 0.7f}, "U"},  // the larger axis wins
      {{0.7f, 0.65f}, "U"},  // sideways past half way, the held arrow stays while above a third
      {{0.7f, 0.2f}, "R"},   // up let go: the other axis takes over in the same move
      {{0, -0.9f}, "D"},     // straight from one arrow to another
      {{0, 0}, "-"},
  };
  for (const Step& s : steps) {
    Input::PadStick(s.stick);
    t.Step();
    EXPECT_EQ(HeldArrow(), s.held) << "stick at " << s.stick.x << ", " << s.stick.y;
  }
}

TEST(Gamepad, ScriptActionsPressButtonsAndMoveTheStick) {
  TestWorld t;
  auto run = [&](const std::string& verb, std::vector<std::string> args) {
    return (*ScriptActions::Find(verb))(t.world, ScriptAction{0, verb, std::move(args), 1});
  };
  EXPECT_EQ(run("pad", {"south"}), std::nullopt);
  t.Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));
  t.Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Return)) << "a pressed button is let go the next frame";
  EXPECT_EQ(run("stick", {"-1", "0"}), std::nullopt);
  t.Step();
  EXPECT_EQ(HeldArrow(), "L");
  EXPECT_NE(run("pad", {"turbo"}), std::nullopt);
  std::string error;
  EXPECT_FALSE(ParseScript("1 stick 0.5\n", error));
  EXPECT_NE(error.find("stick takes X Y"), std::string::npos) << error;
}

}  // namespace
}  // namespace noctel
