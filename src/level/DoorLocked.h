#pragma once
// A locked door that takes people as keys: hidden in the dark until a sonar wave touches it, it
// slides open when the player walks into it with the rescued people it needs, and tells how
// many are still missing otherwise. A door that needs nobody vanishes at the player's touch.
#include <vector>

#include "core/KeyToCollect.h"
#include "platform/Reflection.h"
#include "platform/Routine.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Light2D.h"
#include "platform/render/SpriteRenderer.h"
#include "ui/SystemInfoTxt.h"

namespace noctel {

class DoorLocked : public Component {
  NOCTEL_COMPONENT(DoorLocked)
 public:
  static constexpr const char* kMessageKey = "KeyNeed_id";
  static constexpr float kSlideSeconds = 1;

  Ref<GameObject> door;          // the leaf that slides open
  Ref<GameObject> doorFinalPos;  // where the leaf ends
  std::vector<Ref<SpriteRenderer>> sprite;
  Ref<Light2D> light;
  Ref<SystemInfoTxt> systemInfoTxt;
  AssetRef<AudioClip> doorOpenClip;
  bool needKey = false;
  std::vector<KeyToCollect> keys;  // the people the door needs
  bool doorIsRevealed = false;
  int keysNumb = 0;
  int keyFound = 0;
  bool doorUnlocked = false;
  Ref<AudioSource> audioSource;

  void Start() override;
  void OnTriggerEnter2D(Collider2D& other) override;

  static void Reflect(TypeBuilder<DoorLocked>& t) {
    t.Field("door", &DoorLocked::door)
        .Field("doorFinalPos", &DoorLocked::doorFinalPos)
        .Field("sprite", &DoorLocked::sprite)
        .Field("light", &DoorLocked::light)
        .Field("systemInfoTxt", &DoorLocked::systemInfoTxt)
        .Field("doorOpenClip", &DoorLocked::doorOpenClip)
        .Field("needKey", &DoorLocked::needKey)
        .Field("keys", &DoorLocked::keys)
        .Field("doorIsRevealed", &DoorLocked::doorIsRevealed)
        .Field("keysNumb", &DoorLocked::keysNumb)
        .Field("keyFound", &DoorLocked::keyFound)
        .Field("doorUnlocked", &DoorLocked::doorUnlocked)
        .Field("audioSource", &DoorLocked::audioSource);
  }

 private:
  void Reveal(GameObject& wave);
  void PlayerTouch();
  void CountPeople();
  Routine MoveDoor();
};

}  // namespace noctel
