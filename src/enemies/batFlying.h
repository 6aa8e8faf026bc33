#pragma once
// A swarm of bats that bursts away, with a shriek and a shake of the view, the first time the
// player walks into its zone. The swarm flies to its destination in 1.5 s and stays there.
#include "platform/Assets.h"
#include "platform/Reflection.h"
#include "platform/Routine.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/services/SkeletonAnimation.h"

namespace noctel {

class batFlying : public Component {
  NOCTEL_COMPONENT(batFlying)
 public:
  static constexpr float kFlySeconds = 1.5f;

  Ref<SkeletonAnimation> batSkel;  // the swarm; its object is the one that flies
  Ref<GameObject> flyDestination;
  AssetRef<AudioClip> batSwarmClip;
  float magn = 0, rough = 0, fadeIn = 0, fadeOut = 0;  // the view's shake
  Ref<AudioSource> audioSource;                        // own, found at start
  bool cinematicPlayerd = false;                       // played: the zone never fires again
  Color zoneColor{0.4f, 0.2f, 1, 0.4f};                // the zone in the debug view

  void Start() override;
  void OnTriggerEnter2D(Collider2D& other) override;

  static void Reflect(TypeBuilder<batFlying>& t) {
    t.Field("batSkel", &batFlying::batSkel)
        .Field("flyDestination", &batFlying::flyDestination)
        .Field("batSwarmClip", &batFlying::batSwarmClip)
        .Field("magn", &batFlying::magn)
        .Field("rough", &batFlying::rough)
        .Field("fadeIn", &batFlying::fadeIn)
        .Field("fadeOut", &batFlying::fadeOut)
        .Field("audioSource", &batFlying::audioSource)
        .Field("cinematicPlayerd", &batFlying::cinematicPlayerd)
        .Field("zoneColor", &batFlying::zoneColor);
  }

 private:
  Routine flySwarm();
};

}  // namespace noctel
