#pragma once
// A prefab to place and perhaps move, as trigger actions list them in level data. Nothing acts
// on it yet.
#include "platform/Math.h"
#include "platform/Reflection.h"
#include "platform/SceneFile.h"

namespace noctel {

struct InstantiationMovement {
  PrefabRef goToInstantiate;
  Vec2 startPos;
  bool goIsMoving = false;
  Vec2 destination;

  static void Reflect(FieldSet<InstantiationMovement>& f) {
    f.Field("goToInstantiate", &InstantiationMovement::goToInstantiate)
        .Field("startPos", &InstantiationMovement::startPos)
        .Field("goIsMoving", &InstantiationMovement::goIsMoving)
        .Field("destination", &InstantiationMovement::destination);
  }
};

}  // namespace noctel
