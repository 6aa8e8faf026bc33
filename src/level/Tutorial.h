#pragma once
// The tutorial: a linear script of steps placed in a level. Each step shows and hides hints,
// may play a voice line once, and ends when its sound has played, a time has passed or its
// trigger action reports that the player did what was asked. It stores nothing: every load of
// its scene starts it again from its first step.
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

  // Each wait belongs to the step that started it, and ends the step only while it is current.
  Routine WaitTime(float duration, Continuation callbackWaitEnd);
  Routine WaitBool(int step, Continuation callbackBooltrue);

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
};

}  // namespace noctel
