#pragma once
// Timed routines: C++20 coroutines owned by a component. The first step runs when the routine
// is started; afterwards it waits for the next frame, for seconds of frame time, for a condition
// or for another routine, and it ends with its component's object.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>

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

}  // namespace noctel
