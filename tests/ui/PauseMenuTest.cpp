// A level's pause: Escape or the pad's Start stops its time and steering and shows the pause
// panel; Escape or the pad's B gives the level back what it had.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "player/Swipe.h"
#include "support/DumpRead.h"
#include "support/LevelRun.h"
#include "support/TestWorld.h"
#include "ui/PauseMenu.h"

namespace noctel {
namespace {

using namespace testing_support;

// Checks the pause along two routes. One plays a whole level from a timed input script and judges
// it only by the JSON dumps and the log it leaves, with the small readers here picking the panel's
// and the steering's state out of each dump. The other builds a three-object scene, calls
// PauseMenu directly and reads the live timeScale and allowSwipe after each call.
bool PanelShown(const Json& dump) { return ObjectNamed(dump, "PauseMenuPanel")["active"] == true; }
bool Steers(const Json& dump) {
  return Fields(ObjectNamed(dump, "Swipe"), "Swipe")["allowSwipe"] == true;
}

TEST(PauseMenu, EscapeOrStartPausesTheLevelAndEscapeOrBResumesIt) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {{"key esc", "key esc"}, {"pad start", "pad east"}};
  for (const Case& c : cases) {
    // The arrow is pressed twice: at 0.8 under the pause, where it must do nothing, and at 2.2
    // after the resume, where it must move the player. The script's own times run on while the
    // level's clock is stopped, or the resuming key at 1.9 would never come.
    const std::string script = std::string("0.5 ") + c.in + "\n" +
                               "0.7 dump DUMP0\n"
                               "0.8 key right\n"
                               "1.8 dump DUMP1\n"
                               "1.9 " +
                               c.out +
                               "\n"
                               "2.1 dump DUMP2\n"
                               "2.2 key right\n"
                               "3.5 dump DUMP3\n";
    LevelRun run = PlayLevel(script, 4);
    const auto& d = run.dumps;
    EXPECT_TRUE(PanelShown(d[0])) << c.in;
    EXPECT_FALSE(Steers(d[0]));
    EXPECT_EQ(Pos(ObjectNamed(d[1], "Player")), Pos(ObjectNamed(d[0], "Player")))
        << c.in << ": the arrow does not steer a paused level";
    EXPECT_EQ(d[1]["time"], d[0]["time"]) << "the level's time stands still";
    EXPECT_FALSE(PanelShown(d[2])) << c.out;
    EXPECT_TRUE(Steers(d[2]));
    EXPECT_NE(Pos(ObjectNamed(d[3], "Player")), Pos(ObjectNamed(d[2], "Player")))
        << "steering is back";
    // With Escape the same key pauses and resumes, so exactly one line of each shows that one
    // press is not taken as both.
    EXPECT_EQ(Count(run.log, "Game paused"), 1u) << run.log;
    EXPECT_EQ(Count(run.log, "Game resumed"), 1u);
  }
}

TEST(PauseMenu, ResumingGivesBackWhatThePauseTookAndNoMore) {
  TestWorld t;
  std::string error;
  ASSERT_TRUE(t.Load(R"({"objects": [
    {"id": "player", "name": "Player", "components": [{"type": "Swipe"}]},
    {"id": "pause", "components": [{"type": "PauseMenu", "fields": {"panel": "panel"}}]},
    {"id": "panel", "name": "Panel"}]})",
                     &error))
      << error;
  t.Step();
  auto* swipe = FindObjectOfType<Swipe>();
  auto* pause = FindObjectOfType<PauseMenu>();
  EXPECT_FALSE(GameObject::Find("Panel")) << "hidden while playing";
  swipe->allowSwipe = false;  // the player died
  pause->Pause();
  // If the second call saved the timeScale it finds, already 0, resuming would give back 0 instead
  // of 1.
  pause->Pause();  // twice is once
  EXPECT_EQ(t.world.timeScale, 0);
  pause->Resume();
  EXPECT_FALSE(swipe->allowSwipe) << "a dead player is not given the steering back";
  EXPECT_EQ(t.world.timeScale, 1);
  swipe->allowSwipe = true;
  pause->Resume();  // not paused: changes nothing
  EXPECT_TRUE(swipe->allowSwipe);
  pause->Pause();
  // The pause component goes with its object, so the pointer is not used after this.
  t.world.Destroy(&pause->gameObject());
  t.Step();
  EXPECT_EQ(t.world.timeScale, 1) << "a level left while paused leaves no stopped time behind";
}

}  // namespace
}  // namespace noctel
