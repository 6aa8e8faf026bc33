#pragma once
// The world's sound: picks the mixer, keeps every source's clock on frame time, and each frame
// places every playing source relative to the listener on the main camera (the scene object
// tagged "MainCamera", which follows the player), turned with the player's facing, so that the
// dark can be played by ear. It also applies the stored sound settings.
#include <cstdint>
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
  // through OpenAL on the sound device (silently, with a line in the log, when none opens).
  static void UseHeadless(bool headless);
  static bool headlessRequested();

  // The stored sound settings: HRTF 1 or 0 (absent: on), volumes in percent (absent: 100).
  static constexpr const char* kHrtfKey = "hrtf";
  static constexpr const char* kMasterVolumeKey = "masterVolume";
  static constexpr const char* kEffectsVolumeKey = "effectsVolume";
  static constexpr const char* kMusicVolumeKey = "musicVolume";
  struct Settings {
    bool hrtf = true;
    int master = 100, effects = 100, music = 100;
  };
  static Settings StoredSettings();

  explicit AudioSystem(World& world);
  ~AudioSystem() override;

  AudioMixer& mixer() { return *mixer_; }
  // Puts another mixer in place of the current one (tests listening through the loopback device);
  // sources already playing keep their old voices' clocks but fall silent.
  void UseMixer(std::unique_ptr<AudioMixer> mixer);
  bool isHeadless() const { return mixer_->headless(); }
  // The recording mixer, or null when the sound is real.
  HeadlessMixer* recorder() { return recorder_; }
  bool paused() const { return paused_; }
  // A level's pause (the pause panel): the game's sounds and their clocks hold, while interface
  // sources (`ignoreListenerPause`) play on. Apart from the application's pause: the window
  // coming back does not bring back the sound of a level paused by the player.
  void PauseListener(bool paused);
  bool listenerPaused() const { return listenerPaused_; }

  // The main camera's position, or nothing when no active object is tagged "MainCamera".
  std::optional<Vec2> ListenerPosition();

  // Reads the stored settings again; volumes follow within the frame.
  void ApplySettings();
  const Settings& settings() const { return settings_; }
  // Master × effects or master × music, 0..1.
  float Volume(bool music) const { return music ? musicGain_ : effectsGain_; }

  // The way the player faces (a world direction; default up the screen): it turns the sound field.
  void SetListenerFacing(Vec2 facing);
  Vec2 listenerFacing() const { return facing_; }

  void OnInput() override;   // clocks advance at the start of each frame
  void OnRender() override;  // gains and pans follow this frame's positions and volumes
  void OnApplicationPause(bool paused) override;

  void Register(AudioSource* source);
  void Unregister(AudioSource* source);
  // A source of this system that has just started a voice: the frame's passes look only at
  // those, since a level's thousands of walls are mostly silent.
  void Sounds(AudioSource* source);

 private:
  void CloseUp();  // drops the places of sources gone
  // The registered sources that have a voice now, in the order of the list of all.
  const std::vector<Ref<AudioSource>>& Voiced();

  World& world_;
  std::unique_ptr<AudioMixer> mixer_;
  HeadlessMixer* recorder_ = nullptr;
  std::vector<Ref<AudioSource>> sources_;
  size_t firstHole_ = SIZE_MAX;             // in sources_, since the last close-up
  std::vector<Ref<AudioSource>> sounding_;  // those that started a voice, not yet seen silent
  bool soundingSorted_ = true;
  std::vector<Ref<AudioSource>> playing_;  // this frame's sources with a voice
  Ref<GameObject> camera_;
  bool paused_ = false;
  bool listenerPaused_ = false;
  Settings settings_;
  float effectsGain_ = 1, musicGain_ = 1;
  Vec2 facing_{0, 1};
};

}  // namespace noctel
