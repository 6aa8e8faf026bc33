// The routines' waits that work every frame (Over, ForSeconds, FromStart, UntilPast,
// Countdown, Until) against the
// hand-written frame loops they stand for: the same frames, the same progress values, the
// same frame of going on, for every frame time and length, including the waits of no length.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Services.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::TestWorld;

// Checks each wait by running it beside a plain loop that defines the expected result. Every Hand
// routine has With counterparts; both log progress and "end" with the frame number, and RunWait
// plays one of them in a fresh world over a given list of frame times. The tests then compare the
// logs for a grid of frame times and lengths, so a wait that goes on a frame early or late shows
// as a difference. The last tests cover a callback that ends its wait and an object destroyed
// during one.
class Waits : public Component {
 public:
  std::vector<std::string> log;
  bool flag = false;
  void Say(const std::string& what) {
    log.push_back(what + "@" + std::to_string(Time::frameCount()));
  }

  // ---- the loops as routines wrote them by hand ----
  Routine HandOver(float seconds) {
    // The time of the starting frame counts at once, so the first progress is not 0. With 0.25 s
    // frames and 0.9 s the sums are 0.25, 0.5, 0.75 and 1.0; the last is clamped to progress 1,
    // and "end" comes one frame later, in frame 5 when started in frame 1.
    float elapsed = 0;
    while (elapsed < seconds) {
      elapsed += Time::deltaTime();
      Say(std::to_string(std::min(elapsed / seconds, 1.f)));
      co_await NextFrame();
    }
    Say("end");
  }
  Routine HandFromStart(float seconds) {
    // Here time is added after the wait, so the first progress shown is 0 and the starting frame's
    // own time is left out. Progress 1 is not shown, because the loop ends as soon as the sum
    // reaches the length.
    float elapsed = 0;
    while (elapsed < seconds) {
      Say(std::to_string(elapsed / seconds));
      co_await NextFrame();
      elapsed += Time::deltaTime();
    }
    Say("end");
  }
  Routine HandUntilPast(float seconds) {
    // The body runs before the test, so even a length of 0 or -1 logs one sum and takes one frame.
    float elapsed = 0;
    do {
      elapsed += Time::deltaTime();
      Say(std::to_string(elapsed));
      co_await NextFrame();
    } while (elapsed <= seconds);
    Say("end");
  }
  Routine HandCountdown(float seconds) {
    float left = seconds;
    // A remainder of exactly 0 still goes round. With 0.25 s frames, 0.5 s leaves 0.25, 0 and
    // -0.25, so a start in frame 1 ends in frame 4. A length of -1 skips the loop and ends at
    // once.
    while (left >= 0) {
      left -= Time::deltaTime();
      co_await NextFrame();
    }
    Say("end");
  }
  Routine HandUntil() {
    while (!flag) co_await NextFrame();
    Say("end");
  }

  // ---- the same with the waits ----
  Routine WithOver(float seconds) {
    co_await Over(seconds, [&](float progress) { Say(std::to_string(progress)); });
    Say("end");
  }
  Routine WithForSeconds(float seconds) {
    co_await ForSeconds(seconds);
    Say("end");
  }
  Routine WithFromStart(float seconds) {
    co_await FromStart(seconds, [&](float progress) { Say(std::to_string(progress)); });
    Say("end");
  }
  Routine WithForSecondsFromNextFrame(float seconds) {
    co_await ForSecondsFromNextFrame(seconds);
    Say("end");
  }
  Routine WithUntilPast(float seconds) {
    co_await UntilPast(seconds, [&](float elapsed) { Say(std::to_string(elapsed)); });
    Say("end");
  }
  Routine WithCountdown(float seconds) {
    co_await Countdown(seconds);
    Say("end");
  }
  Routine WithUntil() {
    co_await Until([this] { return flag; });
    Say("end");
  }
  Routine OverUntilGone(float seconds, int frames) {
    int left = frames;
    // The callback's false ends the wait early. With frames = 3 the counter gives 2, 1 and 0, so
    // the third call is the last.
    co_await Over(seconds, [&](float) { return --left > 0; });
    Say("end");
  }
};

// Runs one routine from frame 1 for `frames` frames of the given times, cycled.
std::vector<std::string> RunWait(Routine (Waits::*make)(float), float seconds,
                                 const std::vector<double>& times, int frames = 200) {
  Services services;  // a bare world: nothing here reads the store or the scene list
  World world;
  auto* w = world.CreateObject("waits")->AddComponent<Waits>();
  // One step before the start gives frame 1 a frame time, which HandOver reads before its first
  // wait.
  world.Step(times[0]);
  w->StartCoroutine((w->*make)(seconds));
  // The cycle starts again at times[0], so the first two frames share that time. The slowest case,
  // 2 s at 0 and 0.05 s in turn, needs about 80 frames, well inside the default 200.
  for (int i = 0; i < frames; ++i) world.Step(times[static_cast<size_t>(i) % times.size()]);
  return w->log;
}

// Waits without a callback log no progress, so they are compared with just the "end" lines of the
// hand-written loop. The rfind at position 0 is a test for a prefix.
std::vector<std::string> Ends(const std::vector<std::string>& log) {
  std::vector<std::string> out;
  for (const auto& line : log)
    if (line.rfind("end@", 0) == 0) out.push_back(line);
  return out;
}

// Times of 0.25 and 0.5 are exact in binary, so their sums can land exactly on a length, where <
// and <= differ. The last row has frames in which no time passes.
const std::vector<std::vector<double>> kFrameTimes = {
    {1.0 / 60}, {1.0 / 30}, {0.1}, {0.25}, {0.5}, {0.013, 0.021, 0.017, 0.034}, {0.0, 0.05}};
const std::vector<float> kLengths = {2, 0.4f, 0.9f, 0.2f, 0.1f, 1.5f, 0, -1};

TEST(RoutineWaits, OverAndForSecondsKeepTheFramesAndProgressOfTheSummingLoop) {
  for (const auto& times : kFrameTimes)
    for (float seconds : kLengths) {
      const auto hand = RunWait(&Waits::HandOver, seconds, times);
      EXPECT_EQ(RunWait(&Waits::WithOver, seconds, times), hand)
          << seconds << " s, first frame time " << times[0];
      EXPECT_EQ(RunWait(&Waits::WithForSeconds, seconds, times), Ends(hand))
          << seconds << " s, first frame time " << times[0];
    }
}

TEST(RoutineWaits, FromStartKeepsTheFramesAndProgressOfTheLoopThatShowsItsFirstPose) {
  for (const auto& times : kFrameTimes)
    for (float seconds : kLengths) {
      const auto hand = RunWait(&Waits::HandFromStart, seconds, times);
      EXPECT_EQ(RunWait(&Waits::WithFromStart, seconds, times), hand)
          << seconds << " s, first frame time " << times[0];
      EXPECT_EQ(RunWait(&Waits::WithForSecondsFromNextFrame, seconds, times), Ends(hand))
          << seconds << " s, first frame time " << times[0];
    }
}

TEST(RoutineWaits, UntilPastKeepsTheFramesAndSumsOfTheLoopThatTestsAfterItsStep) {
  // Unlike Over, a sum that lands exactly on the length takes one more frame.
  for (const auto& times : kFrameTimes)
    for (float seconds : kLengths)
      EXPECT_EQ(RunWait(&Waits::WithUntilPast, seconds, times),
                RunWait(&Waits::HandUntilPast, seconds, times))
          << seconds << " s, first frame time " << times[0];
}

TEST(RoutineWaits, CountdownKeepsTheFrameOfTheCountingDownLoop) {
  // Counting down goes on one frame later than summing where the frame times add up exactly.
  for (const auto& times : kFrameTimes)
    for (float seconds : kLengths)
      EXPECT_EQ(RunWait(&Waits::WithCountdown, seconds, times),
                RunWait(&Waits::HandCountdown, seconds, times))
          << seconds << " s, first frame time " << times[0];
}

TEST(RoutineWaits, UntilGoesOnAtOnceOrInTheFrameTheConditionHolds) {
  for (int raisedAt : {0, 1, 5}) {
    std::vector<std::string> logs[2];
    Routine (Waits::*makes[2])() = {&Waits::HandUntil, &Waits::WithUntil};
    for (int k = 0; k < 2; ++k) {
      TestWorld t;
      auto* w = t.Create()->AddComponent<Waits>();
      // For 0 the flag is up before the start, so both routines must log "end@0" without waiting
      // for a frame.
      w->flag = raisedAt == 0;
      w->StartCoroutine((w->*makes[k])());
      for (int frame = 1; frame <= 8; ++frame) {
        // Raised just before the step, so the routine must see it in that same frame.
        if (frame == raisedAt) w->flag = true;
        t.Step(1);
      }
      logs[k] = w->log;
    }
    EXPECT_EQ(logs[1], logs[0]) << "raised in frame " << raisedAt;
    EXPECT_EQ(logs[1].size(), 1u);
  }
}

TEST(RoutineWaits, ACallbackThatReturnsFalseEndsTheWaitInThatFrame) {
  TestWorld t;
  auto* w = t.Create()->AddComponent<Waits>();
  t.Step(1);
  w->StartCoroutine(w->OverUntilGone(2, 3));  // steps in frames 1, 2 and 3
  t.Step(5);
  EXPECT_EQ(w->log, std::vector<std::string>{"end@3"});
  EXPECT_EQ(t.world.runningRoutines(), 0u);
}

TEST(RoutineWaits, AWaitEndsWithItsObject) {
  TestWorld t;
  GameObject* go = t.Create();
  auto* w = go->AddComponent<Waits>();
  w->StartCoroutine(w->WithOver(2));
  // Three frames are 0.05 s, so the wait is still under way when the object goes. The 200 frames
  // that follow would be enough to finish it.
  t.Step(3);
  t.world.Destroy(go);
  t.Step(200);
  EXPECT_EQ(t.world.runningRoutines(), 0u);
}

}  // namespace
}  // namespace noctel
