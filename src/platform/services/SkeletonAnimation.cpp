#include "platform/services/SkeletonAnimation.h"

#include "platform/World.h"

namespace noctel {

NOCTEL_REGISTER(SkeletonAnimation)

void SkeletonAnimation::Initialize(bool overwrite) {
  if (initialized_ && !overwrite) return;
  initialized_ = true;
  state_ = std::make_unique<AnimationState>(skeletonDataAsset.get());
  if (!startingAnimation.empty() && state_->data())
    state_->SetAnimation(0, startingAnimation, startingLoop);
  state_->Apply(poses_);
}

AnimationState& SkeletonAnimation::state() {
  Initialize();
  return *state_;
}

const PartPose* SkeletonAnimation::FindPart(std::string_view name) const {
  for (auto& p : poses_)
    if (p.name == name) return &p;
  return nullptr;
}

// A figure placed in a scene file has its data at creation; one made in code gets it before start.
void SkeletonAnimation::Awake() {
  if (skeletonDataAsset) Initialize();
}

void SkeletonAnimation::Start() { Initialize(); }

void SkeletonAnimation::Update() {
  World* w = gameObject().world();
  state().Update((w ? w->deltaTime() : 0.0) * timeScale);
  state_->Apply(poses_);
}

}  // namespace noctel
