/*
 * Update drives the step at currentScenario. Its first frame holds the voice line and starts a
 * wait for its sound, time or click trigger; the first wait to finish sets the step's endScenario,
 * and the index moves on. The other waits may still be running, so each callback carries its step
 * number and does nothing once another step is current.
 */
#include "level/Tutorial.h"

#include <cstddef>

#include "ui/Speech.h"

namespace noctel {

NOCTEL_REGISTER(Tutorial)

void Tutorial::Start() {
  audioSource = gameObject().AddComponent<AudioSource>();
  audioSource->playOnAwake = false;
  audioSource->spatial = false;  // the voice speaks to the player wherever the camera is
  Speech::TakeTurnsWith(*audioSource);
}

void Tutorial::Update() {
  SayWhenQuiet();
  ScenarioDisplayer();
}

std::shared_ptr<const AudioClip> Tutorial::VoiceOf(const ScenarioManagement& step) const {
  if (!step.voiceKey.empty())
    if (auto clip = Speech::ClipOf(step.voiceKey)) return clip;
  return step.soundToDisplay.get();
}

void Tutorial::SayWhenQuiet() {
  if (!heldVoice_) return;
  if (!IsCurrent(heldStep_)) {
    heldVoice_.reset();  // its step is over: the next one has its own line
    return;
  }
  if (Speech::Busy()) return;
  if (audioSource) audioSource->PlayOneShot(heldVoice_);
  heldVoice_.reset();
}

void Tutorial::ScenarioDisplayer() {
  if (currentScenario < 0 || static_cast<size_t>(currentScenario) >= scenarioManager.size()) return;
  const int step = currentScenario;
  ScenarioManagement& s = scenarioManager[static_cast<size_t>(step)];

  if (!s.startScenario && !s.endScenario) {
    std::shared_ptr<const AudioClip> clip = VoiceOf(s);
    if (clip && !s.soundIsPlayed) {
      s.soundIsPlayed = true;
      // Held before WaitVoice starts: that wait takes an empty heldVoice_ to mean that the line
      // has begun, and would otherwise count its length too early.
      heldVoice_ = clip;
      heldStep_ = step;
      SayWhenQuiet();
    }
    s.startScenario = true;
    // Without a clip there is nothing to listen to: such a step ends at once.
    if (s.triggerSound)
      StartCoroutine(WaitVoice(step, clip ? clip->length() : 0.f,
                               [this, step](bool v) { SoundDone(step, v); }));
    if (s.triggerTime)
      StartCoroutine(WaitTime(s.timeToWait, [this, step](bool v) { TimeDone(step, v); }));
    if (s.triggerClic) {
      if (TriggerAction* action = ActionOf(step)) action->startAction = true;
      StartCoroutine(WaitBool(step, [this, step](bool v) { ActionDone(step, v); }));
    }
  }

  // Applied on every frame of the step, so an object switched elsewhere meanwhile is put back. One
  // named in both lists ends up hidden.
  for (const Ref<GameObject>& go : s.goToShow)
    if (go) go->SetActive(true);
  for (const Ref<GameObject>& go : s.goToUnshow)
    if (go) go->SetActive(false);

  // A step whose endScenario is already set on arrival plays no line and starts no wait, yet its
  // lists are applied once before it is passed. The next step begins with the next call.
  if (s.endScenario) ++currentScenario;
}

Routine Tutorial::WaitTime(float duration, Continuation callbackWaitEnd) {
  co_await ForSeconds(duration);
  callbackWaitEnd(true);
}

Routine Tutorial::WaitVoice(int step, float length, Continuation callbackWaitEnd) {
  // A 3 s line held back for 2 s ends its step about 5 s after the step began. A line dropped with
  // its step also releases this wait, but SoundDone then ignores the result.
  co_await Until([this, step] { return !heldVoice_ || heldStep_ != step; });
  co_await ForSeconds(length);
  callbackWaitEnd(true);
}

Routine Tutorial::WaitBool(int step, Continuation callbackBooltrue) {
  if (!ActionOf(step)) co_return;  // the step never ends by a click
  for (;;) {
    co_await NextFrame();
    // Ended another way: this wait has nothing left to end.
    if (!IsCurrent(step) || scenarioManager[static_cast<size_t>(step)].endScenario) co_return;
    // Looked up again each frame because the object may disappear during the wait; the wait then
    // stops without ending the step.
    TriggerAction* action = ActionOf(step);
    if (!action) co_return;
    if (action->actionIsLaunched) {
      callbackBooltrue(true);
      co_return;
    }
  }
}

TriggerAction* Tutorial::ActionOf(int step) const {
  if (step < 0 || static_cast<size_t>(step) >= scenarioManager.size()) return nullptr;
  GameObject* go = scenarioManager[static_cast<size_t>(step)].GOClic.get();
  return go ? go->GetComponent<TriggerAction>() : nullptr;
}

void Tutorial::SoundDone(int step, bool v) {
  if (!v || !IsCurrent(step)) return;
  ScenarioManagement& s = scenarioManager[static_cast<size_t>(step)];
  s.soundIsPlayed = true;
  s.endScenario = true;
}

void Tutorial::TimeDone(int step, bool v) {
  if (v && IsCurrent(step)) scenarioManager[static_cast<size_t>(step)].endScenario = true;
}

void Tutorial::ActionDone(int step, bool v) {
  if (v && IsCurrent(step)) scenarioManager[static_cast<size_t>(step)].endScenario = true;
}

}  // namespace noctel
