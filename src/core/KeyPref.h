#pragma once
// The game's stored-settings keys; the stored key string is the enumerator's name.
#include <string>

#include "platform/EnumNames.h"

namespace noctel {

enum class KeyPref {
  authMethod,
  playerId,
  sound,
  googleReview,
  level,
  balise,
  newPlayer,
  soulsQty,
  ssss,
  dailyRewardInit,
  dailyRewardDate,
  deathCount,
};

}  // namespace noctel

NOCTEL_ENUM_NAMES(noctel::KeyPref, "authMethod", "playerId", "sound", "googleReview", "level",
                  "balise", "newPlayer", "soulsQty", "ssss", "dailyRewardInit", "dailyRewardDate",
                  "deathCount")

namespace noctel {

inline std::string KeyName(KeyPref key) { return EnumName(key); }

}  // namespace noctel
