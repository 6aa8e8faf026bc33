#pragma once
// The achievement shown by one row of the achievement panel.
#include <cstdint>

#include "meta/QuestName.h"
#include "platform/Reflection.h"

namespace noctel {

struct AchievementListenerId {
  QuestName achievementId = QuestName::TheBeginning;
  int32_t scoreToUnlock = 0;  // editor information
  bool unlock = false;        // set at start when the achievement is stored as unlocked
  int32_t currentScore = 0;   // editor information

  static void Reflect(FieldSet<AchievementListenerId>& f) {
    f.Field("achievementId", &AchievementListenerId::achievementId)
        .Field("scoreToUnlock", &AchievementListenerId::scoreToUnlock)
        .Field("unlock", &AchievementListenerId::unlock)
        .Field("currentScore", &AchievementListenerId::currentScore);
  }
};

}  // namespace noctel
