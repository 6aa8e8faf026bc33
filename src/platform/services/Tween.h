#pragma once
// Value tweens on Tweeny: one float driven from a start value to an end value over a time, through
// a setter, so that anything with a float can be tweened (a material's "_FadeAmount", a light's
// intensity, a volume):
//   Tweens::Value(*this, 0, 1, 3.5f, [mat](float v) { mat->SetFloat("_FadeAmount", v); });
// A tween in the world runs as a routine of its owner component: it counts frame time and ends
// with the owner's object, so its setter never outlives what it writes to.
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/EnumNames.h"

namespace noctel {

class Component;

enum class Ease {
  Linear,
  Stepped,  // holds the start value, then jumps to the end
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
  OutBounce,
  OutElastic,
};

// The eased share of the way at `t` (0..1); 0 at 0 and 1 at 1 (back and elastic overshoot between).
float Evaluate(Ease ease, float t);
std::optional<Ease> EaseFromName(std::string_view name);

class FloatTween {
 public:
  using Setter = std::function<void(float)>;
  FloatTween(float from, float to, float seconds, Setter setter, Ease ease = Ease::Linear);
  ~FloatTween();
  FloatTween(const FloatTween&) = delete;
  FloatTween& operator=(const FloatTween&) = delete;

  FloatTween& SetEase(Ease ease);
  // Runs once at the end (at once when the tween has already reached it).
  FloatTween& OnComplete(std::function<void()> done);

  // Advances by dt seconds and hands the value to the setter; at the end the setter gets the end
  // value exactly, then the completion runs once. Returns true once finished.
  bool Step(double dt);
  // Jumps to the end value and completes.
  void Complete();
  // Stops where it is, without completing.
  void Cancel();

  bool done() const { return done_; }
  bool cancelled() const { return cancelled_; }
  float value() const { return value_; }
  float progress() const;  // share of the time passed, 0..1
  double elapsed() const { return elapsed_; }
  float duration() const { return seconds_; }
  float from() const { return from_; }
  float to() const { return to_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  float from_, to_, seconds_;
  Setter setter_;
  std::function<void()> onComplete_;
  double elapsed_ = 0;
  float value_;
  bool done_ = false, cancelled_ = false;
};

class Tweens {
 public:
  // Drives `setter` from `from` to `to` over `seconds` of frame time, as a routine of `owner`.
  // The setter gets `from` at once (or `to`, completing at once, when seconds <= 0); the tween
  // reaches `to` on the frame whose summed frame time reaches `seconds`.
  static std::shared_ptr<FloatTween> Value(Component& owner, float from, float to, float seconds,
                                           FloatTween::Setter setter, Ease ease = Ease::Linear);
  // The same from the value the getter reads now: "tween this property to `to`".
  static std::shared_ptr<FloatTween> To(Component& owner, const std::function<float()>& getter,
                                        FloatTween::Setter setter, float to, float seconds,
                                        Ease ease = Ease::Linear);
};

}  // namespace noctel

NOCTEL_ENUM_NAMES(noctel::Ease, "linear", "stepped", "inQuad", "outQuad", "inOutQuad", "inCubic",
                  "outCubic", "inOutCubic", "inSine", "outSine", "inOutSine", "inExpo", "outExpo",
                  "inOutExpo", "inBack", "outBack", "inOutBack", "outBounce", "outElastic")
