/*
 * Picks the path agent's destination frame by frame: the current waypoint while no noise is
 * followed, or the sound marker from TrackPlayer until its coroutine clears the flag. Both routes
 * write the same setter target, so the track flag decides which of them holds it.
 */
#include "enemies/ZombiePatrol.h"

#include "platform/World.h"

namespace noctel {

NOCTEL_REGISTER(ZombiePatrol)

void ZombiePatrol::Start() {
  timeLeft = patrolDuration;
  setter_ = GetComponent<AIDestinationSetter>();
}

void ZombiePatrol::Update() {
  if (!track) PatrolStep();
}

void ZombiePatrol::SetTarget(GameObject* target) {
  if (!setter_) setter_ = GetComponent<AIDestinationSetter>();
  if (setter_) setter_->target = target;
}

void ZombiePatrol::PatrolStep() {
  if (patrolPoint.empty()) return;  // no circuit: the zombie stays where it is
  int n = static_cast<int>(patrolPoint.size());
  // An index outside the list, as after the circuit got shorter, starts again at the first
  // waypoint.
  if (patrolPointRef < 0 || patrolPointRef >= n) patrolPointRef = 0;
  pointToGo = patrolPoint[static_cast<size_t>(patrolPointRef)];
  if (!pointToGo) {
    // A waypoint that is gone is passed over, so the circuit goes on.
    patrolPointRef = (patrolPointRef + 1) % n;
    return;
  }
  float d = Vec2::Distance(transform().position().xy(), pointToGo->transform.position().xy());
  SetTarget(pointToGo.get());
  if (d <= kReachDistance)
    pointReached = true;
  else if (!pointReached)
    return;
  // Runs from the first arrival, even if the zombie is then pushed away, but the circuit moves on
  // only within reach.
  timeLeft -= Time::deltaTime();
  if (d <= kReachDistance && timeLeft <= 0) {
    pointReached = false;
    timeLeft = patrolDuration;
    if (++patrolPointRef == n) patrolPointRef = 0;
  }
}

void ZombiePatrol::TrackPlayer() {
  track = true;
  SetTarget(pointTracker.get());
  StartCoroutine(StopTrack());
}

Routine ZombiePatrol::StopTrack() {
  co_await ForSeconds(kTrackSeconds);
  track = false;
}

}  // namespace noctel
