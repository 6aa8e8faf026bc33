#include "enemies/Thunder.h"

#include "platform/Random.h"
#include "platform/World.h"

namespace noctel {

NOCTEL_REGISTER(Thunder)

void Thunder::Start() {
  audioSource = GetComponent<AudioSource>();
  timer = timerLeft = Random::Range(lithningMin, lithningMax);
}

void Thunder::Update() {
  if (timerLeft <= 0) {
    const int n = Random::Range(kGapMin, kGapEnd);
    timer = timerLeft = static_cast<float>(n);
    PlayThunder();
  }
  timerLeft -= Time::deltaTime();
}

void Thunder::PlayThunder() {
  // A level given no clip still flashes: there is no clip to draw.
  if (!thunderSounds.empty() && audioSource) {
    const int pick = Random::Range(0, static_cast<int>(thunderSounds.size()));
    audioSource->PlayOneShot(thunderSounds[static_cast<size_t>(pick)]);
  }
  Flash();
  StartCoroutine(LightFlicking());
}

void Thunder::Flash() {
  for (auto& light : thunderLight)
    if (light) light->intensity = Random::Range(kFlashMin, kFlashMax);
}

void Thunder::Dark() {
  for (auto& light : thunderLight)
    if (light) light->intensity = 0;
}

// Each step waits 0.1 to 0.2 s, counted down by frame time, before it switches the lights.
Routine Thunder::LightFlicking() {
  co_await Countdown(Random::Range(kBeatMin, kBeatMax));
  Dark();
  StartCoroutine(LightFlicking2());
}

Routine Thunder::LightFlicking2() {
  co_await Countdown(Random::Range(kBeatMin, kBeatMax));
  Flash();
  StartCoroutine(LightFlicking3());
}

Routine Thunder::LightFlicking3() {
  co_await Countdown(Random::Range(kBeatMin, kBeatMax));
  Dark();
}

}  // namespace noctel
