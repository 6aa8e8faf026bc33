/*
 * Works out the box's world pose from the transform; size scales per axis, and fabs keeps it
 * positive under a mirroring, negative scale.
 */
#include "platform/physics/BoxCollider2D.h"

#include <cmath>

namespace noctel {

ColliderShape BoxCollider2D::worldShape() const {
  const Transform& t = transform();
  Vec2 s = t.lossyScale();
  ColliderShape w;
  w.kind = ColliderShape::Kind::Box;
  w.center = t.TransformPoint(offset).xy();
  w.rotation = t.rotation();
  w.size = {std::fabs(size.x * s.x), std::fabs(size.y * s.y)};
  return w;
}

}  // namespace noctel

NOCTEL_REGISTER(noctel::BoxCollider2D)
