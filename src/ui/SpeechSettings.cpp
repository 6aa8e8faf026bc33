/*
 * Flips a stored speech setting, has the RenderSystem apply its settings, refreshes the texts and
 * announces the result. Saving comes first because each later step depends on the stored values.
 */
#include "ui/SpeechSettings.h"

#include "core/PlayerPrefSave.h"
#include "platform/PlayerPrefs.h"
#include "platform/render/RenderSystem.h"
#include "ui/Speech.h"
#include "ui/TextLocaliserUI.h"

namespace noctel {

NOCTEL_REGISTER(SpeechSettings)

void SpeechSettings::Start() { Show(); }

void SpeechSettings::ToggleSpeakTexts() { Toggle(Speech::kSpeakTextsKey, "SpeakTexts_id"); }

void SpeechSettings::ToggleAudioOnly() { Toggle(Speech::kAudioOnlyKey, "AudioOnly_id"); }

void SpeechSettings::Toggle(const char* key, const char* name) {
  // A stored 0 becomes 1, and any other value becomes 0.
  const bool on = PlayerPrefs::GetInt(key) == 0;
  PlayerPrefSave::SaveIntPref(key, on ? 1 : 0);
  if (World* w = gameObject().world())
    if (auto* render = w->GetSystem<RenderSystem>()) render->ApplySettings();
  Show();
  // The setting's name and its new state, heard whenever speaking is on after the change.
  Speech::Speak(name);
  // Neither call interrupts, so the state follows the name. Turning "Speak texts" off is still
  // announced when audio-only mode is on.
  Speech::Speak(on ? "On_id" : "Off_id");
}

void SpeechSettings::Show() {
  auto show = [](Ref<Text>& t, const char* key) {
    if (!t) return;
    const bool on = PlayerPrefs::GetInt(key) != 0;
    t->text = TextLocaliserUI::Localised(on ? "On_id" : "Off_id", on ? "On" : "Off");
  };
  show(speakTextsValue, Speech::kSpeakTextsKey);
  show(audioOnlyValue, Speech::kAudioOnlyKey);
}

}  // namespace noctel
