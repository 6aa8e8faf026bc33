#pragma once
// Shows and hides sets of panels, either by (de)activating them or, with hideShow, by moving
// them: to (0, 0) (or their RatioAdapter's adapted height with forceAdapt) to show them, far
// off the screen to hide them.
#include <vector>

#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/Reflection.h"
#include "platform/ui/RectTransform.h"

namespace noctel {

class RatioAdapter;

class MenuNav : public Component {
  NOCTEL_COMPONENT(MenuNav)
 public:
  static constexpr Vec2 kHiddenPosition{-999, 999};

  std::vector<Ref<RectTransform>> panelToOpen;
  std::vector<Ref<RectTransform>> panelToClose;
  bool hideShow = false;
  bool forceAdapt = false;

  void OpenPanel();
  void ClosePanel();

  // The RatioAdapter that places a panel: the panel's own, else one whose topPanel it is.
  static RatioAdapter* AdapterOf(RectTransform& panel);

  static void Reflect(TypeBuilder<MenuNav>& t) {
    t.Field("panelToOpen", &MenuNav::panelToOpen)
        .Field("panelToClose", &MenuNav::panelToClose)
        .Field("hideShow", &MenuNav::hideShow)
        .Field("forceAdapt", &MenuNav::forceAdapt)
        .Op("OpenPanel", &MenuNav::OpenPanel)
        .Op("ClosePanel", &MenuNav::ClosePanel);
  }
};

}  // namespace noctel
