#pragma once
// Draws a sprite at its object's position, rotation and scale. Shown while the component is
// enabled and its object active. Lower sortingOrder draws first; equal orders draw the farther
// object (larger z) first, then in creation order.
#include "platform/Assets.h"
#include "platform/GameObject.h"
#include "platform/Reflection.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"

namespace noctel {

class SpriteRenderer : public Component {
  NOCTEL_COMPONENT(SpriteRenderer)
 public:
  AssetRef<Sprite> sprite;
  Color color = Color::white();
  int sortingOrder = 0;
  bool flipX = false;
  bool flipY = false;
  Material material;

  // This renderer's own material (never shared with another renderer).
  Material& GetMaterial() { return material; }
  // The sprite's size in world units with the object's scale.
  Vec2 size() const;

  static void Reflect(TypeBuilder<SpriteRenderer>& t) {
    t.Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("sortingOrder", &SpriteRenderer::sortingOrder)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY)
        .Field("material", &SpriteRenderer::material);
  }
};

}  // namespace noctel
