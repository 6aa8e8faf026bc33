#pragma once
// Ends or resumes a stretch of play in a level: a free restart from the level's beginning
// (reload), a return of the dead player to the last checkpoint (no reload; paid for by the shop
// or an advertisement), a save that stores and loads the level that follows, and a free load
// of that level without storing anything.
#include <string>
#include <vector>

#include "meta/LevelFlow.h"
#include "platform/Reflection.h"

namespace noctel {

class Life;

class GameManagement : public Component, public LevelFlow {
  NOCTEL_COMPONENT(GameManagement)
 public:
  static Ref<GameManagement> gameManagement;  // the level's shared instance

  static constexpr const char* kSavedText = "Checkpoint";
  static constexpr const char* kSavedKey = "CheckpointSaved_id";  // its row in the table

  std::string sceneToLoad;  // editor: the scene that follows this level

  void RestartLvl();
  void GoToCheckPoint() override;
  void SaveAndLoadScene() override;
  void LoadScene();

  // Whether sceneToLoad names a scene of the project's list.
  bool HasSceneToLoad() const override;

  void Awake() override;
  void Start() override;

  static void Reflect(TypeBuilder<GameManagement>& t) {
    t.Field("sceneToLoad", &GameManagement::sceneToLoad)
        .Op("RestartLvl", &GameManagement::RestartLvl)
        .Op("GoToCheckPoint", &GameManagement::GoToCheckPoint)
        .Op("SaveAndLoadScene", &GameManagement::SaveAndLoadScene)
        .Op("LoadScene", &GameManagement::LoadScene);
  }

 private:
  std::vector<Life*> Revive();  // the lives that were lost
  void HideDefeat();
  bool RefuseUnknownScene(const char* operation) const;
};

}  // namespace noctel
