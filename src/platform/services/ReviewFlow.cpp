/*
 * Queues simulated review steps and completes them one at a time as answers come. A request that
 * succeeds hands out a numbered ReviewInfo, and a launch uses that number up before it joins the
 * queue. Caller and queue refer to the same ReviewOperation, so the caller sees the outcome by
 * polling IsDone. The state is shared by all managers and goes back to its start through Reset,
 * which is registered with Services.
 */
#include "platform/services/ReviewFlow.h"

#include <algorithm>
#include <deque>
#include <iostream>
#include <optional>
#include <set>
#include <string>

#include "platform/ScriptActions.h"
#include "platform/Services.h"

namespace noctel {

namespace {

struct FlowState {
  // Weak, so the queue does not keep a step alive: once the caller lets its operation go, it no
  // longer waits for an answer.
  std::deque<std::weak_ptr<ReviewOperation>> waiting;
  int64_t lastInfo = 0;
  std::set<int64_t> unused;  // review information given and not launched yet
};

FlowState& S() {
  static FlowState s;
  return s;
}

void Tell(const std::string& text) { std::cerr << "noctel: review " << text << "\n"; }

const char* StepName(ReviewOperation::Step s) {
  return s == ReviewOperation::Step::Request ? "request" : "launch";
}

}  // namespace

std::string_view ReviewErrorName(ReviewErrorCode code) {
  switch (code) {
    case ReviewErrorCode::NoError:
      return "NoError";
    case ReviewErrorCode::ErrorRequestingFlow:
      return "ErrorRequestingFlow";
    case ReviewErrorCode::ErrorLaunchingFlow:
      return "ErrorLaunchingFlow";
    case ReviewErrorCode::InvalidRequest:
      return "InvalidRequest";
  }
  return "InvalidRequest";
}

std::shared_ptr<ReviewOperation> ReviewManager::RequestReviewFlow() {
  auto op = std::make_shared<ReviewOperation>();
  op->step_ = ReviewOperation::Step::Request;
  S().waiting.push_back(op);
  Tell(
      "flow requested (step 1 of 2); answer with OK or Fail, or the script action: review ok|fail");
  return op;
}

std::shared_ptr<ReviewOperation> ReviewManager::LaunchReviewFlow(const ReviewInfo& info) {
  auto op = std::make_shared<ReviewOperation>();
  op->step_ = ReviewOperation::Step::Launch;
  // Erasing both checks the number and uses it up, so a second launch with the same information
  // finds nothing. A default ReviewInfo has id 0 and is refused too, since the numbers given start
  // at 1. The refused operation is done at once and never queued.
  if (!S().unused.erase(info.id)) {
    op->done_ = true;
    op->error_ = ReviewErrorCode::InvalidRequest;
    Tell("launch refused: the review information was not given by a request, or was used before");
    return op;
  }
  S().waiting.push_back(op);
  Tell("flow launched (step 2 of 2); answer with OK or Fail, or the script action: review ok|fail");
  return op;
}

std::shared_ptr<ReviewOperation> ReviewFlow::Waiting() {
  auto& w = S().waiting;
  while (!w.empty()) {
    if (auto op = w.front().lock()) return op;
    w.pop_front();
  }
  return nullptr;
}

bool ReviewFlow::Answer(bool ok) {
  auto op = Waiting();
  if (!op) return false;
  // Waiting has just cleared lapsed entries off the front, so the first one is op.
  S().waiting.pop_front();
  op->done_ = true;
  if (op->step_ == ReviewOperation::Step::Request) {
    if (ok) {
      op->result_.id = ++S().lastInfo;
      S().unused.insert(op->result_.id);
    } else {
      op->error_ = ReviewErrorCode::ErrorRequestingFlow;
    }
  } else if (!ok) {
    op->error_ = ReviewErrorCode::ErrorLaunchingFlow;
  }
  Tell(std::string(StepName(op->step_)) + (ok ? " succeeded" : " failed"));
  return true;
}

// Operations that callers still hold are not completed by this; they leave the queue and stay
// undone.
void ReviewFlow::Reset() { S() = FlowState{}; }

namespace {

[[maybe_unused]] const bool registered = [] {
  ScriptActions::Register("review",
                          [](World&, const ScriptAction& a) -> std::optional<std::string> {
                            const std::string& r = a.args.at(0);
                            if (!ReviewFlow::Answer(r == "ok"))
                              return "review " + r + ": no review step is waiting; answer ignored";
                            return std::nullopt;
                          });
  return true;
}();

}  // namespace

namespace {
// Back to its start state when each run's services go.
[[maybe_unused]] const bool kResetWithServices = Services::Register(&ReviewFlow::Reset);
}  // namespace

}  // namespace noctel
