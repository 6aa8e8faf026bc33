/*
 * Registers SkeletonGraphic; its animation behaviour comes from SkeletonAnimation.
 */
#include "platform/services/SkeletonGraphic.h"

namespace noctel {

NOCTEL_REGISTER(SkeletonGraphic)

}  // namespace noctel
