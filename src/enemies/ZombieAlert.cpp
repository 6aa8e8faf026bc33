#include "enemies/ZombieAlert.h"

#include <bit>

#include "enemies/Break.h"
#include "platform/ProjectSettings.h"
#include "platform/World.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/DebugDraw.h"
#include "senses/Sonar.h"
#include "senses/waveMotor.h"

namespace noctel {

NOCTEL_REGISTER(ZombieAlert)

namespace {
constexpr Color kAlertCircle{0, 1, 0, 1};    // green: the alert radius
constexpr Color kHearingCircle{1, 1, 0, 1};  // yellow: the hearing radius

// The alert and hearing radii of every zombie, in the debug view.
[[maybe_unused]] const bool kCircles =
    (DebugDraw::AddSource([](World&) {
       for (ZombieAlert* z : FindObjectsOfType<ZombieAlert>()) {
         Vec2 at = z->transform().position().xy();
         DebugDraw::Circle(at, z->radius, kAlertCircle);
         DebugDraw::Circle(at, z->soundTrackradius, kHearingCircle);
       }
     }),
     true);
}  // namespace

void ZombieAlert::Start() {
  audiosource = GetComponent<AudioSource>();
  ShowEar(false);
  patrol_ = GetComponent<ZombiePatrol>();
  steps_ = GetComponent<StepFader>();
  if (zombieTrackSound && patrol_) patrol_->zombieTrackSound = true;
  layerInt.clear();
  // The integer part of log2 of the mask: a mask of layer n is 2 to the n. An empty mask names no
  // layer, and of a mask of several layers the highest counts.
  for (uint32_t mask : soundLayer) layerInt.push_back(static_cast<int>(std::bit_width(mask)) - 1);
}

void ZombieAlert::Update() {
  Detection();
  if (zombieEar && &zombieEar->gameObject() != &gameObject()) {
    // The icon follows the zombie whether it is shown or not (not when it sits on the zombie
    // itself).
    Vec3 at = transform().position();
    Transform& ear = zombieEar->transform();
    ear.SetPosition({at.x + kEarOffset, at.y + kEarOffset, ear.position().z});
  }
}

void ZombieAlert::ShowEar(bool on) {
  if (zombieEar) zombieEar->SetEnabled(on);
}

uint32_t ZombieAlert::ListenMask() const {
  // The first two layers are the ones listened to: the player's and the breakables'.
  uint32_t mask = 0;
  for (size_t i = 0; i < layerInt.size() && i < 2; ++i)
    if (layerInt[i] >= 0 && layerInt[i] < 32) mask |= 1u << layerInt[i];
  return mask;
}

void ZombieAlert::Detection() {
  Vec2 here = transform().position().xy();
  // A query of radius 0 would still find a shape the zombie stands in: 0 notices nothing.
  Collider2D* player =
      radius > 0 ? Physics2D::OverlapCircle(here, radius, LayerMask::GetMask({ennemyLayer}))
                 : nullptr;
  ennemyOnRange = player;
  if (!player) {
    if (isPlaying) {
      if (audiosource) {
        audiosource->Stop();
        audiosource->SetVolume(0);
      }
      isPlaying = false;
      ShowEar(false);
    }
    return;
  }
  if (steps_) steps_->makeVisualSteps = true;  // stays on from now on
  if (zombieTrackSound) Hear();
  if (!isPlaying) {
    isPlaying = true;
    if (audiosource) audiosource->Play();
    if (zombieTrackSound) ShowEar(true);
  }
  currentTimerLeft -= Time::deltaTime();
  if (currentTimerLeft <= 0) {
    currentTimerLeft = timer;
    SendPulse();
  }
  distanceToZombie = Vec2::Distance(here, player->transform().position().xy()) - kFullVolumeWithin;
  if (audiosource) audiosource->SetVolume(1 - distanceToZombie / radius);
}

void ZombieAlert::Hear() {
  soundOnRange.clear();
  if (soundTrackradius <= 0) return;  // as with `radius`, 0 hears nothing
  for (Collider2D* shape :
       Physics2D::OverlapCircleAll(transform().position().xy(), soundTrackradius, ListenMask()))
    soundOnRange.emplace_back(shape);
  for (const Ref<Collider2D>& shape : soundOnRange) {
    if (!shape) continue;
    // Hearing consumes the noise: the first zombie to hear a click or a break clears it.
    if (Sonar* sonar = shape->GetComponent<Sonar>(); sonar && sonar->playerEcholocate) {
      HeadFor(shape->transform().position());
      sonar->playerEcholocate = false;
    }
    // A break stays audible until a listening zombie hears it, however late.
    if (Break* broken = shape->GetComponent<Break>(); broken && broken->SoundEmitted()) {
      HeadFor(shape->transform().position());
      broken->SetSoundEmitted(false);
    }
  }
}

void ZombieAlert::HeadFor(Vec3 noise) {
  if (!patrol_ || !patrol_->pointTracker) return;
  patrol_->pointTracker->transform.SetPosition(noise);
  patrol_->TrackPlayer();
}

void ZombieAlert::SendPulse() {
  GameObject* pulse = Instantiate(wavePrefab, transform().position(), 0);
  if (!pulse) return;
  if (auto* motor = pulse->GetComponent<waveMotor>()) motor->impact = true;
  if (auto* sprite = pulse->GetComponent<SpriteRenderer>()) sprite->color = Color{1, 0, 0, 1};
  pulse->transform.SetParent(&transform());  // it follows the zombie
}

}  // namespace noctel
