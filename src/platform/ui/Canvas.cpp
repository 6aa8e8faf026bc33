#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"

namespace noctel {

NOCTEL_REGISTER(Canvas)

float Canvas::scaleFactor() const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  float w = std::log2(static_cast<float>(Screen::width()) / referenceResolution.x);
  float h = std::log2(static_cast<float>(Screen::height()) / referenceResolution.y);
  return std::exp2(w + (h - w) * Mathf::Clamp01(matchWidthOrHeight));
}

void Canvas::Awake() {
  if (auto* rt = GetComponent<RectTransform>()) rt->Apply();
  else gameObject().AddComponent<RectTransform>();
}

}  // namespace noctel
