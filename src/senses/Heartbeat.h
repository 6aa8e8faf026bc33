#pragma once
// The player hears danger before meeting it: the nearest zombie within hearing range sets the
// heartbeat's rate, its loop on the player's audio source and the look of the warning circle.
#include <string>
#include <vector>

#include "platform/ReadOnlyField.h"
#include "platform/Reflection.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"
#include "player/PlayerMotor.h"
#include "senses/EnemyPriority.h"
#include "senses/HeartBeatRate.h"
#include "senses/MusicTension.h"

namespace noctel {

class Heartbeat : public Component {
  NOCTEL_COMPONENT(Heartbeat)
 public:
  float radius = 0;
  std::string ennemyLayer;
  Ref<GameObject> circleBurn;
  AssetRef<AudioClip> heartBeatNormal, heartBeatHigh, heartBeatPanic;
  HeartBeatRate currentHeartBeatRate = HeartBeatRate::slow;
  std::vector<EnemyPriority> enemyDistancePriorities;
  Ref<PlayerMotor> player;
  std::vector<Ref<Collider2D>> ennemyOnRange;
  Ref<AudioSource> audiosource;
  Ref<MusicTension> musicTension;
  // Bytes over 255, alpha included: the outline's strength is "_OutlineAlpha", not this alpha.
  Color colNormal{204 / 255.f, 1, 0, 1 / 255.f};
  Color colBeginPanic{1, 204 / 255.f, 0, 1 / 255.f};
  Color colPanic{1, 0, 0, 1 / 255.f};

  // The material of `circleBurn`'s sprite, or null when it has none.
  Material* mat() const;

  void HeartBeatChange(HeartBeatRate heartBeat_i);

  void Start() override;
  void Update() override;

  static void Reflect(TypeBuilder<Heartbeat>& t) {
    t.Field("radius", &Heartbeat::radius)
        .Field("ennemyLayer", &Heartbeat::ennemyLayer)
        .Field("circleBurn", &Heartbeat::circleBurn)
        .Field("heartBeatNormal", &Heartbeat::heartBeatNormal)
        .Field("heartBeatHigh", &Heartbeat::heartBeatHigh)
        .Field("heartBeatPanic", &Heartbeat::heartBeatPanic)
        .Field("currentHeartBeatRate", &Heartbeat::currentHeartBeatRate)
        .Field("enemyDistancePriorities", &Heartbeat::enemyDistancePriorities)
        .Field("ennemyOnRange", &Heartbeat::ennemyOnRange)
        .Field("audiosource", &Heartbeat::audiosource)
        .Field("musicTension", &Heartbeat::musicTension)
        .Field("colNormal", &Heartbeat::colNormal)
        .Field("colBeginPanic", &Heartbeat::colBeginPanic)
        .Field("colPanic", &Heartbeat::colPanic);
    // Taken at start, never set by a file.
    ReadOnlyField(t, "player", [](const Heartbeat& h) { return h.player; });
  }

 private:
  Vec2 PlayerPosition() const;
  bool PlayerDead() const;
  void ApplyRate(HeartBeatRate heartBeat_i);
  Ref<SpriteRenderer> circleSprite_;
};

}  // namespace noctel
