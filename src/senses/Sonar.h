#pragma once
// The blind player's way of seeing: at every swipe a tongue click, 0.4 s of being audible, a
// turn towards the swiped cell and a fan of three sonar waves.
#include "platform/Reflection.h"
#include "platform/SceneFile.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "player/EchoSender.h"

namespace noctel {

class Sonar : public Component, public EchoSender {
  NOCTEL_COMPONENT(Sonar)
 public:
  PrefabRef wavePrefab;
  float distance = 1;
  AssetRef<AudioClip> clickTongue;
  float waveSpeed = 1;
  bool useEcholocation = true;
  bool playerEcholocate = false;  // clicked less than 0.4 s ago and not yet heard by a zombie
  Ref<AudioSource> audioSource;
  Vec2 touchPos;

  // Called by the player motor once per swipe with the cell next to the player.
  void SetEchoLocation(float x, float y) override;
  void Echolocation();
  Routine MultipleWave(float angle_i, Vec2 point, Vec2 direction);
  Routine ResetEcholocate();

  void Start() override;

  static void Reflect(TypeBuilder<Sonar>& t) {
    t.Field("wavePrefab", &Sonar::wavePrefab)
        .Field("distance", &Sonar::distance)
        .Field("clickTongue", &Sonar::clickTongue)
        .Field("waveSpeed", &Sonar::waveSpeed)
        .Field("useEcholocation", &Sonar::useEcholocation)
        .Field("playerEcholocate", &Sonar::playerEcholocate)
        .Field("audioSource", &Sonar::audioSource)
        .Field("touchPos", &Sonar::touchPos)
        .Op("Echolocation", &Sonar::Echolocation);
  }
};

}  // namespace noctel
