#pragma once
// The pause of a level: its pause button (which Escape and the gamepad's Start press when no
// panel is open) stops the level's time, its sound and its steering, and opens the pause
// panel: resume, settings, back to the menu. The panel's spoken focus and button ticks are
// still heard. Losing the window's focus silences everything and leaves this pause as it was.
#include <string>

#include "platform/Reflection.h"

namespace noctel {

class PauseMenu : public Component {
  NOCTEL_COMPONENT(PauseMenu)
 public:
  Ref<GameObject> panel;           // the pause panel, hidden while playing
  std::string menuScene = "Menu";  // where "back to the menu" leads

  void Start() override;
  void Pause();
  void Resume();
  void BackToMenu();
  bool paused() const { return paused_; }

  void OnDestroy() override;

  static void Reflect(TypeBuilder<PauseMenu>& t) {
    t.Field("panel", &PauseMenu::panel)
        .Field("menuScene", &PauseMenu::menuScene)
        .Op("Pause", &PauseMenu::Pause)
        .Op("Resume", &PauseMenu::Resume)
        .Op("BackToMenu", &PauseMenu::BackToMenu);
  }

 private:
  void Hold(bool on);
  bool paused_ = false;
  bool swipesWereAllowed_ = false;
};

}  // namespace noctel
