#include "meta/AchievementList.h"

#include "platform/SharedInstance.h"

namespace noctel {

NOCTEL_REGISTER(AchievementList)

Ref<AchievementList> AchievementList::achievementList;

void AchievementList::Awake() {
  if (RegisterSharedInstance(achievementList, this)) DontDestroyOnLoad(&gameObject());
}

}  // namespace noctel
