// The loader scene as shipped: the first run and its automatic new game, a returning player,
// the continue button, and what a new game leaves alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "level/GameLoader.h"
#include "meta/Achievement.h"
#include "platform/Input.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::TestWorld;

class GameLoaderScene : public ::testing::Test {
 protected:
  void SetUp() override {
    unlockToken = Achievement::OnEventUnlockAchievement.Subscribe(
        [this](QuestName q) { unlocked.push_back(q); });
  }
  void TearDown() override { Achievement::OnEventUnlockAchievement.Unsubscribe(unlockToken); }

  // Loads the shipped loader scene; its components start on the first frame.
  GameLoader& Open() {
    t.world.LoadScene("Loader");
    EXPECT_TRUE(t.world.lastLoadError().empty()) << t.world.lastLoadError();
    GameLoader* loader = FindObjectOfType<GameLoader>();
    EXPECT_NE(loader, nullptr);
    return *loader;
  }
  bool Shown(const char* name) {
    for (auto& o : t.world.objects())
      if (o && o->name == name) return o->activeInHierarchy();
    ADD_FAILURE() << "no object " << name;
    return false;
  }
  std::vector<std::string> EventNames() {
    std::vector<std::string> names;
    for (auto& e : Analytics::ReadLog()) names.push_back(e.name);
    return names;
  }
  void StoreFirstRun() {
    PlayerPrefs::SetInt("newPlayer", 1);
    PlayerPrefs::SetString("playerId", "kalomi");
    PlayerPrefs::SetString("level", "Lvl1");
    PlayerPrefs::SetInt("balise", 3);
    PlayerPrefs::SetString("ssss", "Zqqq");
  }

  TestWorld t;
  std::vector<QuestName> unlocked;
  StaticEvent<QuestName>::Token unlockToken = 0;
};

bool MadeOfThree(const std::string& id, const std::vector<std::string>& letters, int pieces = 3) {
  if (pieces == 0) return id.empty();
  for (auto& l : letters)
    if (id.rfind(l, 0) == 0 && MadeOfThree(id.substr(l.size()), letters, pieces - 1)) return true;
  return false;
}

TEST_F(GameLoaderScene, FirstRunStartsANewGameAfterTwoSeconds) {
  GameLoader& loader = Open();
  const std::vector<std::string> letters = loader.letters;
  t.Step();
  const std::string id = PlayerPrefs::GetString("playerId");
  EXPECT_TRUE(MadeOfThree(id, letters)) << id;
  EXPECT_EQ(PlayerPrefs::GetInt("newPlayer"), 1);
  EXPECT_TRUE(Shown("Earphones"));
  EXPECT_FALSE(Shown("ContinueButton"));
  EXPECT_EQ(unlocked, std::vector<QuestName>{QuestName::TheBeginning});
  const std::string v = Application::version();
  EXPECT_EQ(t.LogLines(),
            (std::vector<std::string>{
                "CsvLoaded",             // the run-long managers' achievement pop-up
                "Achievement unlocked",  // its localised heading
                "playerId: " + id,
                "1",
                "1",  // TheBeginning stored as unlocked
                "1",  // and received by the game services
                "Analytics=>StoryStep : " + id + "_Loader_New user-" + v + "_start",
                "Analytics=>Player first connection : " + id + "_v" + v + "_01/01/2026",
                "Souls player :",
                // the labels shown translate themselves; the hidden continue label waits
                "New game",
                "Menu",
                "Quit",
                // the daily gift sets itself up on a first run
                "Next Daily Reward :2026-01-02 12:00:00",
                "dailyRewardDate: 2026-01-02 12:00:00",
                "1",
                "Daily reward init, next reward in next connexion",
                "Put on your earphones. In the dark, sound is all you have.",
            }));
  auto events = Analytics::ReadLog();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0],
            (AnalyticsEvent{"TutoStep", "tutorialSteps", id + "_Loader_New user-" + v + "_start"}));
  EXPECT_EQ(events[1].name, "PlayerFirstOpen");

  Debug::StartCapture();
  t.StepSeconds(1.9);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Loader");
  t.StepSeconds(0.2);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Tutorial");
  // The new game starts with the tutorial: the scene's copy of the reminders manager gives way
  // to the run's own, the level flow names the player, its player motor announces the start,
  // the welcome panel and the level's bar show their labels, the shop readies its videos, the
  // first step starts.
  EXPECT_EQ(t.LogLines(),
            (std::vector<std::string>{
                "Load The Scene", "level: Tutorial", "3", "souls Zqqq", "ssss: Zqqq",
                "PlayerData is destroyed", "Player :Player (GameObject)",
                "Analytics=>Start Level Called, for level Tutorial_" + v + "(" + id + "_Tutorial_" +
                    v + ")",
                "You cannot see. With every step, you click your tongue.", "OK", "Menu",
                "Analizing Zqqq", "Initializing ad", "Place a beacon", "Shop",
                "Analytics=>StoryStep : " + id + "_Tutorial_" + v + "_Welcome_start"}));
  EXPECT_EQ(PlayerPrefs::GetString("level"), "Tutorial");
  EXPECT_EQ(PlayerPrefs::GetInt("balise"), 3);
  EXPECT_EQ(PlayerPrefs::GetString("ssss"), "Zqqq");
  EXPECT_EQ(PlayerPrefs::GetString("playerId"), id);
}

// The earphones notice covers the whole title screen: neither a tap where Quit stands nor the
// phone's back button opens the question whether to leave while the notice is up.
TEST_F(GameLoaderScene, TheEarphonesNoticeCoversTheQuitButton) {
  Open();
  t.Step();
  ASSERT_TRUE(Shown("Earphones"));
  auto* ui = t.world.GetSystem<UISystem>();
  ASSERT_NE(ui, nullptr);
  ui->Layout();
  for (Button* b : FindObjectsOfType<Button>()) {
    const Vec2 at = b->GetComponent<RectTransform>()->worldRect().center();
    EXPECT_EQ(ui->ButtonAt(at), nullptr) << b->gameObject().name << " takes a tap over the notice";
  }
  Input::KeyDown(KeyCode::Escape);
  t.StepSeconds(0.2);
  EXPECT_FALSE(Shown("QuitPanel"));
}

TEST_F(GameLoaderScene, ReturningPlayerMayContinue) {
  StoreFirstRun();
  PlayerPrefs::SetString("level", "Menu");  // where a paid save left the player
  GameLoader& loader = Open();
  t.Step();
  EXPECT_EQ(PlayerPrefs::GetInt("newPlayer"), 2);
  EXPECT_EQ(PlayerPrefs::GetString("playerId"), "kalomi");
  EXPECT_EQ(loader.playerID, "kalomi");
  EXPECT_EQ(loader.sceneToLoad, "Menu");
  EXPECT_EQ(loader.gameVersion, Application::version());
  EXPECT_TRUE(Shown("ContinueButton"));
  EXPECT_FALSE(Shown("Earphones"));
  EXPECT_EQ(unlocked, std::vector<QuestName>{QuestName::WelcomeBack});
  EXPECT_TRUE(t.Logged("connection numb:2"));
  EXPECT_TRUE(t.Logged("Souls player :Zqqq"));
  EXPECT_EQ(EventNames(),
            (std::vector<std::string>{"PlayerFidelity", "PlayersInBetweenGameSession"}));

  t.StepSeconds(3);  // no new game by itself
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Loader");
  EXPECT_EQ(PlayerPrefs::GetString("ssss"), "Zqqq");
  loader.LoadTheLevel();
  t.Step();
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu");
}

TEST_F(GameLoaderScene, ContinueHiddenWithoutAStoredLevel) {
  StoreFirstRun();
  PlayerPrefs::DeleteKey("level");
  Open();
  t.Step();
  EXPECT_EQ(PlayerPrefs::GetInt("newPlayer"), 2);
  EXPECT_FALSE(Shown("ContinueButton"));
  EXPECT_FALSE(Shown("Earphones"));
}

TEST_F(GameLoaderScene, NewGameResetsOnlyLevelBeaconsAndSouls) {
  StoreFirstRun();
  PlayerPrefs::SetString("level", "Menu");
  PlayerPrefs::SetInt("balise", 0);
  PlayerPrefs::SetString("ssss", "Z");
  PlayerPrefs::SetInt("deathCount", 9);
  PlayerPrefs::SetInt("WelcomeBack", 1);
  PlayerPrefs::SetInt("WelcomeBackreward", 1);
  PlayerPrefs::SetInt("dailyRewardInit", 1);
  PlayerPrefs::SetString("dailyRewardDate", "2026-01-02 12:00:00");
  GameLoader& loader = Open();
  t.Step();
  loader.StartNewGame();
  t.Step();
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Tutorial");
  EXPECT_EQ(PlayerPrefs::GetString("level"), "Tutorial");
  EXPECT_EQ(PlayerPrefs::GetInt("balise"), 3);
  EXPECT_EQ(PlayerPrefs::GetString("ssss"), "Zqqq");
  EXPECT_EQ(PlayerPrefs::GetInt("newPlayer"), 2);
  EXPECT_EQ(PlayerPrefs::GetString("playerId"), "kalomi");
  EXPECT_EQ(PlayerPrefs::GetInt("deathCount"), 9);
  EXPECT_EQ(PlayerPrefs::GetInt("WelcomeBack"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("WelcomeBackreward"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("dailyRewardInit"), 1);
  EXPECT_EQ(PlayerPrefs::GetString("dailyRewardDate"), "2026-01-02 12:00:00");
}

TEST_F(GameLoaderScene, StartCountStopsAtItsCeiling) {
  StoreFirstRun();
  PlayerPrefs::SetInt("newPlayer", INT_MAX);
  Open();
  t.Step();
  EXPECT_EQ(PlayerPrefs::GetInt("newPlayer"), INT_MAX);
  EXPECT_EQ(PlayerPrefs::GetString("playerId"), "kalomi") << "still a returning player";
  EXPECT_EQ(unlocked, std::vector<QuestName>{QuestName::WelcomeBack});
}

TEST_F(GameLoaderScene, NoLettersNoIdentifier) {
  GameLoader& loader = Open();
  loader.letters.clear();
  t.Step();
  EXPECT_FALSE(PlayerPrefs::HasKey("playerId"));
  EXPECT_EQ(PlayerPrefs::GetInt("newPlayer"), 1);
  std::vector<LogLine> errors;
  for (const LogLine& line : Debug::Captured())
    if (line.level == LogLevel::Error) errors.push_back(line);
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(
      errors.front(),
      (LogLine{LogLevel::Error, "GameLoader has no letters: the player identifier is not made"}));
}

TEST_F(GameLoaderScene, MenuButtonLoadsTheMenu) {
  GameLoader& loader = Open();
  t.Step();
  loader.LoadMenu();
  t.Step();
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu");
  t.StepSeconds(3);  // the countdown went with the loader
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu");
  EXPECT_FALSE(PlayerPrefs::HasKey("level"));
}

}  // namespace
}  // namespace noctel
