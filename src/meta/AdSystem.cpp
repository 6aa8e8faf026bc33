/*
 * Connects the advertising service to the game's rewards. Start() settles the game identifier and
 * whether to listen, then initialises the service. A rewarded request passes two gates, the
 * placement being ready and its reward being possible, before the video is shown. The service
 * later calls back with the placement's name, and that name alone selects the reward, so the names
 * used for showing and for granting must match. Soul amounts wait in fields between the request
 * and the callback.
 */
#include "meta/AdSystem.h"

#include <optional>

#include "core/Encrpt.h"
#include "meta/BeaconStock.h"
#include "meta/GoogleServices.h"
#include "meta/LevelFlow.h"
#include "meta/SoulsBalance.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/ReadOnlyField.h"
#include "platform/services/ServicesConfig.h"

namespace noctel {

NOCTEL_REGISTER(AdSystem)

void AdSystem::Reflect(TypeBuilder<AdSystem>& t) {
  t.Field("isTargetPlayStore", &AdSystem::isTargetPlayStore)
      .Field("isTestAd", &AdSystem::isTestAd)
      .Field("playStoreID", &AdSystem::playStoreID)
      .Field("appelStoreID", &AdSystem::appelStoreID)
      .Field("gameID", &AdSystem::gameID);
  // The placement names are const members, so they are exposed through getters instead of writable
  // field pointers.
  ReadOnlyField(t, "interstitialAd", [](const AdSystem& a) { return a.interstitialAd; });
  ReadOnlyField(t, "SaveAndLoadAd", [](const AdSystem& a) { return a.SaveAndLoadAd; });
  ReadOnlyField(t, "SaveCheckPoint", [](const AdSystem& a) { return a.SaveCheckPoint; });
  ReadOnlyField(t, "GetBeacon", [](const AdSystem& a) { return a.GetBeacon; });
  ReadOnlyField(t, "GetMore", [](const AdSystem& a) { return a.GetMore; });
  ReadOnlyField(t, "GetSouls", [](const AdSystem& a) { return a.GetSouls; });
  t.Field("awardQty", &AdSystem::awardQty)
      .Field("numbOfSouls", &AdSystem::numbOfSouls)
      .Op("AwardQtySup", &AdSystem::SetAwardQtySup)
      .Op("PlayInterstitialAD", &AdSystem::PlayInterstitialAD)
      .Op("PlayRewardedVideo_Save", &AdSystem::PlayRewardedVideo_Save)
      .Op("PlayRewardedVideo_GoCheckPoint", &AdSystem::PlayRewardedVideo_GoCheckPoint)
      .Op("PlayerRewardedVideo_GetBeacon", &AdSystem::PlayerRewardedVideo_GetBeacon)
      .Op("PlayRewardedVideo_GetMore", &AdSystem::PlayRewardedVideo_GetMore)
      .Op("PlayRewardedVideo_GetSouls", &AdSystem::PlayRewardedVideo_GetSouls);
}

void AdSystem::Start() {
  // Identifiers left empty in the level come from the services' configuration.
  const AdsSettings& ads = ServicesConfig::Get().ads;
  if (playStoreID.empty()) playStoreID = ads.androidGameId;
  if (appelStoreID.empty()) appelStoreID = ads.iosGameId;
  // In test mode the platform is not consulted: the Play store identifier is used when
  // isTargetPlayStore is set, and an empty one otherwise.
  if (isTestAd) {
    gameID = isTargetPlayStore ? playStoreID : std::string();
  } else {
    // Each store build gives the service its own store's identifier.
    switch (Application::platform()) {
      case RuntimePlatform::IPhone:
        // On this platform listening is turned on whatever the level says, while the Android case
        // keeps the level's own setting.
        isTargetPlayStore = true;
        gameID = appelStoreID;
        break;
      case RuntimePlatform::Android:
        gameID = playStoreID;
        break;
      case RuntimePlatform::Desktop:
        gameID.clear();
        break;
    }
  }
  // Comes last because it reads both gameID and isTargetPlayStore, which the steps above may have
  // changed.
  InitializeAd();
}

void AdSystem::InitializeAd() {
  if (isTargetPlayStore) {
    // The listener is added before initialising, so that callbacks raised from then on can reach
    // this component. In the other branch the service is still initialised and interstitials can
    // be shown, but listening_ stays false and CanReward() refuses the rewarded placements.
    Advertisement::AddListener(this);
    listening_ = true;
    Advertisement::Initialize(gameID, isTestAd);
    Debug::Log("Initializing ad");
  } else {
    Advertisement::Initialize(gameID, isTestAd);
  }
}

void AdSystem::OnDestroy() {
  Advertisement::RemoveListener(this);
  listening_ = false;
}

// The service keeps a plain pointer: it must never outlive this component.
AdSystem::~AdSystem() { Advertisement::RemoveListener(this); }

bool AdSystem::CanReward(const std::string& placement) const {
  // A video watched for nothing is a failure shown as a success: without a listener no reward
  // would come, and without the level's part that gives it, neither.
  if (!listening_) return false;
  LevelFlow* flow = FindLevelFlow();
  // These cases mirror the branches of OnAdsDidFinish(). A new rewarded placement needs one in
  // both places: without it here the name falls through to false and the video is never shown.
  if (placement == SaveAndLoadAd) return flow && flow->HasSceneToLoad();
  if (placement == SaveCheckPoint) return flow != nullptr;
  if (placement == GetBeacon) return FindObjectOfType<BeaconStock>() != nullptr;
  if (placement == GetMore || placement == GetSouls) return static_cast<bool>(Encrpt::encrpt);
  return false;
}

void AdSystem::ShowRewarded(const std::string& placement) {
  if (Advertisement::IsReady(placement) && CanReward(placement)) Advertisement::Show(placement);
}

void AdSystem::PlayInterstitialAD() {
  // Readiness is enough here: this placement has no branch in OnAdsDidFinish(), so there is no
  // reward to check for.
  if (Advertisement::IsReady(interstitialAd)) Advertisement::Show(interstitialAd);
}

void AdSystem::PlayRewardedVideo_Save() { ShowRewarded(SaveAndLoadAd); }

void AdSystem::PlayRewardedVideo_GoCheckPoint() {
  Debug::Log("Asking RewardedVideo");
  ShowRewarded(SaveCheckPoint);
}

void AdSystem::PlayerRewardedVideo_GetBeacon() {
  Debug::Log("Asking RewardedVideo");
  ShowRewarded(GetBeacon);
}

void AdSystem::PlayRewardedVideo_GetMore() {
  Debug::Log("Asking RewardedVideo");
  ShowRewarded(GetMore);
}

void AdSystem::PlayRewardedVideo_GetSouls(int numbOfSouls_i) {
  Debug::Log("Asking RewardedVideo");
  if (!Advertisement::IsReady(GetSouls) || !CanReward(GetSouls)) return;
  // The amount is recorded only once both checks have passed, so a refused request cannot change
  // what an earlier video will pay. It must be set before Show(), since the finish callback reads
  // it from this field.
  numbOfSouls = numbOfSouls_i;
  Advertisement::Show(GetSouls);
}

void AdSystem::OnAdsReady(const std::string&) {}
void AdSystem::OnAdsDidError(const std::string&) {}
void AdSystem::OnAdsDidStart(const std::string&) {}

void AdSystem::OnAdsDidFinish(const std::string& placementId, ShowResult result) {
  // Any result other than a finished video ends here, before a reward is considered.
  if (result != ShowResult::Finished) return;
  if (placementId == SaveAndLoadAd) {
    Debug::Log("Playing RewardedVideo");
    // The level's part is looked up again instead of being kept from the request, since it may
    // have changed while the video played; a null result is skipped.
    if (LevelFlow* flow = FindLevelFlow()) flow->SaveAndLoadScene();
  } else if (placementId == SaveCheckPoint) {
    Debug::Log("Playing RewardedVideo");
    if (LevelFlow* flow = FindLevelFlow()) flow->GoToCheckPoint();
  } else if (placementId == GetBeacon) {
    if (BeaconStock* beacons = FindObjectOfType<BeaconStock>()) beacons->UpdateQty();
  } else if (placementId == GetMore) {
    // The analytics event follows only when the souls were really added. The analytics object is
    // optional, and its absence does not affect the reward.
    if (!AddSouls(awardQty)) return;
    if (GoogleServices* analytics = GoogleServices::googleServices.get())
      analytics->EventAdGetMore_AnalyticsFB();
  } else if (placementId == GetSouls) {
    if (!AddSouls(numbOfSouls)) return;
    if (GoogleServices* analytics = GoogleServices::googleServices.get())
      analytics->EventAdGetSouls_AnalyticsFB();
  }
}

bool AdSystem::AddSouls(int amount) {
  Encrpt* encrpt = Encrpt::encrpt.get();
  if (!encrpt) return false;
  const std::string digits = souls::StoredDigits(*encrpt);
  Debug::Log("Get More " + digits);
  // No balance stored yet counts as none, so that the video watched is not lost; a damaged one
  // is left alone, with no event.
  const std::optional<int> held = digits.empty() ? std::optional<int>(0) : souls::Parse(digits);
  if (!held) return false;
  // With "120" held and an amount of 50 the total is 170; with nothing stored it is 50. The
  // display and the stored balance both take this one total, so they agree.
  const int total = souls::SaturatingAdd(*held, amount);
  souls::Show(total);
  souls::Store(*encrpt, total);
  return true;
}

}  // namespace noctel
