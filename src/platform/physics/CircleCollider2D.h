#pragma once
// A round physics shape: `radius` in the object's own space (scaled by the larger of its scales),
// centred on `offset`.
#include "platform/physics/Collider2D.h"

namespace noctel {

class CircleCollider2D : public Collider2D {
  NOCTEL_COMPONENT(CircleCollider2D)
 public:
  float radius = 0.5f;

  ColliderShape worldShape() const override;

  static void Reflect(TypeBuilder<CircleCollider2D>& t) {
    t.Inherit<Collider2D>().Field("radius", &CircleCollider2D::radius);
    ReflectState(t);
  }
};

}  // namespace noctel
