#pragma once
// Analytics of play: level start and end, checkpoint returns, deaths, the daily reward.
#include <string>

#include "platform/DateTime.h"
#include "platform/Reflection.h"

namespace noctel {

class GameUtilization : public Component {
  NOCTEL_COMPONENT(GameUtilization)
 public:
  static Ref<GameUtilization> gameUtilization;

  DateTime currentDateTime;  // when the last daily-reward event was sent

  void EventLevelStart_AnalyticsFB(const std::string& sceneName_i);
  void EventLevelEnd_AnalyticsFB(const std::string& sceneName_i);
  void EventGoToCheckPoint_AnalyticsFB(const std::string& sceneName_i);
  void EventDie_AnalyticsFB(const std::string& sceneName_i, const std::string& zombie_i);
  void Event_DailyReward();

  void Awake() override;
};

}  // namespace noctel
