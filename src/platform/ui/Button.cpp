#include "platform/ui/Button.h"

#include "platform/ScriptActions.h"
#include "platform/ui/ButtonSound.h"

namespace noctel {

NOCTEL_REGISTER(Button)

bool Button::Press() {
  if (!IsInteractable()) return false;
  // Heard before the calls run: one of them may load another scene.
  ButtonSound::Pressed();
  if (PressHook()) PressHook()(*this);
  onClick.Invoke();
  return true;
}

std::function<void(const Button&)>& Button::PressHook() {
  static std::function<void(const Button&)> hook;
  return hook;
}

Color Button::currentTint() const {
  if (!interactable) return disabledColor;
  return held_ ? pressedColor : normalColor;
}

namespace {
[[maybe_unused]] const bool registered = [] {
  ScriptActions::Register("tap", [](World&, const ScriptAction& a) -> std::optional<std::string> {
    const std::string& name = a.args.at(0);
    GameObject* go = GameObject::Find(name);
    if (!go) return "tap: no active object named \"" + name + "\"";
    Button* b = go->GetComponent<Button>();
    if (!b) return "tap: \"" + name + "\" has no Button";
    if (!b->Press()) return "tap: the button \"" + name + "\" is not interactable";
    return std::nullopt;
  });
  return true;
}();
}  // namespace

}  // namespace noctel
