// Achievements as a player meets them, run headless from the first scene: the first start
// unlocks TheBeginning while signed out of the game services, the next start reports it late and
// unlocks WelcomeBack with its pop-up, and the menu's panel takes each reward once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Reflection.h"
#include "platform/services/GameServices.h"
#include "support/GameRun.h"

namespace noctel {
namespace {

using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::WriteFile;

std::string RunGame(const std::string& env, const std::string& args, const TempFolder& dir) {
  return testing_support::RunGameOk(args, dir.path(), env);
}

// Eight seconds from the first scene with the script's lines; the state at 7.9 s.
Json Play(const TempFolder& dir, const std::string& lines, const std::string& env = "") {
  const auto state = dir.path() / "state.json";
  WriteFile(dir.path() / "run.script", lines + "7.9 dump " + state.string() + "\n");
  RunGame(env,
          "--headless --profile " + (dir.path() / "P").string() + " --seconds 8 --script " +
              (dir.path() / "run.script").string(),
          dir);
  return Json::parse(ReadFile(state));
}

Json Object(const Json& state, const std::string& name) {
  for (auto& o : state["objects"])
    if (o["name"] == name) return o;
  ADD_FAILURE() << "no object " << name;
  return Json::object();
}

std::string Field(const Json& object, const std::string& type, const std::string& field) {
  for (auto& c : object["components"])
    if (c["type"] == type) return c["fields"][field].dump();
  return "";
}

std::vector<GameServicesRecord> Reports(const TempFolder& dir) {
  Application::SetPersistentDataPath(dir.path() / "P");
  std::vector<GameServicesRecord> out;
  for (auto& r : GameServices::ReadRecord())
    if (r.event == "reportProgress") out.push_back(r);
  Application::Reset();
  return out;
}

TEST(AchievementRun, UnlockReportLateAndTakeTheRewardFromTheMenu) {
  TempFolder dir;
  WriteFile(dir.path() / "signedout.json", R"({"gameServices": {"signedIn": false}})");
  Play(dir, "", "NOCTEL_SERVICES_CONFIG=" + (dir.path() / "signedout.json").string());
  auto reports = Reports(dir);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], (GameServicesRecord{"reportProgress", "TheBeginning", 100, 0, false}));

  // A returning player: the late report, then WelcomeBack with its pop-up, in the menu.
  const Json menu =
      Play(dir,
           "5 tap MenuButton\n5.5 tap AchievementsButton\n6 tap AchievementTheBeginningGet\n"
           "6.5 tap AchievementTheBeginningGet\n6.6 tap AchievementWelcomeBackGet\n");
  reports = Reports(dir);
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[1], (GameServicesRecord{"reportProgress", "TheBeginning", 100, 0, true}));
  EXPECT_EQ(reports[2], (GameServicesRecord{"reportProgress", "WelcomeBack", 100, 0, true}));
  EXPECT_EQ(menu["scene"], "Menu");
  EXPECT_EQ(Field(Object(menu, "AchievementPopUpTitle"), "Text", "text"), "\"Welcome Back\"");
  EXPECT_EQ(Field(Object(menu, "rowTheBeginningGetLabel"), "Text", "text"), "\"FINISHED\"");
  EXPECT_EQ(Field(Object(menu, "rowWelcomeBackGetLabel"), "Text", "text"), "\"FINISHED\"");
  EXPECT_EQ(Field(Object(menu, "rowTheFirstDoorGetLabel"), "Text", "text"), "\"Locked\"");
  EXPECT_EQ(Field(Object(menu, "rowNeverTiredSteps"), "Text", "text"), "\"0/1000\"");
  // The 1000 of the new game: taking a reward grants nothing else.
  EXPECT_EQ(RunGame("", "prefs get ssss --profile " + (dir.path() / "P").string(), dir),
            "\"Zqqq\"\n");
}

}  // namespace
}  // namespace noctel
