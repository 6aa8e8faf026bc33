/*
 * Works out the canvas scale, cached against the four values it depends on, and lays out the
 * canvas's rectangle on waking.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"

namespace noctel {

NOCTEL_REGISTER(Canvas)

float Canvas::scaleFactor() const {
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  int sw = Screen::width(), sh = Screen::height();
  if (sw == scaleW_ && sh == scaleH_ && referenceResolution == scaleRef_ &&
      matchWidthOrHeight == scaleMatch_)
    return scale_;
  // Blending logarithms makes opposite ratios cancel: twice the reference width and half its
  // height give 1 and -1, so a match of 0.5 yields scale 1.
  float w = std::log2(static_cast<float>(sw) / referenceResolution.x);
  float h = std::log2(static_cast<float>(sh) / referenceResolution.y);
  scale_ = std::exp2(w + (h - w) * Mathf::Clamp01(matchWidthOrHeight));
  scaleW_ = sw, scaleH_ = sh, scaleRef_ = referenceResolution, scaleMatch_ = matchWidthOrHeight;
  return scale_;
}

void Canvas::Awake() {
  if (auto* rt = GetComponent<RectTransform>())
    rt->Apply();
  else
    gameObject().AddComponent<RectTransform>();
}

}  // namespace noctel
