#pragma once
// The life of the player or of a person to rescue, taken by a zombie's touch (Kill). The
// player's death counts in the stored settings, darkens the screen to `backColor` over 2 s,
// stops swipes and then shows the defeat panel `lost`. A person's death (`notFatalDeath`) only
// plays the death sound and, 2 s later, silences the person's call for good.
#include "platform/Reflection.h"
#include "platform/Routine.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Image.h"

namespace noctel {

class Life : public Component {
  NOCTEL_COMPONENT(Life)
 public:
  static constexpr float kFadeDuration = 2;   // seconds of frame time
  static constexpr float kDecayDuration = 2;  // seconds of frame time

  Ref<GameObject> lost;  // the defeat panel, tagged "Loose"
  AssetRef<AudioClip> deathClip;
  bool notFatalDeath = false;  // people to rescue: the game goes on
  bool dead = false;           // further deaths are ignored until the level flow clears it
  Ref<AudioSource> audioSource;
  Color backColor{118 / 255.f, 11 / 255.f, 11 / 255.f, 1};  // the overlay's final colour
  Ref<Image> backgroundDie;                                 // on the object tagged "backgroundDie"

  void Lost();
  Routine FadeAndDie();
  Routine DeathAndDecay();

  void Start() override;

  static void Reflect(TypeBuilder<Life>& t) {
    t.Field("lost", &Life::lost)
        .Field("deathClip", &Life::deathClip)
        .Field("notFatalDeath", &Life::notFatalDeath)
        .Field("dead", &Life::dead)
        .Field("audioSource", &Life::audioSource)
        .Field("backColor", &Life::backColor)
        .Field("backgroundDie", &Life::backgroundDie)
        .Op("Lost", &Life::Lost);
  }
};

}  // namespace noctel
