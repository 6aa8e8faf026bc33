// The played game's sound on OpenAL Soft. Spatial voices are sources placed in the world around a
// listener on the player, rendered binaurally (HRTF) for earphones; music and interface sounds sit
// on the listener. Game logic keeps its own clock: a voice whose clip has run out by game time
// gives its source back, which may still sound its last moment until it is reused.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/Log.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"

namespace noctel {

namespace {

using SteadyClock = std::chrono::steady_clock;

// OpenAL Soft mixes at most this many sources at once by default.
constexpr size_t kMaxSources = 255;

uint32_t U32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t U16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// One G.711 mu-law byte (the spoken texts' form) as a 16-bit sample.
int MuLaw(unsigned char u) {
  u = static_cast<unsigned char>(~u);
  int t = (((u & 0x0F) << 3) + 0x84) << ((u & 0x70) >> 4);
  return (u & 0x80) ? 0x84 - t : t - 0x84;
}

// 16-bit samples of a PCM WAV file (8, 16, 24 and 32-bit integers, 32-bit floats, 8-bit
// mu-law), channels interleaved. False for anything else.
bool DecodeWav(const std::string& path, std::vector<int16_t>& out, int& channels, int& rate) {
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
  if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 ||
      std::memcmp(d.data() + 8, "WAVE", 4) != 0)
    return false;
  int format = 0, bits = 0;
  channels = rate = 0;
  size_t pos = 12;
  while (pos + 8 <= d.size()) {
    const unsigned char* h = d.data() + pos;
    size_t size = std::min<size_t>(U32(h + 4), d.size() - pos - 8);
    const unsigned char* b = h + 8;
    if (std::memcmp(h, "fmt ", 4) == 0 && size >= 16) {
      format = U16(b);
      channels = U16(b + 2);
      rate = static_cast<int>(U32(b + 4));
      bits = U16(b + 14);
      if (format == 0xFFFE && size >= 26) format = U16(b + 24);  // extensible: the sub-format's tag
    } else if (std::memcmp(h, "data", 4) == 0 && channels > 0 && rate > 0) {
      int bytes = bits / 8;
      if (bytes <= 0 || (format != 1 && format != 3 && format != 7)) return false;
      size_t n = size / static_cast<size_t>(bytes);
      out.resize(n);
      for (size_t i = 0; i < n; ++i) {
        const unsigned char* s = b + i * static_cast<size_t>(bytes);
        float v = 0;
        if (format == 3 && bytes == 4) {
          uint32_t u = U32(s);
          std::memcpy(&v, &u, 4);
        } else if (format == 1 && bytes == 1) {
          v = (static_cast<int>(s[0]) - 128) / 128.f;
        } else if (format == 7 && bytes == 1) {
          v = static_cast<float>(MuLaw(s[0])) / 32768.f;
        } else if (format == 1 && bytes == 2) {
          v = static_cast<int16_t>(U16(s)) / 32768.f;
        } else if (format == 1 && bytes == 3) {
          uint32_t u = static_cast<uint32_t>(s[0]) << 8 | static_cast<uint32_t>(s[1]) << 16 |
                       static_cast<uint32_t>(s[2]) << 24;
          v = static_cast<float>(static_cast<int32_t>(u)) / 2147483648.f;
        } else if (format == 1 && bytes == 4) {
          v = static_cast<float>(static_cast<int32_t>(U32(s))) / 2147483648.f;
        } else {
          return false;
        }
        out[i] = static_cast<int16_t>(std::clamp(v, -1.f, 1.f) * 32767.f);
      }
      return channels == 1 || channels == 2;
    }
    pos += 8 + size + (size & 1);
  }
  return false;
}

// Everything both devices share: buffers, sources and voices on one context.
class AlMixer : public LoopbackMixer {
 public:
  ~AlMixer() override { Close(); }

  bool headless() const override { return false; }
  bool placesSounds() const override { return true; }

  int Play(const PlayRequest& q) override {
    int id = ++next_;
    Voice& v = voices_[id];
    v.request = q;
    v.started = SteadyClock::now();
    if (Ready()) Start(v, 0);
    return id;
  }

  void Stop(int voice) override {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    if (it->second.source && Ready()) {
      alSourceStop(it->second.source);
      alSourcei(it->second.source, AL_BUFFER, 0);
      std::erase(held_, it->second.source);
      free_.push_back(it->second.source);
    }
    voices_.erase(it);
  }

  void End(int voice) override {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    if (it->second.source) draining_.push_back(it->second.source);
    voices_.erase(it);
  }

  void SetVolume(int voice, float volume) override {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.request.volume = volume;
    if (it->second.source && Ready())
      alSourcef(it->second.source, AL_GAIN, std::clamp(volume, 0.f, 1.f));
  }

  void SetPan(int /*voice*/, float /*pan*/) override {}  // the place decides

  void SetPosition(int voice, Vec2 p) override {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.request.position = p;
    if (it->second.source && it->second.request.spatial && Ready())
      alSource3f(it->second.source, AL_POSITION, p.x, p.y, 0);
  }

  void SetListener(Vec2 p, Vec2 facing) override {
    listener_ = p;
    facing_ = facing.magnitude() > 1e-6f ? facing / facing.magnitude() : Vec2{0, 1};
    if (Ready()) PlaceListener();
  }

  void Pause(bool paused) override {
    if (paused == paused_) return;
    paused_ = paused;
    Hold();
  }

  void PauseListener(bool paused) override {
    if (paused == listenerPaused_) return;
    listenerPaused_ = paused;
    Hold();
  }

  void SetHrtf(bool on) override {
    hrtf_ = on;
    if (!Ready()) return;
    auto reset =
        reinterpret_cast<LPALCRESETDEVICESOFT>(alcGetProcAddress(device_, "alcResetDeviceSOFT"));
    if (!reset) return;
    auto attrs = Attributes();
    reset(device_, attrs.data());
  }

  std::vector<float> Render(int frames) override {
    std::vector<float> out(static_cast<size_t>(std::max(frames, 0)) * 2, 0.f);
    if (render_ && Ready() && frames > 0) render_(device_, out.data(), frames);
    return out;
  }
  int rate() const override { return rate_; }
  bool hrtfActive() const override {
    if (!device_) return false;
    ALCint status = 0;
    alcGetIntegerv(device_, ALC_HRTF_SOFT, 1, &status);
    return status == ALC_TRUE;
  }
  int sourceCount() const override { return static_cast<int>(all_.size()); }
  int playingSources() const override {
    int n = 0;
    for (ALuint s : all_) {
      ALint state = 0;
      alGetSourcei(s, AL_SOURCE_STATE, &state);
      n += state == AL_PLAYING;
    }
    return n;
  }
  int liveVoices() const override { return static_cast<int>(voices_.size()); }

 protected:
  struct Voice {
    PlayRequest request;
    SteadyClock::time_point started;
    ALuint source = 0;
  };

  std::vector<ALCint> Attributes() const {
    std::vector<ALCint> a;
    if (loopback_)
      a.insert(a.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                         ALC_FLOAT_SOFT, ALC_FREQUENCY, rate_});
    a.insert(a.end(), {ALC_HRTF_SOFT, hrtf_ ? ALC_TRUE : ALC_FALSE, 0});
    return a;
  }

  // Makes the context current and sets the room up; false (the device closed) when it cannot.
  bool Adopt(ALCdevice* device, ALCcontext* context) {
    device_ = device;
    context_ = context;
    if (!device_ || !context_) {
      if (context_) alcDestroyContext(context_);
      if (device_) alcCloseDevice(device_);
      device_ = nullptr;
      context_ = nullptr;
      return false;
    }
    alcMakeContextCurrent(context_);
    alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
    PlaceListener();
    return true;
  }

  virtual bool Ready() {
    if (context_ && alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
    return context_ != nullptr;
  }

  void Close() {
    if (!context_) return;
    alcMakeContextCurrent(context_);
    for (ALuint s : all_) {
      alSourceStop(s);
      alSourcei(s, AL_BUFFER, 0);
    }
    if (!all_.empty()) alDeleteSources(static_cast<ALsizei>(all_.size()), all_.data());
    for (auto& [path, b] : buffers_)
      if (b) alDeleteBuffers(1, &b);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
    context_ = nullptr;
    device_ = nullptr;
  }

  // Starts a voice's source `offset` seconds into its clip; a voice without a buffer stays silent.
  void Start(Voice& v, double offset) {
    const PlayRequest& q = v.request;
    ALuint buffer = q.clip ? Buffer(*q.clip) : 0;
    if (!buffer) return;
    ALuint s = TakeSource();
    if (!s) return;
    alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(s, AL_LOOPING, q.loop ? AL_TRUE : AL_FALSE);
    alSourcef(s, AL_GAIN, std::clamp(q.volume, 0.f, 1.f));
    if (q.spatial) {
      float near = std::max(q.minDistance, 0.f);
      alSourcei(s, AL_SOURCE_RELATIVE, AL_FALSE);
      alSource3f(s, AL_POSITION, q.position.x, q.position.y, 0);
      alSourcef(s, AL_REFERENCE_DISTANCE, near);
      alSourcef(s, AL_MAX_DISTANCE, std::max(q.maxDistance, near + 1e-3f));
      alSourcef(s, AL_ROLLOFF_FACTOR, 1);
    } else {
      alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
      alSource3f(s, AL_POSITION, 0, 0, 0);
      alSourcef(s, AL_ROLLOFF_FACTOR, 0);
    }
    if (offset > 0) alSourcef(s, AL_SEC_OFFSET, static_cast<float>(offset));
    if (q.ignoreListenerPause) interface_.insert(s);
    if (HeldBack(s))
      held_.push_back(s);
    else
      alSourcePlay(s);
    v.source = s;
  }

  // A free source: one given back, one whose last moment has sounded, a new one, or as a last
  // resort the oldest of those still sounding out.
  ALuint TakeSource() {
    if (free_.empty()) {
      for (auto it = draining_.begin(); it != draining_.end();) {
        ALint state = 0;
        alGetSourcei(*it, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING && state != AL_PAUSED) {
          free_.push_back(*it);
          it = draining_.erase(it);
        } else {
          ++it;
        }
      }
    }
    if (free_.empty() && all_.size() < kMaxSources) {
      ALuint s = 0;
      alGetError();
      alGenSources(1, &s);
      if (alGetError() == AL_NO_ERROR && s) {
        all_.push_back(s);
        free_.push_back(s);
      }
    }
    if (free_.empty() && !draining_.empty()) {
      free_.push_back(draining_.front());
      draining_.erase(draining_.begin());
    }
    if (free_.empty()) return 0;
    ALuint s = free_.back();
    free_.pop_back();
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, 0);
    std::erase(held_, s);
    interface_.erase(s);
    return s;
  }

  // The application's pause holds every source; a level's pause all but the interface's.
  bool HeldBack(ALuint s) const { return paused_ || (listenerPaused_ && interface_.count(s) == 0); }

  // Pauses the sources the pauses now hold, and plays again those they no longer hold.
  void Hold() {
    if (!Ready()) return;
    auto apply = [&](ALuint s) {
      auto held = std::find(held_.begin(), held_.end(), s);
      if (HeldBack(s)) {
        ALint state = 0;
        alGetSourcei(s, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING && held == held_.end()) {
          alSourcePause(s);
          held_.push_back(s);
        }
      } else if (held != held_.end()) {
        held_.erase(held);
        alSourcePlay(s);
      }
    };
    for (auto& [id, v] : voices_)
      if (v.source) apply(v.source);
    for (ALuint s : std::vector<ALuint>(draining_)) apply(s);
  }

  ALuint Buffer(const AudioClip& clip) {
    if (clip.path().empty()) return 0;  // made in code: silent
    auto key = clip.path().string();
    auto it = buffers_.find(key);
    if (it != buffers_.end()) return it->second;
    ALuint b = 0;
    std::vector<int16_t> pcm;
    int channels = 0, rate = 0;
    if (DecodeWav(key, pcm, channels, rate) && !pcm.empty()) {
      alGetError();
      alGenBuffers(1, &b);
      alBufferData(b, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                   static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), rate);
      if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &b);
        b = 0;
      }
    }
    if (!b) Debug::LogError("cannot play the sound " + key + ": only PCM WAV files are played");
    buffers_[key] = b;
    return b;
  }

  // World x and y lie in the listener's horizontal plane; "up" is the view axis.
  void PlaceListener() {
    alListener3f(AL_POSITION, listener_.x, listener_.y, 0);
    ALfloat orientation[6] = {facing_.x, facing_.y, 0, 0, 0, 1};
    alListenerfv(AL_ORIENTATION, orientation);
  }

  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  bool loopback_ = false;
  int rate_ = 0;
  bool hrtf_ = true;
  bool paused_ = false, listenerPaused_ = false;
  int next_ = 0;
  Vec2 listener_, facing_{0, 1};
  LPALCRENDERSAMPLESSOFT render_ = nullptr;
  std::map<int, Voice> voices_;
  std::vector<ALuint> all_, free_, draining_, held_;
  std::set<ALuint> interface_;  // sources of voices that ignore a level's pause
  std::map<std::string, ALuint> buffers_;
};

class LoopbackAl final : public AlMixer {
 public:
  bool Open(int rate, bool hrtf) {
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    render_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !render_) return false;
    loopback_ = true;
    rate_ = rate;
    hrtf_ = hrtf;
    ALCdevice* d = open(nullptr);
    if (!d) return false;
    auto attrs = Attributes();
    return Adopt(d, alcCreateContext(d, attrs.data()));
  }
};

// Opens the device on a thread; until it is adopted every voice only keeps its request.
class DeviceAl final : public AlMixer {
 public:
  DeviceAl(bool hrtf, std::string name) {
    hrtf_ = openedWithHrtf_ = hrtf;
    // OpenAL's own complaints about a missing device stay out of the game's output.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    auto attrs = Attributes();
    opener_ = std::thread([this, attrs, name = std::move(name)] {
      ALCdevice* d = alcOpenDevice(name.empty() ? nullptr : name.c_str());
      ALCcontext* c = d ? alcCreateContext(d, attrs.data()) : nullptr;
      openedDevice_ = d;
      openedContext_ = c;
      opened_.store(true, std::memory_order_release);
    });
  }
  ~DeviceAl() override {
    if (opener_.joinable()) opener_.join();
    if (!adopted_) Adopt(openedDevice_, openedContext_);
    Close();
  }

 protected:
  bool Ready() override {
    if (!adopted_ && opened_.load(std::memory_order_acquire)) TakeDevice();
    return AlMixer::Ready();
  }

 private:
  void TakeDevice() {
    adopted_ = true;
    opener_.join();
    if (!Adopt(openedDevice_, openedContext_)) {
      Debug::Log("No sound device opened: the game plays silently");
      return;
    }
    if (openedWithHrtf_ != hrtf_) AlMixer::SetHrtf(hrtf_);
    // Sounds asked for meanwhile start where they would be by now.
    auto now = SteadyClock::now();
    for (auto& [id, v] : voices_) {
      double offset = std::chrono::duration<double>(now - v.started).count();
      double length = v.request.clip ? v.request.clip->lengthSeconds() : 0;
      if (v.request.loop && length > 0)
        offset = std::fmod(offset, length);
      else if (offset >= length)
        continue;
      Start(v, offset);  // held back when the game is paused
    }
  }

  std::thread opener_;
  std::atomic<bool> opened_{false};
  ALCdevice* openedDevice_ = nullptr;
  ALCcontext* openedContext_ = nullptr;
  bool adopted_ = false;
  bool openedWithHrtf_ = true;
};

}  // namespace

std::unique_ptr<AudioMixer> OpenDeviceMixer(bool hrtf, const std::string& device) {
  return std::make_unique<DeviceAl>(hrtf, device);
}

std::unique_ptr<LoopbackMixer> OpenLoopbackMixer(int rate, bool hrtf) {
  auto mixer = std::make_unique<LoopbackAl>();
  if (!mixer->Open(rate, hrtf)) return nullptr;
  return mixer;
}

}  // namespace noctel
