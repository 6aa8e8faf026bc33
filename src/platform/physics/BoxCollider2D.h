#pragma once
// A box-shaped physics shape: `size` in the object's own space, centred on `offset`, turned with
// the object.
#include "platform/physics/Collider2D.h"

namespace noctel {

class BoxCollider2D : public Collider2D {
  NOCTEL_COMPONENT(BoxCollider2D)
 public:
  Vec2 size{1, 1};

  ColliderShape worldShape() const override;

  static void Reflect(TypeBuilder<BoxCollider2D>& t) {
    t.Inherit<Collider2D>().Field("size", &BoxCollider2D::size);
    ReflectState(t);
  }
};

}  // namespace noctel
