/*
 * Plays a one-time scare when the player enters: sound, animation and shake start at once, and a
 * coroutine then carries the swarm to its destination. A missing audio source, skeleton or shaker
 * doesn't stop the other effects.
 */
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
  // Set before the flight starts, so coming back during it starts nothing.
  cinematicPlayerd = true;
  if (batSkel) batSkel->state().SetAnimation(0, "fly", false);
  if (CameraShaker* shaker = CameraShaker::Instance())
    shaker->ShakeOnce(magn, rough, fadeIn, fadeOut);
  StartCoroutine(flySwarm());
}

Routine batFlying::flySwarm() {
  // Without a swarm or a destination the bats are only heard.
  if (!batSkel || !flyDestination) co_return;
  Transform& swarm = batSkel->transform();
  const Vec2 start = swarm.position().xy();
  co_await Over(kFlySeconds, [&](float t) {
    if (!batSkel || !flyDestination) return false;
    // Read at each step, so a moving destination is followed: from x 2 to x 10, t 0.25 gives x 4.
    const Vec2 to = flyDestination->transform.position().xy();
    swarm.SetPosition(
        {start.x + (to.x - start.x) * t, start.y + (to.y - start.y) * t, swarm.position().z});
    return true;
  });
}

namespace {
[[maybe_unused]] const bool kZoneOutlines = AddScareZoneOutlines<batFlying>();
}  // namespace

}  // namespace noctel
