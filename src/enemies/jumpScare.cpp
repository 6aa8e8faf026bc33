/*
 * Hides its picture at start, then on the player's entry plays the sound, switches the box off and
 * lets a coroutine show the picture while the path agent is held.
 */
#include "enemies/jumpScare.h"

#include "platform/World.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/render/SpriteRenderer.h"
#include "player/PlayerMotor.h"

namespace noctel {

NOCTEL_REGISTER(jumpScare)

void jumpScare::Start() {
  ShowPicture(false);
  audioSource = GetComponent<AudioSource>();
}

void jumpScare::ShowPicture(bool on) {
  if (auto* picture = GetComponent<SpriteRenderer>()) picture->SetEnabled(on);
}

void jumpScare::OnTriggerEnter2D(Collider2D& other) {
  auto* box = GetComponent<BoxCollider2D>();
  // A box already switched off has played (a second report in the same step is no new entry).
  if (!other.gameObject().CompareTag("Player") || (box && !box->enabled())) return;
  if (audioSource) audioSource->PlayOneShot(audioClip);
  if (box) box->SetEnabled(false);
  // The entrant and its parents are searched first; the shared motor's player is the fallback.
  AIPath* agent = other.gameObject().GetComponentInParent<AIPath>();
  if (!agent)
    if (PlayerMotor* motor = PlayerMotor::playerMotor.get(); motor && motor->player)
      agent = motor->player->GetComponent<AIPath>();
  StartCoroutine(GooseBump(agent));
}

// The agent is tested again after the wait, since it may be gone by then; without one the picture
// still shows.
Routine jumpScare::GooseBump(Ref<AIPath> agent) {
  if (agent) agent->canMove = false;
  ShowPicture(true);
  co_await WaitForSeconds(kHoldSeconds);
  ShowPicture(false);
  if (agent) agent->canMove = true;
}

}  // namespace noctel
