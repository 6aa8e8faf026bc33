#pragma once
// Keeps a UI element over a point of the level: every frame its pivot goes to where the main
// camera shows `target` (moved by `offset`, world units). Put it directly under a canvas; a
// souls pickup's "+N" label follows the pickup this way, and goes with it once it is taken.
#include "platform/Reflection.h"

namespace noctel {

class WorldLabel : public Component {
  NOCTEL_COMPONENT(WorldLabel)
 public:
  Ref<GameObject> target;
  Vec2 offset;

  void Start() override { Place(); }
  void LateUpdate() override { Place(); }

  static void Reflect(TypeBuilder<WorldLabel>& t) {
    t.Field("target", &WorldLabel::target).Field("offset", &WorldLabel::offset);
  }

 private:
  void Place();
  bool placed_ = false;  // it has followed a target, so a null one is one gone
};

}  // namespace noctel
