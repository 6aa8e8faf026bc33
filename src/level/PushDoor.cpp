#include "level/PushDoor.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "level/PlayerRange.h"
#include "platform/Log.h"
#include "platform/nav/AstarPath.h"
#include "platform/physics/BoxCollider2D.h"
#include "ui/Speech.h"

namespace noctel {

NOCTEL_REGISTER(PushDoor)

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.f;

// A number as the log shows it: as short as it reads back, "-60" or "-59.5".
std::string NumberText(float v) {
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("nan");
}

void Rescan() {
  if (AstarPath* astar = AstarPath::active.get()) astar->Scan();
}

}  // namespace

float PushDoor::BlendAngle(float from, float to, float t) {
  t = std::clamp(t, 0.f, 1.f);
  if (t >= 1) return to;
  // Blend the turn from `from` to `to` as rotations about the view axis: (w, z) = (cos, sin) of
  // half the angle. Measuring it from `from` keeps the result on the door's own side of ±180.
  const float half = (to - from) * kDegToRad / 2;
  const float w = (1 - t) + t * std::cos(half);
  const float z = t * std::sin(half);
  return from + 2 * std::atan2(z, w) / kDegToRad;
}

void PushDoor::Start() {
  if (openActionPanel) openActionPanel->SetActive(false);
  audioSource = GetComponent<AudioSource>();
  rotationStart = transform().localRotation;
  rotationFinal = rotationStart - kSwing;
}

void PushDoor::Update() { PlayerOnRange(); }

bool PushDoor::PlayerOnRange() {
  const Vec2 at = transform().position().xy();
  playerOnRange = PlayerInRange({at.x + xCorrect, at.y + yCorrect}, radius, saviorLayer);
  const bool available = playerOnRange && !doorOpened;
  if (openActionPanel) Speech::ShowAction(*openActionPanel, available);
  return available;
}

void PushDoor::OpenDoor() {
  if (!PlayerOnRange() || doorOpened) return;
  doorOpened = true;
  if (audioSource) audioSource->PlayOneShot(openClip);
  StartCoroutine(OpenDoorTime());
}

void PushDoor::TriggeredCloseDoor(const AssetRef<AudioClip>& doorClip_i, float closeDuration_i) {
  doorOpened = false;
  if (audioSource) audioSource->PlayOneShot(doorClip_i);
  // A slam during the opening leaves the opening running: both swings turn the door until the
  // shorter one ends, and the one that ends last says whether the door blocks.
  StartCoroutine(CloseDoorTime(closeDuration_i));
}

void PushDoor::SetShapes(bool on) {
  for (BoxCollider2D* box : gameObject().GetComponents<BoxCollider2D>()) box->SetEnabled(on);
}

Routine PushDoor::OpenDoorTime() {
  float timer = 0;
  Debug::Log(NumberText(rotationFinal));
  while (timer <= kOpenSeconds) {
    const float t = timer / kOpenSeconds;
    timer += Time::deltaTime();
    transform().localRotation = BlendAngle(rotationStart, rotationFinal, t);
    co_await NextFrame();
  }
  transform().localRotation = rotationFinal;  // fully open, not one frame short of it
  SetShapes(false);
  Rescan();
}

Routine PushDoor::CloseDoorTime(float closeDuration_i) {
  // A step that would never reach the end (none, or backwards) shuts the door at once.
  const float step = closeDuration_i > 0 ? closeDuration_i * -kSwing : -2 * kSwing;
  float angle = 0;
  Debug::Log(NumberText(rotationFinal));
  while (angle >= -kSwing) {
    angle += step;
    transform().localRotation = BlendAngle(rotationFinal, rotationStart, angle / -kSwing);
    co_await NextFrame();
  }
  SetShapes(true);
  Rescan();
}

}  // namespace noctel
