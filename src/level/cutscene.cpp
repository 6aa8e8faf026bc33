#include "level/cutscene.h"

#include "level/ChaseSenses.h"
#include "platform/World.h"
#include "platform/nav/AIDestinationSetter.h"
#include "platform/nav/AIPath.h"
#include "platform/physics/Collider2D.h"
#include "platform/ui/UISystem.h"
#include "player/PlayerMotor.h"
#include "senses/SaveAlert.h"

namespace noctel {

NOCTEL_REGISTER(cutscene)

void cutscene::Start() {
  swipe = FindObjectOfType<Swipe>();
  // Neither actor notices anything before the chase.
  if (personToSave)
    if (auto* alert = personToSave->GetComponent<SaveAlert>()) alert->SetRadius(0);
  if (creature)
    if (auto* alert = creature->GetComponent<ChaseSenses>()) alert->SetRadius(0);
  audioSource = GetComponent<AudioSource>();
  if (personToSave) personLife_ = personToSave->GetComponentInChildren<Life>(true);
}

void cutscene::AllowSwipe(bool allow) {
  if (!swipe) swipe = FindObjectOfType<Swipe>();
  if (swipe) swipe->SetAllowSwipe(allow);
}

void cutscene::Follow(GameObject* walker, GameObject* target) {
  if (!walker) return;
  if (auto* setter = walker->GetComponent<AIDestinationSetter>()) setter->target = target;
}

void cutscene::OnTriggerEnter2D(Collider2D& other) {
  if (!other.gameObject().CompareTag("Player")) return;
  // Walking back in while the end is held plays the entry again; the held end gives steering
  // back in the same frame. Without a hold (the chase ran out, the player died) nothing would
  // give it back, so then it plays once per load.
  if (stage != Stage::waiting && !holding_) return;
  // Without both actors there is no chase to watch, and a person already dead cannot run.
  if (stage == Stage::waiting &&
      (!personToSave || !creature || !personLife_ || personLife_->dead)) {
    stage = Stage::over;
    return;
  }
  PlayerMotor* motor = PlayerMotor::playerMotor.get();
  GameObject* player = motor && motor->player ? motor->player.get() : &other.gameObject();
  if (!holding_) {
    playerLife_ = player->GetComponentInChildren<Life>();
    stage = Stage::chase;
    chaseTime = 0;
  }
  AllowSwipe(false);
  Follow(personToSave.get(), player);
  Follow(creature.get(), personToSave.get());
  if (personToSave)
    if (auto* alert = personToSave->GetComponent<SaveAlert>()) alert->SetRadius(kPersonRadius);
  if (creature)
    if (auto* alert = creature->GetComponent<ChaseSenses>()) alert->SetRadius(kCreatureRadius);
  if (audioSource) audioSource->PlayOneShot(clipToPlay);
}

void cutscene::Update() {
  // Steering is only held back while the chase plays: the arrows stay the level's, so they do
  // not wander over the interface's buttons meanwhile.
  if (stage == Stage::chase || stage == Stage::caught)
    if (World* w = gameObject().world())
      if (auto* ui = w->GetSystem<UISystem>()) ui->ClaimArrows();
  if (stage != Stage::chase) return;
  // A player killed in the chase (the death has switched steering off meanwhile) finds control
  // again after a return to a checkpoint; a person gone can never end the chase.
  if ((playerLife_ && playerLife_->dead) || !personToSave || !personLife_) {
    Release();
    return;
  }
  if (personLife_->dead) {
    stage = Stage::caught;
    // The body stays where it fell; walking on to the player it would lead the creature's
    // lethal touch onto the player too.
    Follow(personToSave.get(), personToSave.get());
    StartCoroutine(WaitAndGo());
    return;
  }
  chaseTime += Time::deltaTime();
  if (chaseTime >= chaseTimeout) Release();
}

void cutscene::Release() {
  stage = Stage::over;
  AllowSwipe(true);
}

// One routine for the whole end: after the wait it holds the end every frame, after the
// frame callbacks, so that the creature's own hearing cannot take it off its way to the end.
Routine cutscene::WaitAndGo() {
  co_await Countdown(kWaitAfterDeath);
  holding_ = true;
  stage = Stage::over;
  for (;;) {
    for (GameObject* walker : {creature.get(), personToSave.get()}) {
      if (!walker) continue;
      if (pointTracker) Follow(walker, pointTracker.get());
      if (auto* agent = walker->GetComponent<AIPath>()) agent->maxSpeed = kEndSpeed;
    }
    AllowSwipe(true);
    co_await NextFrame();
  }
}

}  // namespace noctel
