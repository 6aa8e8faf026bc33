#include "ui/MenuNav.h"

#include "ui/RatioAdapter.h"
#include "ui/Speech.h"

namespace noctel {

NOCTEL_REGISTER(MenuNav)

RatioAdapter* MenuNav::AdapterOf(RectTransform& panel) {
  if (auto* own = panel.GetComponent<RatioAdapter>()) return own;
  for (RatioAdapter* adapter : FindObjectsOfType<RatioAdapter>(true))
    if (adapter->topPanel.get() == &panel) return adapter;
  return nullptr;
}

void MenuNav::OpenPanel() {
  for (const Ref<RectTransform>& panel : panelToOpen) {
    if (!panel) continue;  // a panel destroyed since the scene was made
    if (!hideShow) {
      panel->gameObject().SetActive(true);
    } else if (RatioAdapter* adapter = forceAdapt ? AdapterOf(*panel) : nullptr) {
      adapter->ForceAdapt();
    } else {
      // forceAdapt without an adapter still shows the panel where it was designed.
      panel->SetAnchoredPosition({0, 0});
    }
    Speech::SpeakPanel(panel->gameObject());
  }
}

void MenuNav::ClosePanel() {
  for (const Ref<RectTransform>& panel : panelToClose) {
    if (!panel) continue;
    if (hideShow)
      panel->SetAnchoredPosition(kHiddenPosition);
    else
      panel->gameObject().SetActive(false);
  }
}

}  // namespace noctel
