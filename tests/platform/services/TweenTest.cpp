// Value tweens: the end value exactly on the frame whose summed time reaches the duration, eased
// values from Tweeny, starting from a property's current value, and tweens ending with their owner.
#include <gtest/gtest.h>

#include <map>

#include "platform/services/Tween.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::TestWorld;

// Runs value tweens frame by frame and checks what they write, when they finish and what stops
// them. Tweens made through Tweens::Value and Tweens::To belong to a component and advance with
// its world, so those tests need a TestWorld and this empty component as the owner. The curve test
// steps a FloatTween directly and needs neither. Setters capture local variables by reference, so
// these variables must live as long as frames are run.
class Owner : public Component {};

// Stands in for a renderer's material: named float properties behind a setter.
struct FakeMaterial {
  // The map keeps only the latest value of each name, and writes keeps them all in order, so that
  // a test can also count the calls.
  std::map<std::string, float> floats;
  std::vector<float> writes;
  void SetFloat(const std::string& name, float v) {
    floats[name] = v;
    writes.push_back(v);
  }
};

TEST(Tween, ReachesItsEndValueExactlyWhenItsTimeIsUp) {
  TestWorld t;
  auto* owner = t.Create("Parchment")->AddComponent<Owner>();
  FakeMaterial mat;
  int completions = 0;
  auto tween = Tweens::Value(*owner, 0, 1, 1.0f, [&](float v) { mat.SetFloat("_FadeAmount", v); });
  tween->OnComplete([&] { ++completions; });
  EXPECT_EQ(mat.writes, std::vector<float>{0}) << "the start value is written at once";
  t.Step(5, 0.1);
  EXPECT_NEAR(mat.floats["_FadeAmount"], 0.5f, 1e-4f);
  t.Step(4, 0.1);
  EXPECT_FALSE(tween->done());
  EXPECT_LT(mat.floats["_FadeAmount"], 1);
  t.Step(1, 0.1);
  EXPECT_TRUE(tween->done());
  // Compared without tolerance: the last write has to be the end value itself, not a share of the
  // range worked out from summed time.
  EXPECT_EQ(mat.floats["_FadeAmount"], 1.0f) << "ten frames of 0.1 s reach the end exactly";
  EXPECT_EQ(completions, 1);
  t.Step(5, 0.1);
  // One write when the tween is made and one for each of the ten frames until the end.
  EXPECT_EQ(mat.writes.size(), 11u) << "nothing is written after the end";
  EXPECT_EQ(completions, 1);
}

TEST(Tween, EasesComeFromTweeny) {
  struct Case {
    Ease ease;
    float half;  // eased share at half time
  };
  // The quadratic share at half time is 0.5 * 0.5 = 0.25 and the cubic one 0.125, and the Out
  // curves mirror them at 0.75 and 0.875. Stepped stays at 0 until the end and then jumps to 1.
  const Case cases[] = {{Ease::Linear, 0.5f},     {Ease::Stepped, 0},
                        {Ease::InQuad, 0.25f},    {Ease::OutQuad, 0.75f},
                        {Ease::InOutQuad, 0.5f},  {Ease::InCubic, 0.125f},
                        {Ease::OutCubic, 0.875f}, {Ease::InSine, 1 - std::cos(Mathf::PI / 4)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.half, 1e-5f);
    EXPECT_EQ(Evaluate(c.ease, 0), 0);
    EXPECT_EQ(Evaluate(c.ease, 1), 1);
    float value = -1;
    FloatTween tween(
        2, 6, 2.0f, [&](float v) { value = v; }, c.ease);
    // One of two seconds is half time, so InQuad gives 2 + 4 * 0.25 = 3. The starting -1 lies
    // outside 2 to 6, so a setter that was never called would show.
    tween.Step(1.0);
    EXPECT_NEAR(value, 2 + 4 * c.half, 1e-3f);
    tween.Step(1.0);
    EXPECT_EQ(value, 6);
  }
  EXPECT_EQ(EaseFromName("outQuad"), Ease::OutQuad);
  // An unknown name gives no value instead of falling back to some curve, which leaves the choice
  // to the caller.
  EXPECT_EQ(EaseFromName("bouncy"), std::nullopt);
}

TEST(Tween, ToStartsFromThePropertysValueWhenItStarts) {
  TestWorld t;
  auto* owner = t.Create()->AddComponent<Owner>();
  float alpha = 0.8f;
  auto tween = Tweens::To(
      *owner, [&] { return alpha; }, [&](float v) { alpha = v; }, 0, 0.4f);
  t.Step(2, 0.1);
  EXPECT_NEAR(alpha, 0.4f, 1e-4f);
  // As a double 0.4f is about 0.400000006, slightly more than four frames of 0.1 s add up to, so a
  // strict comparison would need a fifth frame.
  t.Step(2, 0.1);
  EXPECT_EQ(alpha, 0);
  EXPECT_TRUE(tween->done()) << "four frames of 0.1 s reach 0.4f despite its rounding";
  // The getter's value is kept from the start: alpha is 0 by now, yet the tween still reports 0.8.
  EXPECT_FLOAT_EQ(tween->from(), 0.8f);
}

TEST(Tween, ATweenEndsWithItsOwnerAndCanBeCancelled) {
  TestWorld t;
  auto* owner = t.Create("Panel")->AddComponent<Owner>();
  int writes = 0, completions = 0;
  auto tween = Tweens::Value(*owner, 0, 1, 1.0f, [&](float) { ++writes; });
  tween->OnComplete([&] { ++completions; });
  t.Step(3, 0.1);
  Destroy(&owner->gameObject());
  // The five writes are one at creation, three from the frames before Destroy and one in the frame
  // that removes the object. The other 19 frames add none, and a tween cut short this way does not
  // complete.
  t.Step(20, 0.1);
  EXPECT_EQ(writes, 5) << "the last write comes in the frame its object goes";
  EXPECT_EQ(completions, 0);

  auto* other = t.Create()->AddComponent<Owner>();
  float value = 0;
  auto cancelled = Tweens::Value(*other, 0, 10, 1.0f, [&](float v) { value = v; });
  t.Step(3, 0.1);
  cancelled->Cancel();
  t.Step(10, 0.1);
  EXPECT_NEAR(value, 3, 1e-3f) << "a cancelled tween stays where it was";
  EXPECT_TRUE(cancelled->cancelled());
  // Neither the tween that lost its owner nor the cancelled one may leave a routine running in the
  // world.
  EXPECT_EQ(t.world.runningRoutines(), 0u);
}

TEST(Tween, ATweenOfNoLengthSetsItsEndAtOnce) {
  TestWorld t;
  auto* owner = t.Create()->AddComponent<Owner>();
  float value = 0;
  bool completed = false;
  // No frame is run in this test: the end value is written inside the call, and a completion
  // handler added to a tween that is already done is called at once, as otherwise it would never
  // be heard.
  auto tween = Tweens::Value(*owner, 0, 5, 0, [&](float v) { value = v; });
  tween->OnComplete([&] { completed = true; });
  EXPECT_EQ(value, 5);
  EXPECT_TRUE(completed);
  EXPECT_EQ(t.world.runningRoutines(), 0u);
}

}  // namespace
}  // namespace noctel
