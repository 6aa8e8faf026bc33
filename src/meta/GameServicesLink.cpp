/*
 * Forwards to a static method, so no GoogleServices instance is needed here.
 */
#include "meta/GameServicesLink.h"

#include "meta/GoogleServices.h"

namespace noctel {

NOCTEL_REGISTER(GameServicesLink)

void GameServicesLink::ShowAchievementUI() { GoogleServices::ShowAchievementUI(); }

}  // namespace noctel
