/*
 * Eases values and drives float tweens over time, with Tweeny supplying the curves. Tweens::Value
 * makes a FloatTween, hands out the start value through Step(0), then starts Run as a routine of
 * the owner, which steps the tween once a frame until it is done. The FloatTween keeps the elapsed
 * time itself and asks Tweeny just for the value at a share of the way. Evaluate offers the same
 * curves without a tween, as keyframe sampling needs.
 */
#include "platform/services/Tween.h"

#include <tweeny/tweeny.h>

#include <algorithm>
#include <cstdint>  // Tweeny's headers use the fixed-width types without including them

#include "platform/GameObject.h"
#include "platform/World.h"

namespace noctel {

namespace {

// Tweeny counts time in whole units of at most 65535 per point; the tween is sought by the share
// of its time passed, so this span only sets the resolution of that share.
constexpr uint16_t kSpan = 60000;

// Tweeny has no stepped easing; this one reads like its own (run) and works as a function.
struct SteppedEasing {
  static float run(float p, float a, float b) { return p < 1.f ? a : b; }
  float operator()(float p, float a, float b) const { return run(p, a, b); }
};
constexpr SteppedEasing kStepped{};

// Each Tweeny easing is a type of its own, so this switch turns the runtime Ease into a call of
// the generic `f` with the matching object. `f` must return the same type for every easing.
template <class F>
auto WithEasing(Ease ease, F&& f) {
  using E = tweeny::easing;
  switch (ease) {
    case Ease::Linear:
      break;
    case Ease::Stepped:
      return f(kStepped);
    case Ease::InQuad:
      return f(E::quadraticIn);
    case Ease::OutQuad:
      return f(E::quadraticOut);
    case Ease::InOutQuad:
      return f(E::quadraticInOut);
    case Ease::InCubic:
      return f(E::cubicIn);
    case Ease::OutCubic:
      return f(E::cubicOut);
    case Ease::InOutCubic:
      return f(E::cubicInOut);
    case Ease::InSine:
      return f(E::sinusoidalIn);
    case Ease::OutSine:
      return f(E::sinusoidalOut);
    case Ease::InOutSine:
      return f(E::sinusoidalInOut);
    case Ease::InExpo:
      return f(E::exponentialIn);
    case Ease::OutExpo:
      return f(E::exponentialOut);
    case Ease::InOutExpo:
      return f(E::exponentialInOut);
    case Ease::InBack:
      return f(E::backIn);
    case Ease::OutBack:
      return f(E::backOut);
    case Ease::InOutBack:
      return f(E::backInOut);
    case Ease::OutBounce:
      return f(E::bounceOut);
    case Ease::OutElastic:
      return f(E::elasticOut);
  }
  return f(E::linear);
}

// via() applies to the point added last, so it has to follow to().
tweeny::tween<float> Build(float from, float to, Ease ease) {
  return WithEasing(
      ease, [&](auto easing) { return tweeny::from(from).to(to).during(kSpan).via(easing); });
}

// Holds its own shared_ptr, so the tween lives on when the caller drops the returned one. It waits
// before the first step because Value has already done Step(0). A cancelled tween counts as done
// and ends the loop.
Routine Run(std::shared_ptr<FloatTween> tween, World* world) {
  while (!tween->done()) {
    co_await NextFrame();
    tween->Step(world->deltaTime());
  }
}

}  // namespace

float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.f, 1.f);
  // Returns the end exactly, free of any rounding in the curve; this is also where Stepped jumps.
  if (t >= 1.f) return 1.f;
  return WithEasing(ease, [t](auto easing) { return easing.run(t, 0.f, 1.f); });
}

// The index in the name list is taken as the enum value, so NOCTEL_ENUM_NAMES must keep the order
// of Ease: "stepped" at index 1 gives Ease::Stepped.
std::optional<Ease> EaseFromName(std::string_view name) {
  const auto& names = EnumNames<Ease>::names;
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<Ease>(i);
  return std::nullopt;
}

struct FloatTween::Impl {
  tweeny::tween<float> tween;
};

FloatTween::FloatTween(float from, float to, float seconds, Setter setter, Ease ease)
    : impl_(std::make_unique<Impl>(Impl{Build(from, to, ease)})),
      from_(from),
      to_(to),
      seconds_(seconds),
      setter_(std::move(setter)),
      value_(from) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
FloatTween::~FloatTween() = default;

// Can be called midway: the time passed is kept in elapsed_, so the next Step continues from the
// same share on the new curve.
FloatTween& FloatTween::SetEase(Ease ease) {
  impl_->tween = Build(from_, to_, ease);
  return *this;
}

FloatTween& FloatTween::OnComplete(std::function<void()> done) {
  if (done_ && !cancelled_) {  // a tween of no length is over before anyone can listen
    if (done) done();
    return *this;
  }
  onComplete_ = std::move(done);
  return *this;
}

// A length of zero or less is answered separately to avoid dividing by it.
float FloatTween::progress() const {
  if (seconds_ <= 0) return done_ && !cancelled_ ? 1.f : 0.f;
  return static_cast<float>(std::clamp(elapsed_ / seconds_, 0.0, 1.0));
}

// A negative dt counts as 0. Six frames of 1/60 s sum to just under 0.1f, stored as about
// 0.1000000015; the tolerance ends the tween on that sixth frame rather than the seventh.
bool FloatTween::Step(double dt) {
  if (done_) return true;
  elapsed_ += std::max(dt, 0.0);
  // The duration is a float: a sum of frame times within its rounding counts as reaching it.
  if (seconds_ <= 0 || elapsed_ + 1e-5 >= seconds_) {
    Complete();
    return true;
  }
  value_ = impl_->tween.seek(progress(), true);
  if (setter_) setter_(value_);
  return false;
}

void FloatTween::Complete() {
  if (done_) return;
  // Set before the callbacks run, so a setter or completion that calls Complete, Step or Cancel
  // finds the tween finished and changes nothing.
  done_ = true;
  value_ = to_;
  if (seconds_ > 0) elapsed_ = std::max(elapsed_, static_cast<double>(seconds_));
  if (setter_) setter_(value_);
  if (onComplete_) onComplete_();
}

void FloatTween::Cancel() {
  if (done_) return;
  done_ = true;
  cancelled_ = true;
}

std::shared_ptr<FloatTween> Tweens::Value(Component& owner, float from, float to, float seconds,
                                          FloatTween::Setter setter, Ease ease) {
  auto tween = std::make_shared<FloatTween>(from, to, seconds, std::move(setter), ease);
  tween->Step(0);
  World* world = owner.gameObject().world();
  // Without a world no routine starts, and the tween stays at `from` until someone steps it.
  if (!tween->done() && world) owner.StartCoroutine(Run(tween, world));
  return tween;
}

std::shared_ptr<FloatTween> Tweens::To(Component& owner, const std::function<float()>& getter,
                                       FloatTween::Setter setter, float to, float seconds,
                                       Ease ease) {
  // The getter is read once, now. With an empty getter the tween starts at `to` and holds it for
  // the whole time.
  return Value(owner, getter ? getter() : to, to, seconds, std::move(setter), ease);
}

}  // namespace noctel
