#pragma once
// A scripted chase played with the level's own actors while the player watches: the player
// walks into the trigger area, swipes stop, a person runs to the player with a creature at its
// heels, the creature catches and kills the person, and 2 s later both walk slowly to
// `pointTracker` and swipes come back; that end is held for the rest of the level.
#include "platform/Reflection.h"
#include "platform/Routine.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "player/Life.h"
#include "player/Swipe.h"

namespace noctel {

class cutscene : public Component {
  NOCTEL_COMPONENT(cutscene)
 public:
  static constexpr float kPersonRadius = 2;       // the person's call once the chase is on
  static constexpr float kCreatureRadius = 2.5f;  // the creature's alert once the chase is on
  static constexpr float kWaitAfterDeath = 2;     // seconds of frame time over the body
  static constexpr float kEndSpeed = 0.5f;        // both walk off this slowly

  enum class Stage { waiting, chase, caught, over };

  Ref<GameObject> personToSave;
  Ref<GameObject> creature;
  Ref<GameObject> pointTracker;  // where both walk at the end
  AssetRef<AudioClip> clipToPlay;
  Ref<AudioSource> audioSource;  // found at start on this object
  Ref<Swipe> swipe;              // found at start: the scene's first
  // A chase that has not killed the person by then gives the player control back anyway, and
  // the actors go on as ordinary play.
  float chaseTimeout = 15;
  Stage stage = Stage::waiting;
  float chaseTime = 0;

  Routine WaitAndGo();

  void Start() override;
  void Update() override;
  void OnTriggerEnter2D(Collider2D& other) override;

  static void Reflect(TypeBuilder<cutscene>& t) {
    t.Field("personToSave", &cutscene::personToSave)
        .Field("creature", &cutscene::creature)
        .Field("pointTracker", &cutscene::pointTracker)
        .Field("clipToPlay", &cutscene::clipToPlay)
        .Field("audioSource", &cutscene::audioSource)
        .Field("swipe", &cutscene::swipe)
        .Field("chaseTimeout", &cutscene::chaseTimeout)
        .Field("stage", &cutscene::stage)
        .Field("chaseTime", &cutscene::chaseTime);
  }

 private:
  void AllowSwipe(bool allow);
  void Release();  // control back, nothing more: the cutscene is over
  void Follow(GameObject* walker, GameObject* target);

  Ref<Life> personLife_;
  Ref<Life> playerLife_;
  bool holding_ = false;  // the end is held every frame from 2 s after the death on
};

}  // namespace noctel

NOCTEL_ENUM_NAMES(noctel::cutscene::Stage, "waiting", "chase", "caught", "over")
