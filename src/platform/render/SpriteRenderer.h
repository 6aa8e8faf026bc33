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

class SpriteIndex;

class SpriteRenderer : public Component {
  NOCTEL_COMPONENT(SpriteRenderer)
 public:
  AssetRef<Sprite> sprite;
  Color color = Color::white();
  int sortingOrder = 0;
  bool flipX = false;
  bool flipY = false;
  Material material;

  void Awake() override;
  void OnDestroy() override;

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

 private:
  friend class SpriteIndex;
  // Its entry in the render system's index of sprites: where it was filed and why.
  struct Filed {
    static constexpr size_t kNone = static_cast<size_t>(-1);
    SpriteIndex* index = nullptr;
    size_t slot = 0;          // in the index's list of loose or of fixed sprites
    size_t newcomer = kNone;  // in the index's list of those to file at the next frame
    bool fixed = false;
    uint64_t bin = 0;        // the fixed sprite's cell
    Vec2 at;                 // the fixed sprite's place when filed
    bool misplaced = false;  // it moved once: told once
  } filed_;
};

}  // namespace noctel
