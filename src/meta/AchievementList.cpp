/*
 * Keeps one shared achievement catalogue across scenes: waking merges the stored unlocks and steps
 * into its entries, and forgetting progress resets the entries in memory.
 */
#include "meta/AchievementList.h"

#include <algorithm>

#include "platform/PlayerPrefs.h"
#include "platform/SharedInstance.h"

namespace noctel {

NOCTEL_REGISTER(AchievementList)

Ref<AchievementList> AchievementList::achievementList;

void AchievementList::Awake() {
  if (!RegisterSharedInstance(achievementList, this)) return;
  DontDestroyOnLoad(&gameObject());
  for (AchievementId& entry : achievementIdList) {
    if (PlayerPrefs::GetInt(UnlockKey(entry.achievementId)) >= 1) entry.unlocked = true;
    // The larger count wins: 3 steps in the entry and 7 stored give 7, while 3 and 0 stay 3.
    entry.currentScore =
        std::max(entry.currentScore, PlayerPrefs::GetInt(ScoreKey(entry.achievementId)));
  }
}

void AchievementList::ForgetProgress() {
  for (AchievementId& entry : achievementIdList) {
    entry.unlocked = false;
    entry.currentScore = 0;
  }
}

AchievementId* AchievementList::Find(QuestName q) {
  for (AchievementId& entry : achievementIdList)
    if (entry.achievementId == q) return &entry;
  return nullptr;
}

}  // namespace noctel
