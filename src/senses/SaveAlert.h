#pragma once
// A person to rescue, heard and seen by the blind player. While the player is within `radius`
// the person calls (louder as the player comes closer), shows "?" and sends a green pulse every
// `timer` seconds; within 0.7 units the player has reached them: "!", the thanks once, and the
// person joins the player's rescued list and follows the player from then on. A zombie within
// `radiusZombie` makes the person breathe in fear, once the player is near too.
#include <string>

#include "meta/QuestName.h"
#include "platform/Reflection.h"
#include "platform/SceneFile.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/nav/AIDestinationSetter.h"
#include "platform/physics/Collider2D.h"
#include "platform/ui/Text.h"
#include "player/Life.h"
#include "player/PlayerMotor.h"
#include "player/Rescued.h"

namespace noctel {

class SaveAlert : public Component, public Rescued {
  NOCTEL_COMPONENT(SaveAlert)
 public:
  static constexpr float kFullVolumeWithin = 0.5f;  // world units; distances are kept less this
  static constexpr float kReach = 0.2f;             // the player is within 0.7 units

  float radius = 0;         // call-out radius; 0 calls nobody
  std::string saviorLayer;  // the layer on which the player is found
  PrefabRef wavePrefab;     // the alert pulse, with a waveMotor
  std::string enemyLayer;   // the zombies' layer
  float radiusZombie = 0;   // fear radius; 0 notices no zombie
  Ref<AudioSource> personAudioVoice;
  AssetRef<AudioClip> personBreathClip;
  AssetRef<AudioClip> thankYouClip;
  bool achievement = false;
  QuestName achievementName = QuestName::TheFirstRescue;
  float distanceToPlayer = 0;  // less 0.5
  bool isPlaying = false;
  Ref<PlayerMotor> player;
  bool breathAudioPlaying = false;
  float distanceToEnemy = 0;  // less 0.5
  Ref<AudioSource> audiosource;
  float timer = 2;  // seconds between pulses
  float currentTimerLeft = 0;
  Ref<Collider2D> playerOnRange;
  Ref<Collider2D> enemyOnRange;
  Ref<Text> alertText;
  Ref<AIDestinationSetter> destinationSetter;
  bool personAdd = false;
  Ref<Life> life;
  Vec2 startPos;  // where the level puts the person back on a restart
  bool canDetect = false;

  // Silences the person for good: no text, no call, no breathing, no more sensing.
  void StopAlert() override;
  // Sensing on again (a person brought back at a return) lights the person again.
  void SetCanDetect(bool canDetect_i);
  void SetRadius(float radius_i) { radius = radius_i; }

  void Start() override;
  void Update() override;

  static void Reflect(TypeBuilder<SaveAlert>& t) {
    t.Field("radius", &SaveAlert::radius)
        .Field("saviorLayer", &SaveAlert::saviorLayer)
        .Field("wavePrefab", &SaveAlert::wavePrefab)
        .Field("enemyLayer", &SaveAlert::enemyLayer)
        .Field("radiusZombie", &SaveAlert::radiusZombie)
        .Field("personAudioVoice", &SaveAlert::personAudioVoice)
        .Field("personBreathClip", &SaveAlert::personBreathClip)
        .Field("thankYouClip", &SaveAlert::thankYouClip)
        .Field("achievement", &SaveAlert::achievement)
        .Field("achievementName", &SaveAlert::achievementName)
        .Field("distanceToPlayer", &SaveAlert::distanceToPlayer)
        .Field("isPlaying", &SaveAlert::isPlaying)
        .Field("player", &SaveAlert::player)
        .Field("breathAudioPlaying", &SaveAlert::breathAudioPlaying)
        .Field("distanceToEnemy", &SaveAlert::distanceToEnemy)
        .Field("audiosource", &SaveAlert::audiosource)
        .Field("timer", &SaveAlert::timer)
        .Field("currentTimerLeft", &SaveAlert::currentTimerLeft)
        .Field("playerOnRange", &SaveAlert::playerOnRange)
        .Field("enemyOnRange", &SaveAlert::enemyOnRange)
        .Field("alertText", &SaveAlert::alertText)
        .Field("destinationSetter", &SaveAlert::destinationSetter)
        .Field("personAdd", &SaveAlert::personAdd)
        .Field("life", &SaveAlert::life)
        .Field("startPos", &SaveAlert::startPos)
        .Field("canDetect", &SaveAlert::canDetect)
        .Op("StopAlert", &SaveAlert::StopAlert)
        .Op("CanDetect", &SaveAlert::SetCanDetect)
        .Op("Radius", &SaveAlert::SetRadius);
  }

 private:
  void DetectPlayer();
  void DetectZombie();
  void SendPulse();
  void SetText(const char* text);
  void StopCall();
  void Glow(bool on);
  bool lit_ = true;
  Color litColor_;  // the body's colour while alive
};

}  // namespace noctel
