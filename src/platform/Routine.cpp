/*
 * Records in a routine's promise what each co_await waits for, and runs or ends the routine
 * through its slot. Resume runs the coroutine to its next suspension. A Finish call during that
 * run only sets a flag, which Resume acts on afterwards, because a coroutine frame may be
 * destroyed only while suspended.
 */
#include "platform/Routine.h"

#include <iostream>

#include "platform/GameObject.h"

namespace noctel {

void Routine::promise_type::unhandled_exception() {
  // The game never throws through a routine; if something does, end the routine, keep the frame.
  std::cerr << "noctel: a timed routine ended with an exception\n";
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (h_) h_.destroy();
}

RoutineSlot::~RoutineSlot() { Finish(); }

void RoutineSlot::Finish() {
  if (running) {  // stopped from inside itself: end it once it suspends
    stopRequested = true;
    return;
  }
  if (handle) {
    handle.destroy();
    handle = nullptr;
  }
  // The destructor calls Finish again, so done keeps the owner's count from dropping twice for one
  // routine.
  if (!done && owner) owner->routineCount_--;
  done = true;
}

void RoutineSlot::Resume() {
  running = true;
  handle.resume();
  running = false;
  if (handle.done() || stopRequested) {
    stopRequested = false;
    Finish();
  }
}

void Coroutine::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wait = WaitKind::Routine;
  p.awaited = slot_;
}

void detail::WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
  auto& p = h.promise();
  p.wait = kind;
  p.seconds = seconds;
  p.elapsed = 0;
  p.predicate = std::move(predicate);
  World* w = World::current();
  p.frame = w ? w->frameCount() : 0;
}

float detail::FrameTime() { return Time::deltaTime(); }

void detail::WaitOnSteps(Routine::Handle h, std::function<bool()> step) {
  // The temporary awaiter can die here because await_suspend has moved the step into the promise.
  WaitAwaiter{WaitKind::Until, 0, std::move(step)}.await_suspend(h);
}

}  // namespace noctel
