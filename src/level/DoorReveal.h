#pragma once
// The exit door of a level. Hidden in the dark until a sonar wave touches it; then, when the
// player comes within range, it wins the level at once or, when it needs people, takes delivery
// of the rescued people following the player (each delivery is a checkpoint) and wins once all
// of them have arrived. Winning shows the win panel and sends the level's end; the door can then
// open the rating dialog or unlock an achievement. Others watch WinStatus.
#include <string>
#include <vector>

#include "core/KeyToCollect.h"
#include "meta/QuestName.h"
#include "platform/Reflection.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Light2D.h"
#include "platform/render/SpriteRenderer.h"
#include "ui/LevelWin.h"
#include "ui/SystemInfoTxt.h"

namespace noctel {

class DoorReveal : public LevelWin {
  NOCTEL_COMPONENT(DoorReveal)
 public:
  static constexpr const char* kMessageKey = "KeyNeed_id";

  Ref<SpriteRenderer> sprite;
  AssetRef<AudioClip> soundToPlay;
  Ref<GameObject> win;  // the win panel
  Ref<SystemInfoTxt> systemInfoTxt;
  float radius = 1;
  std::string saviorLayer;
  bool needKey = false;
  bool askReview = false;
  bool achievement = false;
  QuestName achievementName = QuestName::TheFirstDoor;
  std::vector<KeyToCollect> keys;  // the people the door needs
  bool doorIsRevealed = false;
  Ref<Light2D> light;
  int keysNumb = 0;
  int keyFound = 0;
  Ref<AudioSource> audioSource;
  bool stopUpdate = false;
  Ref<Collider2D> playerOnRange;
  bool rewardGiven = false;
  bool winStatus = false;

  bool WinStatus() const override { return winStatus; }
  GameObject* WinPanel() const override { return win.get(); }
  void DetectPlayer();

  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(Collider2D& other) override;

  static void Reflect(TypeBuilder<DoorReveal>& t) {
    t.Field("sprite", &DoorReveal::sprite)
        .Field("soundToPlay", &DoorReveal::soundToPlay)
        .Field("win", &DoorReveal::win)
        .Field("systemInfoTxt", &DoorReveal::systemInfoTxt)
        .Field("radius", &DoorReveal::radius)
        .Field("saviorLayer", &DoorReveal::saviorLayer)
        .Field("needKey", &DoorReveal::needKey)
        .Field("askReview", &DoorReveal::askReview)
        .Field("achievement", &DoorReveal::achievement)
        .Field("achievementName", &DoorReveal::achievementName)
        .Field("keys", &DoorReveal::keys)
        .Field("doorIsRevealed", &DoorReveal::doorIsRevealed)
        .Field("light", &DoorReveal::light)
        .Field("keysNumb", &DoorReveal::keysNumb)
        .Field("keyFound", &DoorReveal::keyFound)
        .Field("audioSource", &DoorReveal::audioSource)
        .Field("stopUpdate", &DoorReveal::stopUpdate)
        .Field("playerOnRange", &DoorReveal::playerOnRange)
        .Field("rewardGiven", &DoorReveal::rewardGiven)
        .Field("winStatus", &DoorReveal::winStatus);
  }

 private:
  void Win();
  void WinAlone();
  void TakeDelivery();
};

}  // namespace noctel
