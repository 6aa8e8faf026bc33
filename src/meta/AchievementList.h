#pragma once
// The achievement catalogue, kept for the whole run. Its progress is also stored, so that a
// new launch takes up the unlocks and steps where the last one left them.
#include <string>
#include <vector>

#include "meta/AchievementId.h"
#include "platform/Reflection.h"
#include "ui/ProgressKeeper.h"

namespace noctel {

class AchievementList : public Component, public ProgressKeeper {
  NOCTEL_COMPONENT(AchievementList)
 public:
  static Ref<AchievementList> achievementList;

  std::vector<AchievementId> achievementIdList;  // editor

  void Awake() override;
  void ForgetProgress() override;  // every entry locked, no steps

  // The entry of an achievement, or null when the catalogue has none.
  AchievementId* Find(QuestName q);

  // Stored keys, all integers: unlocked (1 or more), reward taken (1 or more), steps gathered,
  // and the unlock received by the game services (1 or more).
  static std::string UnlockKey(QuestName q) { return EnumName(q); }
  static std::string RewardKey(QuestName q) { return EnumName(q) + "reward"; }
  static std::string ScoreKey(QuestName q) { return EnumName(q) + "score"; }
  static std::string ReportedKey(QuestName q) { return EnumName(q) + "reported"; }

  static void Reflect(TypeBuilder<AchievementList>& t) {
    t.Field("achievementIdList", &AchievementList::achievementIdList);
  }
};

}  // namespace noctel
