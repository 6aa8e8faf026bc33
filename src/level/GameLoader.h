#pragma once
// The scene after the logo: recognises a first run, counts the starts of the game, makes the
// player's identifier, offers to continue a stored level and starts a new game. A new game over
// stored progress asks first (newGameConfirm). The start is counted once a run: coming back
// to this screen from the menu only refreshes the continue button.
#include <string>
#include <vector>

#include "platform/Reflection.h"
#include "platform/ui/Button.h"

namespace noctel {

class GameLoader : public Component {
  NOCTEL_COMPONENT(GameLoader)
 public:
  std::string menuScene;             // editor
  std::string lvl1;                  // editor: the first level
  Ref<Button> buttonContinue;        // editor: the continue button
  Ref<GameObject> earphones;         // editor: the notice shown on the first run
  Ref<GameObject> newGameConfirm;    // editor: asks before a new game replaces stored progress
  std::vector<std::string> letters;  // editor: the pieces of the player identifier
  // editor: on a first run, start the new game after the notice (the loader); a menu opened
  // first waits for the player's choice instead
  bool newGameOnFirstRun = true;
  std::string playerID;     // the stored identifier of a returning player
  std::string sceneToLoad;  // the stored level to continue from
  std::string gameVersion;

  void LoadMenu();
  void StartNewGame();
  // The new-game button's operation: a new game at once, or the question first when a level is
  // stored.
  void AskNewGame();
  // The continue button's operation.
  void LoadTheLevel();

  void Start() override;

  static void Reflect(TypeBuilder<GameLoader>& t) {
    t.Field("menuScene", &GameLoader::menuScene)
        .Field("lvl1", &GameLoader::lvl1)
        .Field("buttonContinue", &GameLoader::buttonContinue)
        .Field("earphones", &GameLoader::earphones)
        .Field("newGameConfirm", &GameLoader::newGameConfirm)
        .Field("letters", &GameLoader::letters)
        .Field("newGameOnFirstRun", &GameLoader::newGameOnFirstRun)
        .Field("playerID", &GameLoader::playerID)
        .Field("sceneToLoad", &GameLoader::sceneToLoad)
        .Field("gameVersion", &GameLoader::gameVersion)
        .Op("LoadMenu", &GameLoader::LoadMenu)
        .Op("StartNewGame", &GameLoader::StartNewGame)
        .Op("AskNewGame", &GameLoader::AskNewGame)
        .Op("LoadTheLevel", &GameLoader::LoadTheLevel);
  }

 private:
  Routine DisplayAndStart();
  std::string DrawPlayerId() const;
};

}  // namespace noctel
