#pragma once
// The tension music, started by the heartbeat and held at the volume it asks for.
#include "platform/Reflection.h"
#include "platform/audio/AudioSource.h"

namespace noctel {

class MusicTension : public Component {
  NOCTEL_COMPONENT(MusicTension)
 public:
  bool musicPlaying = false;
  Ref<AudioSource> audioSource;

  void Start() override;
  void PlayMusicTension(bool play_i, float volume_i);

  static void Reflect(TypeBuilder<MusicTension>& t) {
    t.Field("musicPlaying", &MusicTension::musicPlaying)
        .Field("audioSource", &MusicTension::audioSource);
  }
};

}  // namespace noctel
