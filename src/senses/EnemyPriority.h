#pragma once
// A zombie's shape found in hearing range and how far its object is from the player.
#include "platform/Reflection.h"
#include "platform/physics/Collider2D.h"

namespace noctel {

struct EnemyPriority {
  Ref<Collider2D> enemyOnRange;
  float distanceWithEnemy = 0;

  static void Reflect(FieldSet<EnemyPriority>& f) {
    f.Field("enemyOnRange", &EnemyPriority::enemyOnRange)
        .Field("distanceWithEnemy", &EnemyPriority::distanceWithEnemy);
  }
};

}  // namespace noctel
