#pragma once
// The game's contact with the platform's game services; here, its analytics of purchases,
// rewarded advertisements and the star rating.
#include <string>

#include "platform/Reflection.h"

namespace noctel {

class GoogleServices : public Component {
  NOCTEL_COMPONENT(GoogleServices)
 public:
  static Ref<GoogleServices> googleServices;

  void EventBuySave_AnalyticsFB();
  void EventBuyBeacons_AnalyticsFB();
  void EventAdGetMore_AnalyticsFB();
  void EventAdGetSouls_AnalyticsFB();
  void EventRateApp_AnalyticsFB(int rateVal);
  void EventNumbWardenUsed(const std::string& WardenName_i);

  void Awake() override;
};

}  // namespace noctel
