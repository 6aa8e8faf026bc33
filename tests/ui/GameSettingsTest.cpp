// The settings panel's own rows: the language chosen over the device's changes every label at
// once (and its font), the switches are stored and shown, and a reset asks first and keeps the
// settings.
#include <gtest/gtest.h>

#include "core/PlayerPrefSave.h"
#include "meta/AchievementList.h"
#include "platform/Application.h"
#include "platform/ScriptActions.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/Screen.h"
#include "support/ScreenSize.h"
#include "support/TestWorld.h"
#include "ui/GameSettings.h"
#include "ui/LocalizationSystem.h"
#include "ui/SoundSettings.h"
#include "ui/TextLocaliserUI.h"

namespace noctel {
namespace {

using testing_support::ScreenSize;
using testing_support::TestWorld;
using L = LocalizationSystem::Language;

// The menu prefab with its settings panel already open, on a device whose language the test
// chooses.
struct Settings : TestWorld {
  explicit Settings(const char* device = "fr") {
    // The device code is set and the localisation reset before the prefab loads, so that the
    // labels start in this device's language and not in one left by an earlier test.
    Application::SetLanguageCode(device);
    LocalizationSystem::Reset();
    std::string error;
    EXPECT_TRUE(Load(R"({"objects": [{"id": "menu", "prefab": "MenuPanels"}]})", &error)) << error;
    Step();
    // The panel is opened by its own button, as a player would. The search below includes inactive
    // objects, and at(0) throws if the prefab holds no GameSettings.
    Tap("SettingsButton");
    game = FindObjectsOfType<GameSettings>(true).at(0);
  }
  // The language and the full-screen state are static and outlive this world, so they are put back
  // for the next test.
  ~Settings() {
    LocalizationSystem::Reset();
    Screen::SetFullScreen(false);
  }
  void Tap(const std::string& name) {
    auto result = (*ScriptActions::Find("tap"))(world, ScriptAction{0, "tap", {name}, 1});
    // An empty result means that the tap worked. ASSERT leaves only this function when it fails:
    // the step is skipped, but the test goes on.
    ASSERT_EQ(result, std::nullopt) << name;
    Step();
  }
  // The text of a key in a language, English when it has none there.
  static std::string In(L language, const std::string& key) {
    // The lookup reads the static language, so the current one is kept here and restored before
    // returning; otherwise asking for an expected text would change the very setting under test.
    const L chosen = LocalizationSystem::language;
    LocalizationSystem::language = language;
    auto text = LocalizationSystem::GetLocalisedValue(key);
    // A missing text and an empty one are treated alike: both fall back to English. If English has
    // none either, the result is an empty string.
    if (!text || text->empty()) {
      LocalizationSystem::language = L::English;
      text = LocalizationSystem::GetLocalisedValue(key);
    }
    LocalizationSystem::language = chosen;
    return text.value_or("");
  }
  ScreenSize screen{1080, 1920};
  GameSettings* game = nullptr;
};

TEST(GameSettings, TheLanguageStepsRoundAndEveryLabelShownOrHiddenChangesAtOnce) {
  Settings s;  // a French device
  struct Step {
    const char* stored;
    L language;
    const char* shown;
  };
  // One full round of six taps, starting from the device's own choice. French appears twice:
  // stored as "fr" it shows its own name, while an empty stored value means the device's language,
  // here French too, and shows "Appareil".
  const Step steps[] = {{"en", L::English, "English"}, {"fr", L::French, "Français"},
                        {"es", L::Spanish, "Español"}, {"ru", L::Russian, "Русский"},
                        {"ko", L::Korean, "한국어"},   {"", L::French, "Appareil"}};
  EXPECT_EQ(s.game->languageValue->text, "Appareil") << "the device's, named in its language";
  for (const Step& step : steps) {
    s.Tap("SettingsLanguageButton");
    EXPECT_EQ(PlayerPrefs::GetString("language"), step.stored);
    EXPECT_EQ(s.game->languageValue->text, step.shown);
    int labels = 0;
    for (TextLocaliserUI* t : FindObjectsOfType<TextLocaliserUI>(true)) {
      // A localiser without a key or without a label has no text to compare, so it is left out of
      // the count as well.
      if (t->key.empty() || !t->textLabel) continue;
      ++labels;
      EXPECT_EQ(t->textLabel->text, Settings::In(step.language, t->key))
          << t->gameObject().name << " " << t->key << " in " << step.shown;
      // The fonts must match exactly when the language is Korean and the label names a Korean
      // font. For a label that names none, the check asks that its own font name is not empty.
      const bool korean = step.language == L::Korean && !t->koreanFont.name.empty();
      EXPECT_EQ(t->textLabel->font.name == t->koreanFont.name, korean)
          << t->key << ": the Korean font comes and goes with Korean";
    }
    // Also keeps the loop from passing by finding few labels or none.
    EXPECT_GT(labels, 20) << "the hidden panels' labels count too";
    // The texts the settings write themselves follow.
    EXPECT_EQ(FindObjectsOfType<SoundSettings>(true).at(0)->hrtfValue->text,
              Settings::In(step.language, "On_id"));
  }
}

TEST(GameSettings, SwitchesAreStoredAndShownInThePlayersLanguage) {
  struct Case {
    const char* button;
    const char* key;
  };
  const Case cases[] = {{"SettingsFullscreenButton", "fullscreen"},
                        {"SettingsSpeakTextsButton", "speakTexts"},
                        {"SettingsAudioOnlyButton", "audioOnly"}};
  for (const Case& c : cases) {
    Settings s("es");
    auto value = [&] {
      // The key is compared as a std::string, because two const char pointers would be compared by
      // address and not by their characters.
      return c.key == std::string("fullscreen")   ? s.game->fullscreenValue->text
             : c.key == std::string("speakTexts") ? s.game->speakTextsValue->text
                                                  : s.game->audioOnlyValue->text;
    };
    // Each switch gets a new fixture and must show Off before its first tap, so the On below comes
    // from that tap.
    EXPECT_EQ(value(), Settings::In(L::Spanish, "Off_id")) << c.key;
    s.Tap(c.button);
    EXPECT_EQ(PlayerPrefs::GetInt(c.key), 1) << c.key;
    EXPECT_EQ(value(), Settings::In(L::Spanish, "On_id")) << c.key;
    if (c.key == std::string("fullscreen")) {
      EXPECT_TRUE(Screen::fullScreen());
    }
    s.Tap(c.button);
    EXPECT_EQ(PlayerPrefs::GetInt(c.key), 0) << c.key;
    EXPECT_EQ(PlayerPrefs::KindOf(c.key), PlayerPrefs::Kind::Int) << "stored as an int";
    // Holds for all three switches: the full-screen one has been turned back off, and the other
    // two must not touch the window.
    EXPECT_FALSE(Screen::fullScreen());
  }
}

TEST(GameSettings, FullscreenSwitchedByTheWindowsKeysShowsWhileThePanelIsOpen) {
  Settings s("en");
  // What F11 does: the window switches, the runner stores it.
  Screen::SetFullScreen(true);
  PlayerPrefs::SetInt("fullscreen", 1);
  // No button is tapped here; a single step has to be enough for the open panel to show the new
  // state.
  s.Step();
  EXPECT_EQ(s.game->fullscreenValue->text, "On");
}

TEST(GameSettings, AResetAsksFirstThenErasesTheProgressAndKeepsTheSettings) {
  Settings s;
  const char* progress[] = {"level", "soulsQty", "balise", "deathCount", "newPlayer"};
  for (const char* key : progress) PlayerPrefs::SetInt(key, 7);
  // Replaces the 7 the loop has just stored under "level", so that the check after going back can
  // look for a text of its own.
  PlayerPrefs::SetString("level", "Lvl2");
  const std::pair<const char*, int> kept[] = {
      {"masterVolume", 40}, {"hrtf", 0}, {"fullscreen", 1}, {"speakTexts", 1}, {"audioOnly", 1}};
  for (auto& [key, v] : kept) PlayerPrefs::SetInt(key, v);
  PlayerPrefs::SetString("playerId", "ka-lo");
  PlayerPrefs::SetString("language", "ru");
  // The achievement and its score are stored before the Managers prefab loads, because the list
  // reads them when it starts.
  PlayerPrefs::SetInt("NeverTired", 1);
  PlayerPrefs::SetInt("NeverTiredscore", 40);
  std::string error;
  ASSERT_TRUE(s.Load(R"({"objects": [{"id": "managers", "prefab": "Managers"}]})", &error))
      << error;
  s.Step();
  ASSERT_TRUE(AchievementList::achievementList);
  // Confirms that the stored win was read, so that finding it locked after the reset means
  // something.
  ASSERT_TRUE(AchievementList::achievementList->Find(QuestName::NeverTired)->unlocked);

  s.Tap("SettingsResetButton");
  // This asks for the question to be active along with all its parents, so actually open on the
  // screen; the check after going back looks only at its own flag.
  EXPECT_TRUE(s.game->resetConfirm->activeInHierarchy()) << "the question comes first";
  s.Tap("ResetProgressBack");
  EXPECT_FALSE(s.game->resetConfirm->activeSelf());
  EXPECT_EQ(PlayerPrefs::GetString("level"), "Lvl2") << "going back erases nothing";

  // The first question was closed by going back, so the button must be able to open it a second
  // time.
  s.Tap("SettingsResetButton");
  s.Tap("ResetProgressYes");
  // The keys have to be gone altogether, not merely set to zero.
  for (const char* key : progress) EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
  for (auto& [key, v] : kept) EXPECT_EQ(PlayerPrefs::GetInt(key), v) << key;
  EXPECT_EQ(PlayerPrefs::GetString("playerId"), "ka-lo");
  EXPECT_EQ(PlayerPrefs::GetString("language"), "ru");
  EXPECT_TRUE(s.Logged("Progress reset"));
  EXPECT_EQ(s.world.activeScene().name, "Loader") << "the game starts again as on a first run";
  // The catalogue that survives scene loads forgets what it read at the start, so that an
  // erased achievement can be won again without a restart.
  AchievementId* tired = AchievementList::achievementList->Find(QuestName::NeverTired);
  ASSERT_TRUE(tired);
  EXPECT_FALSE(tired->unlocked);
  // The score was 40 before the reset; both it and the unlocked flag must go back, not just one of
  // them.
  EXPECT_EQ(tired->currentScore, 0);
}

}  // namespace
}  // namespace noctel
