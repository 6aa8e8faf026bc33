// The stored-settings manager: writes read back and logged, the development switches, and one
// manager for the whole run.
#include <gtest/gtest.h>

#include "core/KeyPref.h"
#include "core/PlayerPrefSave.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::TestWorld;

TEST(PlayerPrefSave, KeysAreTheEnumeratorNames) {
  // Stored data depends on these texts, not on the numbers.
  const char* names[] = {"authMethod", "playerId",        "sound",           "googleReview",
                         "level",      "balise",          "newPlayer",       "soulsQty",
                         "ssss",       "dailyRewardInit", "dailyRewardDate", "deathCount"};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(KeyName(static_cast<KeyPref>(i)), names[i]);
}

TEST(PlayerPrefSave, WritesAreReadBackAndLogged) {
  TestWorld t;
  PlayerPrefSave::SaveStringPref("level", "Lvl2");
  PlayerPrefSave::SaveIntPref("balise", -1);
  PlayerPrefSave::SaveStringPref("level", "");
  EXPECT_EQ(t.LogLines(), (std::vector<std::string>{"level: Lvl2", "-1", "level: "}));
  EXPECT_EQ(PlayerPrefs::GetInt("balise"), -1);
  EXPECT_TRUE(PlayerPrefs::HasKey("level"));

  // With the store gone, the line shows what could be read back, not what was asked.
  PlayerPrefs::Close();
  Debug::StartCapture();
  PlayerPrefSave::SaveStringPref("level", "Lvl3");
  PlayerPrefSave::SaveIntPref("balise", 7);
  EXPECT_EQ(t.LogLines(), (std::vector<std::string>{"level: ", "0"}));
}

TEST(PlayerPrefSave, StartForgetsTheLevelInTestModeOnly) {
  for (bool testMode : {false, true}) {
    TestWorld t;
    PlayerPrefs::SetString("level", "Lvl2");
    PlayerPrefs::SetString("ssss", "Zqqq");
    PlayerPrefs::SetString("authMethod", "google");
    auto* m = t.Create("prefs")->AddComponent<PlayerPrefSave>();
    m->testMode = testMode;
    t.Step();
    EXPECT_EQ(PlayerPrefs::HasKey("level"), !testMode);
    EXPECT_EQ(PlayerPrefs::GetString("ssss"), "Zqqq");
    EXPECT_EQ(m->authMode, "google");
  }
}

TEST(PlayerPrefSave, EraseAllEmptiesTheStoreOnceAndClearsItself) {
  TestWorld t;
  auto* m = t.Create("prefs")->AddComponent<PlayerPrefSave>();
  t.Step();
  PlayerPrefs::SetInt("newPlayer", 4);
  PlayerPrefs::SetString("ssss", "Zqqq");
  m->eraseAll = true;
  t.Step();
  EXPECT_FALSE(m->eraseAll);
  EXPECT_TRUE(PlayerPrefs::All().empty());
  PlayerPrefs::SetInt("newPlayer", 1);  // written after the erase: kept
  t.Step(3);
  EXPECT_EQ(PlayerPrefs::GetInt("newPlayer"), 1);
}

TEST(PlayerPrefSave, OneManagerSurvivesSceneLoads) {
  TestWorld t;
  ProjectSettings::Get().scenes = {{"A", "a.json"}, {"B", "b.json"}};
  // Every scene carries its own manager in test mode; only the first may act.
  auto build = [](World& w) {
    w.CreateObject("prefs")->AddComponent<PlayerPrefSave>()->testMode = true;
  };
  t.world.RegisterSceneBuilder("A", build);
  t.world.RegisterSceneBuilder("B", build);
  t.world.LoadScene("A");
  t.Step();
  PlayerPrefSave* first = PlayerPrefSave::playerPrefSave.get();
  ASSERT_NE(first, nullptr);

  PlayerPrefs::SetString("level", "B");  // a paid save, then its scene
  SceneManager::LoadScene("B");
  t.Step(2);
  EXPECT_EQ(PlayerPrefSave::playerPrefSave.get(), first);
  EXPECT_EQ(first->gameObject().scene(), t.world.survivingScene());
  EXPECT_EQ(FindObjectsOfType<PlayerPrefSave>().size(), 1u);
  EXPECT_EQ(PlayerPrefs::GetString("level"), "B")
      << "the duplicate of the new scene must not start";
}

}  // namespace
}  // namespace noctel
