/*
 * Plays the clip of the first ButtonSound that is enabled and not being destroyed.
 */
#include "platform/ui/ButtonSound.h"

#include "platform/audio/AudioSource.h"

namespace noctel {

NOCTEL_REGISTER(ButtonSound)

void ButtonSound::Pressed() {
  for (ButtonSound* s : FindObjectsOfType<ButtonSound>()) {
    if (!s->isActiveAndEnabled() || s->gameObject().destroying()) continue;
    if (AudioSource* source = s->GetComponent<AudioSource>()) source->PlayOneShot(s->clip);
    // Stops here even without an AudioSource, so one press plays at most one clip.
    return;
  }
}

}  // namespace noctel
