#pragma once
// A notification channel as an editor field, so that a component holding one loads and dumps it.
// The importance is its number on the phone's scale (none 0, low 2, default 3, high 4).
#include "platform/Reflection.h"
#include "platform/services/Notifications.h"

namespace noctel {

NOCTEL_CODEC(NotificationChannel);

}  // namespace noctel
