#pragma once
// A floor zone: a trigger box that tells the player motor what the player now walks on.
#include "platform/Reflection.h"
#include "platform/physics/BoxCollider2D.h"
#include "player/FloorType.h"

namespace noctel {

class FootStepSound : public Component {
  NOCTEL_COMPONENT(FootStepSound)
 public:
  FloorType floorType = FloorType::dryTile;
  Color zoneColor = Color::white();
  Ref<BoxCollider2D> zoneCollider;

  void Start() override;
  void OnTriggerEnter2D(Collider2D& other) override;

  static void Reflect(TypeBuilder<FootStepSound>& t) {
    t.Field("floorType", &FootStepSound::floorType)
        .Field("zoneColor", &FootStepSound::zoneColor)
        .Field("zoneCollider", &FootStepSound::zoneCollider);
  }
};

}  // namespace noctel
