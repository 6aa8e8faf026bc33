#pragma once
// The same animated figure drawn on the UI canvas (the logo, the tutorial's hand) rather than in
// the world; it animates exactly like a SkeletonAnimation.
#include "platform/services/SkeletonAnimation.h"

namespace noctel {

class SkeletonGraphic : public SkeletonAnimation {
  NOCTEL_COMPONENT(SkeletonGraphic)
 public:
  static void Reflect(TypeBuilder<SkeletonGraphic>& t) { t.Inherit<SkeletonAnimation>(); }
};

}  // namespace noctel
