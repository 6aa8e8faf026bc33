#pragma once
// The range test of level objects: the first shape on the named layer (the player's) that
// overlaps a circle around the object.
#include <string>

#include "platform/ProjectSettings.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"

namespace noctel {

inline Collider2D* PlayerInRange(Vec2 centre, float radius, const std::string& layerName) {
  const int layer = LayerMask::NameToLayer(layerName);
  const uint32_t mask = 1u << (static_cast<uint32_t>(layer) & 31u);
  return Physics2D::OverlapCircle(centre, radius, mask);
}

}  // namespace noctel
