#pragma once
// The game's contact with the platform's game services (achievements and leaderboards) and its
// analytics of purchases, rewarded advertisements and the star rating.
#include <cstdint>
#include <string>

#include "meta/QuestName.h"
#include "platform/Reflection.h"

namespace noctel {

class GoogleServices : public Component {
  NOCTEL_COMPONENT(GoogleServices)
 public:
  static Ref<GoogleServices> googleServices;

  // Reports achievement `id` as 100 % complete; the completion notice is ignored.
  static void UnlockGPGSAchievement(const std::string& id);
  static void IncrementStepsAchievement(const std::string& id,
                                        int stepToIncrement);  // does nothing
  static void ShowAchievementUI();
  static void PostToLeaderboard(int64_t newScore);  // does nothing
  static void ShowLeaderboardUI();                  // does nothing

  // Reports one of the game's unlocks under the identifier configured for it. One that the
  // platform did not take (the player signed out) is reported again at the next launch.
  static void ReportUnlock(QuestName q);
  // Reports every stored unlock that the platform has not taken yet.
  static void ReportStoredUnlocks();

  void SubmitEvent(const std::string& eventId);
  void ButtonPlay(const std::string& eventId);

  void EventBuySave_AnalyticsFB();
  void EventBuyBeacons_AnalyticsFB();
  void EventAdGetMore_AnalyticsFB();
  void EventAdGetSouls_AnalyticsFB();
  void EventRateApp_AnalyticsFB(int rateVal);
  void EventNumbWardenUsed(const std::string& WardenName_i);

  void Awake() override;
  void Start() override;

  static void Reflect(TypeBuilder<GoogleServices>& t) {
    t.Op("ShowAchievementUI", &GoogleServices::OpenAchievementsScreen)
        .Op("ShowLeaderboardUI", &GoogleServices::OpenLeaderboardScreen)
        .Op("SubmitEvent", &GoogleServices::SubmitEvent)
        .Op("ButtonPlay", &GoogleServices::ButtonPlay)
        .Op("EventBuySave_AnalyticsFB", &GoogleServices::EventBuySave_AnalyticsFB)
        .Op("EventBuyBeacons_AnalyticsFB", &GoogleServices::EventBuyBeacons_AnalyticsFB)
        .Op("EventAdGetMore_AnalyticsFB", &GoogleServices::EventAdGetMore_AnalyticsFB)
        .Op("EventAdGetSouls_AnalyticsFB", &GoogleServices::EventAdGetSouls_AnalyticsFB)
        .Op("EventRateApp_AnalyticsFB", &GoogleServices::EventRateApp_AnalyticsFB)
        .Op("EventNumbWardenUsed", &GoogleServices::EventNumbWardenUsed);
  }

 private:
  // Buttons call operations of an instance.
  void OpenAchievementsScreen() { ShowAchievementUI(); }
  void OpenLeaderboardScreen() { ShowLeaderboardUI(); }
};

}  // namespace noctel
