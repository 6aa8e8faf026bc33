#pragma once
// Makes the path agent on the same object follow a target object: every frame the agent's
// destination becomes the target's position. Without a target the destination stays as it is.
#include "platform/Reflection.h"

namespace noctel {

class AIDestinationSetter : public Component {
  NOCTEL_COMPONENT(AIDestinationSetter)
 public:
  Ref<GameObject> target;

  void Update() override;

  static void Reflect(TypeBuilder<AIDestinationSetter>& t) {
    t.Field("target", &AIDestinationSetter::target);
  }
};

}  // namespace noctel
