/*
 * Starts the source on the first play request and then just sets its volume, so Heartbeat can ask
 * every frame without restarting the music; a stop request clears musicPlaying so that the next
 * play starts it again.
 */
#include "senses/MusicTension.h"

namespace noctel {

NOCTEL_REGISTER(MusicTension)

void MusicTension::Start() { audioSource = GetComponent<AudioSource>(); }

void MusicTension::PlayMusicTension(bool play_i, float volume_i) {
  if (!play_i) {
    musicPlaying = false;
    if (audioSource) {
      audioSource->Stop();
      audioSource->SetVolume(0);
    }
    return;
  }
  if (!musicPlaying) {
    musicPlaying = true;
    if (audioSource) audioSource->Play();
  }
  if (audioSource) audioSource->SetVolume(volume_i);
}

}  // namespace noctel
