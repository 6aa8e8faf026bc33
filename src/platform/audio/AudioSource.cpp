/*
 * Plays clips for a scene object: one main voice, which Play replaces, and a list of one-shots
 * that may overlap. StartVoice sends the request to the mixer and records what was sent. From then
 * on Advance counts each voice's elapsed time and ends it when its clip has run out, while Mix
 * sends the mixer only what has changed. Awake must run first, since it registers the source with
 * the audio system that the group volume and the Sounds notice go through.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"

namespace noctel {

NOCTEL_REGISTER(AudioSource)

namespace {
// A clock summed from frame times counts as reaching a clip's length despite rounding.
constexpr double kEndEpsilon = 1e-9;
// Gain and pan are compared with the last value sent, not the last computed, so slow drift still
// gets through: steps of 0.00006 are held back once and sent on the second.
constexpr float kResend = 1e-4f;

// NaN is caught first because clamp would let it through.
float Unit(float v) { return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f); }
}  // namespace

AudioSystem* AudioSource::system() const {
  World* w = gameObject().world();
  return w ? w->GetSystem<AudioSystem>() : nullptr;
}

void AudioSource::SetVolume(float v) { volume_ = Unit(v); }

void AudioSource::Awake() {
  volume_ = Unit(volume_);  // a scene file may hold any number
  // Remembered so that OnDestroy unregisters from the same system that was registered with.
  registeredWith_ = system();
  if (registeredWith_) registeredWith_->Register(this);
}

// Runs on every enable, so a source switched off and on again starts its clip from the beginning.
void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { StopAll(); }

void AudioSource::OnDestroy() {
  StopAll();
  if (registeredWith_) registeredWith_->Unregister(this);
  registeredWith_ = nullptr;
}

// The gain before any distance law: volume 0.5, scale 0.8 and a system volume of 0.5 give 0.2.
float AudioSource::BaseGain(const Voice& v) const {
  return volume_ * v.volumeScale * (registeredWith_ ? registeredWith_->Volume(music) : 1.f);
}

float AudioSource::GainAndPan(const Voice& v, const std::optional<Vec2>& listener, bool placing,
                              float& pan, bool& placed) const {
  float gain = BaseGain(v);
  pan = 0;
  placed = spatial && listener && placing;
  // Attenuating here as well would apply the distance twice.
  if (placed) return gain;  // the mixer applies the distance law itself
  if (spatial && listener) {
    SpatialMix m = Spatialize(transform().position().xy(), *listener, minDistance, maxDistance);
    gain *= m.gain;
    pan = m.pan;
  }
  return gain;
}

AudioSource::Voice AudioSource::StartVoice(std::shared_ptr<const AudioClip> c, bool looping,
                                           bool oneShot, float volumeScale) {
  Voice v;
  v.clip = std::move(c);
  v.loop = looping;
  v.volumeScale = Unit(volumeScale);
  v.ignoresPause = ignoreListenerPause;
  World* w = gameObject().world();
  // Advance compares against this frame, so the time step of the starting frame is not counted.
  v.startFrame = w ? w->frameCount() : 0;
  AudioSystem* sys = system();
  if (!sys) return v;
  float pan = 0;
  bool placed = false;
  AudioMixer& mixer = sys->mixer();
  float gain = GainAndPan(v, sys->ListenerPosition(), mixer.placesSounds(), pan, placed);
  PlayRequest q;
  q.clip = v.clip;
  q.loop = looping;
  q.oneShot = oneShot;
  q.volume = gain;
  q.pan = pan;
  q.source = gameObject().name;
  q.ignoreListenerPause = ignoreListenerPause;
  if (placed) {
    q.spatial = true;
    q.position = transform().position().xy();
    q.minDistance = minDistance;
    q.maxDistance = maxDistance;
  }
  v.id = mixer.Play(q);
  // What the mixer was given becomes the baseline for Mix, which would otherwise resend it.
  v.sentGain = gain;
  v.sentPan = pan;
  v.placed = placed;
  v.sentPosition = q.position;
  return v;
}

void AudioSource::Sounded() {
  if (registeredWith_) registeredWith_->Sounds(this);
}

bool AudioSource::CanPlay() const { return isActiveAndEnabled() && !gameObject().destroying(); }

void AudioSource::Play() {
  auto c = clip.get();
  // Checked before the old voice is stopped, so a Play that cannot start leaves the current one
  // alone.
  if (!c || !CanPlay()) return;
  if (main_) {
    if (AudioSystem* sys = system()) sys->mixer().Stop(main_->id);
    main_.reset();
  }
  main_ = StartVoice(c, loop, false, 1);
  Sounded();
}

void AudioSource::PlayOneShot(const AssetRef<AudioClip>& oneShot, float volumeScale) {
  PlayOneShot(std::shared_ptr<const AudioClip>(oneShot.get()), volumeScale);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
  if (!oneShot || !CanPlay()) return;
  oneShots_.push_back(StartVoice(std::move(oneShot), false, true, volumeScale));
  Sounded();
}

void AudioSource::Stop() { StopAll(); }

void AudioSource::StopAll() {
  AudioSystem* sys = system();
  if (sys) {
    if (main_) sys->mixer().Stop(main_->id);
    for (auto& v : oneShots_) sys->mixer().Stop(v.id);
  }
  // The voices are forgotten even when there is no system to tell.
  main_.reset();
  oneShots_.clear();
}

float AudioSource::time() const {
  if (!main_) return 0;
  double len = main_->clip->lengthSeconds();
  double t = main_->elapsed;
  // A loop's elapsed time keeps growing, so 2.5 s into a 1 s loop reads 0.5. The length check
  // avoids fmod by zero, which gives NaN.
  if (main_->loop && len > 0) t = std::fmod(t, len);
  return static_cast<float>(t);
}

void AudioSource::Advance(double dt, uint64_t frame, AudioMixer& mixer, bool listenerPaused) {
  // Adds the time step and tells whether the voice has finished. A 0.05 s clip started in frame 10
  // with steps of 0.02 reaches 0.02, 0.04 and 0.06, and ends in frame 13. The pause test comes
  // before the addition, so a held voice resumes with its clock unchanged.
  auto over = [&](Voice& v) {
    if (listenerPaused && !v.ignoresPause) return false;  // held with the level
    if (frame <= v.startFrame)
      return false;  // a clip started this frame starts counting next frame
    v.elapsed += dt;
    return !v.loop && v.elapsed + kEndEpsilon >= v.clip->lengthSeconds();
  };
  if (main_ && over(*main_)) {
    mixer.End(main_->id);
    main_.reset();
  }
  for (auto it = oneShots_.begin(); it != oneShots_.end();) {
    if (over(*it)) {
      mixer.End(it->id);
      it = oneShots_.erase(it);
    } else {
      ++it;
    }
  }
}

void AudioSource::Mix(const std::optional<Vec2>& listener, AudioMixer& mixer) {
  Vec2 position = transform().position().xy();
  auto send = [&](Voice& v) {
    float pan = 0;
    bool placed = false;
    // Whether a voice is placed is settled when it starts. Passing false here keeps the distance
    // law on this side for the others, and a placed voice's pan stays 0.
    float gain = v.placed ? BaseGain(v) : GainAndPan(v, listener, false, pan, placed);
    if (v.placed && (v.sentPosition.x != position.x || v.sentPosition.y != position.y)) {
      mixer.SetPosition(v.id, position);
      v.sentPosition = position;
    }
    if (std::fabs(gain - v.sentGain) > kResend) {
      mixer.SetVolume(v.id, gain);
      v.sentGain = gain;
    }
    if (std::fabs(pan - v.sentPan) > kResend) {
      mixer.SetPan(v.id, pan);
      v.sentPan = pan;
    }
  };
  if (main_) send(*main_);
  for (auto& v : oneShots_) send(v);
}

}  // namespace noctel
