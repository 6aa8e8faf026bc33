#pragma once
// A zombie's senses and its warning to the player. While the player is within `radius` the
// zombie plays its sound (louder as the player comes closer), sends a red pulse every `timer`
// seconds, leaves visible footprints and, when it listens (`zombieTrackSound`), shows its ear
// and hears the sonar click and broken objects within `soundTrackradius`: a heard noise sends
// it there (ZombiePatrol). Outside the radius it is silent and deaf.
#include <string>
#include <vector>

#include "enemies/LayerMaskList.h"
#include "enemies/ZombiePatrol.h"
#include "level/ChaseSenses.h"
#include "platform/Reflection.h"
#include "platform/SceneFile.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/SpriteRenderer.h"
#include "player/StepFader.h"

namespace noctel {

class ZombieAlert : public Component, public ChaseSenses {
  NOCTEL_COMPONENT(ZombieAlert)
 public:
  static constexpr float kEarOffset = 0.25f;        // the ear sits up and right of the zombie
  static constexpr float kFullVolumeWithin = 0.5f;  // world units

  float radius = 0;          // alert radius; 0 notices nothing
  std::string ennemyLayer;   // the layer on which the player is found
  LayerMaskList soundLayer;  // listened layers: the player's and the breakables', either order
  PrefabRef wavePrefab;      // the alert pulse, with a waveMotor
  Ref<SpriteRenderer> zombieEar;
  // Tick this to make the zombie track the player when he hears a sound.
  bool zombieTrackSound = false;
  float soundTrackradius = 0;  // hearing radius
  float distanceToZombie = 0;  // to the player, less 0.5
  bool isPlaying = false;
  std::vector<Ref<Collider2D>> soundOnRange;
  std::vector<int> layerInt;
  Ref<AudioSource> audiosource;
  float timer = 2;  // seconds between pulses
  float currentTimerLeft = 0;
  Ref<Collider2D> ennemyOnRange;

  void SetRadius(float radius_i) override { radius = radius_i; }

  void Start() override;
  void Update() override;

  static void Reflect(TypeBuilder<ZombieAlert>& t) {
    t.Field("radius", &ZombieAlert::radius)
        .Field("ennemyLayer", &ZombieAlert::ennemyLayer)
        .Field("soundLayer", &ZombieAlert::soundLayer)
        .Field("wavePrefab", &ZombieAlert::wavePrefab)
        .Field("zombieEar", &ZombieAlert::zombieEar)
        .Field("zombieTrackSound", &ZombieAlert::zombieTrackSound)
        .Field("soundTrackradius", &ZombieAlert::soundTrackradius)
        .Field("distanceToZombie", &ZombieAlert::distanceToZombie)
        .Field("isPlaying", &ZombieAlert::isPlaying)
        .Field("soundOnRange", &ZombieAlert::soundOnRange)
        .Field("layerInt", &ZombieAlert::layerInt)
        .Field("audiosource", &ZombieAlert::audiosource)
        .Field("timer", &ZombieAlert::timer)
        .Field("currentTimerLeft", &ZombieAlert::currentTimerLeft)
        .Field("ennemyOnRange", &ZombieAlert::ennemyOnRange)
        .Op("SetRadius", &ZombieAlert::SetRadius);
  }

 private:
  void Detection();
  void Hear();
  void HeadFor(Vec3 noise);
  void SendPulse();
  void ShowEar(bool on);
  uint32_t ListenMask() const;

  Ref<ZombiePatrol> patrol_;
  Ref<StepFader> steps_;
};

}  // namespace noctel
