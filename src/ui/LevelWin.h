#pragma once
// What the credits need of the level's exit door, so that they watch it without knowing the
// level's code: whether the level is won, and the win panel it shows (the exit door, DoorReveal,
// is one).
#include "platform/GameObject.h"

namespace noctel {

class LevelWin : public Component {
 public:
  virtual bool WinStatus() const = 0;
  virtual GameObject* WinPanel() const = 0;
};

}  // namespace noctel
