#pragma once
// The tutorial: a linear script of steps placed in a level. Each step shows and hides hints,
// may play a voice line once, and ends when its sound has played, a time has passed or its
// trigger action reports that the player did what was asked. It stores nothing: every load of
// its scene starts it again from its first step.
//
// A step's voice line is the spoken clip of its text in the game's language. It waits while
// the game's own voice is still speaking (the first start's question and its answer, a focused
// button), so two voices never talk at once; a step ended by its sound counts from the line.
#include <cstdint>
#include <functional>
#include <vector>

#include "level/ScenarioManagement.h"
#include "level/TriggerAction.h"
#include "platform/Reflection.h"
#include "platform/audio/AudioSource.h"

namespace noctel {

class Tutorial : public Component {
  NOCTEL_COMPONENT(Tutorial)
 public:
  using Continuation = std::function<void(bool)>;

  std::vector<ScenarioManagement> scenarioManager;
  Ref<AudioSource> audioSource;  // added at start; plays only when asked
  bool stopUpdate = false;       // level data only
  int32_t currentScenario = 0;
  std::vector<bool> endScenario;  // level data only

  // Runs the current step; once the last step has ended there is nothing left to run.
  void ScenarioDisplayer();
  // The line a step says: its text's clip in the game's language, else its sound.
  std::shared_ptr<const AudioClip> VoiceOf(const ScenarioManagement& step) const;

  // Each wait belongs to the step that started it, and ends the step only while it is current.
  Routine WaitTime(float duration, Continuation callbackWaitEnd);
  Routine WaitBool(int step, Continuation callbackBooltrue);
  // Until the step's line has started, then for its length.
  Routine WaitVoice(int step, float length, Continuation callbackWaitEnd);

  void Start() override;
  void Update() override;

  static void Reflect(TypeBuilder<Tutorial>& t) {
    t.Field("scenarioManager", &Tutorial::scenarioManager)
        .Field("audioSource", &Tutorial::audioSource)
        .Field("stopUpdate", &Tutorial::stopUpdate)
        .Field("currentScenario", &Tutorial::currentScenario)
        .Field("endScenario", &Tutorial::endScenario);
  }

 private:
  bool IsCurrent(int step) const { return step == currentScenario; }
  TriggerAction* ActionOf(int step) const;
  void SoundDone(int step, bool v);
  void TimeDone(int step, bool v);
  void ActionDone(int step, bool v);
  void SayWhenQuiet();

  // A step's line held back while the game's voice speaks; dropped when its step is over.
  std::shared_ptr<const AudioClip> heldVoice_;
  int heldStep_ = -1;
};

}  // namespace noctel
