/*
 * Reports achievements to the platform's game services and sends purchase, advertisement, rating
 * and warden events to analytics. Two stored keys for each quest drive the achievements: one
 * records the unlock, the other that the platform took the report, and Start resends those with
 * the first but not the second. The achievement calls are static and need no instance, while the
 * analytics events are called on one.
 */
#include "meta/GoogleServices.h"

#include "core/PlayerPrefSave.h"
#include "meta/AchievementList.h"
#include "meta/AnalyticsPieces.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/SharedInstance.h"
#include "platform/services/Analytics.h"
#include "platform/services/GameServices.h"

namespace noctel {

NOCTEL_REGISTER(GoogleServices)

Ref<GoogleServices> GoogleServices::googleServices;

namespace {

// Purchases and advertisements: player, the scene active at sending, version.
std::string PlaceValue() {
  // Player "p1" in scene "Level2" at version "1.3" gives "p1_Level2_1.3".
  return analytics::Player() + "_" + analytics::SceneName() + "_" + analytics::Version();
}

}  // namespace

void GoogleServices::Awake() {
  if (RegisterSharedInstance(googleServices, this)) DontDestroyOnLoad(&gameObject());
}

void GoogleServices::Start() {
  // A duplicate that is not the shared instance must not send the stored unlocks a second time.
  if (googleServices.get() == this) ReportStoredUnlocks();
}

void GoogleServices::UnlockGPGSAchievement(const std::string& id) {
  // The identifier goes out as given, without the lookup ReportUnlock makes, and no reported key
  // is saved.
  GameServices::ReportProgress(id, 100.0);
}

void GoogleServices::IncrementStepsAchievement(const std::string&, int) {}

void GoogleServices::ShowAchievementUI() { GameServices::ShowAchievementsUI(); }

void GoogleServices::PostToLeaderboard(int64_t) {}

void GoogleServices::ShowLeaderboardUI() {}

void GoogleServices::ReportUnlock(QuestName q) {
  // The reported key is written only on success, so a refused or unanswered report is still found
  // by ReportStoredUnlocks. The quest is captured by value because the callback may run after this
  // method has returned.
  GameServices::ReportProgress(GameServices::AchievementId(EnumName(q)), 100.0, [q](bool success) {
    if (success) PlayerPrefSave::SaveIntPref(AchievementList::ReportedKey(q), 1);
  });
}

void GoogleServices::ReportStoredUnlocks() {
  // Walking by index needs the values of QuestName to run from 0 without gaps, in the order of its
  // names.
  for (size_t i = 0; i < EnumNames<QuestName>::names.size(); ++i) {
    const auto q = static_cast<QuestName>(i);
    if (PlayerPrefs::GetInt(AchievementList::UnlockKey(q)) >= 1 &&
        PlayerPrefs::GetInt(AchievementList::ReportedKey(q)) < 1)
      ReportUnlock(q);
  }
}

void GoogleServices::SubmitEvent(const std::string& eventId) {
  Debug::Log("submitting event " + eventId);
}

void GoogleServices::ButtonPlay(const std::string& eventId) { SubmitEvent(eventId); }

void GoogleServices::EventBuySave_AnalyticsFB() {
  const std::string value = PlaceValue();
  Analytics::LogEvent("BuySave", "buySave", value);
  Debug::Log("Analytics=> Player has bought Save " + value);
}

void GoogleServices::EventBuyBeacons_AnalyticsFB() {
  const std::string value = PlaceValue();
  Analytics::LogEvent("BuyBeacons", "buyBeacons", value);
  Debug::Log("Analytics=> Player has bought beacons" + value);
}

void GoogleServices::EventAdGetMore_AnalyticsFB() {
  const std::string value = PlaceValue();
  Analytics::LogEvent("AdGetMore", "adGetMore", value);
  Debug::Log("Analytics=> Player has watching an ad to get more " + value);
}

void GoogleServices::EventAdGetSouls_AnalyticsFB() {
  const std::string value = PlaceValue();
  Analytics::LogEvent("AdGetSouls", "adGetSouls", value);
  Debug::Log("Analytics=> Player has watching an ad to get Souls " + value);
}

void GoogleServices::EventRateApp_AnalyticsFB(int rateVal) {
  // A rating of 4 from player "p1" is sent as "p1_4-star", without scene or version.
  Analytics::LogEvent("AppRating", "starsRating",
                      analytics::Player() + "_" + std::to_string(rateVal) + "-star");
}

void GoogleServices::EventNumbWardenUsed(const std::string& WardenName_i) {
  // Unlike the other events here, the value is the bare name, without the player identifier.
  Analytics::LogEvent("WardenSent", "warden_type", WardenName_i);
  Debug::Log("Event of " + WardenName_i);
}

}  // namespace noctel
