#include "platform/render/Light2D.h"

namespace noctel {

NOCTEL_REGISTER(Light2D)

}  // namespace noctel
