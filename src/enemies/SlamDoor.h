#pragma once
// A door that slams shut, with a scream, a shake of the view and a pop-up, the first time the
// player walks into its zone. The push door swings shut by `closeDuration` of its swing each
// frame and blocks again; the player can open it once more.
#include "level/PushDoor.h"
#include "platform/Assets.h"
#include "platform/Reflection.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

namespace noctel {

class SlamDoor : public Component {
  NOCTEL_COMPONENT(SlamDoor)
 public:
  Ref<PushDoor> door;
  Ref<GameObject> objectPopUp;  // made active when the door slams
  float closeDuration = 0.1f;   // part of the swing per frame: 0.1 shuts it in 11 frames
  float magn = 0, rough = 0, fadeIn = 0, fadeOut = 0;  // the view's shake
  AssetRef<AudioClip> jumpScareClip;
  AssetRef<AudioClip> doorSlamClip;      // played by the door
  Ref<AudioSource> audioSource;          // own, found at start
  bool cinematicPlayerd = false;         // played: the zone never fires again
  Color zoneColor{1, 0.3f, 0.1f, 0.4f};  // the zone in the debug view

  void Start() override;
  void OnTriggerEnter2D(Collider2D& other) override;

  static void Reflect(TypeBuilder<SlamDoor>& t) {
    t.Field("door", &SlamDoor::door)
        .Field("objectPopUp", &SlamDoor::objectPopUp)
        .Field("closeDuration", &SlamDoor::closeDuration)
        .Field("magn", &SlamDoor::magn)
        .Field("rough", &SlamDoor::rough)
        .Field("fadeIn", &SlamDoor::fadeIn)
        .Field("fadeOut", &SlamDoor::fadeOut)
        .Field("jumpScareClip", &SlamDoor::jumpScareClip)
        .Field("doorSlamClip", &SlamDoor::doorSlamClip)
        .Field("audioSource", &SlamDoor::audioSource)
        .Field("cinematicPlayerd", &SlamDoor::cinematicPlayerd)
        .Field("zoneColor", &SlamDoor::zoneColor);
  }
};

}  // namespace noctel
