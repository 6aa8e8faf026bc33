#pragma once
// The analytics' own stored-settings keys; the stored key string is the enumerator's name.
#include <string>

#include "platform/EnumNames.h"

namespace noctel {

enum class AnalyticsKey { lastConnectDate };

}  // namespace noctel

NOCTEL_ENUM_NAMES(noctel::AnalyticsKey, "lastConnectDate")
