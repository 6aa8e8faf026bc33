#include "platform/ui/Button.h"

#include "platform/ScriptActions.h"
#include "platform/ui/ButtonSound.h"
#include "platform/ui/Text.h"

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

// A button shown with this label (its own or a child's text), for a script that names what it
// sees rather than the object.
GameObject* LabelledButton(const std::string& label) {
  for (Button* b : FindObjectsOfType<Button>())
    for (Text* t : b->gameObject().GetComponentsInChildren<Text>())
      if (t->text == label) return &b->gameObject();
  return nullptr;
}

[[maybe_unused]] const bool registered = [] {
  ScriptActions::Register("tap", [](World&, const ScriptAction& a) -> std::optional<std::string> {
    const std::string& name = a.args.at(0);
    GameObject* go = GameObject::Find(name);
    if (!go || !go->GetComponent<Button>())
      if (GameObject* labelled = LabelledButton(name)) go = labelled;
    if (!go) return "tap: no active object or button label \"" + name + "\"";
    Button* b = go->GetComponent<Button>();
    if (!b) return "tap: \"" + name + "\" has no Button";
    if (!b->Press()) return "tap: the button \"" + name + "\" is not interactable";
    return std::nullopt;
  });
  return true;
}();
}  // namespace

}  // namespace noctel
