#pragma once
// Scene changes for buttons: load a scene of the project's scene list by name (one fixed
// argument of the button's call), or leave the application.
#include <string>

#include "platform/GameObject.h"
#include "platform/Reflection.h"

namespace noctel {

class SceneLoader : public Component {
  NOCTEL_COMPONENT(SceneLoader)
 public:
  void LoadScene(std::string sceneName_i);
  // Ends the run at the end of the frame, as closing the window does.
  void Quit();

  static void Reflect(TypeBuilder<SceneLoader>& t) {
    t.Op("LoadScene", &SceneLoader::LoadScene).Op("Quit", &SceneLoader::Quit);
  }
};

}  // namespace noctel
