#pragma once
// Where a zombie walks: a circuit of waypoints with a wait at each, or for 10 s after a heard
// noise, the sound marker that its senses (ZombieAlert) moved there. The path agent does the
// walking; this only picks the destination setter's target.
#include <vector>

#include "platform/Reflection.h"
#include "platform/Routine.h"
#include "platform/nav/AIDestinationSetter.h"

namespace noctel {

class ZombiePatrol : public Component {
  NOCTEL_COMPONENT(ZombiePatrol)
 public:
  static constexpr float kReachDistance = 0.2f;  // world units: this near, a waypoint is reached
  static constexpr float kTrackSeconds = 10;     // a noise keeps the zombie on the marker this long

  std::vector<Ref<GameObject>> patrolPoint;  // walked in order, then from the first again
  float patrolDuration = 0;                  // seconds of wait at each waypoint
  bool zombieTrackSound = false;             // set by ZombieAlert: the zombie listens
  bool track = false;                        // set by ZombieAlert: going after a heard noise
  Ref<GameObject> pointTracker;              // set by ZombieAlert: the sound marker
  float timeLeft = 0;
  int patrolPointRef = 0;
  bool pointReached = false;
  Ref<GameObject> pointToGo;

  // Heads for the sound marker for 10 s; ZombieAlert has just moved the marker to the noise.
  void TrackPlayer();
  Routine StopTrack();

  void Start() override;
  void Update() override;

  static void Reflect(TypeBuilder<ZombiePatrol>& t) {
    t.Field("patrolPoint", &ZombiePatrol::patrolPoint)
        .Field("patrolDuration", &ZombiePatrol::patrolDuration)
        .Field("zombieTrackSound", &ZombiePatrol::zombieTrackSound)
        .Field("track", &ZombiePatrol::track)
        .Field("pointTracker", &ZombiePatrol::pointTracker)
        .Field("timeLeft", &ZombiePatrol::timeLeft)
        .Field("patrolPointRef", &ZombiePatrol::patrolPointRef)
        .Field("pointReached", &ZombiePatrol::pointReached)
        .Field("pointToGo", &ZombiePatrol::pointToGo)
        .Op("TrackPlayer", &ZombiePatrol::TrackPlayer);
  }

 private:
  void PatrolStep();
  void SetTarget(GameObject* target);
  Ref<AIDestinationSetter> setter_;
};

}  // namespace noctel
