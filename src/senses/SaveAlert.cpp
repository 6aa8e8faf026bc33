#include "senses/SaveAlert.h"

#include "meta/Achievement.h"
#include "platform/ProjectSettings.h"
#include "platform/World.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/DebugDraw.h"
#include "platform/render/Light2D.h"
#include "platform/render/SpriteRenderer.h"
#include "senses/waveMotor.h"
#include "ui/Speech.h"

namespace noctel {

NOCTEL_REGISTER(SaveAlert)

namespace {
constexpr Color kCallCircle{0, 1, 0, 1};  // green: the call-out radius

[[maybe_unused]] const bool kCircles =
    (DebugDraw::AddSource([](World&) {
       for (SaveAlert* s : FindObjectsOfType<SaveAlert>())
         DebugDraw::Circle(s->transform().position().xy(), s->radius, kCallCircle);
     }),
     true);

// The first shape on the named layer within the circle. A radius of 0 or less finds nothing,
// although a circle query of radius 0 would still find a shape standing on the centre.
Collider2D* FirstInRange(Vec2 centre, float radius, const std::string& layer) {
  if (radius <= 0) return nullptr;
  return Physics2D::OverlapCircle(centre, radius, LayerMask::GetMask({layer}));
}
}  // namespace

void SaveAlert::Start() {
  canDetect = true;
  audiosource = GetComponent<AudioSource>();
  alertText = GetComponentInChildren<Text>(true);
  destinationSetter = GetComponent<AIDestinationSetter>();
  life = GetComponentInChildren<Life>(true);
  startPos = transform().position().xy();
}

void SaveAlert::Update() {
  if (!canDetect) return;
  DetectPlayer();
  DetectZombie();
}

void SaveAlert::SetText(const char* text) {
  if (alertText) alertText->text = text;
}

// Stopping a source also cuts its one-shots: the call is stopped only while it plays, so that
// the thanks are heard to the end while the player stays within reach.
void SaveAlert::StopCall() {
  if (audiosource && audiosource->isPlaying()) audiosource->Stop();
}

void SaveAlert::DetectPlayer() {
  const Vec2 here = transform().position().xy();
  Collider2D* found = FirstInRange(here, radius, saviorLayer);
  playerOnRange = found;
  if (!found) {
    if (isPlaying) {
      StopCall();
      if (audiosource) audiosource->SetVolume(0);
      isPlaying = false;
      SetText("");
    }
    return;
  }
  player = found->GetComponentInParent<PlayerMotor>();
  GameObject& playerObject = player ? player->gameObject() : found->gameObject();
  if (!isPlaying) {
    isPlaying = true;
    if (audiosource) audiosource->Play();
    SetText("?");
  }
  currentTimerLeft -= Time::deltaTime();
  if (currentTimerLeft <= 0) {
    currentTimerLeft = timer;
    SendPulse();
  }
  distanceToPlayer =
      Vec2::Distance(here, playerObject.transform.position().xy()) - kFullVolumeWithin;
  if (audiosource) audiosource->SetVolume(1 - distanceToPlayer / radius);
  if (distanceToPlayer > kReach) return;
  SetText("!");
  if (destinationSetter) destinationSetter->target = &playerObject;
  StopCall();
  if (!personAdd) {
    if (audiosource) audiosource->PlayOneShot(thankYouClip);
    personAdd = true;
    Speech::Tell("PersonFollows_id");
    if (player) {
      KeyToCollect saved;
      saved.keyPerson = &gameObject();
      player->personSaved.push_back(saved);
    }
  }
  // Raised on every frame within reach; an achievement already unlocked is ignored.
  if (achievement) Achievement::UnlockNoctelAchievement(achievementName);
}

void SaveAlert::DetectZombie() {
  const Vec2 here = transform().position().xy();
  Collider2D* zombie = FirstInRange(here, radiusZombie, enemyLayer);
  enemyOnRange = zombie;
  if (!zombie) {
    breathAudioPlaying = false;
    if (personAudioVoice) personAudioVoice->Stop();
    return;
  }
  if (!breathAudioPlaying && playerOnRange) {
    breathAudioPlaying = true;
    if (personAudioVoice) {
      personAudioVoice->clip = personBreathClip;
      personAudioVoice->Play();
    }
  }
  distanceToEnemy = Vec2::Distance(here, zombie->transform().position().xy()) - kFullVolumeWithin;
  if (personAudioVoice) personAudioVoice->SetVolume(1 - distanceToEnemy / radiusZombie);
  // Sensing stops here, with the call, text and voice as they are, until the level revives.
  if (life && life->dead) SetEnabled(false);
}

void SaveAlert::SendPulse() {
  GameObject* pulse = Instantiate(wavePrefab, transform().position(), 0);
  if (!pulse) return;
  if (auto* motor = pulse->GetComponent<waveMotor>()) motor->impact = true;
  if (auto* sprite = pulse->GetComponent<SpriteRenderer>()) sprite->color = Color::green();
  pulse->transform.SetParent(&transform());  // it follows the person
}

void SaveAlert::StopAlert() {
  SetText("");
  canDetect = false;
  if (audiosource) audiosource->Stop();
  isPlaying = false;
  // A person killed falls silent: the fear breathing stops with the call.
  if (personAudioVoice) personAudioVoice->Stop();
  breathAudioPlaying = false;
  // ...and dark: a body glowing like a survivor would read as someone still to fetch.
  Glow(false);
}

void SaveAlert::SetCanDetect(bool canDetect_i) {
  canDetect = canDetect_i;
  if (canDetect_i) Glow(true);
}

void SaveAlert::Glow(bool on) {
  if (auto* light = GetComponent<Light2D>()) light->SetEnabled(on);
  auto* body = GetComponent<SpriteRenderer>();
  if (!body || on == lit_) return;
  if (!on) litColor_ = body->color;
  body->color = on ? litColor_ : Color{0.3f, 0.3f, 0.3f, litColor_.a};
  lit_ = on;
}

}  // namespace noctel
