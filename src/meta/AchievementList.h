#pragma once
// The achievement catalogue, kept for the whole run: its progress lives in memory only.
#include <vector>

#include "meta/AchievementId.h"
#include "platform/Reflection.h"

namespace noctel {

class AchievementList : public Component {
  NOCTEL_COMPONENT(AchievementList)
 public:
  static Ref<AchievementList> achievementList;

  std::vector<AchievementId> achievementIdList;  // editor

  void Awake() override;

  static void Reflect(TypeBuilder<AchievementList>& t) {
    t.Field("achievementIdList", &AchievementList::achievementIdList);
  }
};

}  // namespace noctel
