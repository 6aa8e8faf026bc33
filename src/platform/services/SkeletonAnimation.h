#pragma once
// An animated figure made of parts (assets/animations): its AnimationState plays named
// animations on tracks, and each frame the parts' poses are worked out for drawing.
//   auto entry = skel->state().SetAnimation(0, "fly", false);
//   skel->state().Complete.Add([](TrackEntry& e) { if (e.IsComplete()) ... }, this);
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Assets.h"
#include "platform/GameObject.h"
#include "platform/Reflection.h"
#include "platform/services/AnimationState.h"
#include "platform/services/SkeletonData.h"

namespace noctel {

class SkeletonAnimation : public Component {
  NOCTEL_COMPONENT(SkeletonAnimation)
 public:
  AssetRef<SkeletonData> skeletonDataAsset;
  std::string startingAnimation;  // set on track 0 when the figure is made; empty sets nothing
  bool startingLoop = false;
  float timeScale = 1;

  static void Reflect(TypeBuilder<SkeletonAnimation>& t) {
    t.Field("skeletonDataAsset", &SkeletonAnimation::skeletonDataAsset)
        .Field("startingAnimation", &SkeletonAnimation::startingAnimation)
        .Field("startingLoop", &SkeletonAnimation::startingLoop)
        .Field("timeScale", &SkeletonAnimation::timeScale);
  }

  // The figure's animation state (made from skeletonDataAsset on first use).
  AnimationState& state();
  // Loads the data and sets the starting animation; again only when asked to start over.
  void Initialize(bool overwrite = false);
  bool valid() const { return state_ && state_->data(); }

  // The parts as posed by the last frame, in the data's order.
  const std::vector<PartPose>& parts() const { return poses_; }
  const PartPose* FindPart(std::string_view name) const;

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  std::unique_ptr<AnimationState> state_;
  std::vector<PartPose> poses_;
  bool initialized_ = false;
};

}  // namespace noctel
