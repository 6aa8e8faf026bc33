#pragma once
// On a solid object that echoes: a sonar wave that touches it vanishes, a response sound plays
// and an echo grows where the wave touched.
#include "platform/Reflection.h"
#include "platform/SceneFile.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"

namespace noctel {

class WaveResponse : public Component {
  NOCTEL_COMPONENT(WaveResponse)
 public:
  PrefabRef wavePrefab;
  AssetRef<AudioClip> waveResponseSound;
  Ref<AudioSource> audioSource;

  void Start() override;
  void OnCollisionEnter2D(const Collision2D& collision) override;

  static void Reflect(TypeBuilder<WaveResponse>& t) {
    t.Field("wavePrefab", &WaveResponse::wavePrefab)
        .Field("waveResponseSound", &WaveResponse::waveResponseSound)
        .Field("audioSource", &WaveResponse::audioSource);
  }
};

}  // namespace noctel
