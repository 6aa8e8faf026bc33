#pragma once
// The game's side of the advertising service: initialises it at start, shows a placement when a
// button asks for one, and grants a rewarded placement's reward once its video was watched to
// the end: a save that loads the next level, a return to the checkpoint, a beacon, or souls.
#include <string>

#include "platform/Reflection.h"
#include "platform/services/Ads.h"

namespace noctel {

class AdSystem : public Component, public AdsListener {
  NOCTEL_COMPONENT(AdSystem)
 public:
  bool isTargetPlayStore = false;  // listen to the service (and so grant rewards)
  bool isTestAd = true;
  std::string playStoreID;   // the Play store build's game identifier (configuration when empty)
  std::string appelStoreID;  // the Apple build's game identifier (configuration when empty)
  std::string gameID;        // what the service was given
  const std::string interstitialAd = "video";
  const std::string SaveAndLoadAd = "SaveAndLoad";
  const std::string SaveCheckPoint = "SaveCheckPoint";
  const std::string GetBeacon = "GetBeacon";
  const std::string GetMore = "GetMore";
  const std::string GetSouls = "GetSouls";
  int awardQty = 0;     // souls of "GetMore": the bonus of the last chest opened
  int numbOfSouls = 0;  // souls of "GetSouls": the amount of the last request shown

  // The write-only property set by an opened chest.
  void SetAwardQtySup(int value_i) { awardQty = value_i; }

  void PlayInterstitialAD();
  void PlayRewardedVideo_Save();
  void PlayRewardedVideo_GoCheckPoint();
  void PlayerRewardedVideo_GetBeacon();
  void PlayRewardedVideo_GetMore();
  void PlayRewardedVideo_GetSouls(int numbOfSouls_i);

  void InitializeAd();

  void OnAdsReady(const std::string& placementId) override;
  void OnAdsDidError(const std::string& message) override;
  void OnAdsDidStart(const std::string& placementId) override;
  void OnAdsDidFinish(const std::string& placementId, ShowResult result) override;

  void Start() override;
  void OnDestroy() override;
  ~AdSystem() override;

  static void Reflect(TypeBuilder<AdSystem>& t);

 private:
  // Shows a rewarded placement when it is ready and its reward can be given.
  void ShowRewarded(const std::string& placement);
  bool CanReward(const std::string& placement) const;
  bool AddSouls(int amount);  // false when the balance cannot be read
  bool listening_ = false;
};

}  // namespace noctel
