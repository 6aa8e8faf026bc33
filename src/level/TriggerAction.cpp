/*
 * A step sleeps in WaitStart until startAction is set from outside, as Tutorial does for its click
 * steps. Started then launches the wait for a move, for a zone or for both, and the first to
 * finish raises actionIsLaunched. The OK panel has no routine of its own: Update polls it.
 */
#include "level/TriggerAction.h"

#include "meta/Achievement.h"
#include "meta/AnalyticsPieces.h"
#include "meta/OnBoarding.h"
#include "platform/Log.h"

namespace noctel {

NOCTEL_REGISTER(TriggerAction)

void TriggerAction::Start() {
  playerMotor = PlayerMotor::playerMotor;
  StartCoroutine(WaitStart([this](bool v) { Started(v); }));
}

void TriggerAction::Update() {
  if (okButton && !actionIsLaunched && startAction && okUI && okUI->close) actionIsLaunched = true;
}

Routine TriggerAction::WaitStart(Continuation callbackBooltrue) {
  co_await Until([this] { return startAction; });
  if (sendAnalytics) SendStep("start");
  callbackBooltrue(true);
}

void TriggerAction::Started(bool v) {
  // A panel already closed may have ended the step before this runs; no wait is needed then.
  if (!v || actionIsLaunched) return;
  if (confirmMove) StartCoroutine(WaitMove([this](bool moved) { Moved(moved); }));
  if (triggerZone) StartCoroutine(WaitZone([this](bool reached) { ZoneReached(reached); }));
}

Routine TriggerAction::WaitMove(Continuation callbackBooltrue) {
  // Without a player there is no move to wait for; the step then never ends by a move.
  co_await Until([this] { return playerMotor && playerMotor->tutoChecked; });
  callbackBooltrue(true);
}

void TriggerAction::Moved(bool v) {
  actionIsLaunched = v;
  Debug::Log("Launched action Move");
  if (sendAnalytics) SendStep("end");
  // Lowered again so that a later step that waits for a move needs a new one.
  if (playerMotor) playerMotor->tutoChecked = false;
  if (unlockAchievement) Achievement::UnlockNoctelAchievement(QuestName::WalkShadow);
}

Routine TriggerAction::WaitZone(Continuation callbackBooltrue) {
  // The tracker keeps its flag after the first entry, so a step started once the player has been
  // through the zone ends at once.
  co_await Until([this] { return zoneTracker && zoneTracker->ZoneActivated(); });
  callbackBooltrue(true);
}

void TriggerAction::ZoneReached(bool v) {
  actionIsLaunched = v;
  Debug::Log("Launched action Move");
}

void TriggerAction::SendStep(const std::string& startEnd) const {
  if (OnBoarding* onBoarding = OnBoarding::onBoarding.get())
    onBoarding->EventStepStory_AnalyticsFB(analytics::SceneLabel(), eventVal, startEnd);
}

}  // namespace noctel
