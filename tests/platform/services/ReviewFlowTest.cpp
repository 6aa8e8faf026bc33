// The simulated review flow: each step waits for its answer, the answers of scripts give the
// right outcome to each step, and review information is good for one launch only.
#include <gtest/gtest.h>

#include "platform/ScriptActions.h"
#include "platform/services/ReviewFlow.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::TestWorld;

// The review routine as the game writes it: request, then launch with what the request gave.
class ReviewAsker : public Component {
 public:
  NOCTEL_COMPONENT(ReviewAsker)
 public:
  static void Reflect(TypeBuilder<ReviewAsker>&) {}
  void Ask() { StartCoroutine(RequestReview()); }
  std::vector<std::string> steps;

 private:
  // Adds one entry to steps for each answered step, so a failed request leaves one entry and a
  // launch, whatever its outcome, leaves two. The manager and both operations are locals of the
  // coroutine and stay alive while it is suspended.
  Routine RequestReview() {
    auto manager = std::make_shared<ReviewManager>();
    auto request = manager->RequestReviewFlow();
    // Capturing by reference works here because the request lives in the coroutine's frame, which
    // outlasts the wait. The routine notices an answer only when the world steps again.
    co_await WaitUntil([&] { return request->IsDone(); });
    steps.push_back(std::string(ReviewErrorName(request->Error())));
    if (request->Error() != ReviewErrorCode::NoError) co_return;
    auto launch = manager->LaunchReviewFlow(request->GetResult());
    co_await WaitUntil([&] { return launch->IsDone(); });
    steps.push_back(std::string(ReviewErrorName(launch->Error())));
  }
};
NOCTEL_REGISTER(ReviewAsker)

std::optional<std::string> Answer(World& w, const char* result) {
  // Runs the script action directly, without a script. An empty result means the answer was
  // accepted, and otherwise the text says why it was refused.
  ScriptAction a{0, "review", {result}, 1};
  return (*ScriptActions::Find("review"))(w, a);
}

class Review : public ::testing::Test {
 protected:
  // The waiting steps are shared by the whole process, so they are cleared on both sides of a test
  // to keep one left unanswered from taking the next test's answer.
  void SetUp() override { ReviewFlow::Reset(); }
  void TearDown() override { ReviewFlow::Reset(); }
  TestWorld t;
};

TEST_F(Review, ScriptAnswersDecideEachStep) {
  struct Case {
    // A failed request has only one answer, because the routine ends there and no launch step
    // comes to wait for a second.
    std::vector<const char*> answers;
    std::vector<std::string> steps;
  };
  const Case cases[] = {
      {{"ok", "ok"}, {"NoError", "NoError"}},
      {{"fail"}, {"ErrorRequestingFlow"}},
      {{"ok", "fail"}, {"NoError", "ErrorLaunchingFlow"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers.size() == 1 ? "request fails" : c.answers[1]);
    auto* asker = t.Create("Review")->AddComponent<ReviewAsker>();
    t.Step(1);
    asker->Ask();
    for (const char* answer : c.answers) {
      // Five seconds pass without an answer, and the step must still be waiting, as it neither
      // times out nor answers itself.
      t.StepSeconds(5);
      ASSERT_TRUE(ReviewFlow::Waiting()) << "a step waits for its answer";
      EXPECT_EQ(Answer(t.world, answer), std::nullopt);
      // Gives the routine time to wake, note the outcome and, after a good request, start the
      // launch that the next answer is for.
      t.Step(2);
    }
    EXPECT_EQ(asker->steps, c.steps);
    EXPECT_FALSE(ReviewFlow::Waiting());
    // The routine must have ended by itself, by the early return as well as by running to its end.
    EXPECT_EQ(t.world.runningRoutines(), 0u);
    Destroy(&asker->gameObject());
    t.Step(1);
  }
}

TEST_F(Review, ReviewInformationIsGoodForOneLaunch) {
  ReviewManager manager;
  // This information did not come from a request, so the launch is refused.
  auto foreign = manager.LaunchReviewFlow(ReviewInfo{42});
  EXPECT_TRUE(foreign->IsDone()) << "refused at once, without waiting for an answer";
  EXPECT_EQ(foreign->Error(), ReviewErrorCode::InvalidRequest);

  auto request = manager.RequestReviewFlow();
  ASSERT_TRUE(ReviewFlow::Answer(true));
  auto first = manager.LaunchReviewFlow(request->GetResult());
  EXPECT_FALSE(first->IsDone());
  // The first launch has not been answered yet, which shows that the information is used up when a
  // launch starts and not when it ends. The refused launch does not join the waiting steps either,
  // so the next answer still reaches the first.
  auto again = manager.LaunchReviewFlow(request->GetResult());
  EXPECT_EQ(again->Error(), ReviewErrorCode::InvalidRequest);
  ASSERT_TRUE(ReviewFlow::Answer(true));
  EXPECT_EQ(first->Error(), ReviewErrorCode::NoError);
}

TEST_F(Review, AnswersGoToTheOldestWaitingStepAndNeedOne) {
  ReviewManager manager;
  auto why = Answer(t.world, "ok");
  ASSERT_TRUE(why);
  EXPECT_NE(why->find("no review step is waiting"), std::string::npos);

  auto a = manager.RequestReviewFlow();
  auto dropped = manager.RequestReviewFlow();
  auto b = manager.RequestReviewFlow();
  // The waiting list must not keep a step alive for a caller that has let go of it. If this one
  // still counted, the second answer would go to it and b would be left waiting.
  dropped.reset();  // its caller went away (the dialog's scene was unloaded)
  ASSERT_TRUE(ReviewFlow::Answer(false));
  ASSERT_TRUE(ReviewFlow::Answer(true));
  EXPECT_EQ(a->Error(), ReviewErrorCode::ErrorRequestingFlow);
  EXPECT_TRUE(b->IsDone());
  EXPECT_EQ(b->Error(), ReviewErrorCode::NoError);
  // Both live steps have been answered, so there is nothing left to take this one and the call
  // reports false.
  EXPECT_FALSE(ReviewFlow::Answer(true));
}

}  // namespace
}  // namespace noctel
