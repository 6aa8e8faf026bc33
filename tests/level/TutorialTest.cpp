// The tutorial's script: steps ended by their sound, a time or a trigger action, the hints each
// step shows and hides, and waits that outlive their step.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "level/TriggerAction.h"
#include "level/Tutorial.h"
#include "platform/PlayerPrefs.h"
#include "platform/audio/AudioSystem.h"
#include "support/TestWorld.h"
#include "ui/Speech.h"

namespace noctel {
namespace {

using testing_support::TestWorld;

// Frame times that add up exactly, so that "2.5 s have passed" falls on a known frame.
constexpr double kDt = 1.0 / 64;

// Counts its object's deactivations, to see a hint flicker within a frame.
class Watch : public Component {
  NOCTEL_COMPONENT(Watch)
 public:
  int disabled = 0;
  void OnDisable() override { ++disabled; }
};

struct Script {
  // `steps` is the JSON of the scenario list; objects Hint, Other, ActionA and ActionB (launched
  // by the test) and Plain (no trigger action) are there to be named.
  explicit Script(const std::string& steps) {
    Assets::Put("test/voice", AudioClip::Create("voice", 96, 1, 64));  // 1.5 s
    std::string error;
    EXPECT_TRUE(t.Load(R"({"objects": [
      {"id": "hint", "name": "Hint", "active": false},
      {"id": "other", "name": "Other"},
      {"id": "actionA", "name": "ActionA", "components": [{"type": "TriggerAction"}]},
      {"id": "actionB", "name": "ActionB", "components": [{"type": "TriggerAction"}]},
      {"id": "plain", "name": "Plain"},
      {"id": "tutorial", "name": "Tutorial", "components": [{"type": "Tutorial", "fields": {"scenarioManager": )" +
                           steps + "}}]}]}",
                       &error))
        << error;
    tutorial = FindObjectOfType<Tutorial>();
    actionA = GameObject::Find("ActionA")->GetComponent<TriggerAction>();
    actionB = GameObject::Find("ActionB")->GetComponent<TriggerAction>();
    hint = Object("Hint");
    watch = hint->AddComponent<Watch>();
  }
  GameObject* Object(const std::string& name) {
    for (auto& go : t.world.objects())
      if (go && go->name == name) return go.get();
    return nullptr;
  }
  ScenarioManagement& StepAt(int i) { return tutorial->scenarioManager[static_cast<size_t>(i)]; }
  void Frame(int n = 1) { t.Step(n, kDt); }
  // Frames until the tutorial stands on `step` (at most `limit`); the frames it took.
  int FramesUntil(int step, int limit = 2000) {
    int n = 0;
    while (tutorial->currentScenario != step && n < limit) {
      Frame();
      ++n;
    }
    return n;
  }
  std::vector<MixerRecord> Voices() {
    return t.world.GetSystem<AudioSystem>()->recorder()->RecordsOf(MixerOp::OneShot);
  }

  TestWorld t;
  Tutorial* tutorial = nullptr;
  TriggerAction* actionA = nullptr;
  TriggerAction* actionB = nullptr;
  GameObject* hint = nullptr;
  Watch* watch = nullptr;
};

TEST(Tutorial, ATimedStepEndsOnTheFrameItsTimeIsUpAndTheNextBeginsAfterIt) {
  Script s(R"([{"triggerTime": true, "timeToWait": 2.5}, {"triggerTime": true, "timeToWait": 1}])");
  s.Frame();  // the first frame begins the first step
  EXPECT_TRUE(s.StepAt(0).startScenario);
  s.Frame(159);
  EXPECT_FALSE(s.StepAt(0).endScenario);  // 159 frames of 1/64 s have been added
  s.Frame();
  EXPECT_TRUE(s.StepAt(0).endScenario);  // 160: 2.5 s
  EXPECT_EQ(s.tutorial->currentScenario, 0);
  s.Frame();
  EXPECT_EQ(s.tutorial->currentScenario, 1);  // moved on; the next step begins on the next frame
  EXPECT_FALSE(s.StepAt(1).startScenario);
  s.Frame();
  EXPECT_TRUE(s.StepAt(1).startScenario);
}

TEST(Tutorial, TheStepsSoundPlaysOnceOnItsOwnSourceWhateverEndsTheStep) {
  struct Case {
    const char* step;
    int framesToEnd;  // from the step's first frame to the frame it is marked ended
  };
  for (Case c :
       {Case{R"({"triggerSound": true, "soundToDisplay": null})", 96},  // the clip's 1.5 s
        Case{R"({"triggerTime": true, "timeToWait": 0.5})", 32}}) {     // cut short by the time
    Script s(std::string("[") + c.step + ", {}]");
    s.StepAt(0).soundToDisplay = AssetRef<AudioClip>{"test/voice"};
    s.Frame();
    ASSERT_TRUE(s.tutorial->audioSource);
    EXPECT_FALSE(s.tutorial->audioSource->playOnAwake);
    EXPECT_EQ(&s.tutorial->audioSource->gameObject(), &s.tutorial->gameObject());
    EXPECT_TRUE(s.StepAt(0).soundIsPlayed);
    s.Frame(c.framesToEnd - 1);
    EXPECT_FALSE(s.StepAt(0).endScenario) << c.step;
    s.Frame();
    EXPECT_TRUE(s.StepAt(0).endScenario) << c.step;
    s.Frame(200);
    ASSERT_EQ(s.Voices().size(), 1u) << c.step;
    EXPECT_EQ(s.Voices()[0].clip, "voice");
    EXPECT_EQ(s.Voices()[0].source, "Tutorial");
    EXPECT_EQ(s.tutorial->currentScenario, 1);
  }
}

// The game's voice is saying something as the step begins: the step's line waits for it, and a
// step ended by its sound counts the line's length from when the line starts.
TEST(Tutorial, ALineWaitsForTheGamesVoiceAndItsSoundStepCountsFromTheLine) {
  Script s(R"([{"triggerSound": true}, {}])");
  s.StepAt(0).soundToDisplay = AssetRef<AudioClip>{"test/voice"};
  PlayerPrefs::SetInt(Speech::kSpeakTextsKey, 1);
  Speech::Speak("Checkpoint_id");
  uint64_t ended = 0;
  for (int i = 0; i < 2000 && !ended; ++i) {
    s.Frame();
    if (s.StepAt(0).endScenario) ended = s.t.world.frameCount();
  }
  ASSERT_NE(ended, 0u) << "the step never ended";
  const auto records = s.t.world.GetSystem<AudioSystem>()->recorder()->records();
  uint64_t spoken = 0, line = 0;
  for (const MixerRecord& r : records) {
    if (r.source == Speech::kVoiceName && r.op == MixerOp::End) spoken = r.frame;
    if (r.source == "Tutorial" && r.op == MixerOp::OneShot) line = r.frame;
  }
  ASSERT_NE(spoken, 0u);
  EXPECT_GE(line, spoken) << "the line waited for the voice";
  EXPECT_EQ(ended - line, 96u) << "the line's 1.5 s, from its start";
}

TEST(Tutorial, ASoundStepWithoutAClipEndsAtOnce) {
  Script s(R"([{"triggerSound": true}, {}])");
  s.Frame();
  EXPECT_TRUE(s.StepAt(0).endScenario);
  EXPECT_EQ(s.tutorial->currentScenario, 1);
  EXPECT_TRUE(s.Voices().empty());
  s.Frame();
  EXPECT_TRUE(s.StepAt(1).startScenario);
}

TEST(Tutorial, AClickStepStartsItsActionAndEndsWhenItIsLaunched) {
  Script s(R"([{"triggerClic": true, "GOClic": "actionA"}, {}])");
  s.Frame();
  EXPECT_TRUE(s.actionA->startAction);
  s.Frame(100);
  EXPECT_FALSE(s.StepAt(0).endScenario);
  s.actionA->actionIsLaunched = true;
  s.Frame();
  EXPECT_TRUE(s.StepAt(0).endScenario);
  s.Frame();
  EXPECT_EQ(s.tutorial->currentScenario, 1);
}

TEST(Tutorial, AClickStepWhoseActionWasLaunchedEarlierEndsOnTheFrameAfterItBegins) {
  Script s(R"([{"triggerClic": true, "GOClic": "actionA"}])");
  s.actionA->actionIsLaunched = true;
  s.Frame();
  EXPECT_TRUE(s.StepAt(0).startScenario);
  EXPECT_FALSE(s.StepAt(0).endScenario);
  s.Frame();
  EXPECT_TRUE(s.StepAt(0).endScenario);
}

TEST(Tutorial, AClickOnAnObjectWithoutATriggerActionNeverEndsTheStep) {
  Script s(R"([{"triggerClic": true, "GOClic": "plain"}, {"triggerClic": true, "GOClic": null},
               {"triggerClic": true, "GOClic": "plain", "triggerTime": true, "timeToWait": 1}, {}])");
  s.Frame(300);
  EXPECT_EQ(s.tutorial->currentScenario, 0);
  EXPECT_FALSE(s.StepAt(0).endScenario);

  s.tutorial->currentScenario = 1;  // no object at all: the same
  s.Frame(300);
  EXPECT_EQ(s.tutorial->currentScenario, 1);

  s.tutorial->currentScenario = 2;  // another condition still ends it
  EXPECT_EQ(s.FramesUntil(3), 66);
}

TEST(Tutorial, ALateConditionOfAnEndedStepLeavesTheNextStepAlone) {
  {
    // The first step ends by its click; its time runs out while the second step is current.
    Script s(R"([{"triggerClic": true, "GOClic": "actionA", "triggerTime": true, "timeToWait": 1},
                 {"triggerTime": true, "timeToWait": 3}, {}])");
    s.Frame(10);
    s.actionA->actionIsLaunched = true;
    EXPECT_EQ(s.FramesUntil(1), 2);
    EXPECT_EQ(s.FramesUntil(2), 1 + 192 + 1);  // begins, its own 3 s, then moves on
  }
  {
    // The first step ends by its time; its click wait would then watch the second step's object,
    // whose action was launched long ago.
    Script s(
        R"([{"triggerClic": true, "GOClic": "actionA", "triggerTime": true, "timeToWait": 0.25},
                 {"triggerTime": true, "timeToWait": 3, "GOClic": "actionB"}, {}])");
    s.actionB->actionIsLaunched = true;
    EXPECT_EQ(s.FramesUntil(1), 1 + 16 + 1);
    EXPECT_EQ(s.FramesUntil(2), 1 + 192 + 1);
    s.actionA->actionIsLaunched = true;  // too late to end anything
    s.Frame(5);
    EXPECT_EQ(s.tutorial->currentScenario, 2);
    EXPECT_FALSE(s.StepAt(2).endScenario);
  }
}

TEST(Tutorial, HintsFollowTheStepsListsEveryFrame) {
  Script s(R"([{"triggerTime": true, "timeToWait": 0.5, "goToShow": ["hint"]},
               {"triggerTime": true, "timeToWait": 0.5, "goToShow": ["hint", "other"], "goToUnshow": ["other"]},
               {"goToShow": ["other"]}])");
  std::vector<bool> shown;
  while (s.tutorial->currentScenario < 2) {
    s.Frame();
    shown.push_back(s.hint->activeSelf());
    if (s.StepAt(1).startScenario) {
      EXPECT_FALSE(s.Object("Other")->activeSelf());  // in both lists: hidden
    }
  }
  EXPECT_EQ(std::count(shown.begin(), shown.end(), false), 0);
  EXPECT_EQ(s.watch->disabled, 0);  // not even within a frame: no flicker between the two steps

  // The last step has no end condition: it holds, and keeps applying its list.
  s.Frame();
  EXPECT_TRUE(s.Object("Other")->activeSelf());
  s.Object("Other")->SetActive(false);
  s.Frame(100);
  EXPECT_TRUE(s.Object("Other")->activeSelf());
  EXPECT_TRUE(s.hint->activeSelf());  // left as the earlier steps set it
  EXPECT_EQ(s.tutorial->currentScenario, 2);
}

TEST(Tutorial, AfterItsLastStepTheTutorialRestsAndAnEmptyOneDoesNothing) {
  Script s(R"([{"triggerTime": true, "timeToWait": 0}])");
  s.Frame();
  EXPECT_EQ(s.tutorial->currentScenario, 1);
  s.Frame(10);
  EXPECT_EQ(s.tutorial->currentScenario, 1);

  Script none("[]");
  none.Frame(10);
  EXPECT_EQ(none.tutorial->currentScenario, 0);
}

TEST(Tutorial, ItsFlagsListReadsAndDumpsFromLevelData) {
  TestWorld t;
  std::string error;
  ASSERT_TRUE(t.Load(R"({"objects": [{"id": "t", "name": "Tutorial",
      "components": [{"type": "Tutorial", "fields": {"endScenario": [true, false, true], "currentScenario": 2}}]}]})",
                     &error))
      << error;
  auto* tutorial = FindObjectOfType<Tutorial>();
  EXPECT_EQ(tutorial->endScenario, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(tutorial->currentScenario, 2);
  Json fields, dumped = t.DumpOf("Tutorial");
  for (auto& c : dumped["components"])
    if (c["type"] == "Tutorial") fields = c["fields"];
  EXPECT_EQ(fields["endScenario"], Json::parse("[true, false, true]"));

  EXPECT_FALSE(t.Load(
      R"({"objects": [{"components": [{"type": "Tutorial", "fields": {"endScenario": [true, 1]}}]}]})",
      &error));
  EXPECT_NE(error.find("endScenario[1]: expected true or false"), std::string::npos) << error;
}

}  // namespace
}  // namespace noctel
