/*
 * Each frame, collects the shapes on the zombie layer within radius, sorts them by distance from
 * the player and turns the nearest one into a rate. HeartBeatChange acts on a change of rate and
 * starts the sound, while ApplyRate sets the clip, the stored rate and the circle's look. A dead
 * player skips the search and is put back to the slow rate.
 */
#include "senses/Heartbeat.h"

#include <algorithm>

#include "platform/ProjectSettings.h"
#include "platform/physics/Physics2D.h"
#include "player/Life.h"

namespace noctel {

NOCTEL_REGISTER(Heartbeat)

void Heartbeat::Start() {
  musicTension = FindObjectOfType<MusicTension>();
  player = PlayerMotor::playerMotor;
  // The heartbeat sits with the player, so without a motor its own object stands for the player.
  GameObject& owner = player ? player->gameObject() : gameObject();
  audiosource = owner.GetComponent<AudioSource>();
  circleSprite_ = circleBurn ? circleBurn->GetComponent<SpriteRenderer>() : nullptr;
}

Material* Heartbeat::mat() const { return circleSprite_ ? &circleSprite_->GetMaterial() : nullptr; }

Vec2 Heartbeat::PlayerPosition() const {
  return (player ? player->transform() : transform()).position().xy();
}

bool Heartbeat::PlayerDead() const {
  const Life* life = player ? player->GetComponent<Life>() : nullptr;
  return life && life->dead;
}

void Heartbeat::Update() {
  if (PlayerDead()) {
    // The death has stopped the beat; the dead hear no zombie. Back at rest, so that a zombie
    // near the player's return starts the beat again.
    if (currentHeartBeatRate != HeartBeatRate::slow) ApplyRate(HeartBeatRate::slow);
    return;
  }
  Vec2 from = PlayerPosition();
  ennemyOnRange.clear();
  enemyDistancePriorities.clear();
  // The search circle is centred on this object, but distances are taken from the player to each
  // shape's object. A large shape can therefore be found while its distance exceeds radius.
  for (Collider2D* shape : Physics2D::OverlapCircleAll(transform().position().xy(), radius,
                                                       LayerMask::GetMask({ennemyLayer}))) {
    ennemyOnRange.emplace_back(shape);
    enemyDistancePriorities.push_back(
        {shape, Vec2::Distance(from, shape->transform().position().xy())});
  }
  std::stable_sort(enemyDistancePriorities.begin(), enemyDistancePriorities.end(),
                   [](const EnemyPriority& a, const EnemyPriority& b) {
                     return a.distanceWithEnemy < b.distanceWithEnemy;
                   });
  if (enemyDistancePriorities.empty()) {
    HeartBeatChange(HeartBeatRate::slow);
    // Volume 0 keeps the music running unheard instead of stopping it.
    if (musicTension) musicTension->PlayMusicTension(true, 0);
    return;
  }
  // With zombies at 3 and 0.8 units, the front entry is 0.8, giving panic; exactly 1 still counts
  // as panic.
  HeartBeatChange(enemyDistancePriorities.front().distanceWithEnemy <= 1 ? HeartBeatRate::panic
                                                                         : HeartBeatRate::fast);
}

void Heartbeat::HeartBeatChange(HeartBeatRate heartBeat_i) {
  // Update asks every frame, so without this return the loop would be started again each frame.
  // The rate begins as slow, so a quiet start changes nothing here.
  if (heartBeat_i == currentHeartBeatRate) return;
  ApplyRate(heartBeat_i);
  if (audiosource) audiosource->Play();
}

// Swaps the clip without playing it, which lets the death path reset the rate without starting a
// beat. HeartBeatChange calls Play afterwards, so the new clip is already in place.
void Heartbeat::ApplyRate(HeartBeatRate heartBeat_i) {
  struct Look {
    const AssetRef<AudioClip>* clip;
    Color color;
    float outlineAlpha, roundWave;
  };
  const Look look = heartBeat_i == HeartBeatRate::slow ? Look{&heartBeatNormal, colNormal, 0.01f, 0}
                    : heartBeat_i == HeartBeatRate::fast
                        ? Look{&heartBeatHigh, colBeginPanic, 0.015f, 0.4f}
                        : Look{&heartBeatPanic, colPanic, 0.5f, 1};
  if (audiosource) audiosource->clip = *look.clip;
  currentHeartBeatRate = heartBeat_i;
  if (Material* m = mat()) {
    m->SetColor("_OutlineColor", look.color);
    m->SetFloat("_OutlineAlpha", look.outlineAlpha);
    m->SetFloat("_RoundWaveStrength", look.roundWave);
  }
}

}  // namespace noctel
