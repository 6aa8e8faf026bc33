#include "level/DoorLocked.h"

#include <algorithm>

#include "level/LevelText.h"
#include "platform/nav/AstarPath.h"
#include "platform/physics/Collider2D.h"
#include "player/PlayerMotor.h"
#include "ui/Speech.h"

namespace noctel {

NOCTEL_REGISTER(DoorLocked)

void DoorLocked::Start() {
  audioSource = GetComponentInParent<AudioSource>();
  for (const Ref<SpriteRenderer>& renderer : sprite)
    if (renderer) renderer->SetEnabled(false);
  if (light) light->intensity = 0;
  keysNumb = static_cast<int>(keys.size());
}

void DoorLocked::OnTriggerEnter2D(Collider2D& other) {
  GameObject& entrant = other.gameObject();
  if (entrant.CompareTag("wave") && !doorIsRevealed) {
    Reveal(entrant);
    return;  // the wave is gone: it cannot be the player as well
  }
  if (entrant.CompareTag("Player") && doorIsRevealed) PlayerTouch();
}

void DoorLocked::Reveal(GameObject& wave) {
  Destroy(&wave);
  doorIsRevealed = true;
  for (const Ref<SpriteRenderer>& renderer : sprite)
    if (renderer) renderer->SetEnabled(true);
  if (light) light->intensity = 1;
  Speech::Tell("DoorFound_id");
}

// Every touch adds one for each needed person following the player, up to the total: the count
// is kept between touches, so a player with some of the people reaches it by repetition.
void DoorLocked::CountPeople() {
  const PlayerMotor* motor = PlayerMotor::playerMotor.get();
  if (!motor) return;
  for (const KeyToCollect& k : keys) {
    if (k.keyUsed || !k.keyPerson) continue;
    for (const KeyToCollect& s : motor->personSaved)
      if (s.keyPerson == k.keyPerson && keyFound != keysNumb) ++keyFound;
  }
}

void DoorLocked::PlayerTouch() {
  if (!needKey) {
    gameObject().SetActive(false);
    // Gone with its leaf: the cells it blocked are open to every path from now on.
    if (AstarPath* astar = AstarPath::active.get()) astar->Scan();
    return;
  }
  CountPeople();
  if (keyFound != keysNumb) {
    ShowCount(systemInfoTxt.get(), kMessageKey, keyFound, keysNumb);
    return;
  }
  if (doorUnlocked) return;
  doorUnlocked = true;
  if (audioSource) audioSource->PlayOneShot(doorOpenClip);
  StartCoroutine(MoveDoor());
}

Routine DoorLocked::MoveDoor() {
  const Vec2 start = door ? door->transform.position().xy() : Vec2{};
  const Vec2 end = doorFinalPos ? doorFinalPos->transform.position().xy() : start;
  co_await Over(kSlideSeconds, [&](float t) {
    const Vec2 at = t >= 1 ? end : start + (end - start) * t;  // the last step lands on the marker
    if (door) door->transform.SetPosition({at.x, at.y, 0});
  });
  if (AstarPath* astar = AstarPath::active.get()) astar->Scan();
}

}  // namespace noctel
