// The whole game by keys alone, and by a gamepad alone: from the logo through the title screen,
// the menu and its settings (a language chosen there), into the stored level, its pause panel
// and its settings, and back to the menu; the chosen language comes back at the next start.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/DumpRead.h"
#include "support/GameRun.h"

namespace noctel {
namespace {

using namespace testing_support;

// What each step presses, by keys and by the pad.
struct Controls {
  const char* down;
  const char* press;
  const char* back;
  const char* pause;
  const char* menuDown;  // the menu's way down: the pad's is the stick
};
const Controls kKeys{"key down", "key enter", "key esc", "key esc", "key down"};
const Controls kPad{"pad dpdown", "pad south", "pad east", "pad start", "stick 0 -1"};

std::string Script(const Controls& c, const std::filesystem::path& dir) {
  auto dump = [&](int i) { return (dir / ("d" + std::to_string(i) + ".json")).string(); };
  const std::string menuDown = std::string(c.menuDown);
  const bool stick = menuDown.starts_with("stick");
  auto step = [&](double t, const std::string& action) {
    std::string line = std::to_string(t) + " " + action + "\n";
    if (stick && action == menuDown) line += std::to_string(t + 0.1) + " stick 0 0\n";
    return line;
  };
  std::string s;
  // The title screen: Continue, New game, Menu.
  s += step(5.0, c.down) + step(5.2, c.down) + step(5.4, c.down) + step(5.6, c.press);
  // The menu: from Continue down to Tutorial, Achievements, Settings.
  s += step(6.5, menuDown) + step(6.7, menuDown) + step(6.9, menuDown) + step(7.1, c.press);
  // The language button: from the device's to English, then French.
  s += step(7.3, c.press) + step(7.5, c.press) + "7.7 dump " + dump(0) + "\n";
  // Out of the settings, Continue into the stored level, and pause it.
  s += step(7.8, c.back) + step(8.0, c.press) + step(9.5, c.pause) + "9.7 dump " + dump(1) + "\n";
  // Resume, Settings: open the settings over the pause panel.
  s += step(9.8, c.down) + step(10.0, c.press) + "10.2 dump " + dump(2) + "\n";
  // Out of them, down to Menu.
  s += step(10.3, c.back) + step(10.5, c.down) + step(10.7, c.down) + step(10.9, c.press);
  s += "12 dump " + dump(3) + "\n12.1 quit\n";
  return s;
}

std::string TextOf(const Json& dump, const std::string& name) {
  Json f = Fields(ObjectNamed(dump, name), "Text");
  return f.is_null() ? "<no " + name + ">" : f["text"].get<std::string>();
}

void PlayThrough(const Controls& c, const char* how) {
  TempFolder dir;
  const auto profile = (dir.path() / "p").string();
  // Not a first run: a stored level to continue.
  RunGameOk("prefs set newPlayer int 3 --profile " + profile, dir.path());
  RunGameOk("prefs set level string Lvl1 --profile " + profile, dir.path());
  WriteFile(dir.path() / "run.script", Script(c, dir.path()));
  const std::string log = RunGameOk("--headless --lang en --seconds 13 --profile " + profile +
                                        " --script " + (dir.path() / "run.script").string(),
                                    dir.path());
  std::vector<Json> d;
  for (int i = 0; i < 4; ++i)
    d.push_back(Json::parse(ReadFile(dir.path() / ("d" + std::to_string(i) + ".json"))));

  EXPECT_EQ(d[0]["scene"], "Menu") << how;
  EXPECT_EQ(ObjectNamed(d[0], "SettingsPanel")["active"], true) << how;
  EXPECT_EQ(TextOf(d[0], "settingsLanguageValue"), "Français") << how;
  EXPECT_EQ(TextOf(d[0], "settingsTitle"), "Paramètres") << how;
  EXPECT_EQ(TextOf(d[0], "toSettingsLabel"), "Paramètres") << how << ": the covered menu too";

  EXPECT_EQ(d[1]["scene"], "Lvl1") << how;
  EXPECT_EQ(ObjectNamed(d[1], "PauseMenuPanel")["active"], true) << how;
  EXPECT_EQ(TextOf(d[1], "pauseResumeLabel"), "Reprendre") << how;

  EXPECT_EQ(ObjectNamed(d[2], "SettingsPanel")["active"], true) << how << ": settings in pause";
  EXPECT_EQ(d[3]["scene"], "Menu") << how;
  EXPECT_EQ(Count(log, "Game paused\n"), 1u) << how;
  EXPECT_EQ(Count(log, "Game resumed\n"), 1u) << how;

  // The next start, on an English device: the title screen speaks French.
  WriteFile(dir.path() / "again.script",
            "4.5 dump " + (dir.path() / "again.json").string() + "\n4.6 quit\n");
  RunGameOk("--headless --lang en --profile " + profile + " --script " +
                (dir.path() / "again.script").string(),
            dir.path());
  const Json again = Json::parse(ReadFile(dir.path() / "again.json"));
  EXPECT_EQ(again["scene"], "Loader") << how;
  EXPECT_EQ(TextOf(again, "ContinueLabel"), "Continuer") << how;
}

TEST(DesktopFlow, KeysAloneReachTheMenuSettingsLevelAndPausePanel) { PlayThrough(kKeys, "keys"); }

TEST(DesktopFlow, AGamepadAloneReachesTheMenuSettingsLevelAndPausePanel) {
  PlayThrough(kPad, "gamepad");
}

}  // namespace
}  // namespace noctel
