/*
 * Reports a player's arrival and progress to analytics. The event methods join their parts with
 * underscores into one value, send it through Analytics::LogEvent and write the same text to the
 * debug log. Event_PlayerFidelity must run before Event_GetTimeBetweenGameSession, because it sets
 * both currentDateTime and previousConnectDate_, from which the later event works out the gap.
 */
#include "meta/OnBoarding.h"

#include "core/PlayerPrefSave.h"
#include "meta/AnalyticsKey.h"
#include "meta/AnalyticsPieces.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/SharedInstance.h"
#include "platform/services/Analytics.h"

namespace noctel {

NOCTEL_REGISTER(OnBoarding)

Ref<OnBoarding> OnBoarding::onBoarding;

void OnBoarding::Awake() {
  // The game object is kept across scene loads only when the registration returns true.
  if (RegisterSharedInstance(onBoarding, this)) DontDestroyOnLoad(&gameObject());
}

void OnBoarding::EventFirstOpen_AnalyticsFB() {
  currentDateTime = DateTime::Now();
  const std::string value =
      analytics::Player() + "_v" + analytics::Version() + "_" + analytics::Date(currentDateTime);
  Analytics::LogEvent("PlayerFirstOpen", "playerFirstOpen", value);
  Debug::Log("Analytics=>Player first connection : " + value);
}

void OnBoarding::Event_PlayerFidelity(int connectNumb_i) {
  currentDateTime = DateTime::Now();
  const std::string key = EnumName(AnalyticsKey::lastConnectDate);
  // Read before the save below overwrites the same key; in the other order the previous session's
  // date would be lost and the gap would come out near zero.
  previousConnectDate_ = PlayerPrefs::GetString(key);
  // With connectNumb_i 3 the value reads player, "_v", version, "_3_", then the date.
  const std::string value = analytics::Player() + "_v" + analytics::Version() + "_" +
                            std::to_string(connectNumb_i) + "_" + analytics::Date(currentDateTime);
  Analytics::LogEvent("PlayerFidelity", "Fidelity", value);
  PlayerPrefSave::SaveStringPref(key, currentDateTime.ToString());
  Debug::Log("Analytics=>Player's fidelity : " + value);
}

void OnBoarding::Event_GetTimeBetweenGameSession(int connectNumb_i) {
  // Measured from the previous session's date when there was one: the fidelity event has just
  // overwritten the stored date with this session's.
  const std::string stored = previousConnectDate_.empty()
                                 ? PlayerPrefs::GetString(EnumName(AnalyticsKey::lastConnectDate))
                                 : previousConnectDate_;
  auto parsed = DateTime::Parse(stored);
  // A date that does not parse sends no event, and lastConnectDate and daysBetween keep their
  // earlier values.
  if (!parsed) return;
  lastConnectDate = *parsed;
  // currentDateTime is not refreshed here, so the gap ends at the moment the fidelity event ran.
  daysBetween = static_cast<float>((currentDateTime - lastConnectDate).TotalDays());
  const std::string value = analytics::Player() + "_v" + analytics::Version() + "_" +
                            std::to_string(connectNumb_i) + "_" + analytics::Number(daysBetween);
  Analytics::LogEvent("PlayersInBetweenGameSession", "playersInBetweenGameSession", value);
  Debug::Log("Analytics=>Player's time betweenGameSession : " + value);
}

void OnBoarding::EventStepStory_AnalyticsFB(const std::string& sceneName_i,
                                            const std::string& stepName_i,
                                            const std::string& startEnd_i) {
  // Unlike the other events, this value carries neither version nor date.
  const std::string value =
      analytics::Player() + "_" + sceneName_i + "_" + stepName_i + "_" + startEnd_i;
  Analytics::LogEvent("TutoStep", "tutorialSteps", value);
  Debug::Log("Analytics=>StoryStep : " + value);
}

}  // namespace noctel
