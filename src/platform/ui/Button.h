#pragma once
// A pressable UI element. A touch (or the mouse) that goes down and comes up on it presses it;
// so does the script action `tap NAME` and Press() in code. A press calls the onClick list:
// the calls bound in the level data, then the listeners added in code. While not interactable
// it ignores presses and its graphics are drawn in disabledColor. Every press plays the
// ButtonSound's clip.
#include <functional>

#include "platform/GameObject.h"
#include "platform/Reflection.h"

namespace noctel {

class Button : public Component {
  NOCTEL_COMPONENT(Button)
 public:
  bool interactable = true;
  ActionList onClick;
  Color normalColor = Color::white();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  // Calls onClick when the button is interactable, enabled and on an active object.
  bool Press();
  bool IsInteractable() const { return interactable && isActiveAndEnabled(); }
  // The colour its graphics are multiplied by now.
  Color currentTint() const;
  void SetHeld(bool held) { held_ = held; }
  // What the game does with every press, before its calls (the spoken label); empty: nothing.
  static std::function<void(const Button&)>& PressHook();

  static void Reflect(TypeBuilder<Button>& t) {
    t.Field("interactable", &Button::interactable)
        .Field("onClick", &Button::onClick)
        .Field("normalColor", &Button::normalColor)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor);
  }

 private:
  bool held_ = false;
};

}  // namespace noctel
