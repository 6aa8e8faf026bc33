#pragma once
// The achievement identifiers; the name of each is also its stored-settings key.
#include "platform/EnumNames.h"

namespace noctel {

enum class QuestName {
  TheBeginning,
  WalkShadow,
  TheFirstDoor,
  NoDieToday,
  BlindTreasure,
  NeverTired,
  TheFirstRescue,
  WelcomeBack,
};

}  // namespace noctel

NOCTEL_ENUM_NAMES(noctel::QuestName, "TheBeginning", "WalkShadow", "TheFirstDoor", "NoDieToday",
                  "BlindTreasure", "NeverTired", "TheFirstRescue", "WelcomeBack")
