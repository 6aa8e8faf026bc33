#pragma once
// A date and time as an editor field: its default text form ("yyyy-MM-dd HH:mm:ss").
#include "platform/DateTime.h"
#include "platform/Reflection.h"

namespace noctel {

NOCTEL_CODEC(DateTime);

}  // namespace noctel
