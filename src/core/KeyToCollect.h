#pragma once
// One person to rescue, as a door's needed key, a follower of the player or a checkpoint's
// record. Records are matched by the person's object alone, never by position or name.
#include "platform/Reflection.h"

namespace noctel {

struct KeyToCollect {
  Ref<GameObject> keyPerson;
  bool keyUsed = false;
  Ref<GameObject> playerTarget;  // the person's path target when a checkpoint was recorded
  Vec3 personPos;                // the person's position when a checkpoint was recorded

  static void Reflect(FieldSet<KeyToCollect>& f) {
    f.Field("keyPerson", &KeyToCollect::keyPerson)
        .Field("keyUsed", &KeyToCollect::keyUsed)
        .Field("playerTarget", &KeyToCollect::playerTarget)
        .Field("personPos", &KeyToCollect::personPos);
  }
};

}  // namespace noctel
