// Event handler lists: a handler tied to a component goes with it, and handlers changed while
// the event runs take effect as expected.
#include <gtest/gtest.h>

#include "platform/services/Signal.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::TestWorld;

class Listener : public Component {
 public:
  int* heard = nullptr;
  void Hear(int v) { *heard += v; }
};

TEST(Signal, AHandlerTiedToADestroyedComponentIsDropped) {
  TestWorld t;
  Signal<int> event;
  int heard = 0;
  auto* l = t.Create("listener")->AddComponent<Listener>();
  l->heard = &heard;
  event.Add([l](int v) { l->Hear(v); }, l);
  event.Invoke(2);
  Destroy(&l->gameObject());
  t.Step(1);
  event.Invoke(5);  // would reach a freed component if it were still listed
  EXPECT_EQ(heard, 2);
  EXPECT_EQ(event.size(), 0u);
}

TEST(Signal, ChangesMadeWhileItRunsApplyAsExpected) {
  Signal<> event;
  std::vector<std::string> calls;
  int second = 0;
  event += [&] {
    calls.push_back("first");
    event.Remove(second);                        // removed before its turn: skipped
    event += [&] { calls.push_back("added"); };  // added during the call: next time
  };
  second = event += [&] { calls.push_back("second"); };
  event.Invoke();
  EXPECT_EQ(calls, std::vector<std::string>{"first"});
  calls.clear();
  event.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

}  // namespace
}  // namespace noctel
