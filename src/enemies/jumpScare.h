#pragma once
// A picture flashed with a scream the first time the player walks into its box: for 0.7 s the
// player's path agent stands still. The box is switched off, so it never plays again.
#include "platform/Assets.h"
#include "platform/Reflection.h"
#include "platform/Routine.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/nav/AIPath.h"

namespace noctel {

class jumpScare : public Component {
  NOCTEL_COMPONENT(jumpScare)
 public:
  static constexpr float kHoldSeconds = 0.7f;

  AssetRef<AudioClip> audioClip;
  Ref<AudioSource> audioSource;  // own, found at start

  void Start() override;
  void OnTriggerEnter2D(Collider2D& other) override;

  static void Reflect(TypeBuilder<jumpScare>& t) {
    t.Field("audioClip", &jumpScare::audioClip).Field("audioSource", &jumpScare::audioSource);
  }

 private:
  Routine GooseBump(Ref<AIPath> agent);
  void ShowPicture(bool on);
};

}  // namespace noctel
