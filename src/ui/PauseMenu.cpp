#include "ui/PauseMenu.h"

#include "platform/Log.h"
#include "platform/audio/AudioSystem.h"
#include "ui/Speech.h"
#include "ui/Steering.h"

namespace noctel {

NOCTEL_REGISTER(PauseMenu)

void PauseMenu::Start() {
  if (panel) panel->SetActive(false);
}

void PauseMenu::Hold(bool on) {
  World* w = gameObject().world();
  if (!w) return;
  w->timeScale = on ? 0.0 : 1.0;
  // The game's sounds hold; the spoken focus and the button tick of the panel go on.
  if (auto* audio = w->GetSystem<AudioSystem>()) audio->PauseListener(on);
}

void PauseMenu::Pause() {
  if (paused_) return;
  paused_ = true;
  // The arrows and swipes are the panel's while it shows; the level gets back what it had
  // (a dead player stays without steering).
  if (Steering* s = FindObjectOfType<Steering>()) {
    swipesWereAllowed_ = s->GetAllowSwipe();
    s->SetAllowSwipe(false);
  }
  Hold(true);
  if (panel) {
    panel->SetActive(true);
    Speech::SpeakPanel(*panel);
  }
  Debug::Log("Game paused");
}

void PauseMenu::Resume() {
  if (!paused_) return;
  paused_ = false;
  if (panel) panel->SetActive(false);
  if (Steering* s = FindObjectOfType<Steering>()) s->SetAllowSwipe(swipesWereAllowed_);
  Hold(false);
  Debug::Log("Game resumed");
}

void PauseMenu::BackToMenu() {
  Resume();
  if (World* w = gameObject().world(); w && !menuScene.empty()) w->LoadScene(menuScene);
}

void PauseMenu::OnDestroy() {
  if (paused_) Hold(false);
}

}  // namespace noctel
