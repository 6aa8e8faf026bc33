// Timed routines: first step at once, waits counted in frame time, conditions, nesting, and
// routines ending with their object.
#include <gtest/gtest.h>

#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::TestWorld;

// Drives routines frame by frame through a TestWorld and compares what they log. Waiter's routines
// write a text with the frame number, so a test sees both the order of steps and the exact frame
// of each. StartCoroutine runs a routine up to its first wait before it returns, and the rest runs
// inside later calls of Step. Guard sits in the frame of an endless routine, so its destructor
// tells when that frame is freed.
struct Guard {
  bool* gone;
  ~Guard() { *gone = true; }
};

class Waiter : public Component {
 public:
  std::vector<std::string> log;
  bool flag = false;
  bool guardGone = false;
  void Say(const std::string& s) { log.push_back(s + "@" + std::to_string(Time::frameCount())); }

  Routine TwoSeconds() {
    Say("begin");
    co_await WaitForSeconds(2);
    Say("after2s");
  }
  Routine Frames() {
    Say("f0");
    co_await NextFrame();
    Say("f1");
    co_await NextFrame();
    Say("f2");
  }
  Routine UntilFlag() {
    co_await WaitUntil([this] { return flag; });
    Say("flag");
  }
  Routine Guarded() {
    // The loop has no exit, so g dies only with the routine's frame. The flag it sets belongs to
    // the component, outside that frame, and can still be read afterwards.
    Guard g{&guardGone};
    for (;;) {
      co_await NextFrame();
      Say("tick");
    }
  }
  Routine Outer() {
    Say("outer");
    co_await StartCoroutine(Frames());
    Say("outerDone");
  }
};

TEST(Routines, TwoSecondWaitResumesOnTheFrameWhoseSummedTimeReachesIt) {
  TestWorld t;
  auto* w = t.Create()->AddComponent<Waiter>();
  t.Step(1);  // frame 1
  w->StartCoroutine(w->TwoSeconds());
  EXPECT_EQ(w->log, std::vector<std::string>{"begin@1"}) << "the first step runs at once";
  t.Step(119);
  EXPECT_EQ(w->log.size(), 1u) << "119 frames of 1/60 s are not yet 2 s";
  t.Step(1);
  // Started in frame 1, so 120 more frames of 1/60 s reach 2 s in frame 121.
  EXPECT_EQ(w->log.back(), "after2s@121");
}

TEST(Routines, WaitsScaleWithTimeButRealtimeWaitsDoNot) {
  TestWorld t;
  auto* w = t.Create()->AddComponent<Waiter>();
  t.world.timeScale = 0.5;
  w->StartCoroutine(w->TwoSeconds());
  // At half speed a frame counts 1/120 s, so 2 s take 240 frames and 239 fall one short.
  t.Step(239);
  EXPECT_EQ(w->log.size(), 1u);
  t.Step(1);
  EXPECT_EQ(w->log.back(), "after2s@240");
}

TEST(Routines, FramesConditionsAndNesting) {
  TestWorld t;
  auto* w = t.Create()->AddComponent<Waiter>();
  w->StartCoroutine(w->UntilFlag());
  w->StartCoroutine(w->Outer());
  t.Step(3);
  w->flag = true;
  t.Step(1);
  // The inner routine ends in frame 2, and Outer goes on one frame later, in 3. The flag is raised
  // between steps 3 and 4, so frame 4 is the first to see it.
  EXPECT_EQ(w->log,
            (std::vector<std::string>{"outer@0", "f0@0", "f1@1", "f2@2", "outerDone@3", "flag@4"}));
  EXPECT_EQ(t.world.runningRoutines(), 0u);
}

TEST(Routines, EndWithTheirObjectOrItsDeactivationButNotWithDisabling) {
  TestWorld t;
  GameObject* go = t.Create();
  auto* w = go->AddComponent<Waiter>();
  w->StartCoroutine(w->Guarded());
  t.Step(2);
  EXPECT_EQ(w->log.size(), 2u);
  w->SetEnabled(false);  // a disabled component keeps its routines
  t.Step(1);
  EXPECT_EQ(w->log.size(), 3u);
  go->SetActive(false);
  EXPECT_TRUE(w->guardGone) << "deactivating ends the routine and frees its frame";
  t.Step(2);
  EXPECT_EQ(w->log.size(), 3u);

  go->SetActive(true);
  w->SetEnabled(true);
  bool gone = false;
  auto* w2 = t.Create()->AddComponent<Waiter>();
  w2->StartCoroutine(w2->Guarded());
  w2->StartCoroutine(w2->TwoSeconds());
  t.Step(1);
  Ref<Waiter> h = w2;
  Destroy(&w2->gameObject());
  t.Step(1);
  EXPECT_FALSE(h);
  // The count covers the whole world, so it also shows that switching the first object on again
  // did not revive its routine.
  EXPECT_EQ(t.world.runningRoutines(), 0u);
  (void)gone;
  t.Step(200);  // nothing resumes into the destroyed component
}

TEST(Routines, StopCoroutineEndsJustThatOne) {
  TestWorld t;
  auto* w = t.Create()->AddComponent<Waiter>();
  Coroutine a = w->StartCoroutine(w->Guarded());
  w->StartCoroutine(w->Frames());
  w->StopCoroutine(a);
  EXPECT_TRUE(w->guardGone);
  EXPECT_TRUE(a.done());
  t.Step(3);
  // There is no "tick" here: Guarded was stopped during its first wait, before a frame could
  // resume it.
  EXPECT_EQ(w->log, (std::vector<std::string>{"f0@0", "f1@1", "f2@2"}));
}

TEST(Routines, AnInactiveObjectStartsNone) {
  TestWorld t;
  GameObject* go = t.Create();
  auto* w = go->AddComponent<Waiter>();
  go->SetActive(false);
  Coroutine c = w->StartCoroutine(w->Frames());
  EXPECT_TRUE(c.done());
  EXPECT_TRUE(w->log.empty());
}

}  // namespace
}  // namespace noctel
