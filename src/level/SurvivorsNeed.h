#pragma once
// The level's need on the interface from its start: "Bring the survivors: 0/N" for an exit that
// needs N people, so that a player knows there is someone to find long before reaching the exit.
// It counts the exit's people who have joined the player, is said again at each change, and
// stays empty for an exit that needs nobody.
#include <string>

#include "level/DoorReveal.h"
#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/Reflection.h"
#include "platform/ui/Text.h"

namespace noctel {

class SurvivorsNeed : public Component {
  NOCTEL_COMPONENT(SurvivorsNeed)
 public:
  Ref<Text> label;       // the line shown; its object's TextLocaliserUI translates the key
  Ref<DoorReveal> exit;  // the level's exit, found at start
  int joined = -1;       // the count shown, -1 before the first frame

  void Start() override;
  void Update() override;

  static void Reflect(TypeBuilder<SurvivorsNeed>& t) {
    t.Field("label", &SurvivorsNeed::label)
        .Field("exit", &SurvivorsNeed::exit)
        .Field("joined", &SurvivorsNeed::joined);
  }

 private:
  int Joined(const DoorReveal& door) const;
};

}  // namespace noctel
