#pragma once
// Timed routines: C++20 coroutines owned by a component. The first step runs when the routine
// is started; afterwards it waits for the next frame, for seconds of frame time, for a condition
// or for another routine, and it ends with its component's object.
#include <algorithm>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

namespace noctel {

class Component;

enum class WaitKind { None, NextFrame, Seconds, RealSeconds, Until, While, Routine };

struct RoutineSlot;

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double seconds = 0;  // how long to wait
    double elapsed = 0;  // frame time summed since the wait began
    uint64_t frame = 0;  // frame in which the wait began; counting starts with the next one
    std::function<bool()> predicate;
    std::shared_ptr<RoutineSlot> awaited;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  Handle release() {
    Handle h = h_;
    h_ = nullptr;
    return h;
  }

 private:
  Handle h_ = nullptr;
};

// The running state of one started routine; shared so that a Coroutine handle can outlive it.
struct RoutineSlot {
  Routine::Handle handle = nullptr;
  Component* owner = nullptr;
  bool done = false;
  bool running = false;
  bool stopRequested = false;
  ~RoutineSlot();
  void Finish();  // frees the coroutine frame, ending the routine
  void Resume();  // runs the routine up to its next wait; ends it when it returns or was stopped
};

// What StartCoroutine returns: a handle to stop the routine or to wait for it.
class Coroutine {
 public:
  Coroutine() = default;
  explicit Coroutine(std::shared_ptr<RoutineSlot> s) : slot_(std::move(s)) {}
  bool done() const { return !slot_ || slot_->done; }
  const std::shared_ptr<RoutineSlot>& slot() const { return slot_; }

  bool await_ready() const noexcept { return done(); }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}

 private:
  std::shared_ptr<RoutineSlot> slot_;
};

namespace detail {
struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  std::function<bool()> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};
}  // namespace detail

// co_await NextFrame();
inline detail::WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0, {}}; }
// co_await WaitForSeconds(2); counted by adding frame times (scaled by the time scale).
inline detail::WaitAwaiter WaitForSeconds(double s) { return {WaitKind::Seconds, s, {}}; }
// co_await WaitForSecondsRealtime(2); counted by adding unscaled frame times.
inline detail::WaitAwaiter WaitForSecondsRealtime(double s) {
  return {WaitKind::RealSeconds, s, {}};
}
// A predicate written inside the co_await captures by reference ([&], [this]): GCC 12 destroys
// that expression's temporaries twice, so a copied shared_ptr or string in the capture breaks.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> p) {
  return {WaitKind::Until, 0, std::move(p)};
}
inline detail::WaitAwaiter WaitWhile(std::function<bool()> p) {
  return {WaitKind::While, 0, std::move(p)};
}

// ---- waits that work every frame ----
// Each takes its first step at once, in the frame the routine reaches it, then one step a frame
// (in the routines' turn); the routine goes on in the first frame whose step finds it over.
// Their callables are kept by value: capture by reference ([&], [this]).

namespace detail {
float FrameTime();  // this frame's time, scaled, as the routines' own float sums count it
void WaitOnSteps(Routine::Handle h, std::function<bool()> step);

template <class Step>
struct StepAwaiter {
  Step step;  // true once the wait is over
  bool await_ready() { return step(); }
  void await_suspend(Routine::Handle h) { WaitOnSteps(h, std::move(step)); }
  void await_resume() const noexcept {}
};
template <class Step>
StepAwaiter(Step) -> StepAwaiter<Step>;
}  // namespace detail

// co_await Over(seconds, [&](float progress) { ... }); adds each frame's time, then calls back
// with the time so far over `seconds`, at most 1; over once the sum reaches `seconds` (at once
// when that is 0 or less). A callback that returns false ends the wait there, as when what it
// moves is gone.
template <class PerFrame>
auto Over(float seconds, PerFrame perFrame) {
  return detail::StepAwaiter{[seconds, perFrame, elapsed = 0.f]() mutable {
    if (!(elapsed < seconds)) return true;
    elapsed += detail::FrameTime();
    const float progress = std::min(elapsed / seconds, 1.f);
    if constexpr (std::is_same_v<decltype(perFrame(progress)), bool>)
      return !perFrame(progress);
    else
      perFrame(progress);
    return false;
  }};
}

// co_await ForSeconds(seconds); until the frame times summed reach `seconds`.
inline auto ForSeconds(float seconds) {
  return Over(seconds, [](float) {});
}

// co_await FromStart(seconds, [&](float progress) { ... }); calls back with 0 at once; from the
// next frame on adds each frame's time and calls back with the time so far over `seconds` while
// that is under 1; over in the first frame whose sum reaches `seconds`, without a call then (at
// once when `seconds` is 0 or less). For what shows its first pose in the frame it starts.
template <class PerFrame>
auto FromStart(float seconds, PerFrame perFrame) {
  return detail::StepAwaiter{[seconds, perFrame, elapsed = 0.f, started = false]() mutable {
    if (started) elapsed += detail::FrameTime();
    started = true;
    if (!(elapsed < seconds)) return true;
    if constexpr (std::is_same_v<decltype(perFrame(elapsed / seconds)), bool>)
      return !perFrame(elapsed / seconds);
    else
      perFrame(elapsed / seconds);
    return false;
  }};
}

// co_await ForSecondsFromNextFrame(seconds); until the times of the frames after this one,
// summed, reach `seconds`.
inline auto ForSecondsFromNextFrame(float seconds) {
  return FromStart(seconds, [](float) {});
}

// co_await UntilPast(seconds, [&](float elapsed) { ... }); adds each frame's time, this frame's
// first, and calls back with the sum; over in the first frame that begins with the sum past
// `seconds`, so it calls back at least once, and its last call may see more than `seconds`.
template <class PerFrame>
auto UntilPast(float seconds, PerFrame perFrame) {
  return detail::StepAwaiter{[seconds, perFrame, elapsed = 0.f, started = false]() mutable {
    if (started && !(elapsed <= seconds)) return true;
    started = true;
    elapsed += detail::FrameTime();
    perFrame(elapsed);
    return false;
  }};
}

// co_await Countdown(seconds); takes each frame's time off `seconds` while what is left is 0 or
// more, so it lasts a little more than `seconds`, never exactly as long.
inline auto Countdown(float seconds) {
  return detail::StepAwaiter{[left = seconds]() mutable {
    if (!(left >= 0)) return true;
    left -= detail::FrameTime();
    return false;
  }};
}

// co_await Until([&] { return ...; }); over at once when the condition holds already, else in
// the first later frame in which it holds.
template <class Condition>
auto Until(Condition condition) {
  return detail::StepAwaiter{[condition]() mutable { return static_cast<bool>(condition()); }};
}

}  // namespace noctel
