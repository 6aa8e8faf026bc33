/*
 * Keeps the sound controls and the stored settings in step. A press saves the new value first,
 * then has the AudioSystem apply its settings, and Show reads the store back into the texts. No
 * value is cached here, so that order matters.
 */
#include "ui/SoundSettings.h"

#include <algorithm>

#include "core/PlayerPrefSave.h"
#include "platform/audio/AudioSystem.h"
#include "ui/LocalizationSystem.h"
#include "ui/TextLocaliserUI.h"

namespace noctel {

NOCTEL_REGISTER(SoundSettings)

namespace {
AudioSystem* Sound(Component& c) {
  World* w = c.gameObject().world();
  return w ? w->GetSystem<AudioSystem>() : nullptr;
}
void Heard(Component& c) {
  if (AudioSystem* s = Sound(c)) s->ApplySettings();
}
}  // namespace

void SoundSettings::Start() { Show(); }

void SoundSettings::ToggleHrtf() {
  PlayerPrefSave::SaveIntPref(AudioSystem::kHrtfKey, AudioSystem::StoredSettings().hrtf ? 0 : 1);
  Heard(*this);
  Show();
}

void SoundSettings::Change(Volume which, int delta) {
  auto s = AudioSystem::StoredSettings();
  const char* key = which == kMaster    ? AudioSystem::kMasterVolumeKey
                    : which == kEffects ? AudioSystem::kEffectsVolumeKey
                                        : AudioSystem::kMusicVolumeKey;
  int now = which == kMaster ? s.master : which == kEffects ? s.effects : s.music;
  // Clamping keeps a stored volume within 0 to 100: 95 + 10 stores 100, and 5 - 10 stores 0.
  PlayerPrefSave::SaveIntPref(key, std::clamp(now + delta, 0, 100));
  Heard(*this);
  Show();
}

void SoundSettings::Show() {
  auto s = AudioSystem::StoredSettings();
  auto percent = [](Ref<Text>& t, int v) {
    if (t) t->text = std::to_string(v) + " %";
  };
  percent(masterValue, s.master);
  percent(effectsValue, s.effects);
  percent(musicValue, s.music);
  if (hrtfValue) {
    // The language is settled before the lookup; a missing or empty translation falls back to the
    // English word.
    TextLocaliserUI::ChooseLanguage(false);
    auto text = LocalizationSystem::GetLocalisedValue(s.hrtf ? "On_id" : "Off_id");
    hrtfValue->text = text && !text->empty() ? *text : (s.hrtf ? "On" : "Off");
  }
}

}  // namespace noctel
