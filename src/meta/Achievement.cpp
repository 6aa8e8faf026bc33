/*
 * Defines the two static achievement events and the calls that raise them; a raise with no
 * subscriber does nothing, so gameplay can announce an achievement with nobody listening.
 */
#include "meta/Achievement.h"

namespace noctel {

StaticEvent<QuestName, int32_t> Achievement::OnEventIncrement;
StaticEvent<QuestName> Achievement::OnEventUnlockAchievement;

void Achievement::UnlockNoctelAchievement(QuestName achievement_id_i) {
  if (OnEventUnlockAchievement.HasSubscribers()) OnEventUnlockAchievement.Invoke(achievement_id_i);
}

void Achievement::IncrementNoctelStepsAchievement(QuestName achievement_id_i, int stepToIncrement) {
  if (OnEventIncrement.HasSubscribers()) OnEventIncrement.Invoke(achievement_id_i, stepToIncrement);
}

}  // namespace noctel
