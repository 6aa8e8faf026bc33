#pragma once
// The level's souls shop: a paid save that loads the level to continue from, a paid return to
// the last checkpoint and one beacon. Each is bound to a button. The souls are read afresh from
// the store for every purchase and written back at once; nothing is kept here.
#include "platform/Reflection.h"
#include "platform/ui/Text.h"

namespace noctel {

class Encrpt;

class Shop : public Component {
  NOCTEL_COMPONENT(Shop)
 public:
  static constexpr int kCheckPointPrice = 350;
  static constexpr int kBeaconPrice = 250;

  int savePrice = 0;                   // souls, per level
  Ref<Text> savePriceTxt;              // shows savePrice
  Ref<GameObject> notEnoughSoulsSave;  // shown when the save cannot be paid for

  void SaveAndContinue();
  void GoCheckPoint();
  void BuyBeacons();

  void Start() override;

  static void Reflect(TypeBuilder<Shop>& t) {
    t.Field("savePrice", &Shop::savePrice)
        .Field("savePriceTxt", &Shop::savePriceTxt)
        .Field("notEnoughSoulsSave", &Shop::notEnoughSoulsSave)
        .Op("SaveAndContinue", &Shop::SaveAndContinue)
        .Op("GoCheckPoint", &Shop::GoCheckPoint)
        .Op("BuyBeacons", &Shop::BuyBeacons);
  }
};

}  // namespace noctel
