/*
 * Steps and toggles the stored settings, redraws their labels and wipes the progress on request.
 * The labels follow the stored preferences: each change is saved first, then Show reads the values
 * back and writes them out. Update also redraws when the screen's fullscreen state differs from
 * the one last recorded. A reset goes through the stored keys, deletes those outside a fixed list
 * and then loads the starting scene.
 */
#include "ui/GameSettings.h"

#include <algorithm>
#include <iterator>

#include "core/PlayerPrefSave.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/Screen.h"
#include "ui/LocalizationSystem.h"
#include "ui/ProgressKeeper.h"
#include "ui/SoundSettings.h"
#include "ui/TextLocaliserUI.h"

namespace noctel {

NOCTEL_REGISTER(GameSettings)

namespace {

constexpr int kLanguageCount = static_cast<int>(std::size(GameSettings::kLanguages));

int LanguageIndex() {
  const std::string code = PlayerPrefs::GetString(TextLocaliserUI::kLanguageKey);
  for (int i = 0; i < kLanguageCount; ++i)
    if (code == GameSettings::kLanguages[i]) return i;
  return 0;  // a code of no listed language counts as the device's
}

// Each language under its own name, so that a player lost in a foreign one finds theirs.
std::string LanguageName(int index) {
  // The order must match kLanguages, since both are read with the same index. Entry 0 is null and
  // never read: index 0 takes the localised word below.
  static const char* names[] = {nullptr, "English", "Français", "Español", "Русский", "한국어"};
  if (index > 0) return names[index];
  return TextLocaliserUI::Localised("LanguageDevice_id", "Device");
}

std::string OnOff(bool on) {
  return TextLocaliserUI::Localised(on ? "On_id" : "Off_id", on ? "On" : "Off");
}

// What a reset keeps: the player's settings and identity.
bool KeptByReset(const std::string& key) {
  // A key missing from this list is deleted by a reset, so a new setting has to be added here to
  // survive one.
  static const char* kept[] = {TextLocaliserUI::kLanguageKey,
                               Screen::kFullScreenKey,
                               GameSettings::kSpeakTextsKey,
                               GameSettings::kAudioOnlyKey,
                               AudioSystem::kHrtfKey,
                               AudioSystem::kMasterVolumeKey,
                               AudioSystem::kEffectsVolumeKey,
                               AudioSystem::kMusicVolumeKey,
                               "playerId",
                               "authMethod"};
  return std::any_of(std::begin(kept), std::end(kept), [&](const char* k) { return key == k; });
}

}  // namespace

void GameSettings::Start() {
  if (resetConfirm) resetConfirm->SetActive(false);
  Show();
}

void GameSettings::Update() {
  if (Screen::fullScreen() != shownFullScreen_) Show();
}

void GameSettings::StepLanguage(int step) {
  // Adding the count keeps the sum from going negative: from index 0 a step of -1 gives (0 - 1 +
  // 6) % 6 = 5, the last language.
  const int next = (LanguageIndex() + step + kLanguageCount) % kLanguageCount;
  PlayerPrefSave::SaveStringPref(TextLocaliserUI::kLanguageKey, kLanguages[next]);
  TextLocaliserUI::RetranslateAll();
  // Texts the settings write themselves follow too.
  for (SoundSettings* s : FindObjectsOfType<SoundSettings>()) s->Show();
  Show();
}

void GameSettings::ToggleFullscreen() {
  // The new state is the opposite of the stored flag, not of the window's current state.
  const bool on = PlayerPrefs::GetInt(Screen::kFullScreenKey) == 0;
  PlayerPrefSave::SaveIntPref(Screen::kFullScreenKey, on ? 1 : 0);
  Screen::SetFullScreen(on);
  Show();
}

void GameSettings::Toggle(const char* key) {
  // Any non-zero value counts as on and becomes 0.
  PlayerPrefSave::SaveIntPref(key, PlayerPrefs::GetInt(key) != 0 ? 0 : 1);
  Show();
}

void GameSettings::AskResetProgress() {
  if (resetConfirm) resetConfirm->SetActive(true);
}

void GameSettings::CancelResetProgress() {
  if (resetConfirm) resetConfirm->SetActive(false);
}

void GameSettings::ResetProgress() {
  for (const auto& entry : PlayerPrefs::All())
    if (!KeptByReset(entry.key)) PlayerPrefs::DeleteKey(entry.key);
  // The catalogue survives scene loads with what it read at the first start: forget it too.
  for (ProgressKeeper* keeper : FindObjectsOfType<ProgressKeeper>(true)) keeper->ForgetProgress();
  Debug::Log("Progress reset");
  if (resetConfirm) resetConfirm->SetActive(false);
  World* w = gameObject().world();
  // An empty sceneAfterReset skips the load, so the current scene goes on after the wipe.
  if (w && !sceneAfterReset.empty()) {
    w->timeScale = 1;  // a reset from the pause panel leaves no paused time behind
    w->LoadScene(sceneAfterReset);
  }
}

void GameSettings::Show() {
  // Recorded at every redraw, so that Update asks for no other until the state changes again.
  shownFullScreen_ = Screen::fullScreen();
  if (languageValue) languageValue->text = LanguageName(LanguageIndex());
  if (fullscreenValue)
    fullscreenValue->text = OnOff(PlayerPrefs::GetInt(Screen::kFullScreenKey) != 0);
  if (speakTextsValue) speakTextsValue->text = OnOff(PlayerPrefs::GetInt(kSpeakTextsKey) != 0);
  if (audioOnlyValue) audioOnlyValue->text = OnOff(PlayerPrefs::GetInt(kAudioOnlyKey) != 0);
}

}  // namespace noctel
