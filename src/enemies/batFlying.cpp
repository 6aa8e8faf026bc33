#include "enemies/batFlying.h"

#include <algorithm>

#include "enemies/ScareZones.h"
#include "platform/World.h"
#include "platform/physics/Collider2D.h"
#include "platform/services/CameraShaker.h"

namespace noctel {

NOCTEL_REGISTER(batFlying)

void batFlying::Start() { audioSource = GetComponent<AudioSource>(); }

void batFlying::OnTriggerEnter2D(Collider2D& other) {
  if (cinematicPlayerd || !other.gameObject().CompareTag("Player")) return;
  if (audioSource) audioSource->PlayOneShot(batSwarmClip);
  cinematicPlayerd = true;
  if (batSkel) batSkel->state().SetAnimation(0, "fly", false);
  if (CameraShaker* shaker = CameraShaker::Instance())
    shaker->ShakeOnce(magn, rough, fadeIn, fadeOut);
  StartCoroutine(flySwarm());
}

Routine batFlying::flySwarm() {
  float elapsed = 0;
  // Without a swarm or a destination the bats are only heard.
  if (!batSkel || !flyDestination) co_return;
  Transform& swarm = batSkel->transform();
  const Vec2 start = swarm.position().xy();
  while (elapsed < kFlySeconds) {
    elapsed += Time::deltaTime();
    if (!batSkel || !flyDestination) co_return;
    const Vec2 to = flyDestination->transform.position().xy();
    const float t = std::min(1.f, elapsed / kFlySeconds);
    swarm.SetPosition(
        {start.x + (to.x - start.x) * t, start.y + (to.y - start.y) * t, swarm.position().z});
    co_await NextFrame();
  }
}

namespace {
[[maybe_unused]] const bool kZoneOutlines = AddScareZoneOutlines<batFlying>();
}  // namespace

}  // namespace noctel
