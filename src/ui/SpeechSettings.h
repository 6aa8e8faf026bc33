#pragma once
// The speech controls of the settings panel: "Speak texts" and "Audio only", each On or Off.
// Each change is stored through the stored-settings manager and takes effect at once; turning
// either on says so aloud.
#include "platform/Reflection.h"
#include "platform/ui/Text.h"

namespace noctel {

class SpeechSettings : public Component {
  NOCTEL_COMPONENT(SpeechSettings)
 public:
  Ref<Text> speakTextsValue;  // shows On_id or Off_id
  Ref<Text> audioOnlyValue;

  void Start() override;
  void ToggleSpeakTexts();
  void ToggleAudioOnly();

  static void Reflect(TypeBuilder<SpeechSettings>& t) {
    t.Field("speakTextsValue", &SpeechSettings::speakTextsValue)
        .Field("audioOnlyValue", &SpeechSettings::audioOnlyValue)
        .Op("ToggleSpeakTexts", &SpeechSettings::ToggleSpeakTexts)
        .Op("ToggleAudioOnly", &SpeechSettings::ToggleAudioOnly);
  }

 private:
  void Toggle(const char* key, const char* name);
  void Show();
};

}  // namespace noctel
