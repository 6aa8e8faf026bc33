#pragma once
// A hinged door that blocks the way until the player, standing close enough, taps its open
// button: it swings a quarter turn over two seconds and then stops blocking. A scare can slam it
// shut again. After every swing the path grid is scanned again, so that zombies and the rescued
// people walk where the door now lets them.
#include <string>

#include "platform/Reflection.h"
#include "platform/Routine.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider2D.h"

namespace noctel {

class PushDoor : public Component {
  NOCTEL_COMPONENT(PushDoor)
 public:
  static constexpr float kOpenSeconds = 2;
  static constexpr float kSwing = 90;  // degrees, clockwise to open

  AssetRef<AudioClip> openClip;
  Ref<GameObject> openActionPanel;
  float xCorrect = 0;  // the range test's centre, off the hinge
  float yCorrect = 0;
  float radius = 1;
  std::string saviorLayer;
  Ref<Collider2D> playerOnRange;
  float rotationStart = 0;  // closed, from the local rotation at start
  float rotationFinal = 0;  // open: rotationStart - 90
  Ref<AudioSource> audioSource;
  bool doorOpened = false;

  // The range test: shows the open panel only while the door can be opened.
  bool PlayerOnRange();
  void OpenDoor();
  // Slams the door shut with the scare's own clip; closeDuration_i is the part of the swing
  // done per frame (0.25 closes it in five frames).
  void TriggeredCloseDoor(const AssetRef<AudioClip>& doorClip_i, float closeDuration_i);

  void Start() override;
  void Update() override;

  static void Reflect(TypeBuilder<PushDoor>& t) {
    t.Field("openClip", &PushDoor::openClip)
        .Field("openActionPanel", &PushDoor::openActionPanel)
        .Field("xCorrect", &PushDoor::xCorrect)
        .Field("yCorrect", &PushDoor::yCorrect)
        .Field("radius", &PushDoor::radius)
        .Field("saviorLayer", &PushDoor::saviorLayer)
        .Field("playerOnRange", &PushDoor::playerOnRange)
        .Field("rotationStart", &PushDoor::rotationStart)
        .Field("rotationFinal", &PushDoor::rotationFinal)
        .Field("audioSource", &PushDoor::audioSource)
        .Field("doorOpened", &PushDoor::doorOpened)
        .Op("OpenDoor", &PushDoor::OpenDoor);
  }

  // The door's angle between two angles at t (clamped to [0, 1]): rotations blended component by
  // component and normalised, as the engine blends rotations.
  static float BlendAngle(float from, float to, float t);

 private:
  Routine OpenDoorTime();
  Routine CloseDoorTime(float closeDuration_i);
  void SetShapes(bool on);
};

}  // namespace noctel
