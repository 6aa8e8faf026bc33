/*
 * Passes a button's scene name on to SceneManager and its quit call to the running world.
 */
#include "platform/SceneLoader.h"

#include "platform/World.h"

namespace noctel {

NOCTEL_REGISTER(SceneLoader)

void SceneLoader::LoadScene(std::string sceneName_i) { SceneManager::LoadScene(sceneName_i); }

// Only sets a flag; with no running world the call does nothing.
void SceneLoader::Quit() {
  if (World* w = World::current()) w->quitRequested = true;
}

}  // namespace noctel
