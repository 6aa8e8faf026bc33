#pragma once
// Opens the credits once the level is won: watches the level's exit door and, the first time its
// win shows with no rating dialog open, opens the panels of its own MenuNav, once per scene load.
// The door's win panel waits while the rating dialog or the credits are open.
#include "platform/Reflection.h"
#include "ui/LevelWin.h"
#include "ui/MenuNav.h"

namespace noctel {

class DisplayCredit : public Component {
  NOCTEL_COMPONENT(DisplayCredit)
 public:
  Ref<LevelWin> doorReveal;  // the level's exit door
  bool creditDisplayed = false;
  Ref<MenuNav> menuNav;

  void Start() override;
  void Update() override;

  static void Reflect(TypeBuilder<DisplayCredit>& t) {
    t.Field("doorReveal", &DisplayCredit::doorReveal)
        .Field("creditDisplayed", &DisplayCredit::creditDisplayed)
        .Field("menuNav", &DisplayCredit::menuNav);
  }
};

}  // namespace noctel
