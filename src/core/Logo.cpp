#include "core/Logo.h"

#include "platform/Log.h"

namespace noctel {

NOCTEL_REGISTER(Logo)

void Logo::Start() {
  animationLogo = GetComponent<SkeletonGraphic>();
  if (!animationLogo || !animationLogo->valid()) {
    // A logo that can never complete would hold the game at its first scene.
    Debug::LogError("Logo has no animation to play: loading " + sceneToLoad);
    SceneManager::LoadScene(sceneToLoad);
    return;
  }
  animationLogo->state().Complete.Add([this](TrackEntry& entry) { OnComplete(entry); }, this);
}

void Logo::OnComplete(TrackEntry& entry) {
  Debug::Log("an animation ended");
  if (entry.IsComplete()) SceneManager::LoadScene(sceneToLoad);
}

}  // namespace noctel
