#pragma once
// The root of a screen's UI. Its rectangle is the whole screen; UI units are pixels of the
// reference resolution (1080 x 1920), scaled to the real screen between matching its width
// (matchWidthOrHeight 0) and its height (1). Canvases draw over the scene, lower sortingOrder
// first. A canvas inside another is drawn with it, in the order of the hierarchy, unless it
// overrides the sorting: then it and what it holds are drawn, and take presses, at its own
// sortingOrder among the others (a panel over a HUD that another canvas holds).
#include "platform/GameObject.h"
#include "platform/Reflection.h"

namespace noctel {

class Canvas : public Component {
  NOCTEL_COMPONENT(Canvas)
 public:
  Vec2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0;
  int sortingOrder = 0;
  bool overrideSorting = false;  // for a canvas inside another: sorted by its own order

  // Screen pixels per UI unit.
  float scaleFactor() const;

  void Awake() override;

  static void Reflect(TypeBuilder<Canvas>& t) {
    t.Field("referenceResolution", &Canvas::referenceResolution)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("overrideSorting", &Canvas::overrideSorting);
  }

 private:
  // Every element asks each frame; the answer changes only with the screen or the settings.
  mutable float scale_ = 1;
  mutable int scaleW_ = -1, scaleH_ = -1;
  mutable Vec2 scaleRef_;
  mutable float scaleMatch_ = 0;
};

}  // namespace noctel
