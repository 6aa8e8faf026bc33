#include "senses/waveMotor.h"

#include "platform/World.h"

namespace noctel {

NOCTEL_REGISTER(waveMotor)

void waveMotor::Start() {
  timeLeft = duration;
  initXSize = transform().localScale.x;
  finalXSize = 1.25f * initXSize;
  initYSize = transform().localScale.y;
  finalYSize = 1.25f * initYSize;
}

void waveMotor::Update() {
  timeLeft -= Time::deltaTime();
  // A lifetime of zero or less counts as already spent rather than dividing by it.
  float p = duration > 0 ? 1 - timeLeft / duration : 1;
  Vec2& scale = transform().localScale;
  scale.x = initXSize + p * finalXSize;
  if (impact) scale.y = initYSize + p * finalYSize;
  if (move && rb) rb->velocity = direction;
  if (timeLeft <= 0) Destroy(&gameObject());
}

}  // namespace noctel
