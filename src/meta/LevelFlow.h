#pragma once
// What the shop and the rewarded videos sell of a level's flow, so that they reach it without
// knowing the level's code: a save that stores and loads the level that follows, and a return
// of the dead player to the last checkpoint (the level's GameManagement is one).
#include "platform/GameObject.h"

namespace noctel {

class LevelFlow {
 public:
  virtual ~LevelFlow() = default;
  // Whether a save would lead somewhere; a seller asks before taking the price.
  virtual bool HasSceneToLoad() const = 0;
  virtual void SaveAndLoadScene() = 0;
  virtual void GoToCheckPoint() = 0;
};

// The level's flow, also while its object is switched off, as the level's shared one is.
inline LevelFlow* FindLevelFlow() { return FindObjectOfType<LevelFlow>(true); }

}  // namespace noctel
