#pragma once
// The sound controls of the settings panel: binaural sound (HRTF) on or off, and the master,
// effects and music volumes in steps of 10 %. Each change is stored through the stored-settings
// manager and heard at once.
#include <string>

#include "platform/Reflection.h"
#include "platform/ui/Text.h"

namespace noctel {

class SoundSettings : public Component {
  NOCTEL_COMPONENT(SoundSettings)
 public:
  static constexpr int kStep = 10;

  Ref<Text> hrtfValue;    // shows On_id or Off_id
  Ref<Text> masterValue;  // "80 %"
  Ref<Text> effectsValue;
  Ref<Text> musicValue;

  void Start() override;
  void ToggleHrtf();
  void MasterDown() { Change(kMaster, -kStep); }
  void MasterUp() { Change(kMaster, kStep); }
  void EffectsDown() { Change(kEffects, -kStep); }
  void EffectsUp() { Change(kEffects, kStep); }
  void MusicDown() { Change(kMusic, -kStep); }
  void MusicUp() { Change(kMusic, kStep); }
  // Shows the stored values again (also after the language changed).
  void Show();

  static void Reflect(TypeBuilder<SoundSettings>& t) {
    t.Field("hrtfValue", &SoundSettings::hrtfValue)
        .Field("masterValue", &SoundSettings::masterValue)
        .Field("effectsValue", &SoundSettings::effectsValue)
        .Field("musicValue", &SoundSettings::musicValue)
        .Op("ToggleHrtf", &SoundSettings::ToggleHrtf)
        .Op("MasterDown", &SoundSettings::MasterDown)
        .Op("MasterUp", &SoundSettings::MasterUp)
        .Op("EffectsDown", &SoundSettings::EffectsDown)
        .Op("EffectsUp", &SoundSettings::EffectsUp)
        .Op("MusicDown", &SoundSettings::MusicDown)
        .Op("MusicUp", &SoundSettings::MusicUp);
  }

 private:
  enum Volume { kMaster, kEffects, kMusic };
  void Change(Volume which, int delta);
};

}  // namespace noctel
