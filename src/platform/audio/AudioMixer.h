#pragma once
// What plays the sound: one small interface with two backends, SDL_mixer for a played game and
// a recording mixer for headless runs and tests. Voices are numbered from 1; 0 is "nothing
// started". Volumes here are final gains (0..1), pans run from -1 (left) to 1 (right).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace noctel {

class AudioClip;

struct PlayRequest {
  std::shared_ptr<const AudioClip> clip;
  bool loop = false;
  bool oneShot = false;
  float volume = 1;
  float pan = 0;
  std::string source;  // name of the source's scene object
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
  virtual void Pause(bool paused) = 0;
};

enum class MixerOp { Play, OneShot, Stop, End, Volume, Pan, Pause, Resume };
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

// The SDL_mixer backend, or nothing when no audio device opens.
std::unique_ptr<AudioMixer> OpenSdlMixer();

}  // namespace noctel
