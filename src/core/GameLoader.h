#pragma once
// The scene after the logo: recognises a first run, counts the starts of the game, makes the
// player's identifier, offers to continue a stored level and starts a new game.
#include <string>
#include <vector>

#include "platform/Reflection.h"
#include "platform/ui/Button.h"

namespace noctel {

class GameLoader : public Component {
  NOCTEL_COMPONENT(GameLoader)
 public:
  std::string menuScene;            // editor
  std::string lvl1;                 // editor: the first level
  Ref<Button> buttonContinue;       // editor: the continue button
  Ref<GameObject> earphones;        // editor: the notice shown on the first run
  std::vector<std::string> letters; // editor: the pieces of the player identifier
  std::string playerID;             // the stored identifier of a returning player
  std::string sceneToLoad;          // the stored level to continue from
  std::string gameVersion;

  void LoadMenu();
  void StartNewGame();
  // The continue button's operation.
  void LoadTheLevel();

  void Start() override;

  static void Reflect(TypeBuilder<GameLoader>& t) {
    t.Field("menuScene", &GameLoader::menuScene)
        .Field("lvl1", &GameLoader::lvl1)
        .Field("buttonContinue", &GameLoader::buttonContinue)
        .Field("earphones", &GameLoader::earphones)
        .Field("letters", &GameLoader::letters)
        .Field("playerID", &GameLoader::playerID)
        .Field("sceneToLoad", &GameLoader::sceneToLoad)
        .Field("gameVersion", &GameLoader::gameVersion)
        .Op("LoadMenu", &GameLoader::LoadMenu)
        .Op("StartNewGame", &GameLoader::StartNewGame)
        .Op("LoadTheLevel", &GameLoader::LoadTheLevel);
  }

 private:
  Routine DisplayAndStart();
  std::string DrawPlayerId() const;
};

}  // namespace noctel
