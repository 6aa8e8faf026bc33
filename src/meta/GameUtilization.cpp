/*
 * Sends play events to analytics, each with a single text parameter whose parts are joined by
 * underscores and begin with the stored player identifier. The instance registered in Awake is the
 * one callers reach through the static reference. Level start and end carry player and scene,
 * checkpoint returns and deaths add the version, and the daily reward also stores its own time.
 */
#include "meta/GameUtilization.h"

#include "core/PlayerPrefSave.h"
#include "meta/AnalyticsKey.h"
#include "meta/AnalyticsPieces.h"
#include "platform/Log.h"
#include "platform/SharedInstance.h"
#include "platform/services/Analytics.h"

namespace noctel {

NOCTEL_REGISTER(GameUtilization)

Ref<GameUtilization> GameUtilization::gameUtilization;

void GameUtilization::Awake() {
  if (RegisterSharedInstance(gameUtilization, this)) DontDestroyOnLoad(&gameObject());
}

void GameUtilization::EventLevelStart_AnalyticsFB(const std::string& sceneName_i) {
  // With no player stored the value begins with the underscore.
  const std::string value = analytics::Player() + "_" + sceneName_i;
  Analytics::LogEvent("Story_LevelStart", "startScene", value);
  Debug::Log("Analytics=>Start Level Called, for level " + sceneName_i + "(" + value + ")");
}

void GameUtilization::EventLevelEnd_AnalyticsFB(const std::string& sceneName_i) {
  const std::string value = analytics::Player() + "_" + sceneName_i;
  Analytics::LogEvent("Story_LevelEnd", "winOrLoose", value);
  Debug::Log("Analytics=>Story_Level End Called, for level " + sceneName_i + "(" + value + ")");
}

void GameUtilization::EventGoToCheckPoint_AnalyticsFB(const std::string& sceneName_i) {
  const std::string value = analytics::Player() + "_" + sceneName_i + "_" + analytics::Version();
  Analytics::LogEvent("CheckPoint", "checkPoint", value);
  Debug::Log("Analytics=> Player has clicked on check point " + value);
}

void GameUtilization::EventDie_AnalyticsFB(const std::string& sceneName_i,
                                           const std::string& zombie_i) {
  // Player "p1", scene "Level2", version "1.3" and zombie_i "Ghoul" give "p1_Level2_1.3_Ghoul".
  const std::string value =
      analytics::Player() + "_" + sceneName_i + "_" + analytics::Version() + "_" + zombie_i;
  Analytics::LogEvent("Dead", "dead", value);
  Debug::Log("Analytics=>Player is dead : " + value);
}

void GameUtilization::Event_DailyReward() {
  // One clock reading serves both the event's day and the stored date, so the two cannot differ
  // around midnight.
  currentDateTime = DateTime::Now();
  const std::string value =
      analytics::Player() + "_v" + analytics::Version() + "_" + analytics::Date(currentDateTime);
  Analytics::LogEvent("DailyReward", "dailyReward", value);
  PlayerPrefSave::SaveStringPref(EnumName(AnalyticsKey::lastConnectDate),
                                 currentDateTime.ToString());
}

}  // namespace noctel
