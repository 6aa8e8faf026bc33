#pragma once
// The floor under the player: set by floor zones, it picks the footstep sounds and splashes.
#include "platform/EnumNames.h"

namespace noctel {

enum class FloorType { dryTile = 0, wetBloodFloor = 1, wetFloor = 2 };

}  // namespace noctel

NOCTEL_ENUM_NAMES(noctel::FloorType, "dryTile", "wetBloodFloor", "wetFloor")
