#pragma once
// The sound of every button press: a pressed button plays `clip` as a one-shot on the sound
// player of the first active ButtonSound (keep one, on an object that survives scene loads, so
// that a press that changes the scene is still heard).
#include "platform/Assets.h"
#include "platform/GameObject.h"
#include "platform/Reflection.h"
#include "platform/audio/AudioClip.h"

namespace noctel {

class ButtonSound : public Component {
  NOCTEL_COMPONENT(ButtonSound)
 public:
  AssetRef<AudioClip> clip;

  // Called by every press of a button.
  static void Pressed();

  static void Reflect(TypeBuilder<ButtonSound>& t) { t.Field("clip", &ButtonSound::clip); }
};

}  // namespace noctel
