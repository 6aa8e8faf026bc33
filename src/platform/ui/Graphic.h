#pragma once
// What UI elements that draw have in common: a colour, whether touches hit them, and the
// rectangle of the RectTransform on their object.
#include "platform/GameObject.h"
#include "platform/Reflection.h"
#include "platform/render/DrawList.h"
#include "platform/ui/RectTransform.h"

namespace noctel {

class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;

  RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
  // Whether a screen point (pixels, lower-left origin) falls on it.
  bool Contains(Vec2 screen) const;
  // Appends its drawing, its colour multiplied by tint.
  virtual void Populate(DrawList& out, Color tint) = 0;

  void Awake() override;

  static void Reflect(TypeBuilder<Graphic>& t) {
    t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
  }
};

}  // namespace noctel
