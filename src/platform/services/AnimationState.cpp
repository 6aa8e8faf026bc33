/*
 * Keeps one current entry per track, moves its time forward in Update and turns that time into
 * part poses in Apply. SetAnimation and ClearTrack end the entry they displace, and events go to
 * the entry's own signal first, then to the state's. Handlers may change the tracks while Update
 * runs, so it holds a reference to the entry and works by index.
 */
#include "platform/services/AnimationState.h"

#include <cmath>
#include <iostream>

#include "platform/World.h"

namespace noctel {

namespace {

// Editor times are floats: a sum of frame times within their rounding counts as reaching them.
constexpr double kEpsilon = 1e-5;

uint64_t CurrentFrame() {
  World* w = World::current();
  return w ? w->frameCount() : 0;
}

}  // namespace

// Keeps only a pointer to the animation, so the animation data must outlive the entry.
TrackEntry::TrackEntry(const Animation& animation, int trackIndex, bool loop_, uint64_t startFrame)
    : loop(loop_), animation_(&animation), track_(trackIndex), startFrame_(startFrame) {}

// For a 2 second animation at track time 5, a looping entry stands at 1 and any other at 2. The
// early return keeps a zero length out of fmod.
float TrackEntry::animationTime() const {
  double d = animation_->duration;
  if (d <= 0) return 0;
  if (loop) return static_cast<float>(std::fmod(trackTime_, d));
  return static_cast<float>(std::min(trackTime_, d));
}

bool TrackEntry::IsComplete() const {
  return advanced_ && trackTime_ + kEpsilon >= animation_->duration;
}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int track,
                                                         const std::string& animationName,
                                                         bool loop) {
  if (track < 0) return nullptr;
  const Animation* a = data_ ? data_->FindAnimation(animationName) : nullptr;
  if (!a) {
    std::cerr << "noctel: no animation \"" << animationName << "\" to set on track " << track
              << "\n";
    return nullptr;
  }
  if (tracks_.size() <= static_cast<size_t>(track)) tracks_.resize(static_cast<size_t>(track) + 1);
  auto entry = std::make_shared<TrackEntry>(*a, track, loop, CurrentFrame());
  if (auto old = tracks_[static_cast<size_t>(track)]) EndEntry(old);
  tracks_[static_cast<size_t>(track)] = entry;
  entry->Start.Invoke(*entry);
  Start.Invoke(*entry);
  return entry;
}

std::shared_ptr<TrackEntry> AnimationState::GetCurrent(int track) const {
  if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return nullptr;
  return tracks_[static_cast<size_t>(track)];
}

// The ended_ flag lets End fire once per entry, even if a handler clears the same track again.
void AnimationState::EndEntry(const std::shared_ptr<TrackEntry>& e) {
  if (e->ended_) return;
  e->ended_ = true;
  e->End.Invoke(*e);
  End.Invoke(*e);
}

void AnimationState::ClearTrack(int track) {
  auto e = GetCurrent(track);
  if (!e) return;
  // The slot is emptied first, so End handlers already find the track clear.
  tracks_[static_cast<size_t>(track)] = nullptr;
  EndEntry(e);
}

void AnimationState::ClearTracks() {
  for (size_t i = 0; i < tracks_.size(); ++i) ClearTrack(static_cast<int>(i));
}

void AnimationState::Update(double dt) {
  World* w = World::current();
  uint64_t frame = w ? w->frameCount() : 0;
  for (size_t i = 0; i < tracks_.size(); ++i) {
    std::shared_ptr<TrackEntry> e = tracks_[i];  // held: a handler may replace it
    if (!e || (w && frame <= e->startFrame_)) continue;
    double before = e->trackTime_;
    // A negative time scale counts as zero: time can stand still but not run backwards.
    e->trackTime_ += std::max(0.0, dt * e->timeScale * timeScale);
    double after = e->trackTime_;
    e->advanced_ = true;
    double d = e->duration();
    bool completed;
    // A loop completes when the count of whole passes grows: with length 1, going from 0.9 to 1.1
    // raises it from 0 to 1. A step across several ends still fires once.
    if (e->loop)
      completed =
          d <= 0 || std::floor((after + kEpsilon) / d) > std::floor((before + kEpsilon) / d);
    else
      completed = !e->completedOnce_ && after + kEpsilon >= d;
    if (!completed) continue;
    e->completedOnce_ = true;
    e->Complete.Invoke(*e);
    Complete.Invoke(*e);
  }
}

void AnimationState::Apply(std::vector<PartPose>& poses) const {
  // Starting from the setup pose stops channels that no track animates from keeping last frame's
  // values.
  if (data_) poses = data_->setupPose();
  for (auto& e : tracks_)
    if (e) e->animation().Apply(e->animationTime(), poses);
}

}  // namespace noctel
