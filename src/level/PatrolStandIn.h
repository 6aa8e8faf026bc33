#pragma once
// A stand-in walker until zombie patrols come: it walks back and forth between two points at a
// steady speed, so that the heartbeat has something to hear.
#include "platform/Reflection.h"

namespace noctel {

class PatrolStandIn : public Component {
  NOCTEL_COMPONENT(PatrolStandIn)
 public:
  Vec2 pointA;
  Vec2 pointB;
  float speed = 1;  // world units per second
  bool towardsB = true;

  void Update() override;

  static void Reflect(TypeBuilder<PatrolStandIn>& t) {
    t.Field("pointA", &PatrolStandIn::pointA)
        .Field("pointB", &PatrolStandIn::pointB)
        .Field("speed", &PatrolStandIn::speed)
        .Field("towardsB", &PatrolStandIn::towardsB);
  }
};

}  // namespace noctel
