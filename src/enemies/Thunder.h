#pragma once
// Thunder for as long as its object lives: the first after a delay drawn from the editor range,
// then every 6 to 29 whole seconds; each one a clip drawn at random and a double flash of the
// lights (lit, dark, lit, dark, each 0.1 to 0.2 s).
#include <vector>

#include "platform/Assets.h"
#include "platform/Reflection.h"
#include "platform/Routine.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Light2D.h"

namespace noctel {

class Thunder : public Component {
  NOCTEL_COMPONENT(Thunder)
 public:
  static constexpr int kGapMin = 6, kGapEnd = 30;  // whole seconds between thunders, end excluded
  static constexpr float kFlashMin = 0.3f, kFlashMax = 0.7f;  // a flash's intensity
  static constexpr float kBeatMin = 0.1f, kBeatMax = 0.2f;    // seconds lit or dark

  std::vector<AssetRef<AudioClip>> thunderSounds;
  std::vector<Ref<Light2D>> thunderLight;
  float lithningMin = 0, lithningMax = 0;  // the first delay's range, seconds
  float timer = 0;                         // the current interval
  float timerLeft = 0;                     // until the next thunder
  Ref<AudioSource> audioSource;            // own, found at start

  void Start() override;
  void Update() override;

  static void Reflect(TypeBuilder<Thunder>& t) {
    t.Field("thunderSounds", &Thunder::thunderSounds)
        .Field("thunderLight", &Thunder::thunderLight)
        .Field("lithningMin", &Thunder::lithningMin)
        .Field("lithningMax", &Thunder::lithningMax)
        .Field("timer", &Thunder::timer)
        .Field("timerLeft", &Thunder::timerLeft)
        .Field("audioSource", &Thunder::audioSource);
  }

 private:
  void PlayThunder();
  void Flash();  // every light its own intensity
  void Dark();
  Routine LightFlicking();
  Routine LightFlicking2();
  Routine LightFlicking3();
};

}  // namespace noctel
