/*
 * Holds the walking player's state and the step calls that input drives. Swipe reaches the motor
 * through the static playerMotor and calls one of the Go methods for a drag or an arrow key. Other
 * components use the same object: Heartbeat measures zombie distances from it, and SaveAlert adds
 * rescued people to personSaved. Reflect publishes the per-object fields and the four steps by
 * name.
 */
#pragma once
// Turns swipes into grid steps: checks the target cell, moves the destination marker that the
// player's path agent walks to, leaves footprints, plays the step for the floor, and lets the
// sonar echolocate one cell ahead.
#include <string>
#include <vector>

#include "core/KeyToCollect.h"
#include "platform/Reflection.h"
#include "platform/SceneFile.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/SpriteRenderer.h"
#include "player/FloorType.h"
#include "player/LvlEditor.h"

namespace noctel {

class PlayerMotor : public Component {
  NOCTEL_COMPONENT(PlayerMotor)
 public:
  // May be null, so Swipe tests it before each step. Heartbeat copies it once in its Start, so it
  // has to be set before then; otherwise Heartbeat keeps using its own object as the player.
  static inline Ref<PlayerMotor> playerMotor;  // the level's shared instance

  Ref<LvlEditor> lvlEditor;
  Ref<GameObject> destination;
  PrefabRef stepsFoot;
  std::vector<AssetRef<AudioClip>> stepsClip;
  std::vector<AssetRef<AudioClip>> stepsWetClip;
  PrefabRef stepsWetWave;
  Vec2 startPos;
  Ref<GameObject> player;
  bool tutoChecked = false;
  // SaveAlert appends an entry when the player first comes within reach of a person, with
  // keyPerson pointing at that person's object. Its personAdd flag prevents a second entry.
  std::vector<KeyToCollect> personSaved;
  std::vector<Ref<SpriteRenderer>> spriteFeets;
  float footAngleZ = 0;
  Ref<Component> sonarPlayer;  // the player's sonar: a component that is an EchoSender
  Ref<AudioSource> audioSource;
  std::string walkAnim = "walkRight";
  Ref<GameObject> stepFootInst;
  float steadyDuration = 2;
  float timerSteady = 0;
  FloorType floorType = FloorType::dryTile;

  FloorType GetFloorType() const { return floorType; }
  void SetFloorType(FloorType f) { floorType = f; }

  // A diagonal drag can call a horizontal and a vertical step in the same frame, so each step must
  // cope with another following at once.
  void GoLeft();
  void GoRight();
  void GoUp();
  void GoDown();
  bool MovementChecker(Vec2 posToCheck);
  void FootAngle(float angle_i);
  void StepSound();
  void CameraFollower();
  void steadyCheck();

  void Awake() override;
  void Start() override;
  void Update() override;

  static void Reflect(TypeBuilder<PlayerMotor>& t) {
    t.Field("lvlEditor", &PlayerMotor::lvlEditor)
        .Field("destination", &PlayerMotor::destination)
        .Field("stepsFoot", &PlayerMotor::stepsFoot)
        .Field("stepsClip", &PlayerMotor::stepsClip)
        .Field("stepsWetClip", &PlayerMotor::stepsWetClip)
        .Field("stepsWetWave", &PlayerMotor::stepsWetWave)
        .Field("startPos", &PlayerMotor::startPos)
        .Field("player", &PlayerMotor::player)
        .Field("tutoChecked", &PlayerMotor::tutoChecked)
        .Field("personSaved", &PlayerMotor::personSaved)
        .Field("spriteFeets", &PlayerMotor::spriteFeets)
        .Field("footAngleZ", &PlayerMotor::footAngleZ)
        .Field("sonarPlayer", &PlayerMotor::sonarPlayer)
        .Field("audioSource", &PlayerMotor::audioSource)
        .Field("walkAnim", &PlayerMotor::walkAnim)
        .Field("stepFootInst", &PlayerMotor::stepFootInst)
        .Field("steadyDuration", &PlayerMotor::steadyDuration)
        .Field("timerSteady", &PlayerMotor::timerSteady)
        .Field("floorType", &PlayerMotor::floorType)
        .Op("GoLeft", &PlayerMotor::GoLeft)
        .Op("GoRight", &PlayerMotor::GoRight)
        .Op("GoUp", &PlayerMotor::GoUp)
        .Op("GoDown", &PlayerMotor::GoDown);
  }
};

}  // namespace noctel
