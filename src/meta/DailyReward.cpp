#include "meta/DailyReward.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>
#include <string>

#include "core/Encrpt.h"
#include "core/KeyPref.h"
#include "core/PlayerPrefSave.h"
#include "meta/GameUtilization.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "ui/MenuNav.h"

namespace noctel {

NOCTEL_REGISTER(DailyReward)

namespace {

// The stored balance. None stored yet counts as 0; one that does not unscramble to a number
// gives nothing, so that the gift is not spent on a balance it cannot add to.
std::optional<long long> StoredSouls(Encrpt& encrpt) {
  const std::string stored = PlayerPrefs::GetString(KeyName(KeyPref::ssss));
  if (stored.empty()) return 0;
  const std::string plain = encrpt.DecryptC(stored);
  int v = 0;
  const char* end = plain.data() + plain.size();
  auto [at, ec] = std::from_chars(plain.data(), end, v);
  if (ec != std::errc() || at != end) return std::nullopt;
  return v;
}

int ClampToInt(long long v) {
  return static_cast<int>(
      std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

void DailyReward::Start() {
  currentDateTime = DateTime::Now();
  giftImage = GetComponent<Image>();
  ShowGift(false);
  dailyRewardInit = PlayerPrefs::GetInt(KeyName(KeyPref::dailyRewardInit)) == 1;
  if (!dailyRewardInit) {
    SetNextDateTime(1);
    PlayerPrefSave::SaveIntPref(KeyName(KeyPref::dailyRewardInit), 1);
    Debug::Log("Daily reward init, next reward in next connexion");
    return;
  }
  const std::optional<DateTime> stored =
      DateTime::Parse(PlayerPrefs::GetString(KeyName(KeyPref::dailyRewardDate)));
  if (!stored) {
    // A damaged date would hide the gift for good: start the wait afresh instead.
    Debug::LogError("The daily reward date cannot be read: the next gift is one day away");
    SetNextDateTime(1);
    return;
  }
  nextDateTime = *stored;
  // A date more than a day away was set by a clock running ahead; a gift never waits longer
  // than a day.
  if ((nextDateTime - currentDateTime).TotalDays() > 1) SetNextDateTime(1);
  CheckReward();
}

void DailyReward::SetNextDateTime(int days_i) {
  nextDateTime = currentDateTime.AddDays(days_i);
  const std::string text = nextDateTime.ToString();
  Debug::Log("Next Daily Reward :" + text);
  PlayerPrefSave::SaveStringPref(KeyName(KeyPref::dailyRewardDate), text);
}

void DailyReward::CheckReward() {
  daysLeft = (nextDateTime - currentDateTime).TotalDays();
  if (daysLeft <= 0) {
    ShowGift(true);
    offered_ = true;
  }
}

void DailyReward::GetReward() {
  // Once per offer: a second tap before the panel's close button gives nothing more.
  if (!offered_) return;
  Encrpt* encrpt = Encrpt::encrpt.get();
  if (!encrpt) {
    Debug::LogError("No Encrpt in this scene: the daily gift stays for later");
    return;
  }
  const std::optional<long long> souls = StoredSouls(*encrpt);
  if (!souls) {
    Debug::LogError("The stored souls cannot be read: the daily gift stays for later");
    return;
  }
  offered_ = false;
  SetNextDateTime(1);
  if (panelReward) panelReward->SetActive(true);
  PlayerPrefSave::SaveStringPref(KeyName(KeyPref::ssss),
                                 encrpt->EncrptN(ClampToInt(*souls + kGift)));
  if (panelReward)
    if (auto* nav = panelReward->GetComponent<MenuNav>()) nav->OpenPanel();
  if (GameUtilization* analytics = GameUtilization::gameUtilization.get())
    analytics->Event_DailyReward();
}

void DailyReward::CloseReward() {
  ShowGift(false);
  offered_ = false;
}

void DailyReward::ShowGift(bool on) {
  if (giftImage) giftImage->SetEnabled(on);
  if (auto* button = GetComponent<Button>()) button->interactable = on;
}

}  // namespace noctel
