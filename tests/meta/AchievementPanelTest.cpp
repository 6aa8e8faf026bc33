// The achievement panel and the game services bridge: steps and unlocks kept across launches,
// one pop-up per unlock (queued when two come together), the rows' states, the reward given once,
// and the unlocks reported to the game services, again at a later launch when signed out.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/Encrpt.h"
#include "meta/Achievement.h"
#include "meta/AchievementList.h"
#include "meta/AchievementListener.h"
#include "meta/GoogleServices.h"
#include "platform/World.h"
#include "platform/services/GameServices.h"
#include "platform/services/ServicesConfig.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"
#include "ui/LocalizationSystem.h"
#include "ui/TextLocaliserUI.h"

namespace noctel {
namespace {

using testing_support::TestServices;

// The run-long managers with the pop-up, a scrambler, and the rows given.
std::string Scene(const std::string& rows = "") {
  return R"({"objects": [
    {"id": "managers", "name": "Managers", "components": [
      {"type": "PlayerPrefSave"},
      {"type": "AchievementList", "fields": {"achievementIdList": [
        {"icon": "star_full", "achievementId": "TheFirstDoor", "achievementDescription": "TheFirstDoorName_id"},
        {"icon": "soul", "achievementId": "NoDieToday", "achievementDescription": "No Die Today"},
        {"achievementId": "NeverTired", "achievementDescription": "Never Tired", "increment": true, "scoreToPost": 3}]}},
      {"type": "GoogleServices"}]},
    {"id": "canvas", "parent": "managers", "components": [{"type": "Canvas"}]},
    {"id": "popUp", "name": "PopUp", "parent": "canvas", "components": [
      {"type": "RectTransform", "fields": {"anchoredPosition": [0, 250]}},
      {"type": "AudioSource", "fields": {"playOnAwake": false}},
      {"type": "AchievementListener", "fields": {"achievementPanel": "popUp", "achievementTitle": "popUpTitle",
                                                 "achievementImage": "popUpIcon", "achievementClip": "achievement"}}]},
    {"id": "popUpTitle", "parent": "popUp", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
    {"id": "popUpIcon", "parent": "popUp", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
    {"id": "encrpt", "prefab": "Encrpt"})" +
         rows + "]}";
}

// One row: its listener, a progress bar, steps text and a reward button with a localised label.
std::string Row(const std::string& id, const std::string& quest) {
  return R"(,
    {"id": ")" +
         id + R"(", "name": ")" + id + R"(", "components": [
      {"type": "AchievementListener", "fields": {"achievementListenerId": {"achievementId": ")" +
         quest + R"("},
        "progressImg": ")" +
         id + R"(Bar", "progressTxt": ")" + id + R"(Steps", "buttonGet": ")" + id + R"(Get"}}]},
    {"id": ")" +
         id + R"(Bar", "parent": ")" + id +
         R"(", "components": [{"type": "Image", "fields": {"type": "Filled"}}]},
    {"id": ")" +
         id + R"(Steps", "parent": ")" + id + R"(", "components": [{"type": "Text"}]},
    {"id": ")" +
         id + R"(Get", "parent": ")" + id + R"(", "components": [
      {"type": "Button", "fields": {"interactable": false, "onClick": [
        {"object": ")" +
         id + R"(", "component": "AchievementListener", "op": "GetReward"}]}}]},
    {"id": ")" +
         id + R"(Label", "parent": ")" + id + R"(Get", "components": [
      {"type": "Text", "fields": {"text": "Locked"}}, {"type": "TextLocaliserUI", "fields": {"key": "AchievementLocked_id"}}]})";
}

// Launches of the game on one profile: each launch is a new world over the same store.
class Panel : public ::testing::Test {
 protected:
  void SetUp() override {
    ServicesConfig::Reset();
    GameServices::Reset();
    LocalizationSystem::Reset();
  }
  void TearDown() override {
    world.reset();
    GameServices::Reset();
    ServicesConfig::Reset();
    LocalizationSystem::Reset();
  }
  void Launch(const std::string& rows = "") {
    world.reset();
    GameServices::Reset();
    world = std::make_unique<World>();
    std::string why;
    ASSERT_TRUE(SceneFile::LoadIntoWorld(Json::parse(Scene(rows)), "test scene", why)) << why;
    Step();
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world->Step(1.0 / 60.0);
  }
  void StepSeconds(double s) { Step(static_cast<int>(s * 60 + 0.5)); }

  static AchievementId& Entry(QuestName q) { return *AchievementList::achievementList->Find(q); }
  static GameObject* Object(const std::string& name) {
    for (auto& go : World::current()->objects())
      if (go && go->name == name && !go->destroying()) return go.get();
    return nullptr;
  }
  static Vec2 PopUpAt() {
    return Object("PopUp")->GetComponent<RectTransform>()->anchoredPosition();
  }
  static std::string PopUpTitle() { return Object("popUpTitle")->GetComponent<Text>()->text; }
  static std::vector<GameServicesRecord> Reports() {
    std::vector<GameServicesRecord> out;
    for (auto& r : GameServices::ReadRecord())
      if (r.event == "reportProgress") out.push_back(r);
    return out;
  }
  static int Stored(const std::string& key) { return PlayerPrefs::GetInt(key); }

  TestServices services;
  std::unique_ptr<World> world;
};

TEST_F(Panel, StepsAndUnlocksLastAcrossLaunchesAndAnUnlockPopsUpOnce) {
  Launch();
  Achievement::IncrementNoctelStepsAchievement(QuestName::NeverTired, 1);
  Achievement::IncrementNoctelStepsAchievement(QuestName::NeverTired, 1);
  EXPECT_EQ(Entry(QuestName::NeverTired).currentScore, 2);
  EXPECT_EQ(Stored("NeverTiredscore"), 2);
  EXPECT_EQ(Stored("NeverTired"), 0);

  Launch();  // the steps are taken up again, not started over
  EXPECT_EQ(Entry(QuestName::NeverTired).currentScore, 2);
  Achievement::IncrementNoctelStepsAchievement(QuestName::NeverTired, 1);  // exactly the target
  EXPECT_TRUE(Entry(QuestName::NeverTired).unlocked);
  EXPECT_EQ(Stored("NeverTired"), 1);
  EXPECT_EQ(PopUpTitle(), "Never Tired");
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0], (GameServicesRecord{"reportProgress", "NeverTired", 100, 0, true}));
  Achievement::IncrementNoctelStepsAchievement(QuestName::NeverTired,
                                               5);  // an unlocked entry no longer counts
  EXPECT_EQ(Entry(QuestName::NeverTired).currentScore, 3);

  Launch();  // an unlock raised again at a later launch stays quiet
  EXPECT_TRUE(Entry(QuestName::NeverTired).unlocked);
  Achievement::UnlockNoctelAchievement(QuestName::NeverTired);
  StepSeconds(4);
  EXPECT_EQ(PopUpAt(), (Vec2{0, 250}));
  EXPECT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Object("PopUp")->GetComponent<AudioSource>()->playingOneShots(), 0);
}

TEST_F(Panel, ThePopUpSlidesInStaysAndLeavesAndTwoUnlocksTogetherShowOneAfterTheOther) {
  Launch();
  Achievement::UnlockNoctelAchievement(
      QuestName::TheFirstDoor);  // as the exit door does, both at once
  Achievement::UnlockNoctelAchievement(QuestName::NoDieToday);
  EXPECT_EQ(PopUpTitle(), "The First Door");  // the description is a key: the player's language
  EXPECT_EQ(Object("popUpIcon")->GetComponent<Image>()->sprite.name, "star_full");
  EXPECT_EQ(Object("PopUp")->GetComponent<AudioSource>()->playingOneShots(), 1);
  EXPECT_EQ(PopUpAt(), (Vec2{0, 250}));  // the first step, at timer 0
  StepSeconds(0.25);
  EXPECT_NEAR(PopUpAt().y, 125, 1);
  StepSeconds(0.3);
  EXPECT_EQ(PopUpAt(), (Vec2{0, 0}));
  StepSeconds(1.9);  // stays 2 s
  EXPECT_EQ(PopUpAt(), (Vec2{0, 0}));
  EXPECT_EQ(PopUpTitle(), "The First Door");
  StepSeconds(0.4);
  EXPECT_GT(PopUpAt().y, 150);  // on its way out
  StepSeconds(0.2);
  EXPECT_EQ(PopUpTitle(), "No Die Today");  // the second waited its turn
  EXPECT_EQ(Object("popUpIcon")->GetComponent<Image>()->sprite.name, "soul");
  StepSeconds(3.2);
  EXPECT_EQ(PopUpAt(), (Vec2{0, 250}));
  EXPECT_EQ(Object("PopUp")->GetComponent<AchievementListener>()->pendingPopUps(), 0u);

  Achievement::UnlockNoctelAchievement(QuestName::WelcomeBack);  // no catalogue entry: nothing
  EXPECT_EQ(Stored("WelcomeBack"), 0);
  EXPECT_EQ(Reports().size(), 2u);
}

// Each subscribed listener applies an increment: with two, the steps grow by two. The unlock
// they bring pops up once, and the second listener finds the entry unlocked.
TEST_F(Panel, WithSeveralListenersTheStepsGrowOncePerListenerAndAnUnlockPopsUpOnce) {
  Launch(Row("RowDoor", "TheFirstDoor"));
  Achievement::IncrementNoctelStepsAchievement(QuestName::NeverTired, 1);
  EXPECT_EQ(Entry(QuestName::NeverTired).currentScore, 2);
  EXPECT_FALSE(Entry(QuestName::NeverTired).unlocked);

  Achievement::IncrementNoctelStepsAchievement(QuestName::NeverTired, 1);
  EXPECT_EQ(Entry(QuestName::NeverTired).currentScore,
            3);  // the first reaches 3, the second finds it unlocked
  EXPECT_TRUE(Entry(QuestName::NeverTired).unlocked);
  EXPECT_EQ(Object("PopUp")->GetComponent<AudioSource>()->playingOneShots(), 1);
  EXPECT_EQ(Object("PopUp")->GetComponent<AchievementListener>()->pendingPopUps(), 1u);
  EXPECT_EQ(Object("RowDoor")->GetComponent<AchievementListener>()->pendingPopUps(), 0u);
  EXPECT_EQ(Reports().size(), 1u);

  Achievement::UnlockNoctelAchievement(
      QuestName::TheFirstDoor);  // one pop-up more, queued on the same panel
  EXPECT_EQ(Object("PopUp")->GetComponent<AchievementListener>()->pendingPopUps(), 2u);
  EXPECT_EQ(Reports().size(), 2u);
}

// With one listener left, an increment counts once.
TEST_F(Panel, WithTheOtherListenersGoneAnIncrementCountsOnce) {
  Launch(Row("RowDoor", "TheFirstDoor"));
  Destroy(Object("RowDoor"));
  Step();
  Achievement::IncrementNoctelStepsAchievement(QuestName::NeverTired, 1);
  EXPECT_EQ(Entry(QuestName::NeverTired).currentScore, 1);
}

struct RowCase {
  const char* name;
  int unlocked, rewarded, steps;
  const char* label;
  bool interactable;
  float fill;
  const char* stepsText;
};

TEST_F(Panel, RowsShowTheirStateAtStart) {
  const RowCase cases[] = {
      {"locked, some steps", 0, 0, 1, "Locked", false, 1.f / 3, "1/3"},
      {"unlocked, reward waiting", 1, 0, 3, "UNLOCKED!", true, 1, "3/3"},
      {"reward taken", 1, 1, 3, "FINISHED", false, 1, "3/3"},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("NeverTired", c.unlocked);
    PlayerPrefs::SetInt("NeverTiredreward", c.rewarded);
    PlayerPrefs::SetInt("NeverTiredscore", c.steps);
    Launch(Row("Row", "NeverTired"));
    Step();  // the label's localiser starts a frame after its own object wakes
    GameObject* row = Object("Row");
    auto* listener = row->GetComponent<AchievementListener>();
    EXPECT_EQ(listener->rewardName, "NeverTiredreward");
    EXPECT_EQ(listener->achievementListenerId.unlock, c.unlocked > 0);
    EXPECT_EQ(Object("RowLabel")->GetComponent<Text>()->text, c.label);
    EXPECT_EQ(Object("RowGet")->GetComponent<Button>()->interactable, c.interactable);
    EXPECT_NEAR(Object("RowBar")->GetComponent<Image>()->fillAmount, c.fill, 1e-5);
    EXPECT_EQ(Object("RowSteps")->GetComponent<Text>()->text, c.stepsText);
    if (c.unlocked && !c.rewarded) {
      EXPECT_EQ(Object("RowLabel")->GetComponent<Text>()->color, (Color{0, 255, 0, 1}));
    }
  }
}

// Taking a reward only marks it taken: the balance is left alone.
TEST_F(Panel, TheRewardIsTakenOnceAndOnlyForAnUnlockedAchievement) {
  PlayerPrefs::SetString("ssss", "Zqqq");  // 1000 souls
  Launch(Row("Row", "TheFirstDoor"));
  auto* row = Object("Row")->GetComponent<AchievementListener>();
  row->GetReward();  // still locked
  EXPECT_EQ(Stored("TheFirstDoorreward"), 0);

  Achievement::UnlockNoctelAchievement(QuestName::TheFirstDoor);
  Achievement::UnlockNoctelAchievement(QuestName::TheFirstDoor);  // the event repeats
  Object("RowGet")->GetComponent<Button>()->interactable = true;
  Object("RowGet")->GetComponent<Button>()->Press();
  Object("RowGet")->GetComponent<Button>()->Press();
  EXPECT_EQ(Stored("TheFirstDoorreward"), 1);
  EXPECT_EQ(Object("RowLabel")->GetComponent<Text>()->text, "FINISHED");
  int given = 0;
  for (auto& l : Debug::Captured()) given += l.text == "Giving the player a reward";
  EXPECT_EQ(given, 1);
  EXPECT_EQ(PlayerPrefs::GetString("ssss"), "Zqqq");

  Launch(Row("Row", "TheFirstDoor"));  // and not again at a later launch
  EXPECT_FALSE(Object("RowGet")->GetComponent<Button>()->interactable);
}

TEST_F(Panel, UnlocksMadeWhileSignedOutReachTheGameServicesAtALaterLaunch) {
  ServicesConfig config;
  config.gameServices.signedIn = false;
  config.gameServices.achievementIds = {{"TheFirstDoor", "CgkIdoor"}};
  ServicesConfig::Set(config);
  Launch();
  Achievement::UnlockNoctelAchievement(QuestName::TheFirstDoor);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_EQ(Reports()[0], (GameServicesRecord{"reportProgress", "CgkIdoor", 100, 0, false}));
  EXPECT_EQ(Stored("TheFirstDoor"), 1);  // the game's own unlock stands
  EXPECT_EQ(Stored("TheFirstDoorreported"), 0);

  Launch();  // still signed out: tried again, still not taken
  EXPECT_EQ(Reports().size(), 2u);

  config.gameServices.signedIn = true;
  ServicesConfig::Set(config);
  Launch();
  ASSERT_EQ(Reports().size(), 3u);
  EXPECT_TRUE(Reports()[2].success);
  EXPECT_TRUE(GameServices::IsUnlocked("CgkIdoor"));
  EXPECT_EQ(Stored("TheFirstDoorreported"), 1);
  Launch();  // taken: never sent again
  EXPECT_EQ(Reports().size(), 3u);
}

TEST_F(Panel, TheBridgeOperations) {
  Launch();
  GoogleServices* services = GoogleServices::googleServices.get();
  ASSERT_TRUE(services);
  services->SubmitEvent("level_up");
  services->ButtonPlay("play");
  EXPECT_EQ(Debug::Captured()[Debug::Captured().size() - 2].text, "submitting event level_up");
  EXPECT_EQ(Debug::Captured().back().text, "submitting event play");

  GoogleServices::IncrementStepsAchievement("NeverTired",
                                            3);  // the platform hears nothing of these
  GoogleServices::PostToLeaderboard(12);
  GoogleServices::ShowLeaderboardUI();
  EXPECT_TRUE(GameServices::ReadRecord().empty());

  const OperationInfo* show =
      services->Info()->FindOperation("ShowAchievementUI");  // a button's call
  ASSERT_TRUE(show);
  show->call(*services, ArgValue{});
  EXPECT_TRUE(GameServices::achievementsUIOpen());
  GoogleServices::UnlockGPGSAchievement("CgkIx");
  EXPECT_EQ(GameServices::ReportedPercent("CgkIx"), 100);
}

}  // namespace
}  // namespace noctel
