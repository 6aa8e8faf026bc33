/*
 * Turns a swiped cell into a heading, rotates the player to it and launches the waves as
 * coroutines. SetEchoLocation stores the cell in touchPos and Echolocation reads it back from
 * there. With useEcholocation off only the turn remains: no click, no audible flag and no waves.
 */
#include "senses/Sonar.h"

#include <cmath>

#include "platform/World.h"
#include "platform/render/Camera.h"
#include "senses/waveMotor.h"

namespace noctel {

NOCTEL_REGISTER(Sonar)

namespace {
constexpr float kAudibleSeconds = 0.4f;
constexpr float kWaveGap = 0.15f;
}  // namespace

void Sonar::Start() {
  audioSource = GetComponent<AudioSource>();
  if (Camera* cam = Camera::main()) {
    Transform& ct = cam->transform();
    Vec3 p = transform().position();
    // The camera sits one unit below this object and keeps its own z.
    ct.SetPosition({p.x, p.y - 1, ct.position().z});
  }
}

void Sonar::SetEchoLocation(float x, float y) {
  touchPos = {x, y};
  Echolocation();
}

void Sonar::Echolocation() {
  if (useEcholocation) {
    playerEcholocate = true;
    StartCoroutine(ResetEcholocate());
    if (audioSource) audioSource->PlayOneShot(clickTongue);
  }
  Vec2 p = transform().position().xy();
  Vec2 d = touchPos - p;
  // In degrees: a cell straight to the right gives theta 0, a rotation of -90 and waves travelling
  // at -30, 15 and 60.
  float theta = std::atan2(d.y, d.x) * 57.29578f;
  transform().SetRotation(theta - 90);
  // The fan is not symmetric around the facing: -30, +15, +60 degrees.
  float offset = -30;
  for (int i = 0; i < 3; ++i, offset += 45) {
    float phi = (theta + offset) * 3.1415927f / 180;
    Vec2 dir{std::cos(phi) * distance, std::sin(phi) * distance};
    if (useEcholocation) StartCoroutine(MultipleWave(theta - 90 + offset, touchPos, dir));
  }
}

Routine Sonar::MultipleWave(float angle_i, Vec2 /*point*/, Vec2 direction) {
  int NumbWave = 1;
  while (NumbWave > 0) {
    --NumbWave;
    if (GameObject* wave = Instantiate(wavePrefab, transform().position(), angle_i)) {
      if (auto* motor = wave->GetComponent<waveMotor>()) {
        // The direction already has the length distance, so the speed is distance times waveSpeed.
        motor->direction = direction * waveSpeed;
        motor->move = true;
      }
    }
    co_await WaitForSeconds(kWaveGap);
  }
}

Routine Sonar::ResetEcholocate() {
  co_await ForSeconds(kAudibleSeconds);
  playerEcholocate = false;
}

}  // namespace noctel
