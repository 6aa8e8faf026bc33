#pragma once
// Plays the animations of a SkeletonData on numbered tracks: SetAnimation(track, name, loop)
// puts a new TrackEntry on a track, replacing the one there; each frame the entries advance and
// report their completion. Later tracks pose over earlier ones, channel by channel.
#include <memory>
#include <string>
#include <vector>

#include "platform/services/Signal.h"
#include "platform/services/SkeletonData.h"

namespace noctel {

class TrackEntry {
 public:
  TrackEntry(const Animation& animation, int trackIndex, bool loop, uint64_t startFrame);

  const Animation& animation() const { return *animation_; }
  const std::string& animationName() const { return animation_->name; }
  int trackIndex() const { return track_; }
  bool loop;
  float timeScale = 1;

  // Seconds since it was set (scaled by the entry's and the state's time scales).
  double trackTime() const { return trackTime_; }
  // Where in the animation it stands: wrapped when looping, held at the end otherwise.
  float animationTime() const;
  float duration() const { return animation_->duration; }
  // It has played its animation through at least once (a zero-length one after one frame).
  bool IsComplete() const;

  Signal<TrackEntry&> Start, End, Complete;

 private:
  friend class AnimationState;
  const Animation* animation_;
  int track_;
  uint64_t startFrame_;
  double trackTime_ = 0;
  bool advanced_ = false;  // has had at least one frame
  bool completedOnce_ = false;
  bool ended_ = false;
};

class AnimationState {
 public:
  explicit AnimationState(std::shared_ptr<const SkeletonData> data);

  // Nothing (and a message on standard error) for an animation the data does not have.
  std::shared_ptr<TrackEntry> SetAnimation(int track, const std::string& animationName, bool loop);
  std::shared_ptr<TrackEntry> GetCurrent(int track) const;
  void ClearTrack(int track);
  void ClearTracks();

  // Advances every entry by dt; an entry set in this frame starts counting with the next one.
  // Complete fires each time an entry plays its animation through (on the entry, then here).
  void Update(double dt);
  // The data's setup pose with every track's animation applied, lowest track first.
  void Apply(std::vector<PartPose>& poses) const;

  const std::shared_ptr<const SkeletonData>& data() const { return data_; }
  float timeScale = 1;

  Signal<TrackEntry&> Start, End, Complete;

 private:
  void EndEntry(const std::shared_ptr<TrackEntry>& e);
  std::shared_ptr<const SkeletonData> data_;
  std::vector<std::shared_ptr<TrackEntry>> tracks_;
};

}  // namespace noctel
