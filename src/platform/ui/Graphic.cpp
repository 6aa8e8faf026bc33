/*
 * Gives a graphic its RectTransform on waking and hit-tests points against it; without one nothing
 * hits.
 */
#include "platform/ui/Graphic.h"

namespace noctel {

void Graphic::Awake() {
  if (!rectTransform()) gameObject().AddComponent<RectTransform>();
}

bool Graphic::Contains(Vec2 screen) const {
  RectTransform* rt = rectTransform();
  return rt && rt->ContainsScreenPoint(screen);
}

}  // namespace noctel
