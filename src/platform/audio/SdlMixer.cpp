// The played game's sound on SDL_mixer. Each voice owns one mixer channel from its start until it
// is stopped or its clip has run out by game time, so that a channel is never shared and game
// logic keeps its own clock (a real channel may fall silent a little before or after).
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"

namespace noctel {

namespace {

constexpr int kStartChannels = 32;
constexpr int kMaxChannels = 256;

class SdlMixer final : public AudioMixer {
 public:
  bool Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
      Mix_Quit();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    channels_.assign(static_cast<size_t>(Mix_AllocateChannels(kStartChannels)), 0);
    open_ = true;
    return true;
  }

  ~SdlMixer() override {
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : chunks_)
      if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool headless() const override { return false; }

  int Play(const PlayRequest& q) override {
    Mix_Chunk* chunk = q.clip ? Chunk(*q.clip) : nullptr;
    if (!chunk) return 0;
    int ch = TakeChannel();
    if (ch < 0) return 0;
    Apply(ch, q.volume, q.pan);
    if (Mix_PlayChannel(ch, chunk, q.loop ? -1 : 0) < 0) return 0;
    if (paused_) Mix_Pause(ch);
    int voice = ++next_;
    channels_[static_cast<size_t>(ch)] = voice;
    voices_[voice] = {ch, q.volume, q.pan};
    return voice;
  }

  void Stop(int voice) override {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Mix_HaltChannel(it->second.channel);
    Release(it);
  }

  // The clip's game time is over; its channel may still sound its last moment until reused.
  void End(int voice) override {
    auto it = voices_.find(voice);
    if (it != voices_.end()) Release(it);
  }

  void SetVolume(int voice, float volume) override {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.volume = volume;
    Apply(it->second.channel, it->second.volume, it->second.pan);
  }

  void SetPan(int voice, float pan) override {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.pan = pan;
    Apply(it->second.channel, it->second.volume, it->second.pan);
  }

  void Pause(bool paused) override {
    paused_ = paused;
    if (paused) Mix_Pause(-1);
    else Mix_Resume(-1);
  }

 private:
  struct Voice {
    int channel;
    float volume, pan;
  };

  Mix_Chunk* Chunk(const AudioClip& clip) {
    if (clip.path().empty()) return nullptr;  // made in code: silent
    auto key = clip.path().string();
    auto it = chunks_.find(key);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(key.c_str());
    chunks_[key] = chunk;
    return chunk;
  }

  // A free channel, preferring one that has fallen silent; more channels when all are taken.
  int TakeChannel() {
    int fallback = -1;
    for (size_t i = 0; i < channels_.size(); ++i) {
      if (channels_[i] != 0) continue;
      if (!Mix_Playing(static_cast<int>(i))) return static_cast<int>(i);
      if (fallback < 0) fallback = static_cast<int>(i);
    }
    if (fallback >= 0) return fallback;
    if (channels_.size() >= static_cast<size_t>(kMaxChannels)) return -1;
    size_t first = channels_.size();
    channels_.resize(static_cast<size_t>(Mix_AllocateChannels(static_cast<int>(std::min<size_t>(first * 2, kMaxChannels)))), 0);
    return channels_.size() > first ? static_cast<int>(first) : -1;
  }

  void Release(std::map<int, Voice>::iterator it) {
    channels_[static_cast<size_t>(it->second.channel)] = 0;
    voices_.erase(it);
  }

  // Balance law: the centre plays both sides fully; a side pan silences the other side.
  static void Apply(int ch, float volume, float pan) {
    Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME)));
    float p = std::clamp(pan, -1.f, 1.f);
    auto left = static_cast<Uint8>(std::lround(std::clamp(1.f - p, 0.f, 1.f) * 255));
    auto right = static_cast<Uint8>(std::lround(std::clamp(1.f + p, 0.f, 1.f) * 255));
    Mix_SetPanning(ch, left, right);
  }

  bool open_ = false;
  bool paused_ = false;
  int next_ = 0;
  std::vector<int> channels_;  // the voice holding each channel, 0 when free
  std::map<int, Voice> voices_;
  std::map<std::string, Mix_Chunk*> chunks_;
};

}  // namespace

std::unique_ptr<AudioMixer> OpenSdlMixer() {
  auto mixer = std::make_unique<SdlMixer>();
  if (!mixer->Open()) return nullptr;
  return mixer;
}

}  // namespace noctel
