/*
 * Moves the player by whole grid cells: each Go method shifts a destination object, which Start
 * gives to the AIDestinationSetter as its target. Step first asks MovementChecker, which on a
 * walkable cell also swaps the feet and spawns a footprint; Step then moves that print, turns it
 * and plays the sound, so the order matters. Between steps, Update keeps the camera on the player
 * and leaves a print whenever the idle timer runs out.
 */
#include "player/PlayerMotor.h"

#include <cmath>

#include "meta/Achievement.h"
#include "meta/GameUtilization.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SharedInstance.h"
#include "platform/audio/AudioSystem.h"
#include "platform/nav/AIDestinationSetter.h"
#include "platform/nav/AstarPath.h"
#include "platform/render/Camera.h"
#include "player/EchoSender.h"

namespace noctel {

NOCTEL_REGISTER(PlayerMotor)

namespace {

struct StepWay {
  Vec2 offset;  // in cells
  float playerRotation;
  float footAngle;
};

// The player and the footprints have different zero directions: a step up turns the player to 180
// but the feet to 0.
constexpr StepWay kLeft{{-1, 0}, 90, 90};
constexpr StepWay kRight{{1, 0}, 0, -90};
constexpr StepWay kUp{{0, 1}, 180, 0};
constexpr StepWay kDown{{0, -1}, 360, 180};

}  // namespace

void PlayerMotor::Awake() { RegisterSharedInstance(playerMotor, this, "PlayerData is destroyed"); }

void PlayerMotor::Start() {
  if (auto* setter = GetComponent<AIDestinationSetter>()) setter->target = destination;
  lvlEditor = FindObjectOfType<LvlEditor>();
  // EchoSender is not a Component, so the reference is kept as one and Step casts it back.
  sonarPlayer = dynamic_cast<Component*>(GetComponent<EchoSender>());
  audioSource = GetComponent<AudioSource>();
  player = &gameObject();
  startPos = transform().position().xy();
  if (auto* gu = GameUtilization::gameUtilization.get())
    gu->EventLevelStart_AnalyticsFB(SceneManager::GetActiveScene().name + "_" +
                                    Application::version());
}

void PlayerMotor::Update() {
  CameraFollower();
  steadyCheck();
}

void PlayerMotor::CameraFollower() {
  Camera* cam = Camera::main();
  if (!cam) return;
  Vec3 p = transform().position();
  Transform& ct = cam->transform();
  ct.SetPosition({p.x, p.y - 0.3f, ct.position().z});
}

// The timer also restarts on each allowed step, so these prints appear only after steadyDuration
// without one. They take the angle of the last step.
void PlayerMotor::steadyCheck() {
  timerSteady -= Time::deltaTime();
  if (timerSteady > 0) return;
  timerSteady = steadyDuration;
  if (!stepsFoot) return;
  Vec3 p = transform().position();
  stepFootInst = Instantiate(stepsFoot, {p.x, p.y, p.z}, footAngleZ);
}

namespace {

void Step(PlayerMotor& m, const StepWay& way) {
  float cell = m.lvlEditor ? m.lvlEditor->nodeSize : 1.f;
  Vec2 offset = way.offset * cell;
  if (m.destination) {
    // Counted from the destination, not from the player, so quick swipes add up: with cells of 1
    // and the destination at (3, 2), GoRight asks for (4, 2) wherever the player is.
    Vec2 target = m.destination->transform.position().xy() + offset;
    if (m.MovementChecker(target)) {
      m.destination->transform.SetPosition({target.x, target.y, 0});
      m.transform().SetRotation(way.playerRotation);
      if (m.stepFootInst) {
        float z = m.stepFootInst->transform.position().z;
        m.stepFootInst->transform.SetPosition({target.x, target.y, z});
      }
      m.FootAngle(way.footAngle);
      m.StepSound();
    }
  }
  // Allowed or not, the click goes one cell ahead of the player itself.
  Vec2 ahead = m.transform().position().xy() + offset;
  if (auto* sonar = dynamic_cast<EchoSender*>(m.sonarPlayer.get()))
    sonar->SetEchoLocation(ahead.x, ahead.y);
}

}  // namespace

void PlayerMotor::GoLeft() { Step(*this, kLeft); }
void PlayerMotor::GoRight() { Step(*this, kRight); }
void PlayerMotor::GoUp() { Step(*this, kUp); }
void PlayerMotor::GoDown() { Step(*this, kDown); }

// More than a test: success swaps walkAnim, spawns a print, restarts the idle timer and counts a
// step for the achievement, so call it once per real step. A refusal only sets tutoChecked.
bool PlayerMotor::MovementChecker(Vec2 posToCheck) {
  tutoChecked = true;
  AstarPath* astar = AstarPath::active.get();
  if (!astar) return false;
  NNInfo nn = astar->GetNearest({posToCheck.x, posToCheck.y, 0});
  if (!nn.node || !nn.node->walkable) return false;

  bool rightFoot = walkAnim == "walkRight";
  walkAnim = rightFoot ? "walkLeft" : "walkRight";
  spriteFeets.clear();
  // Dropped first, so that without a stepsFoot prefab Step does not move or turn the previous
  // print.
  stepFootInst = nullptr;
  if (stepsFoot) {
    Vec3 p = transform().position();
    GameObject* print = Instantiate(stepsFoot, p, 0);
    stepFootInst = print;
    if (print)
      for (SpriteRenderer* s : print->GetComponentsInChildren<SpriteRenderer>(true))
        if (&s->gameObject() != print) spriteFeets.push_back(s);
    // The first child sprite shows when walkAnim was walkRight, the second otherwise; a print with
    // fewer than two keeps its sprites as they are.
    if (spriteFeets.size() >= 2) {
      spriteFeets[0]->SetEnabled(rightFoot);
      spriteFeets[1]->SetEnabled(!rightFoot);
    }
  }
  timerSteady = steadyDuration;
  Achievement::IncrementNoctelStepsAchievement(QuestName::NeverTired, 1);
  Debug::Log("Can walk on this Node");
  return true;
}

void PlayerMotor::FootAngle(float angle_i) {
  footAngleZ = angle_i;
  if (stepFootInst) stepFootInst->transform.SetRotation(angle_i);
  // The feet point where the player faces (0 is up the screen, counter-clockwise): what lies
  // ahead is heard in front.
  World* w = gameObject().world();
  if (AudioSystem* sound = w ? w->GetSystem<AudioSystem>() : nullptr) {
    float a = angle_i * 3.14159265f / 180.f;
    // Angle 0 gives (0, 1), up, and 90 gives (-1, 0), left, in line with kUp and kLeft.
    sound->SetListenerFacing({-std::sin(a), std::cos(a)});
  }
}

void PlayerMotor::StepSound() {
  const auto& clips = floorType == FloorType::dryTile ? stepsClip : stepsWetClip;
  // An empty clip list plays nothing rather than reading past its end.
  if (!clips.empty() && audioSource) {
    int i = Random::Range(0, static_cast<int>(clips.size()));
    audioSource->PlayOneShot(clips[static_cast<size_t>(i)]);
  }
  if (floorType == FloorType::dryTile || !stepsWetWave) return;
  // Only the foot that MovementChecker left enabled splashes. Its position is right only once Step
  // has moved and turned the print, so StepSound comes last.
  for (auto& foot : spriteFeets) {
    if (!foot || !foot->enabled()) continue;
    Vec3 at = foot->transform().position();
    GameObject* splash = Instantiate(stepsWetWave, {at.x, at.y, 0}, 0);
    if (!splash || floorType != FloorType::wetBloodFloor) continue;
    if (auto* sr = splash->GetComponentInChildren<SpriteRenderer>(true))
      sr->color = Color{1, 0, 0, 1};
  }
}

}  // namespace noctel
