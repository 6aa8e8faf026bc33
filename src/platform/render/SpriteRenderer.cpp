#include "platform/render/SpriteRenderer.h"

namespace noctel {

NOCTEL_REGISTER(SpriteRenderer)

Vec2 SpriteRenderer::size() const {
  auto s = sprite.get();
  if (!s) return {};
  Vec2 w = s->worldSize(), k = transform().lossyScale();
  return {w.x * k.x, w.y * k.y};
}

}  // namespace noctel
