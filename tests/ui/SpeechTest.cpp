// Spoken texts: every text of the table has a clip in the five languages, texts built at run
// time are said as their parts, and the shipped scenes say their status lines, parchments and
// buttons through the one voice, heard in the recording mixer's log.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "core/KeyPref.h"
#include "level/Parchment.h"
#include "level/Tutorial.h"
#include "platform/Assets.h"
#include "platform/Input.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/UISystem.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"
#include "ui/LocalizationSystem.h"
#include "ui/PauseMenu.h"
#include "ui/Speech.h"
#include "ui/SpeechSettings.h"
#include "ui/SystemInfoTxt.h"
#include "ui/TextLocaliserUI.h"

namespace noctel {
namespace {

using testing_support::TempFolder;
using testing_support::TestWorld;
using L = LocalizationSystem::Language;
using Names = std::vector<std::string>;

constexpr L kLanguages[] = {L::English, L::French, L::Spanish, L::Russian, L::Korean};

std::string Bytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::filesystem::path ClipFile(L language, const std::string& name) {
  return Assets::Find(std::string("speech/") + Speech::LanguageCode(language), {".wav"}, name);
}

TEST(SpeechNumbers, ACountIsSaidWithTheClipsThatExist) {
  struct Case {
    long long n;
    L language;
    Names parts;
  } cases[] = {
      {0, L::English, {"num_0"}},
      {7, L::English, {"num_7"}},
      {20, L::Spanish, {"num_20"}},
      {21, L::English, {"num_20", "num_1"}},
      {40, L::Russian, {"num_40"}},
      {100, L::English, {"num_100"}},
      {1000, L::Korean, {"num_1000"}},
      {1205, L::English, {"num_1000", "num_200", "num_5"}},
      {1234, L::English, {"num_1000", "num_200", "num_30", "num_4"}},
      {75, L::English, {"num_70", "num_5"}},
      {75, L::French, {"num_60", "num_15"}},  // soixante-quinze
      {90, L::French, {"num_80", "num_10"}},  // quatre-vingt-dix
      {99, L::French, {"num_80", "num_19"}},
      {80, L::French, {"num_80"}},
      {-3, L::English, {"num_3"}},
      {10203, L::English, {"num_1", "num_0", "num_2", "num_0", "num_3"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Speech::NumberParts(c.n, c.language), c.parts)
        << c.n << " in " << Speech::LanguageCode(c.language);
}

struct Table : ::testing::Test {
  void SetUp() override { LocalizationSystem::Reset(); }
  void TearDown() override { LocalizationSystem::Reset(); }
};

TEST_F(Table, AShownTextIsSaidAsItsKeyOrAsItsParts) {
  struct Case {
    std::string shown;
    L language;
    Names parts;
  } cases[] = {
      {"Checkpoint reached", L::English, {"Checkpoint_id"}},
      {"  Checkpoint reached  ", L::English, {"Checkpoint_id"}},
      {"Point de contrôle atteint", L::French, {"Checkpoint_id"}},
      {"+1 beacon", L::English, {"num_1", "UpdateBeacon_id"}},
      {"+1 balise", L::French, {"num_1", "UpdateBeacon_id"}},
      {"1/2", L::English, {"num_1", "num_2"}},
      {"Bring the survivors: 1/2", L::English, {"KeyNeed_id", "num_1", "num_2"}},
      {"Souls: 1500", L::English, {"Souls_id", "num_1000", "num_500"}},
      {"Checkpoint reached", L::French, {}},  // a text of another language is no text here
      {"nothing of the table", L::English, {}},
      {"", L::English, {}},
      {" / ", L::English, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Speech::Parts(c.shown, c.language), c.parts)
        << "\"" << c.shown << "\" in " << Speech::LanguageCode(c.language);
}

// Rows appended to the table get their clips by a rerun of tools/make_speech.py; this is what
// tells that one was forgotten.
TEST_F(Table, EveryKeyAndEveryNumberHasAPlayableClipInEachLanguage) {
  LocalizationSystem::Init();
  ASSERT_FALSE(LocalizationSystem::localisedEN.empty());
  Names names;
  for (const auto& [key, text] : LocalizationSystem::localisedEN) names.push_back(key);
  for (long long n = 0; n < 10000; ++n)
    for (const std::string& part : Speech::NumberParts(n, L::French))
      names.push_back(part);  // French needs every clip the others do, and 11 to 19 after 60, 80
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  for (L language : kLanguages)
    for (const std::string& name : names) {
      auto path = ClipFile(language, name);
      ASSERT_FALSE(path.empty()) << "no clip " << Speech::LanguageCode(language) << "/" << name
                                 << ".wav: run tools/make_speech.py";
      std::string error;
      auto clip = AudioClip::Read(path, error);
      ASSERT_TRUE(clip) << path << ": " << error;
      EXPECT_EQ(clip->channels(), 1) << path;
      EXPECT_GT(clip->length(), 0.15f) << path << " says nothing";
    }
}

// The clips are what the script makes, byte for byte: a few clips made again and compared.
TEST(SpeechClips, AreRemadeIdenticallyByTheScript) {
  if (std::system("command -v espeak-ng >/dev/null && command -v sox >/dev/null") != 0)
    GTEST_SKIP() << "espeak-ng or sox missing (tools/install-deps.sh)";
  TempFolder dir;
  const Names names = {"Checkpoint_id", "Parchment1_id", "Menu_id", "num_70"};
  std::string command = "python3 " + std::string(NOCTEL_ASSETS_DIR) + "/../tools/make_speech.py " +
                        dir.path().string();
  for (const std::string& n : names) command += " " + n;
  ASSERT_EQ(std::system((command + " >/dev/null").c_str()), 0) << command;
  for (L language : kLanguages)
    for (const std::string& n : names) {
      const char* code = Speech::LanguageCode(language);
      auto made = dir.path() / code / (n + ".wav");
      EXPECT_EQ(Bytes(made), Bytes(ClipFile(language, n))) << code << "/" << n;
    }
}

// The shipped scenes, with speaking on, heard through the recording mixer.
struct Spoken : ::testing::Test {
  void SetUp() override {
    Application::SetLanguageCode("en");
    LocalizationSystem::Reset();
    PlayerPrefs::SetInt(KeyName(KeyPref::newPlayer), 1);
  }
  void TearDown() override { LocalizationSystem::Reset(); }
  HeadlessMixer& Mixer() { return *t.world.GetSystem<AudioSystem>()->recorder(); }
  // The clips the voice has started, in order, and the whole log for messages.
  Names Said() {
    Names out;
    for (const MixerRecord& r : Mixer().RecordsOf(MixerOp::OneShot))
      if (r.source == Speech::kVoiceName) out.push_back(std::string(r.clip));
    return out;
  }
  // What the voice said after the first `from` clips.
  Names SaidSince(size_t from) {
    Names all = Said();
    return Names(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end());
  }
  // Lets the level's start be said to its end (a level that needs people says so first).
  size_t SayTheStart() {
    for (int i = 0; i < 600 && Speech::Busy(); ++i) t.Step();
    return Said().size();
  }
  Names SaidBy(std::string_view source) {
    Names out;
    for (const MixerRecord& r : Mixer().RecordsOf(MixerOp::OneShot))
      if (r.source == source) out.push_back(std::string(r.clip));
    return out;
  }
  std::string Log() {
    std::string out;
    for (const MixerRecord& r : Mixer().records())
      if (r.op == MixerOp::OneShot) out += ToString(r) + "\n";
    return out;
  }
  // The log's first pair of voices among `sources` that sounded at once, or empty.
  std::string Overlap(const std::vector<std::string_view>& sources) {
    struct Span {
      uint64_t from, to;
      std::string what;
    };
    std::map<int, Span> spans;
    for (const MixerRecord& r : Mixer().records()) {
      if (std::find(sources.begin(), sources.end(), r.source) == sources.end()) continue;
      if (r.op == MixerOp::OneShot)
        spans[r.voice] = {r.frame, UINT64_MAX, ToString(r)};
      else if ((r.op == MixerOp::End || r.op == MixerOp::Stop) && spans.count(r.voice))
        spans[r.voice].to = r.frame;
    }
    for (auto a = spans.begin(); a != spans.end(); ++a)
      for (auto b = std::next(a); b != spans.end(); ++b)
        if (a->second.from < b->second.to && b->second.from < a->second.to)
          return a->second.what + " | " + b->second.what;
    return {};
  }
  void LoadLevel(const char* scene) {
    t.world.LoadScene(scene);
    t.Step();
  }
  TestWorld t;
};

TEST_F(Spoken, NothingIsSaidWhileSpeakingIsOff) {
  LoadLevel("Lvl1");
  FindObjectOfType<SystemInfoTxt>()->UpdateText("Checkpoint reached");
  FindObjectOfType<Parchment>(true)->RevealWrittings("Parchment1_id");
  t.StepSeconds(2);
  EXPECT_EQ(Said(), Names{}) << Log();
}

TEST_F(Spoken, AStatusLineOfTheLevelIsSaid) {
  PlayerPrefs::SetInt(Speech::kSpeakTextsKey, 1);
  LoadLevel("Lvl1");
  const size_t start = SayTheStart();
  FindObjectOfType<SystemInfoTxt>()->UpdateText(TextLocaliserUI::Localised("Checkpoint_id", ""));
  t.Step();
  EXPECT_EQ(SaidSince(start), Names{"Checkpoint_id"}) << Log();
}

TEST_F(Spoken, AParchmentIsSaidAsItsWritingTypesOut) {
  PlayerPrefs::SetInt(Speech::kSpeakTextsKey, 1);
  LoadLevel("Lvl1");
  const size_t start = SayTheStart();
  Parchment* parchment = FindObjectOfType<Parchment>(true);
  ASSERT_TRUE(parchment);
  parchment->RevealWrittings("Parchment1_id");
  t.StepSeconds(1);
  // The panel opens with its one button; the writing waits for the braille to fade.
  EXPECT_EQ(SaidSince(start), Names{"Close_id"}) << Log();
  t.StepSeconds(0.5);
  EXPECT_EQ(SaidSince(start), (Names{"Close_id", "Parchment1_id"})) << Log();
}

TEST_F(Spoken, APressedButtonSaysItsLabelEvenAsTheSceneChanges) {
  PlayerPrefs::SetInt(Speech::kSpeakTextsKey, 1);
  LoadLevel("Loader");
  Mixer().Clear();
  ASSERT_TRUE(GameObject::Find("MenuButton")->GetComponent<Button>()->Press());
  t.StepSeconds(0.5);
  EXPECT_EQ(t.world.activeScene().name, "Menu");
  EXPECT_EQ(Said(), Names{"Menu_id"}) << Log();
}

TEST_F(Spoken, TheLoaderSaysItsChoicesOneAfterTheOther) {
  PlayerPrefs::SetInt(Speech::kSpeakTextsKey, 1);
  PlayerPrefs::SetString(KeyName(KeyPref::level), "Lvl1");
  LoadLevel("Loader");
  t.StepSeconds(12);
  // The welcome-back pop-up came first; the choices wait their turn, none cut.
  EXPECT_EQ(Said(), (Names{"AchievementUnlocked_id", "WelcomeBackName_id", "Continue_id",
                           "NewGame_id", "Menu_id", "Quit_id"}))
      << Log();
  EXPECT_EQ(Mixer().RecordsOf(MixerOp::Stop).size(), 0u) << Log();
}

TEST_F(Spoken, ANewFocusCutsWhatWasStillToBeSaid) {
  PlayerPrefs::SetInt(Speech::kSpeakTextsKey, 1);
  PlayerPrefs::SetString(KeyName(KeyPref::level), "Lvl1");
  LoadLevel("Loader");
  ASSERT_GE(Said().size(), 1u);
  const int cut = Mixer().RecordsOf(MixerOp::OneShot).back().voice;
  Speech::Speak("Back_id", true);
  t.StepSeconds(3);
  EXPECT_EQ(Said(), (Names{"AchievementUnlocked_id", "Back_id"})) << Log();
  auto stops = Mixer().RecordsOf(MixerOp::Stop);
  EXPECT_TRUE(std::any_of(stops.begin(), stops.end(), [&](auto& r) { return r.voice == cut; }))
      << Log();
}

TEST_F(Spoken, TheKeysMovingTheFocusSayTheButtonTheyReach) {
  PlayerPrefs::SetInt(Speech::kSpeakTextsKey, 1);
  PlayerPrefs::SetString(KeyName(KeyPref::level), "Lvl1");
  LoadLevel("Loader");
  t.StepSeconds(12);  // the choices, said once
  Mixer().Clear();
  for (KeyCode key : {KeyCode::Tab, KeyCode::Tab}) {
    Input::KeyDown(key);
    t.Step();
    Input::KeyUp(key);
    t.Step();
  }
  Button* focused = t.world.GetSystem<UISystem>()->focused();
  ASSERT_TRUE(focused);
  const Names said = Said();
  ASSERT_FALSE(said.empty()) << Log();
  const Names choices = {"NewGame_id", "Menu_id", "Quit_id"};  // past Continue, the first
  EXPECT_NE(std::find(choices.begin(), choices.end(), said.back()), choices.end()) << Log();
  t.StepSeconds(2);
  EXPECT_EQ(Said().size(), said.size()) << "nothing is said while the focus stays: " << Log();
}

// The tutorial's narrator and the game's voice take turns: a status line waits for the line
// under way, a focus cuts in at once.
TEST_F(Spoken, TheGamesVoiceWaitsForTheTutorialsLineButAFocusCutsIn) {
  PlayerPrefs::SetInt(Speech::kSpeakTextsKey, 1);
  LoadLevel("Tutorial");
  for (int i = 0; i < 600 && SaidBy("Tutorial").empty(); ++i) t.Step();
  ASSERT_EQ(SaidBy("Tutorial"), Names{"TutoBlind_id"}) << Log();
  Speech::Speak("Back_id", true);
  Speech::Speak("Checkpoint_id");
  t.Step();
  EXPECT_EQ(Said(), Names{"Back_id"}) << Log();
  t.StepSeconds(8);
  EXPECT_EQ(Said(), (Names{"Back_id", "Checkpoint_id"})) << Log();
  uint64_t lineEnd = 0, status = 0;
  for (const MixerRecord& r : Mixer().records()) {
    if (r.source == "Tutorial" && r.op == MixerOp::End) lineEnd = r.frame;
    if (r.clip == "Checkpoint_id" && r.op == MixerOp::OneShot) status = r.frame;
  }
  EXPECT_GE(status, lineEnd) << Log();
}

TEST_F(Spoken, ThePausePanelOverATutorialLineIsSaidWhole) {
  PlayerPrefs::SetInt(Speech::kSpeakTextsKey, 1);
  LoadLevel("Tutorial");
  for (int i = 0; i < 600 && SaidBy("Tutorial").empty(); ++i) t.Step();
  ASSERT_EQ(SaidBy("Tutorial"), Names{"TutoBlind_id"}) << Log();
  FindObjectOfType<PauseMenu>()->Pause();
  t.StepSeconds(4);
  EXPECT_EQ(Said(), (Names{"Paused_id", "Resume_id", "Settings_id", "Menu_id"}))
      << "the held line does not hold the panel back: " << Log();
}

// The pause panel is heard: the level's sounds and their clocks hold while the voice says the
// panel and the button the keys move the focus to; resuming gives the level its sounds back.
TEST_F(Spoken, InAPausedLevelTheFocusIsSaidWhileTheGamesSoundsHold) {
  PlayerPrefs::SetInt(Speech::kSpeakTextsKey, 1);
  Assets::Put("test/growl", AudioClip::Create("growl", 44100, 1, 44100));
  LoadLevel("Lvl1");
  t.StepSeconds(12);  // the level's opening lines, if any, said
  auto* growl = t.Create("Growl")->AddComponent<AudioSource>();
  growl->clip = {"test/growl"};
  growl->Play();
  t.StepSeconds(0.5);
  Mixer().Clear();
  PauseMenu* pause = FindObjectOfType<PauseMenu>();
  ASSERT_TRUE(pause);
  pause->Pause();
  t.StepSeconds(4);
  EXPECT_EQ(Said(), (Names{"Paused_id", "Resume_id", "Settings_id", "Menu_id"})) << Log();
  const size_t before = Said().size();
  for (int i = 0; i < 2; ++i) {
    Input::KeyDown(KeyCode::Tab);
    t.Step();
    Input::KeyUp(KeyCode::Tab);
    t.Step();
  }
  t.StepSeconds(2);
  const Names said = Said();
  ASSERT_GT(said.size(), before) << "the focus is heard: " << Log();
  const Names labels = {"Resume_id", "Settings_id", "Menu_id"};
  EXPECT_NE(std::find(labels.begin(), labels.end(), said.back()), labels.end()) << Log();
  size_t ended = 0;
  for (const MixerRecord& r : Mixer().records()) {
    if (r.source == Speech::kVoiceName) {
      ended += r.op == MixerOp::End;
      continue;
    }
    EXPECT_TRUE(r.op != MixerOp::Play && r.op != MixerOp::OneShot && r.op != MixerOp::End)
        << "a game sound went on in the pause: " << ToString(r);
  }
  EXPECT_GE(ended, before) << "the voice's clips run out on the unscaled clock: " << Log();
  EXPECT_TRUE(growl->isPlaying()) << "the growl holds with the level";

  pause->Resume();
  t.StepSeconds(1);
  EXPECT_FALSE(growl->isPlaying()) << "resumed, its last half second played out";
  auto resumes = Mixer().RecordsOf(MixerOp::ListenerResume);
  ASSERT_EQ(resumes.size(), 1u);
  bool growlEnded = false;
  for (const MixerRecord& r : Mixer().RecordsOf(MixerOp::End))
    growlEnded |= r.source == "Growl" && r.frame >= resumes[0].frame;
  EXPECT_TRUE(growlEnded) << Log();
}

// A keyboard player's focus, handed on to the panel that opens over it, waits for the panel to
// be said rather than cutting its title.
TEST_F(Spoken, APanelOpeningOverTheFocusIsSaidWhole) {
  PlayerPrefs::SetInt(Speech::kSpeakTextsKey, 1);
  LoadLevel("Lvl1");
  t.StepSeconds(12);
  Input::KeyDown(KeyCode::Tab);  // the focus shows in play
  t.Step();
  Input::KeyUp(KeyCode::Tab);
  t.StepSeconds(3);
  ASSERT_TRUE(t.world.GetSystem<UISystem>()->focused());
  Mixer().Clear();
  FindObjectOfType<PauseMenu>()->Pause();
  t.StepSeconds(4);
  EXPECT_EQ(Said(), (Names{"Paused_id", "Resume_id", "Settings_id", "Menu_id"})) << Log();
  EXPECT_EQ(Mixer().RecordsOf(MixerOp::Stop).size(), 0u) << Log();
}

// Each tutorial step says the text it shows, in the game's language, from the table's clips.
TEST_F(Spoken, TheTutorialSaysEveryStepsTextInEachLanguage) {
  for (L language : kLanguages) {
    const char* code = Speech::LanguageCode(language);
    SCOPED_TRACE(code);
    Application::SetLanguageCode(code);
    LocalizationSystem::Reset();
    Mixer().Clear();
    LoadLevel("Tutorial");
    Tutorial* tutorial = FindObjectOfType<Tutorial>();
    ASSERT_TRUE(tutorial);
    // The texts up at the start are the first step's.
    std::set<std::string> shownAtStart;
    GameObject* hints = GameObject::Find("TutorialUI");
    ASSERT_TRUE(hints);
    for (auto* text : hints->GetComponentsInChildren<TextLocaliserUI>())
      if (!text->gameObject().GetComponentInParent<Button>()) shownAtStart.insert(text->key);
    // A step without a line only waits for the player, with the hint before it still up.
    Names voices;
    for (size_t i = 0; i < tutorial->scenarioManager.size(); ++i) {
      ScenarioManagement& step = tutorial->scenarioManager[i];
      std::set<std::string> shown = i == 0 ? shownAtStart : std::set<std::string>{};
      for (const Ref<GameObject>& go : step.goToShow)
        if (go)
          for (auto* text : go->GetComponentsInChildren<TextLocaliserUI>(true))
            if (!text->gameObject().GetComponentInParent<Button>()) shown.insert(text->key);
      if (step.voiceKey.empty()) {
        EXPECT_EQ(shown, std::set<std::string>{})
            << "step " << i << " shows a text it does not say";
        continue;
      }
      voices.push_back(step.voiceKey);
      auto clip = tutorial->VoiceOf(step);
      ASSERT_TRUE(clip) << "step " << i << " says nothing";
      EXPECT_EQ(clip->path(), ClipFile(language, step.voiceKey)) << "step " << i;
      for (const std::string& key : shown)
        EXPECT_EQ(key, step.voiceKey) << "step " << i << " shows a text it does not say";
    }
    // Played through, a step at a time: each line is heard as its step begins.
    for (size_t i = 0, said = 0; i < tutorial->scenarioManager.size(); ++i) {
      t.Step();
      if (!tutorial->scenarioManager[i].voiceKey.empty()) ++said;
      EXPECT_EQ(SaidBy("Tutorial").size(), said) << "step " << i << ": " << Log();
      tutorial->scenarioManager[i].endScenario = true;
      t.Step();
    }
    EXPECT_EQ(SaidBy("Tutorial"), voices) << Log();
    EXPECT_EQ(Said(), Names{}) << "the narrator speaks whatever the setting: " << Log();
  }
}

TEST_F(Spoken, AudioOnlyTellsTheBeaconCountAtTheLevelsStartOneClipAfterTheOther) {
  PlayerPrefs::SetInt(Speech::kAudioOnlyKey, 1);
  PlayerPrefs::SetInt(KeyName(KeyPref::balise), 3);
  LoadLevel("Lvl1");
  EXPECT_EQ(Said(), Names{"Beacons_id"}) << Log();
  t.StepSeconds(1.5);
  // then the level's need, after the count
  EXPECT_EQ(Said(), (Names{"Beacons_id", "num_3", "KeyNeed_id"})) << Log();
}

// The very first start, in the device's language.
struct FirstStart : Spoken {
  void SetUp() override {
    Application::SetLanguageCode("fr");
    LocalizationSystem::Reset();
    t.world.LoadScene("Loader");
    t.Step();
  }
  void Press() {
    Input::KeyDown(KeyCode::Space);
    t.Step();
    Input::KeyUp(KeyCode::Space);
    t.Step();
  }
};

TEST_F(FirstStart, SaysTheEarphonesNoticeThenAsksAndAKeySaysYes) {
  EXPECT_EQ(Said(), Names{"Earphones_id"}) << Log();
  ASSERT_TRUE(Speech::Asking());
  t.StepSeconds(8);  // the notice, then the question, into the first level
  EXPECT_EQ(Said(), (Names{"Earphones_id", Speech::kAskKey})) << Log();
  EXPECT_FALSE(PlayerPrefs::HasKey(Speech::kSpeakTextsKey));
  Press();
  EXPECT_EQ(PlayerPrefs::GetInt(Speech::kSpeakTextsKey), 1);
  EXPECT_FALSE(Speech::Asking());
  EXPECT_EQ(Said().back(), Speech::kYesKey) << Log();
  auto said = Mixer().RecordsOf(MixerOp::OneShot);
  EXPECT_TRUE(std::any_of(said.begin(), said.end(), [](const MixerRecord& r) {
    return r.clip == Speech::kYesKey && r.source == Speech::kVoiceName;
  }));
}

TEST_F(FirstStart, NoAnswerLeavesSpeakingOffAndIsNotAskedAgain) {
  t.StepSeconds(25);
  EXPECT_FALSE(Speech::Asking());
  ASSERT_TRUE(PlayerPrefs::HasKey(Speech::kSpeakTextsKey));
  EXPECT_EQ(PlayerPrefs::GetInt(Speech::kSpeakTextsKey), 0);
  Press();
  EXPECT_EQ(PlayerPrefs::GetInt(Speech::kSpeakTextsKey), 0) << "a late key is no answer";
  EXPECT_FALSE(Speech::AskOnFirstStart());
}

// The new game still starts 2 s after the loader; the tutorial's first line waits for the
// question and its answer, given or not, so that no two voices talk at once.
struct FirstTutorial : FirstStart {
  void Check(bool answer) {
    ASSERT_TRUE(Speech::Asking());
    t.StepSeconds(2.2);
    EXPECT_EQ(t.world.activeScene().name, "Tutorial");
    t.StepSeconds(6);
    EXPECT_TRUE(Speech::Asking());
    EXPECT_EQ(SaidBy("Tutorial"), Names{}) << Log();
    if (answer) Press();
    t.StepSeconds(14);
    EXPECT_EQ(PlayerPrefs::GetInt(Speech::kSpeakTextsKey), answer ? 1 : 0);
    EXPECT_EQ(SaidBy("Tutorial"), Names{"TutoBlind_id"}) << Log();
    EXPECT_EQ(Overlap({Speech::kVoiceName, "Tutorial"}), "") << Log();
  }
};

TEST_F(FirstTutorial, LineWaitsForTheQuestionAndAYes) { Check(true); }
TEST_F(FirstTutorial, LineWaitsForTheQuestionLeftUnanswered) { Check(false); }

// The clips' mu-law form is decoded by the real mixer: the voice is heard in both ears alike.
TEST(SpeechHeard, ASpokenClipReachesBothEarsThroughTheRealMixer) {
  TestWorld t;
  Application::SetLanguageCode("en");
  LocalizationSystem::Reset();
  PlayerPrefs::SetInt(Speech::kSpeakTextsKey, 1);
  constexpr int kRate = 48000;
  auto loopback = OpenLoopbackMixer(kRate, true);
  if (!loopback) GTEST_SKIP() << "OpenAL has no loopback device";
  LoopbackMixer* mixer = loopback.get();
  t.world.GetSystem<AudioSystem>()->UseMixer(std::move(loopback));
  t.Create("cam")->tag = "MainCamera";
  Speech::Speak("Checkpoint_id");
  double left = 0, right = 0;
  for (int frame = 0; frame < 50; ++frame) {
    t.Step(1, 0.02);
    std::vector<float> stereo = mixer->Render(kRate / 50);
    for (size_t i = 0; i + 1 < stereo.size(); i += 2) {
      left += stereo[i] * stereo[i];
      right += stereo[i + 1] * stereo[i + 1];
    }
  }
  EXPECT_GT(left, 1.0) << "the voice is silent";
  EXPECT_NEAR(left / right, 1.0, 0.05) << "the voice is not in the middle";
  for (const auto& line : Debug::Captured())
    EXPECT_EQ(line.text.find("cannot play"), std::string::npos) << line.text;
}

TEST(AudioOnly, TheScreenDrawsOnlyBlackWhileTheGamePlaysOnAndTheChangeIsSaid) {
  TestWorld t;
  Application::SetLanguageCode("en");
  LocalizationSystem::Reset();
  PlayerPrefs::SetInt(Speech::kSpeakTextsKey, 1);
  ASSERT_TRUE(t.Load(R"({"objects": [
    {"id": "cam", "name": "Main Camera", "tag": "MainCamera",
     "components": [{"type": "Camera", "fields": {"backgroundColor": [0.2, 0.3, 0.4, 1]}}]},
    {"id": "wall", "name": "Wall", "components": [{"type": "SpriteRenderer", "fields": {"sprite": "crate"}}]},
    {"id": "settings", "name": "Settings", "components": [{"type": "SpeechSettings"}]}]})"));
  t.Step();
  auto* render = t.world.GetSystem<RenderSystem>();
  auto* settings = FindObjectOfType<SpeechSettings>();
  const size_t seen = render->BuildFrame().commands.size();
  ASSERT_GT(seen, 0u);

  settings->ToggleAudioOnly();
  EXPECT_EQ(PlayerPrefs::GetInt(Speech::kAudioOnlyKey), 1);
  t.Step();
  DrawList black = render->BuildFrame();
  EXPECT_TRUE(black.commands.empty());
  EXPECT_EQ(black.background, Color::black());
  EXPECT_EQ(render->lastFrame().commands.size(), 0u);
  EXPECT_GT(t.world.frameCount(), 0);

  settings->ToggleAudioOnly();
  EXPECT_EQ(render->BuildFrame().commands.size(), seen);
  HeadlessMixer& mixer = *t.world.GetSystem<AudioSystem>()->recorder();
  t.StepSeconds(4);
  Names said;
  for (const MixerRecord& r : mixer.RecordsOf(MixerOp::OneShot))
    said.push_back(std::string(r.clip));
  EXPECT_EQ(said, (Names{"AudioOnly_id", "On_id", "AudioOnly_id", "Off_id"}));
}

}  // namespace
}  // namespace noctel
