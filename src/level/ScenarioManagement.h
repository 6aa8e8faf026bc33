#pragma once
// One step of the tutorial's script: what it shows and hides, the sound it may play once, and
// how it ends (its sound has played, a time has passed, or a trigger action was launched).
#include <string>
#include <vector>

#include "platform/Assets.h"
#include "platform/GameObject.h"
#include "platform/Reflection.h"
#include "platform/audio/AudioClip.h"

namespace noctel {

struct ScenarioManagement {
  bool triggerSound = false;
  bool triggerTime = false;
  bool triggerClic = false;
  bool triggerWave = false;  // level data only
  Ref<GameObject> GOClic;    // carries the step's trigger action
  float timeToWait = 0;
  std::vector<Ref<GameObject>> goToShow;
  std::vector<Ref<GameObject>> goToUnshow;
  AssetRef<AudioClip> soundToDisplay;
  // The key of the table whose text the step shows: its spoken clip, in the game's language,
  // is the step's sound (in place of soundToDisplay).
  std::string voiceKey;
  // Run-time state.
  bool startScenario = false;
  bool soundIsPlayed = false;
  bool endScenario = false;

  static void Reflect(FieldSet<ScenarioManagement>& f) {
    f.Field("triggerSound", &ScenarioManagement::triggerSound)
        .Field("triggerTime", &ScenarioManagement::triggerTime)
        .Field("triggerClic", &ScenarioManagement::triggerClic)
        .Field("triggerWave", &ScenarioManagement::triggerWave)
        .Field("GOClic", &ScenarioManagement::GOClic)
        .Field("timeToWait", &ScenarioManagement::timeToWait)
        .Field("goToShow", &ScenarioManagement::goToShow)
        .Field("goToUnshow", &ScenarioManagement::goToUnshow)
        .Field("soundToDisplay", &ScenarioManagement::soundToDisplay)
        .Field("voiceKey", &ScenarioManagement::voiceKey)
        .Field("startScenario", &ScenarioManagement::startScenario)
        .Field("soundIsPlayed", &ScenarioManagement::soundIsPlayed)
        .Field("endScenario", &ScenarioManagement::endScenario);
  }
};

}  // namespace noctel
