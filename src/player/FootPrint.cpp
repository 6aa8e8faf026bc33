/*
 * Gathers the sprites under its object, fades them together from one coroutine and then destroys
 * the object.
 */
#include "player/FootPrint.h"

#include "platform/Routine.h"

namespace noctel {

NOCTEL_REGISTER(FootPrint)

void FootPrint::Start() {
  spriteRenderers.clear();
  for (SpriteRenderer* s : gameObject().GetComponentsInChildren<SpriteRenderer>(true))
    spriteRenderers.push_back(s);
  StartCoroutine(FadeAndDestroy());
}

Routine FootPrint::FadeAndDestroy() {
  co_await UntilPast(4, [this](float elapsed) {
    // After 1 s the alpha is 0.75; sprites already gone are skipped.
    for (auto& s : spriteRenderers)
      if (s) s->GetMaterial().SetFloat("_Alpha", 1 - 0.25f * elapsed);
  });
  Destroy(&gameObject());
}

}  // namespace noctel
