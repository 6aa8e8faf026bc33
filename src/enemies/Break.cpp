/*
 * Takes an object from whole to broken, once. The trigger callbacks only show or hide the action
 * panel, while BreakObject does the breaking: it sets the flags, swaps the sprite, spawns the
 * noise wave and starts FadeLight, which opens the way and dims the light over several frames.
 * Unset references are mostly skipped, so a sparsely wired object still breaks.
 */
#include "enemies/Break.h"

#include <algorithm>

#include "level/ObjRead.h"
#include "level/soulTake.h"
#include "platform/Log.h"
#include "platform/nav/AstarPath.h"
#include "platform/physics/Collider2D.h"
#include "ui/Speech.h"

namespace noctel {

NOCTEL_REGISTER(Break)

namespace {
// How an object reads in a log line: its name and kind, or "null" when there is none.
std::string TextForm(const GameObject* go) {
  return go ? go->name + " (GameObject)" : std::string("null");
}

constexpr float kFlashSeconds = 2;
}  // namespace

void Break::Start() {
  ShowPanel(false);
  if (lightObj) lightObj->intensity = 0;
  objWaveResponse = GetComponentInParent<WaveResponse>();
}

void Break::ShowPanel(bool on) {
  if (BreakActionPanel) Speech::ShowAction(*BreakActionPanel, on);
}

void Break::OnTriggerEnter2D(Collider2D& other) {
  if (other.gameObject().CompareTag("Player") && !objBroken) ShowPanel(true);
}

void Break::OnTriggerExit2D(Collider2D& other) {
  if (other.gameObject().CompareTag("Player")) ShowPanel(false);
}

void Break::BreakObject() {
  // Without this guard a second press would spawn another wave and release the treasure again.
  if (objBroken) return;
  Debug::Log("Break " + TextForm(objToBreak.get()));
  if (audioSource) audioSource->PlayOneShot(breakClip);
  objBroken = true;
  if (objRenderer) objRenderer->sprite = brockenSprite;
  if (objWaveResponse) objWaveResponse->SetEnabled(false);
  Instantiate(waveSound, transform().position(), 0);
  soundEmitted = true;
  StartCoroutine(FadeLight());
  if (useTreasure) ReleaseTreasure();
}

Routine Break::FadeLight() {
  ShowPanel(false);
  // The collider goes off before the scan, because a graph rebuilt while it was still on would
  // keep the cell blocked.
  if (objCollider) objCollider->SetEnabled(false);
  if (AstarPath* astar = AstarPath::active.get()) astar->Scan();
  // The light falls as t rises: at t = 0.25 the intensity is 0.75.
  co_await Over(kFlashSeconds, [this](float t) {
    if (lightObj) lightObj->intensity = 1 - t;
  });
}

void Break::ReleaseTreasure() {
  GameObject* released = Instantiate(treasure, transform().position(), 0);
  if (!released) return;
  // A template without the expected part is left as it is rather than breaking the game.
  if (souls)
    if (auto* pickup = released->GetComponent<soulTake>()) pickup->SetQty(qty);
  if (!letter_id.empty())
    if (auto* parchment = released->GetComponent<ObjRead>()) parchment->SetLetterId(letter_id);
}

}  // namespace noctel
