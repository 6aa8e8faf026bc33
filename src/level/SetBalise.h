#pragma once
// The beacons the player carries from level to level: a counter and a place button in the
// level's interface. Placing one drops a beacon on the player's cell, plays the sonar sound and
// makes that cell the checkpoint; the shop and the beacon video add one. The stock is stored
// under "balise" and written at every change.
#include <optional>
#include <string>

#include "meta/BeaconStock.h"
#include "platform/Reflection.h"
#include "platform/SceneFile.h"
#include "platform/audio/AudioClip.h"
#include "platform/ui/Text.h"
#include "ui/SystemInfoTxt.h"

namespace noctel {

class SetBalise : public Component, public BeaconStock {
  NOCTEL_COMPONENT(SetBalise)
 public:
  static constexpr const char* kNoBeaconKey = "NoBalise_id";
  static constexpr const char* kAddedKey = "UpdateBeacon_id";
  static constexpr const char* kAddedPrefix = "+1 ";  // the same in every language

  PrefabRef balisePrefab;            // the beacon that is placed
  Ref<Text> baliseNumbText;          // the counter
  int baliseNumb = 0;                // beacons in stock, read from the store at start
  Ref<SystemInfoTxt> systemInfoTxt;  // status messages, translated by its TextLocaliserUI
  AssetRef<AudioClip> sonarClip;     // played once on the player when a beacon is placed

  void SetTheBalise();
  void UpdateQty() override;

  void Start() override;

  static void Reflect(TypeBuilder<SetBalise>& t) {
    t.Field("balisePrefab", &SetBalise::balisePrefab)
        .Field("baliseNumbText", &SetBalise::baliseNumbText)
        .Field("baliseNumb", &SetBalise::baliseNumb)
        .Field("systemInfoTxt", &SetBalise::systemInfoTxt)
        .Field("sonarClip", &SetBalise::sonarClip)
        .Op("SetTheBalise", &SetBalise::SetTheBalise)
        .Op("UpdateQty", &SetBalise::UpdateQty);
  }

 private:
  void ShowCount();
  std::optional<std::string> Translate(const char* key);
};

}  // namespace noctel
