#pragma once
// The logo scene: its animation plays, and once an entry has played through the next scene loads.
#include <string>

#include "platform/Reflection.h"
#include "platform/services/SkeletonGraphic.h"

namespace noctel {

class Logo : public Component {
  NOCTEL_COMPONENT(Logo)
 public:
  Ref<SkeletonGraphic> animationLogo;  // the animation on this object, taken at start
  std::string sceneToLoad;             // editor: the loader scene

  void Start() override;

  static void Reflect(TypeBuilder<Logo>& t) {
    t.Field("animationLogo", &Logo::animationLogo).Field("sceneToLoad", &Logo::sceneToLoad);
  }

 private:
  void OnComplete(TrackEntry& entry);
};

}  // namespace noctel
