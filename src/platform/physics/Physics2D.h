#pragma once
// Questions asked of the physics world. They see shapes where the last physics step left them
// (plus shapes made since, where they stand now); a shape switched off or whose object is being
// destroyed is never found. Layer masks hold bit `1 << layer` for each layer that counts.
#include <cstdint>
#include <vector>

#include "platform/Math.h"

namespace noctel {

class Collider2D;

struct Physics2D {
  static constexpr uint32_t AllLayers = 0xffffffffu;
  // Whether queries find trigger shapes too.
  static inline bool queriesHitTriggers = true;

  // The first shape, in creation order, that overlaps the circle; null when none does. A shape
  // counts when any part of it overlaps, wherever its centre is.
  static Collider2D* OverlapCircle(Vec2 point, float radius, uint32_t layerMask = AllLayers);
  // Every shape that overlaps the circle, in creation order.
  static std::vector<Collider2D*> OverlapCircleAll(Vec2 point, float radius,
                                                   uint32_t layerMask = AllLayers);

  // Moves the shapes to where their transforms are now, without stepping.
  static void SyncTransforms();

  // The layer collision matrix of the project settings, changed at run time.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
};

}  // namespace noctel
