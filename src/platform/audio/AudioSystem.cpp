#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/PlayerPrefs.h"
#include "platform/Services.h"

namespace noctel {

namespace {

bool g_headless = true;

// Sound belongs with the engine's own subsystems, ahead of the game's late ones.
constexpr int kAudioSystemOrder = 200;

[[maybe_unused]] const bool registered =
    (World::RegisterSystemFactory(kAudioSystemOrder,
                                  [](World& w) { w.AddSystem(std::make_unique<AudioSystem>(w)); }),
     true);

}  // namespace

SpatialMix Spatialize(Vec2 source, Vec2 listener, float minDistance, float maxDistance) {
  Vec2 d = source - listener;
  float dist = d.magnitude();
  float near = std::max(minDistance, 0.f);
  SpatialMix m;
  if (dist <= near)
    m.gain = 1;
  else if (dist >= maxDistance)
    m.gain = 0;
  else
    m.gain = 1 - (dist - near) / (maxDistance - near);
  float reach = std::max(dist, near);
  m.pan = reach > 1e-6f ? std::clamp(d.x / reach, -1.f, 1.f) : 0.f;
  return m;
}

void AudioSystem::UseHeadless(bool headless) { g_headless = headless; }
bool AudioSystem::headlessRequested() { return g_headless; }

AudioSystem::Settings AudioSystem::StoredSettings() {
  Settings s;
  if (!PlayerPrefs::IsOpen()) return s;
  auto percent = [](const char* key) { return std::clamp(PlayerPrefs::GetInt(key, 100), 0, 100); };
  s.hrtf = PlayerPrefs::GetInt(kHrtfKey, 1) != 0;
  s.master = percent(kMasterVolumeKey);
  s.effects = percent(kEffectsVolumeKey);
  s.music = percent(kMusicVolumeKey);
  return s;
}

AudioSystem::AudioSystem(World& world) : world_(world) {
  settings_ = StoredSettings();
  ApplySettings();
  if (!g_headless) mixer_ = OpenDeviceMixer(settings_.hrtf);
  if (!mixer_) {
    auto rec = std::make_unique<HeadlessMixer>([w = &world_] { return w->frameCount(); });
    recorder_ = rec.get();
    mixer_ = std::move(rec);
  }
}

AudioSystem::~AudioSystem() = default;

void AudioSystem::UseMixer(std::unique_ptr<AudioMixer> mixer) {
  if (!mixer) return;
  mixer_ = std::move(mixer);
  recorder_ = dynamic_cast<HeadlessMixer*>(mixer_.get());
  mixer_->SetHrtf(settings_.hrtf);
  if (paused_) mixer_->Pause(true);
  if (listenerPaused_) mixer_->PauseListener(true);
}

void AudioSystem::ApplySettings() {
  settings_ = StoredSettings();
  effectsGain_ = static_cast<float>(settings_.master * settings_.effects) / 10000.f;
  musicGain_ = static_cast<float>(settings_.master * settings_.music) / 10000.f;
  if (mixer_) mixer_->SetHrtf(settings_.hrtf);
}

void AudioSystem::SetListenerFacing(Vec2 facing) {
  if (facing.magnitude() > 1e-6f) facing_ = facing / facing.magnitude();
}

// Each source knows its place in the list, so a level of thousands of walls comes and goes in
// time linear in their number; the places left empty close up once a frame, in order.
void AudioSystem::Register(AudioSource* source) {
  if (source->slot_ < sources_.size() && sources_[source->slot_].get() == source) return;
  source->slot_ = sources_.size();
  sources_.push_back(source);
  if (source->main_ || !source->oneShots_.empty()) Sounds(source);  // played before it woke
}

void AudioSystem::Unregister(AudioSource* source) {
  if (source->slot_ < sources_.size() && sources_[source->slot_].get() == source) {
    sources_[source->slot_] = nullptr;
    firstHole_ = std::min(firstHole_, source->slot_);
  }
  source->slot_ = AudioSource::kNoSlot;
}

void AudioSystem::Sounds(AudioSource* source) {
  if (source->sounding_) return;
  source->sounding_ = true;
  if (!sounding_.empty() && sounding_.back().get() && sounding_.back()->slot_ > source->slot_)
    soundingSorted_ = false;
  sounding_.push_back(source);
}

// Sources gone are mostly the latest (echoes, waves): the places after the first empty one move.
void AudioSystem::CloseUp() {
  if (firstHole_ >= sources_.size()) {
    firstHole_ = SIZE_MAX;
    return;
  }
  auto first = sources_.begin() + static_cast<std::ptrdiff_t>(firstHole_);
  sources_.erase(
      std::remove_if(first, sources_.end(), [](const Ref<AudioSource>& s) { return !s; }),
      sources_.end());
  for (size_t i = firstHole_; i < sources_.size(); ++i) sources_[i]->slot_ = i;
  firstHole_ = SIZE_MAX;
}

const std::vector<Ref<AudioSource>>& AudioSystem::Voiced() {
  std::erase_if(sounding_, [this](const Ref<AudioSource>& s) {
    AudioSource* src = s.get();
    bool registered = src && src->slot_ < sources_.size() && sources_[src->slot_].get() == src;
    if (registered && (src->main_ || !src->oneShots_.empty())) return false;
    if (src) src->sounding_ = false;
    return true;
  });
  if (!soundingSorted_) {
    std::sort(
        sounding_.begin(), sounding_.end(),
        [](const Ref<AudioSource>& a, const Ref<AudioSource>& b) { return a->slot_ < b->slot_; });
    soundingSorted_ = true;
  }
  return sounding_;
}

std::optional<Vec2> AudioSystem::ListenerPosition() {
  GameObject* cam = camera_.get();
  if (!cam || cam->destroying() || !cam->activeInHierarchy() || cam->tag != "MainCamera") {
    camera_ = nullptr;
    for (auto& o : world_.objects())
      if (o && !o->destroying() && o->activeInHierarchy() && o->tag == "MainCamera") {
        camera_ = o.get();
        break;
      }
    cam = camera_.get();
  }
  if (!cam) return std::nullopt;
  return cam->transform.position().xy();
}

void AudioSystem::OnInput() {
  if (paused_) return;
  // Sound runs at its own speed, whatever the time scale.
  double dt = world_.unscaledDeltaTime();
  uint64_t frame = world_.frameCount();
  // Only sources with a voice have a clock to run: a level's walls are mostly silent. A copy: an
  // ending clip may not change the list, but be safe.
  playing_ = Voiced();
  for (auto& s : playing_)
    if (AudioSource* src = s.get()) src->Advance(dt, frame, *mixer_, listenerPaused_);
}

void AudioSystem::OnRender() {
  CloseUp();
  std::optional<Vec2> listener;
  bool looked = false;
  if (mixer_->placesSounds()) {
    listener = ListenerPosition();
    looked = true;
    mixer_->SetListener(listener.value_or(Vec2{}), facing_);
  }
  playing_ = Voiced();
  for (auto& s : playing_) {
    AudioSource* src = s.get();
    if (!src) continue;
    if (!looked) {
      listener = ListenerPosition();
      looked = true;
    }
    src->Mix(listener, *mixer_);
  }
}

void AudioSystem::OnApplicationPause(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  mixer_->Pause(paused);
}

void AudioSystem::PauseListener(bool paused) {
  if (paused == listenerPaused_) return;
  listenerPaused_ = paused;
  mixer_->PauseListener(paused);
}

namespace {
// Back to its start state when each run's services go.
[[maybe_unused]] const bool kResetWithServices = Services::Register([] { g_headless = true; });
}  // namespace

}  // namespace noctel
