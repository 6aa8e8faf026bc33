// The sound controls of the shipped settings panel: each press is stored and heard at once, the
// volumes stop at their ends, and the HRTF switch shows its state in the player's language.
#include <gtest/gtest.h>

#include "platform/Application.h"
#include "platform/ScriptActions.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "support/ScreenSize.h"
#include "support/TestWorld.h"
#include "ui/LocalizationSystem.h"
#include "ui/SoundSettings.h"

namespace noctel {
namespace {

using testing_support::ScreenSize;
using testing_support::TestWorld;

// Presses the real buttons of the loaded menu prefab through the script action "tap", then
// compares three places: the stored PlayerPrefs, the labels, and the volumes the recording mixer
// was given. The language is set and the localization reset before the prefab loads, so that its
// labels come up in that language. Each press is followed by a step, so its effect has reached the
// mixer when a test looks. The destructor resets the localization again, as that state is static
// and would outlive the test.
struct Menu : TestWorld {
  explicit Menu(const char* language = "en") {
    Application::SetLanguageCode(language);
    LocalizationSystem::Reset();
    std::string error;
    EXPECT_TRUE(Load(R"({"objects": [{"id": "menu", "prefab": "MenuPanels"}]})", &error)) << error;
    Step();
    Tap("SettingsButton");
    // at(0) throws if the prefab has no such component, so no test goes on with a null pointer.
    settings = FindObjectsOfType<SoundSettings>(true).at(0);
  }
  ~Menu() { LocalizationSystem::Reset(); }
  void Tap(const std::string& name, int times = 1) {
    for (int i = 0; i < times; ++i) {
      auto result = (*ScriptActions::Find("tap"))(world, ScriptAction{0, "tap", {name}, 1});
      ASSERT_EQ(result, std::nullopt) << name;
      Step();
    }
  }
  // The last gain the recording mixer was given for the object's voice.
  float Gain(const std::string& source) {
    // Later records overwrite earlier ones, and End and Stop are passed over so that they cannot
    // replace the last gain. A result of -1 means the source had no other record.
    float gain = -1;
    for (auto& r : world.GetSystem<AudioSystem>()->recorder()->records())
      if (r.source == source && r.op != MixerOp::End && r.op != MixerOp::Stop) gain = r.volume;
    return gain;
  }
  // As a member it is built before the constructor's body runs, so the tall screen is in place
  // when the prefab loads.
  ScreenSize screen{1080, 2160};
  SoundSettings* settings = nullptr;
};

TEST(SoundSettings, VolumesAreStoredHeardAtOnceAndStopAtTheirEnds) {
  Menu m;
  EXPECT_EQ(m.settings->masterValue->text, "100 %");
  auto* effect = m.Create("zombie")->AddComponent<AudioSource>();
  effect->spatial = false;
  effect->clip = {"zombie_growl"};
  effect->loop = true;
  effect->Play();
  auto* music = m.Create("tension")->AddComponent<AudioSource>();
  music->spatial = false;
  music->music = true;
  music->clip = {"tension"};
  music->loop = true;
  music->Play();
  m.Step();
  EXPECT_FLOAT_EQ(m.Gain("zombie"), 1);

  // Five presses take 100 to 50, so each is worth 10. The effect then plays at 0.5 master times
  // 0.5 effects, which is 0.25, and the music at 0.5 times its full 1, which is 0.5.
  m.Tap("SettingsMasterDown", 5);
  m.Tap("SettingsEffectsDown", 5);
  m.Tap("SettingsMusicUp", 3);  // already at the top
  EXPECT_EQ(PlayerPrefs::GetInt(AudioSystem::kMasterVolumeKey), 50);
  EXPECT_EQ(PlayerPrefs::GetInt(AudioSystem::kEffectsVolumeKey), 50);
  EXPECT_EQ(PlayerPrefs::GetInt(AudioSystem::kMusicVolumeKey), 100);
  EXPECT_FLOAT_EQ(m.Gain("zombie"), 0.25f);
  EXPECT_FLOAT_EQ(m.Gain("tension"), 0.5f);
  EXPECT_EQ(m.settings->effectsValue->text, "50 %");

  // Ten presses already reach 0, and the two more must not take the stored value below it.
  m.Tap("SettingsMusicDown", 12);  // past the bottom
  EXPECT_EQ(PlayerPrefs::GetInt(AudioSystem::kMusicVolumeKey), 0);
  EXPECT_FLOAT_EQ(m.Gain("tension"), 0);
  EXPECT_FLOAT_EQ(m.Gain("zombie"), 0.25f) << "the music volume leaves the effects alone";
}

TEST(SoundSettings, TheHrtfSwitchIsStoredAndShownInThePlayersLanguage) {
  Menu m("fr");
  EXPECT_TRUE(m.world.GetSystem<AudioSystem>()->settings().hrtf) << "on by default";
  EXPECT_EQ(m.settings->hrtfValue->text, "Activé");
  m.Tap("SettingsHrtfButton");
  // The fallback passed here is 1, so a 0 can only come from a value the press has stored.
  EXPECT_EQ(PlayerPrefs::GetInt(AudioSystem::kHrtfKey, 1), 0);
  EXPECT_FALSE(m.world.GetSystem<AudioSystem>()->settings().hrtf);
  EXPECT_EQ(m.settings->hrtfValue->text, "Désactivé");
  m.Tap("SettingsHrtfButton");
  EXPECT_EQ(m.settings->hrtfValue->text, "Activé");
}

// The values are written straight to the preferences, past the buttons and their limits, so the
// clamping tested is that of reading. The effects volume is not stored at all and reads as 100.
TEST(SoundSettings, StoredValuesOutsideTheRangeReadAsTheNearestEnd) {
  TestWorld t;
  PlayerPrefs::SetInt(AudioSystem::kMasterVolumeKey, 250);
  PlayerPrefs::SetInt(AudioSystem::kMusicVolumeKey, -4);
  auto s = AudioSystem::StoredSettings();
  EXPECT_EQ(s.master, 100);
  EXPECT_EQ(s.music, 0);
  EXPECT_EQ(s.effects, 100);
}

}  // namespace
}  // namespace noctel
