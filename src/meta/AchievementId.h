#pragma once
// One entry of the achievement catalogue.
#include <cstdint>
#include <string>

#include "meta/QuestName.h"
#include "platform/Assets.h"
#include "platform/Reflection.h"
#include "platform/render/Sprite.h"

namespace noctel {

struct AchievementId {
  AssetRef<Sprite> icon;  // the pop-up's picture
  QuestName achievementId = QuestName::TheBeginning;
  std::string achievementDescription;  // the pop-up's title
  bool increment = false;              // a step-counted achievement (editor information)
  int32_t scoreToPost = 0;             // steps at which a step-counted achievement unlocks
  bool unlocked = false;               // in memory only: set when it unlocks
  int32_t currentScore = 0;            // in memory only: steps gathered so far

  static void Reflect(FieldSet<AchievementId>& f) {
    f.Field("icon", &AchievementId::icon)
        .Field("achievementId", &AchievementId::achievementId)
        .Field("achievementDescription", &AchievementId::achievementDescription)
        .Field("increment", &AchievementId::increment)
        .Field("scoreToPost", &AchievementId::scoreToPost)
        .Field("unlocked", &AchievementId::unlocked)
        .Field("currentScore", &AchievementId::currentScore);
  }
};

}  // namespace noctel
