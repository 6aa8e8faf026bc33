/*
 * Start ties ClosePanel to the click of the Button on the same object; without one, ClosePanel
 * must be called directly.
 */
#include "ui/UIclose.h"

#include "platform/ui/Button.h"

namespace noctel {

NOCTEL_REGISTER(UIclose)

void UIclose::Start() {
  Button* button = GetComponent<Button>();
  if (!button) return;
  // The listener checks this reference because the button can outlive the component.
  Ref<UIclose> self(this);
  button->onClick.AddListener([self] {
    if (self) self->ClosePanel();
  });
}

void UIclose::ClosePanel() {
  for (const Ref<GameObject>& target : targetUI) {
    if (!target) continue;  // destroyed since the scene was made
    if (setActiveFalse)
      target->SetActive(false);
    else
      target->transform.SetPosition(kHiddenPosition);
  }
  close = true;
}

}  // namespace noctel
