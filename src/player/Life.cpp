/*
 * Handles a death once: Lost stops the current sound, plays the death clip and starts one of two
 * coroutines, chosen by notFatalDeath. The fatal path stores the raised count before the fade
 * starts, then ends by showing and speaking the defeat panel. The other path waits and then calls
 * StopAlert on the Rescued it finds.
 */
#include "player/Life.h"

#include <limits>

#include "core/KeyPref.h"
#include "core/PlayerPrefSave.h"
#include "platform/PlayerPrefs.h"
#include "platform/World.h"
#include "player/Rescued.h"
#include "player/Swipe.h"
#include "ui/Speech.h"

namespace noctel {

NOCTEL_REGISTER(Life)

namespace {

Color Blend(Color a, Color b, float t) {
  t = Mathf::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

}  // namespace

void Life::Start() {
  audioSource = GetComponent<AudioSource>();
  if (GameObject* overlay = GameObject::FindWithTag("backgroundDie"))
    backgroundDie = overlay->GetComponent<Image>();
}

void Life::Lost() {
  // Without this a second touch during the fade would count another death and start a second
  // coroutine.
  if (dead) return;
  if (audioSource) audioSource->Stop();
  if (notFatalDeath) {
    if (audioSource) audioSource->PlayOneShot(deathClip);
    StartCoroutine(DeathAndDecay());
  } else {
    const std::string key = KeyName(KeyPref::deathCount);
    const int deaths = PlayerPrefs::GetInt(key);
    // The count stops at the largest whole number rather than wrapping round.
    PlayerPrefSave::SaveIntPref(key,
                                deaths < std::numeric_limits<int>::max() ? deaths + 1 : deaths);
    if (audioSource) audioSource->PlayOneShot(deathClip);
    StartCoroutine(FadeAndDie());
  }
  dead = true;
}

Routine Life::FadeAndDie() {
  if (backgroundDie) backgroundDie->SetEnabled(true);
  if (Swipe* swipe = FindObjectOfType<Swipe>()) swipe->SetEnabled(false);
  co_await Over(kFadeDuration, [this](float t) {
    // Alpha rises with the colour: with the default backColor it is 0.5 at t 0.5.
    if (backgroundDie) backgroundDie->color = Blend(Color::clear(), backColor, t);
  });
  if (lost) {
    lost->SetActive(true);
    Speech::SpeakPanel(*lost);
  }
}

Routine Life::DeathAndDecay() {
  co_await ForSeconds(kDecayDuration);
  if (Rescued* person = GetComponentInParent<Rescued>()) person->StopAlert();
}

}  // namespace noctel
