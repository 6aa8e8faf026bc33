#pragma once
// A button's way to the platform's achievements screen. The game-services bridge lives on the
// managers kept across scene loads, out of reach of a scene's own button list, so a scene
// carries this to call it.
#include "platform/Reflection.h"

namespace noctel {

class GameServicesLink : public Component {
  NOCTEL_COMPONENT(GameServicesLink)
 public:
  void ShowAchievementUI();

  static void Reflect(TypeBuilder<GameServicesLink>& t) {
    t.Op("ShowAchievementUI", &GameServicesLink::ShowAchievementUI);
  }
};

}  // namespace noctel
