#pragma once
// The world's sound: picks the mixer, keeps every source's clock on frame time, and each frame
// pans and attenuates every playing source by its place relative to the main camera (the scene
// object tagged "MainCamera"), so that the dark can be played by ear.
#include <memory>
#include <optional>
#include <vector>

#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/World.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"

namespace noctel {

class GameObject;

// Gain and pan of a sound at `source` heard from `listener`: full within minDistance, silent
// from maxDistance on, linear between; the pan follows the direction (a sound straight to the
// right plays on the right only) and eases to the centre inside minDistance.
struct SpatialMix {
  float gain = 1;
  float pan = 0;
};
SpatialMix Spatialize(Vec2 source, Vec2 listener, float minDistance, float maxDistance);

class AudioSystem final : public WorldSystem {
 public:
  // For worlds made after the call: true (the default) records instead of playing; false plays
  // through SDL_mixer, falling back to recording without a word when no audio device opens.
  static void UseHeadless(bool headless);
  static bool headlessRequested();

  explicit AudioSystem(World& world);
  ~AudioSystem() override;

  AudioMixer& mixer() { return *mixer_; }
  bool isHeadless() const { return mixer_->headless(); }
  // The recording mixer, or null when the sound is real.
  HeadlessMixer* recorder() { return recorder_; }
  bool paused() const { return paused_; }

  // The main camera's position, or nothing when no active object is tagged "MainCamera".
  std::optional<Vec2> ListenerPosition();

  void OnInput() override;   // clocks advance at the start of each frame
  void OnRender() override;  // gains and pans follow this frame's positions and volumes
  void OnApplicationPause(bool paused) override;

  void Register(AudioSource* source);
  void Unregister(AudioSource* source);

 private:
  World& world_;
  std::unique_ptr<AudioMixer> mixer_;
  HeadlessMixer* recorder_ = nullptr;
  std::vector<Ref<AudioSource>> sources_;
  Ref<GameObject> camera_;
  bool paused_ = false;
};

}  // namespace noctel
