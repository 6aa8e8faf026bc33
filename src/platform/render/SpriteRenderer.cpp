/*
 * Registers the sprite component, works out its scaled size, and files it in its world's sprite
 * index from Awake until OnDestroy.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/World.h"
#include "platform/render/RenderSystem.h"

namespace noctel {

NOCTEL_REGISTER(SpriteRenderer)

Vec2 SpriteRenderer::size() const {
  auto s = sprite.get();
  if (!s) return {};
  Vec2 w = s->worldSize(), k = transform().lossyScale();
  return {w.x * k.x, w.y * k.y};
}

void SpriteRenderer::Awake() {
  World* w = gameObject().world();
  if (RenderSystem* rs = w ? w->GetSystem<RenderSystem>() : nullptr) rs->sprites().Add(this);
}

void SpriteRenderer::OnDestroy() {
  // Null when Awake found no render system.
  if (filed_.index) filed_.index->Remove(this);
}

}  // namespace noctel
