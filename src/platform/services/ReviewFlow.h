#pragma once
// The store's in-app review flow, simulated in two steps, each an operation that completes later
// with success or an error:
//
//   auto manager = std::make_shared<ReviewManager>();
//   auto request = manager->RequestReviewFlow();
//   co_await WaitUntil([&] { return request->IsDone(); });
//   if (request->Error() != ReviewErrorCode::NoError) co_return;
//   auto launch = manager->LaunchReviewFlow(request->GetResult());
//   co_await WaitUntil([&] { return launch->IsDone(); });
//
// A step waits for its answer: in the window the overlay's OK and Fail buttons, in scripts
// `review ok|fail`, in tests ReviewFlow::Answer(). Steps are answered oldest first. While one
// waits the game's scene gets no touches, as under the real store's sheet. What happens is told
// on standard error ("noctel: review ..."), never in the game's log.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace noctel {

enum class ReviewErrorCode {
  NoError,
  ErrorRequestingFlow,  // the request step was answered with a failure
  ErrorLaunchingFlow,   // the launch step was answered with a failure
  InvalidRequest,       // a launch with review information this flow did not give, or used before
};

// "NoError", "ErrorRequestingFlow", ...
std::string_view ReviewErrorName(ReviewErrorCode code);

// What a successful request gives; good for one launch.
struct ReviewInfo {
  int64_t id = 0;
};

class ReviewOperation {
 public:
  enum class Step { Request, Launch };

  Step step() const { return step_; }
  bool IsDone() const { return done_; }
  // NoError until done.
  ReviewErrorCode Error() const { return error_; }
  // The review information of a successful request; empty otherwise.
  const ReviewInfo& GetResult() const { return result_; }

 private:
  friend class ReviewFlow;
  friend class ReviewManager;
  Step step_ = Step::Request;
  bool done_ = false;
  ReviewErrorCode error_ = ReviewErrorCode::NoError;
  ReviewInfo result_;
};

class ReviewManager {
 public:
  std::shared_ptr<ReviewOperation> RequestReviewFlow();
  std::shared_ptr<ReviewOperation> LaunchReviewFlow(const ReviewInfo& info);
};

// The simulated flow behind every ReviewManager.
class ReviewFlow {
 public:
  // The oldest step still waiting; null when none. Steps whose caller let go are dropped.
  static std::shared_ptr<ReviewOperation> Waiting();
  // Completes the oldest waiting step with success or failure; false when none waits.
  static bool Answer(bool ok);
  // Back to the start state: nothing waiting, no review information given.
  static void Reset();
};

}  // namespace noctel
