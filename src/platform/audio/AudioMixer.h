#pragma once
// What plays the sound: one small interface with two backends, OpenAL for a played game (and for
// tests that listen, through its loopback device) and a recording mixer for headless runs and
// tests. Voices are numbered from 1; 0 is "nothing started". Volumes here are final gains (0..1),
// pans run from -1 (left) to 1 (right). A mixer that places sounds around the listener itself
// gets a spatial voice's gain without the distance law, and its position instead of a pan.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

namespace noctel {

class AudioClip;

struct PlayRequest {
  std::shared_ptr<const AudioClip> clip;
  bool loop = false;
  bool oneShot = false;
  float volume = 1;
  float pan = 0;
  std::string source;  // name of the source's scene object
  // Where a placing mixer puts the voice; ignored by the others.
  bool spatial = false;
  Vec2 position;
  float minDistance = 1, maxDistance = 12;
  // An interface voice (the spoken texts, the button tick): heard through a level's pause.
  bool ignoreListenerPause = false;
};

class AudioMixer {
 public:
  virtual ~AudioMixer() = default;
  virtual bool headless() const = 0;
  virtual int Play(const PlayRequest& request) = 0;
  virtual void Stop(int voice) = 0;  // asked to stop
  virtual void End(int voice) = 0;   // its clip has run out, by game time
  virtual void SetVolume(int voice, float volume) = 0;
  virtual void SetPan(int voice, float pan) = 0;
  // The application losing focus: every voice holds.
  virtual void Pause(bool paused) = 0;
  // A level's pause: the game's voices hold, interface voices go on. The two pauses are apart:
  // a voice plays only while neither holds it.
  virtual void PauseListener(bool paused) = 0;

  // Placing mixers only: the voice's world position, and the listener's place and facing (a unit
  // vector; what lies that way is heard in front).
  virtual bool placesSounds() const { return false; }
  virtual void SetPosition(int /*voice*/, Vec2 /*position*/) {}
  virtual void SetListener(Vec2 /*position*/, Vec2 /*facing*/) {}
  // Binaural rendering for earphones; a mixer without it ignores the wish.
  virtual void SetHrtf(bool /*on*/) {}
};

enum class MixerOp {
  Play,
  OneShot,
  Stop,
  End,
  Volume,
  Pan,
  Pause,
  Resume,
  ListenerPause,
  ListenerResume
};
const char* MixerOpName(MixerOp op);

// One request to the recording mixer, with the frame it came in. Names are kept once for the
// whole run (a level sends a hundred volume and pan changes a frame).
struct MixerRecord {
  uint64_t frame = 0;
  MixerOp op = MixerOp::Play;
  int voice = 0;
  std::string_view clip;
  std::string_view source;
  bool loop = false;
  float volume = 0;
  float pan = 0;
};
// "frame 12: one-shot click on Player (voice 3) volume 1 pan 0", for test messages.
std::string ToString(const MixerRecord& r);

class HeadlessMixer final : public AudioMixer {
 public:
  explicit HeadlessMixer(std::function<uint64_t()> frame) : frame_(std::move(frame)) {}
  bool headless() const override { return true; }
  int Play(const PlayRequest& request) override;
  void Stop(int voice) override;
  void End(int voice) override;
  void SetVolume(int voice, float volume) override;
  void SetPan(int voice, float pan) override;
  void Pause(bool paused) override;
  void PauseListener(bool paused) override;

  const std::vector<MixerRecord>& records() const { return records_; }
  std::vector<MixerRecord> RecordsOf(MixerOp op) const;
  void Clear() { records_.clear(); }
  // Voices started and neither stopped nor ended.
  size_t liveVoices() const { return live_.size(); }

 private:
  MixerRecord& Add(MixerOp op, int voice);
  struct Live {
    std::string_view clip, source;
    bool loop = false;
    float volume = 0, pan = 0;
  };
  std::function<uint64_t()> frame_;
  static constexpr size_t kMaxRecords = 100000;
  std::vector<MixerRecord> records_;
  std::map<int, Live> live_;
  int next_ = 0;
};

// The OpenAL backend on the sound device. The device opens on a thread of its own, so no frame
// waits for it; sounds asked for meanwhile start when it is ready, where they would be by then.
// Without a device the game plays silently and the log says so once.
// `device` names one of OpenAL's devices; empty is the default one.
std::unique_ptr<AudioMixer> OpenDeviceMixer(bool hrtf, const std::string& device = "");

// The OpenAL backend on its loopback device: nothing is heard, and Render mixes the next frames
// into a buffer, so tests can measure what the player would hear.
class LoopbackMixer : public AudioMixer {
 public:
  // Stereo float frames, left then right.
  virtual std::vector<float> Render(int frames) = 0;
  virtual int rate() const = 0;
  virtual bool hrtfActive() const = 0;
  // Sources the backend has made, those sounding now, and voices started and not yet over.
  virtual int sourceCount() const = 0;
  virtual int playingSources() const = 0;
  virtual int liveVoices() const = 0;
};
// Nothing when OpenAL has no loopback device.
std::unique_ptr<LoopbackMixer> OpenLoopbackMixer(int rate, bool hrtf);

}  // namespace noctel
