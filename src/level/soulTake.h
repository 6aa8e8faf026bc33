#pragma once
// A souls pickup: shows its reward as "+N"; while the player is in range its take button shows,
// and taking adds the souls to the stored total, updates the souls display and removes the pickup.
#include <string>

#include "platform/Reflection.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider2D.h"
#include "platform/ui/Text.h"

namespace noctel {

class soulTake : public Component {
  NOCTEL_COMPONENT(soulTake)
 public:
  Ref<GameObject> openActionPanel;
  Ref<Text> qtyTxt;
  int awardQty = 0;
  float radius = 1;
  std::string saviorLayer;
  Ref<Collider2D> playerOnRange;
  Ref<AudioSource> audioSource;
  bool objectTaken = false;

  // The Qty property: the reward, shown at once on the label.
  void SetQty(int value_i);

  // The range test: shows the take panel only while the souls can be taken.
  bool PlayerOnRange();
  void RewardPlayer();

  void Update() override;

  static void Reflect(TypeBuilder<soulTake>& t) {
    t.Field("openActionPanel", &soulTake::openActionPanel)
        .Field("qtyTxt", &soulTake::qtyTxt)
        .Field("awardQty", &soulTake::awardQty)
        .Field("radius", &soulTake::radius)
        .Field("saviorLayer", &soulTake::saviorLayer)
        .Field("playerOnRange", &soulTake::playerOnRange)
        .Field("audioSource", &soulTake::audioSource)
        .Field("objectTaken", &soulTake::objectTaken)
        .Op("RewardPlayer", &soulTake::RewardPlayer)
        .Op("Qty", &soulTake::SetQty);
  }
};

}  // namespace noctel
