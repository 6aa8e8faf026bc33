// The daily gift and the reminders in the game itself, run headless on chosen days: nothing on
// the first day, the gift the next day, and the reminders a pause pushes back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/Reflection.h"
#include "support/GameRun.h"

namespace noctel {
namespace {

using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::WriteFile;

std::string Run(const std::string& args, const std::filesystem::path& dir) {
  return testing_support::RunGameOk(args, dir);
}

struct Game {
  // Eight seconds from the logo on a given day; the state at 4.5 s (the loader is up) and at 7.9 s.
  std::pair<Json, Json> Play(const std::string& now, const std::string& actions = "") {
    const auto early = dir.path() / "early.json", late = dir.path() / "late.json";
    WriteFile(dir.path() / "run.script",
              "4.5 dump " + early.string() + "\n" + actions + "7.9 dump " + late.string() + "\n");
    log = Run("--headless --profile " + profile() + " --seconds 8 --now \"" + now + "\" --script " +
                  (dir.path() / "run.script").string(),
              dir.path());
    return {Json::parse(ReadFile(early)), Json::parse(ReadFile(late))};
  }
  Json Pref(const std::string& key) {
    return Json::parse(Run("prefs get " + key + " --profile " + profile(), dir.path()));
  }
  std::string profile() const { return (dir.path() / "P").string(); }

  TempFolder dir;
  std::string log;
};

const Json* Object(const Json& state, const std::string& name) {
  for (auto& o : state["objects"])
    if (o["name"] == name) return &o;
  ADD_FAILURE() << "no object " << name << " in " << state["scene"];
  return nullptr;
}

bool GiftLit(const Json& state) {
  const Json* gift = Object(state, "DailyGift");
  if (!gift) return false;
  for (auto& c : (*gift)["components"])
    if (c["type"] == "Image") return c["enabled"].get<bool>();
  return false;
}

bool PanelUp(const Json& state) {
  const Json* panel = Object(state, "DailyRewardPanel");
  return panel && (*panel)["active"].get<bool>();
}

// Title and fire time of each notification kept, in identifier order.
std::vector<std::pair<std::string, std::string>> Notifications(Game& game) {
  std::vector<std::pair<std::string, std::string>> out;
  const Json kept = Json::parse(game.Pref("noctel.notifications").get<std::string>());
  for (auto& n : kept["notifications"]) out.emplace_back(n["title"], n["fireTime"]);
  return out;
}

TEST(DailyRewardRun, NothingOnTheFirstDayThenTheGiftAndFreshReminders) {
  Game game;
  auto [loader, level] = game.Play("2026-05-01 09:00:00");
  EXPECT_FALSE(GiftLit(loader));
  EXPECT_EQ(level["scene"], "Tutorial");
  EXPECT_NE(game.log.find("Daily reward init, next reward in next connexion\n"), std::string::npos)
      << game.log;
  EXPECT_EQ(game.Pref("dailyRewardInit"), 1);
  const std::string due = game.Pref("dailyRewardDate");
  EXPECT_EQ(due.substr(0, 17), "2026-05-02 09:00:") << "a day after the loader came up";
  EXPECT_EQ(Notifications(game).size(), 2u);

  // The next day: the gift is lit; a tap (and a second one) gives 1000 souls once.
  std::tie(loader, level) = game.Play(
      "2026-05-02 10:00:00",
      "5 tap DailyGift\n5.1 tap DailyGift\n6 pause\n6.5 resume\n7 tap DailyRewardClose\n");
  EXPECT_TRUE(GiftLit(loader));
  EXPECT_FALSE(PanelUp(loader));
  EXPECT_FALSE(GiftLit(level));
  EXPECT_FALSE(PanelUp(level));
  EXPECT_EQ(game.Pref("ssss"), "mqqq") << "1000 of the new game and 1000 of the gift";
  const std::string next = game.Pref("dailyRewardDate");
  EXPECT_EQ(next.substr(0, 17), "2026-05-03 10:00:");
  // The launch made the two reminders; the resume at 6.5 s moved the main one a day from then.
  const auto kept = Notifications(game);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0],
            (std::pair<std::string, std::string>{"Unleash your wrath!", "2026-05-03 10:00:06"}));
  EXPECT_EQ(kept[1].first, "Don't die in darkness");
  EXPECT_EQ(kept[1].second.substr(0, 10), "2026-05-05");

  // Later that day: no gift.
  std::tie(loader, level) = game.Play("2026-05-02 22:00:00", "5 tap DailyGift\n");
  EXPECT_FALSE(GiftLit(loader));
  EXPECT_EQ(game.Pref("ssss"), "mqqq");
  EXPECT_EQ(game.Pref("dailyRewardDate"), next);
}

// The gift's panel closes with the phone's back button (Escape, a pad's B) as with Collect, and
// the title screen under it asks nothing.
TEST(DailyRewardRun, TheBackButtonClosesTheGiftsPanel) {
  Game game;
  game.Play("2026-05-01 09:00:00");
  auto [loader, level] = game.Play("2026-05-02 10:00:00", "5 tap DailyGift\n6 key escape\n");
  EXPECT_FALSE(PanelUp(level));
  const Json* quit = Object(level, "QuitPanel");
  ASSERT_NE(quit, nullptr);
  EXPECT_FALSE((*quit)["active"].get<bool>());
  EXPECT_EQ(game.Pref("ssss"), "mqqq") << "the gift given once";
}

}  // namespace
}  // namespace noctel
