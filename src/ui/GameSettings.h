#pragma once
// The settings panel's other rows: the language (the device's, or one of the five chosen over
// it), fullscreen, speaking the texts, audio only, and resetting the progress after a
// confirmation. Each change is stored through the stored-settings manager and shown at once: a
// new language retranslates every label on the screen.
#include <string>

#include "platform/Reflection.h"
#include "platform/ui/Text.h"

namespace noctel {

class GameSettings : public Component {
  NOCTEL_COMPONENT(GameSettings)
 public:
  // The stored ints of the spoken texts and of audio only (0 or 1), read by those features.
  static constexpr const char* kSpeakTextsKey = "speakTexts";
  static constexpr const char* kAudioOnlyKey = "audioOnly";
  // The language choices in the order the buttons step through them; "" is the device's.
  static constexpr const char* kLanguages[] = {"", "en", "fr", "es", "ru", "ko"};

  Ref<Text> languageValue;    // "Device", "English", "Français", ...
  Ref<Text> fullscreenValue;  // On_id or Off_id
  Ref<Text> speakTextsValue;
  Ref<Text> audioOnlyValue;
  Ref<GameObject> resetConfirm;            // the question shown before the progress goes
  std::string sceneAfterReset = "Loader";  // where a reset game starts again

  void Start() override;
  // Follows a fullscreen switched by the window's keys while the panel shows.
  void Update() override;
  void NextLanguage() { StepLanguage(1); }
  void PreviousLanguage() { StepLanguage(-1); }
  void ToggleFullscreen();
  void ToggleSpeakTexts() { Toggle(kSpeakTextsKey); }
  void ToggleAudioOnly() { Toggle(kAudioOnlyKey); }
  void AskResetProgress();
  void CancelResetProgress();
  // Forgets the level, souls, beacons, gifts, counts and achievements; keeps the settings and
  // the player's identity. Then starts at the title screen as on a first run.
  void ResetProgress();

  static void Reflect(TypeBuilder<GameSettings>& t) {
    t.Field("languageValue", &GameSettings::languageValue)
        .Field("fullscreenValue", &GameSettings::fullscreenValue)
        .Field("speakTextsValue", &GameSettings::speakTextsValue)
        .Field("audioOnlyValue", &GameSettings::audioOnlyValue)
        .Field("resetConfirm", &GameSettings::resetConfirm)
        .Field("sceneAfterReset", &GameSettings::sceneAfterReset)
        .Op("NextLanguage", &GameSettings::NextLanguage)
        .Op("PreviousLanguage", &GameSettings::PreviousLanguage)
        .Op("ToggleFullscreen", &GameSettings::ToggleFullscreen)
        .Op("ToggleSpeakTexts", &GameSettings::ToggleSpeakTexts)
        .Op("ToggleAudioOnly", &GameSettings::ToggleAudioOnly)
        .Op("AskResetProgress", &GameSettings::AskResetProgress)
        .Op("CancelResetProgress", &GameSettings::CancelResetProgress)
        .Op("ResetProgress", &GameSettings::ResetProgress);
  }

 private:
  void StepLanguage(int step);
  void Toggle(const char* key);
  void Show();
  bool shownFullScreen_ = false;
};

}  // namespace noctel
