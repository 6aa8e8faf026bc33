#pragma once
// A short-lived wave: a sonar wave that travels and widens, or an echo or pulse that grows in
// both directions where it stands; it removes itself at the end of its lifetime.
#include "platform/Reflection.h"
#include "platform/physics/Rigidbody2D.h"

namespace noctel {

class waveMotor : public Component {
  NOCTEL_COMPONENT(waveMotor)
 public:
  Vec2 direction;  // world units per second, applied while `move` is set
  float duration = 2.5f;
  bool move = false;
  bool impact = false;  // grow in height as well (echoes and pulses)
  Ref<Rigidbody2D> rb;
  float timeLeft = 0;
  float initXSize = 0, initYSize = 0;
  float finalXSize = 0, finalYSize = 0;

  void Start() override;
  void Update() override;

  static void Reflect(TypeBuilder<waveMotor>& t) {
    t.Field("direction", &waveMotor::direction)
        .Field("duration", &waveMotor::duration)
        .Field("move", &waveMotor::move)
        .Field("impact", &waveMotor::impact)
        .Field("rb", &waveMotor::rb)
        .Field("timeLeft", &waveMotor::timeLeft)
        .Field("initXSize", &waveMotor::initXSize)
        .Field("initYSize", &waveMotor::initYSize)
        .Field("finalXSize", &waveMotor::finalXSize)
        .Field("finalYSize", &waveMotor::finalYSize);
  }
};

}  // namespace noctel
