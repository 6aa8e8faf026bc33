#pragma once
// A footprint that fades out over 4 s and then removes itself.
#include <vector>

#include "platform/Reflection.h"
#include "platform/render/SpriteRenderer.h"

namespace noctel {

class FootPrint : public Component {
  NOCTEL_COMPONENT(FootPrint)
 public:
  std::vector<Ref<SpriteRenderer>> spriteRenderers;

  Routine FadeAndDestroy();

  void Start() override;

  static void Reflect(TypeBuilder<FootPrint>& t) {
    t.Field("spriteRenderers", &FootPrint::spriteRenderers);
  }
};

}  // namespace noctel
