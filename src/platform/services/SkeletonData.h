#pragma once
// Animations as data (assets/animations/NAME.json): named parts, each with a sprite and a setup
// pose, and named animations with a duration and keyframes for the parts' position, rotation,
// scale and alpha. docs/sound-and-services.md describes the format.
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"
#include "platform/Reflection.h"
#include "platform/services/Tween.h"

namespace noctel {

// Where a part stands, relative to its animated object.
struct PartPose {
  std::string name;
  std::string sprite;  // a sprite asset name; empty draws nothing
  Vec2 position;
  float rotation = 0;  // degrees
  Vec2 scale{1, 1};
  float alpha = 1;
  int order = 0;  // drawing order among the parts, lowest first
};

enum class PartChannel { Position, Rotation, Scale, Alpha };

struct AnimationKey {
  float time = 0;
  Vec2 value;                 // rotation and alpha use x
  Ease curve = Ease::Linear;  // from this key to the next
};

struct AnimationTimeline {
  size_t part = 0;
  PartChannel channel = PartChannel::Alpha;
  std::vector<AnimationKey> keys;  // in time order
};

struct Animation {
  std::string name;
  float duration = 0;  // seconds
  std::vector<AnimationTimeline> timelines;
  // Poses the parts it keys at `time` (seconds, limited to the animation); others keep theirs.
  void Apply(float time, std::vector<PartPose>& poses) const;
};

class SkeletonData {
 public:
  static constexpr std::string_view kFolder = "animations";
  static constexpr std::array<std::string_view, 1> kExtensions{".json"};
  static std::shared_ptr<SkeletonData> LoadFromFile(const std::filesystem::path& path);
  // Nothing when the document is not a valid animation file; error is "FILE: PATH: why".
  static std::shared_ptr<SkeletonData> Parse(const Json& doc, const std::string& file,
                                             std::string& error);

  const std::vector<PartPose>& setupPose() const { return setup_; }
  const std::vector<Animation>& animations() const { return animations_; }
  const Animation* FindAnimation(std::string_view name) const;

 private:
  std::vector<PartPose> setup_;
  std::vector<Animation> animations_;
};

}  // namespace noctel
