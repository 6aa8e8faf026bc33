#pragma once
// How fast the player's heart beats: no zombie near, one in hearing range, one within a unit.
#include "platform/EnumNames.h"

namespace noctel {

enum class HeartBeatRate { slow = 0, fast = 1, panic = 2 };

}  // namespace noctel

NOCTEL_ENUM_NAMES(noctel::HeartBeatRate, "slow", "fast", "panic")
