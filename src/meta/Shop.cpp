#include "meta/Shop.h"

#include <algorithm>
#include <optional>

#include "core/Encrpt.h"
#include "meta/BeaconStock.h"
#include "meta/GoogleServices.h"
#include "meta/LevelFlow.h"
#include "meta/SoulsBalance.h"
#include "platform/Log.h"
#include "ui/Speech.h"

namespace noctel {

NOCTEL_REGISTER(Shop)

namespace {

// The souls held now; nothing when the balance cannot be read (no scrambler in the scene, or a
// stored value that is not a number, a missing one included): then nothing is bought.
std::optional<int> HeldSouls() {
  Encrpt* encrpt = Encrpt::encrpt.get();
  if (!encrpt) {
    Debug::LogError("Shop: no Encrpt in this scene; nothing bought");
    return std::nullopt;
  }
  return souls::Parse(souls::StoredDigits(*encrpt));
}

void Pay(int held, int price) { souls::Store(*Encrpt::encrpt, held - price); }

}  // namespace

void Shop::Start() {
  if (savePriceTxt) savePriceTxt->text = std::to_string(savePrice);
  // A balance that does not read as a number would show as garbage: the display keeps its text.
  if (Encrpt* encrpt = Encrpt::encrpt.get())
    if (std::optional<int> held = souls::Parse(souls::StoredDigits(*encrpt))) souls::Show(*held);
}

void Shop::SaveAndContinue() {
  const std::optional<int> held = HeldSouls();
  if (!held) return;
  const int price = std::max(savePrice, 0);  // a save never pays the player
  if (*held < price) {
    if (notEnoughSoulsSave) {
      notEnoughSoulsSave->SetActive(true);
      Speech::SpeakPanel(*notEnoughSoulsSave);
    }
    return;
  }
  LevelFlow* flow = FindLevelFlow();
  // The price is taken only for a save that leads somewhere.
  if (!flow || !flow->HasSceneToLoad()) {
    Debug::LogError("Shop: SaveAndContinue: no next level to save and load; no souls taken");
    return;
  }
  Pay(*held, price);
  GoogleServices* analytics = GoogleServices::googleServices.get();  // survives the load
  flow->SaveAndLoadScene();  // may end this level, and this shop, at once
  if (analytics) analytics->EventBuySave_AnalyticsFB();
}

void Shop::GoCheckPoint() {
  const std::optional<int> held = HeldSouls();
  if (!held || *held < kCheckPointPrice) return;
  LevelFlow* flow = FindLevelFlow();
  if (!flow) {
    Debug::LogError("Shop: GoCheckPoint: no GameManagement in this level; no souls taken");
    return;
  }
  const int left = *held - kCheckPointPrice;
  Pay(*held, kCheckPointPrice);
  flow->GoToCheckPoint();
  souls::Show(left);
}

void Shop::BuyBeacons() {
  const std::optional<int> held = HeldSouls();
  if (!held || *held < kBeaconPrice) return;
  BeaconStock* beacons = FindObjectOfType<BeaconStock>();
  if (!beacons) {
    Debug::LogError("Shop: BuyBeacons: no SetBalise in this level; no souls taken");
    return;
  }
  const int left = *held - kBeaconPrice;
  Pay(*held, kBeaconPrice);
  souls::Show(left);
  if (GoogleServices* analytics = GoogleServices::googleServices.get())
    analytics->EventBuyBeacons_AnalyticsFB();
  beacons->UpdateQty();
}

}  // namespace noctel
