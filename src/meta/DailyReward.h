#pragma once
// The daily gift on a gift button: once a day the button lights up, and a tap gives 1000 souls,
// opens the reward panel and sets the next gift one day after this component started. The gift's
// state is decided once, at start; "dailyRewardDate" is its only memory between runs.
#include "platform/DateTime.h"
#include "platform/DateTimeCodec.h"
#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/Reflection.h"
#include "platform/ui/Image.h"

namespace noctel {

class Button;

class DailyReward : public Component {
  NOCTEL_COMPONENT(DailyReward)
 public:
  static constexpr int kGift = 1000;  // souls

  Ref<GameObject> panelReward;  // editor: the reward panel, with its MenuNav
  bool dailyRewardInit = false;
  double daysLeft = 0;  // days from this component's start to the next gift; <= 0 is due
  Ref<Image> giftImage;
  DateTime currentDateTime;  // when this component started
  DateTime nextDateTime;     // from when the next gift is due

  void Start() override;
  void GetReward();
  void CloseReward();
  void SetNextDateTime(int days_i);
  void CheckReward();

  // Whether a tap would give the gift now (offered at start and not yet taken).
  bool offered() const { return offered_; }

  static void Reflect(TypeBuilder<DailyReward>& t) {
    t.Field("panelReward", &DailyReward::panelReward)
        .Field("dailyRewardInit", &DailyReward::dailyRewardInit)
        .Field("daysLeft", &DailyReward::daysLeft)
        .Field("giftImage", &DailyReward::giftImage)
        .Field("currentDateTime", &DailyReward::currentDateTime)
        .Field("nextDateTime", &DailyReward::nextDateTime)
        .Op("GetReward", &DailyReward::GetReward)
        .Op("CloseReward", &DailyReward::CloseReward)
        .Op("SetNextDateTime", &DailyReward::SetNextDateTime)
        .Op("CheckReward", &DailyReward::CheckReward);
  }

 private:
  void ShowGift(bool on);
  bool offered_ = false;
};

}  // namespace noctel
