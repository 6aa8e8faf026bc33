/*
 * Works out the circle's world pose; the larger scale wins so it stays round: radius 0.5 at scale
 * (2, -3) gives 1.5.
 */
#include "platform/physics/CircleCollider2D.h"

#include <cmath>

namespace noctel {

ColliderShape CircleCollider2D::worldShape() const {
  const Transform& t = transform();
  Vec2 s = t.lossyScale();
  ColliderShape w;
  w.kind = ColliderShape::Kind::Circle;
  w.center = t.TransformPoint(offset).xy();
  w.radius = std::fabs(radius) * std::max(std::fabs(s.x), std::fabs(s.y));
  return w;
}

}  // namespace noctel

NOCTEL_REGISTER(noctel::CircleCollider2D)
