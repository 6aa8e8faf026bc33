// The simulated advertising service: readiness, the answers of scripts and of the overlay's
// buttons reaching the listeners, an advertisement left open, a second show while one is open,
// and the scene getting no touches while one is up.
#include <gtest/gtest.h>

#include "platform/Input.h"
#include "platform/ScriptActions.h"
#include "platform/services/Ads.h"
#include "platform/services/ServiceOverlay.h"
#include "platform/services/ServicesConfig.h"
#include "support/ScreenSize.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::ScreenSize;
using testing_support::TestWorld;

// Writes every callback down as a line of text, so a test can compare the calls and their order in
// one go. Of an error it keeps only the fact, which leaves the tests independent of the message's
// wording.
struct Recorder : AdsListener {
  std::vector<std::string> calls;
  void OnAdsReady(const std::string& p) override { calls.push_back("ready " + p); }
  void OnAdsDidError(const std::string&) override { calls.push_back("error"); }
  void OnAdsDidStart(const std::string& p) override { calls.push_back("start " + p); }
  void OnAdsDidFinish(const std::string& p, ShowResult r) override {
    calls.push_back("finish " + p + " " + std::string(ShowResultName(r)));
  }
  // The calls since the last look.
  std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

// Counts the touches and key presses the scene sees.
class AdTouchCounter : public Component {
 public:
  NOCTEL_COMPONENT(AdTouchCounter)
 public:
  static void Reflect(TypeBuilder<AdTouchCounter>&) {}
  void Update() override {
    // Adds the touches of every frame, so one swipe lasting several frames counts more than once;
    // tests can compare this with zero but not with the number of swipes. keys counts frames with
    // a fresh key press, so a single press gives 1.
    seen += Input::touchCount();
    keys += Input::anyKeyDown() ? 1 : 0;
  }
  int seen = 0, keys = 0;
};
NOCTEL_REGISTER(AdTouchCounter)

std::optional<std::string> RunScriptLine(World& w, const std::string& line) {
  // Runs one script line through its registered handler and returns the handler's answer: nothing
  // when it was carried out, or the reason for a refusal.
  std::string error;
  auto script = ParseScript(line, error);
  EXPECT_TRUE(script) << error;
  // Takes the first action of the line. The handler is called at once, so the time written before
  // the verb must be there for the parser but is not waited for.
  const ScriptAction& a = script->actions.at(0);
  const ScriptActions::Handler* h = ScriptActions::Find(a.verb);
  EXPECT_NE(h, nullptr) << a.verb << " has no handler";
  return h ? (*h)(w, a) : std::nullopt;
}

// Advertisement and ServicesConfig are reached through static calls, so what one test leaves
// behind would meet the next. Both are therefore reset on either side of each test, and the
// listener is added after the reset.
class Ads : public ::testing::Test {
 protected:
  void SetUp() override {
    ServicesConfig::Set({});
    Advertisement::Reset();
    Advertisement::AddListener(&rec);
  }
  void TearDown() override {
    Advertisement::Reset();
    ServicesConfig::Reset();
  }
  // Initialises and throws away the "ready" calls that follow, so that a test's first Take() holds
  // just what the test itself caused.
  void Ready() {
    Advertisement::Initialize("1000001", true);
    rec.Take();
  }

  // Members are built in this order and destroyed in reverse, so the screen size is set before the
  // world exists and lasts until it is gone.
  ScreenSize screen{540, 960};
  TestWorld t;
  Recorder rec;
};

TEST_F(Ads, InitialisingMakesEveryPlacementReady) {
  EXPECT_FALSE(Advertisement::IsReady("GetSouls")) << "nothing is ready before initialising";
  Advertisement::Initialize("1000001", true);
  EXPECT_TRUE(Advertisement::testMode());
  // Compared as an ordered list: a placement reported twice, or out of order, fails as well.
  EXPECT_EQ(rec.Take(),
            (std::vector<std::string>{"ready video", "ready SaveAndLoad", "ready SaveCheckPoint",
                                      "ready GetBeacon", "ready GetMore", "ready GetSouls"}));
  for (const char* p :
       {"video", "SaveAndLoad", "SaveCheckPoint", "GetBeacon", "GetMore", "GetSouls"})
    EXPECT_TRUE(Advertisement::IsReady(p)) << p;
  // Differs in both arguments from the first call. The kept game id and the absence of new "ready"
  // calls show that it was ignored as a whole.
  Advertisement::Initialize("1000002", false);
  EXPECT_EQ(Advertisement::gameId(), "1000001") << "only the first initialisation counts";
  EXPECT_TRUE(rec.Take().empty());
}

TEST_F(Ads, ScriptAnswersReachTheListener) {
  Ready();
  // The same placement is shown in all three rounds, so each round also needs the answer before it
  // to have closed the advertisement and made the placement ready again.
  for (const char* result : {"finished", "skipped", "failed"}) {
    Advertisement::Show("GetSouls");
    EXPECT_EQ(rec.Take(), std::vector<std::string>{"start GetSouls"});
    EXPECT_EQ(RunScriptLine(t.world, std::string("3.5 ad ") + result), std::nullopt);
    // The result comes before the new "ready", so a listener hears how one showing ended before it
    // learns that it may start another.
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{std::string("finish GetSouls ") + result,
                                                    "ready GetSouls"}));
    EXPECT_FALSE(Advertisement::isShowing());
    EXPECT_TRUE(Advertisement::IsReady("GetSouls"));
  }
}

TEST_F(Ads, AnUnansweredAdStaysOpenAndTheSceneGetsNoTouches) {
  Ready();
  auto* counter = t.Create("Counter")->AddComponent<AdTouchCounter>();
  Advertisement::Show("SaveCheckPoint");
  Input::Swipe({1, 0});
  Input::PressKey(KeyCode::Space);
  // Half a minute of frames without an answer: the advertisement neither closes by itself nor
  // reports a result.
  t.StepSeconds(30);
  EXPECT_TRUE(Advertisement::isShowing());
  EXPECT_EQ(Advertisement::showingPlacement(), "SaveCheckPoint");
  EXPECT_EQ(counter->seen, 0) << "the swipe went to the advertisement, not the game";
  EXPECT_EQ(counter->keys, 0);
  EXPECT_EQ(rec.Take(), std::vector<std::string>{"start SaveCheckPoint"});

  Advertisement::Answer(ShowResult::Skipped);
  Input::Swipe({1, 0});
  Input::PressKey(KeyCode::Space);
  t.Step(10);
  // Exactly 1: the second Space arrives, and the one pressed while the advertisement was open is
  // not delivered late.
  EXPECT_EQ(counter->keys, 1);
  EXPECT_GT(counter->seen, 0) << "touches reach the game again once the advertisement is gone";
}

TEST_F(Ads, ASecondShowWhileOneIsOpenFailsAndLeavesTheFirstOpen) {
  Ready();
  Advertisement::Show("GetMore");
  rec.Take();
  // While one advertisement is open, IsReady is false for the other placements too.
  EXPECT_FALSE(Advertisement::IsReady("GetSouls")) << "the game's own check drops the request";
  Advertisement::Show("GetSouls");
  // The refused show reports an error and then a "failed" finish for its own placement, with no
  // "start" before it. A listener waiting for a finish is thus never left hanging.
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"error", "finish GetSouls failed"}));
  EXPECT_EQ(Advertisement::showingPlacement(), "GetMore");
  // Asking again for the placement already open is refused in the same way; the "failed" finish
  // carries its name although the open advertisement goes on.
  Advertisement::Show("GetMore");
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"error", "finish GetMore failed"}));
  // The answer still goes to the first show, whose finish is then reported normally.
  ASSERT_TRUE(Advertisement::Answer(ShowResult::Finished));
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"finish GetMore finished", "ready GetMore"}));
}

TEST_F(Ads, PlacementsThatCannotBeShownFailAtOnce) {
  struct Case {
    const char* name;
    std::function<void()> setUp;
    const char* placement;
  };
  // Each case reaches the same failure from another side. Placement names are matched by exact
  // case, so "getsouls" is unknown. The configured one is set before Initialize, the last one is
  // switched off after it.
  const Case cases[] = {
      {"not initialised", [] {}, "GetSouls"},
      {"no game id", [] { Advertisement::Initialize("", true); }, "GetSouls"},
      {"unknown placement", [] { Advertisement::Initialize("1", true); }, "getsouls"},
      {"configured unavailable",
       [] {
         ServicesConfig c;
         c.ads.unavailable = {"GetBeacon"};
         ServicesConfig::Set(c);
         Advertisement::Initialize("1", true);
       },
       "GetBeacon"},
      {"made unavailable",
       [] {
         Advertisement::Initialize("1", true);
         Advertisement::SetAvailable("video", false);
       },
       "video"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Advertisement::Reset();
    ServicesConfig::Set({});
    // Comes after the reset and before the case's own set-up; what the set-up reports is then
    // dropped by Take().
    Advertisement::AddListener(&rec);
    c.setUp();
    rec.Take();
    EXPECT_FALSE(Advertisement::IsReady(c.placement));
    Advertisement::Show(c.placement);
    // The failure is reported inside Show, with no step of the world between.
    EXPECT_EQ(rec.Take(), (std::vector<std::string>{
                              "error", std::string("finish ") + c.placement + " failed"}));
    EXPECT_FALSE(Advertisement::isShowing());
  }
}

TEST_F(Ads, AnAnswerWithNoAdOpenIsRefused) {
  Ready();
  auto why = RunScriptLine(t.world, "1 ad finished");
  ASSERT_TRUE(why);
  EXPECT_NE(why->find("no advertisement is showing"), std::string::npos) << *why;
  // The refusal goes back to the script alone; listeners hear nothing of it.
  EXPECT_TRUE(rec.Take().empty());
  Advertisement::Show("video");
  EXPECT_EQ(RunScriptLine(t.world, "1 ad finished"), std::nullopt)
      << "an earlier refusal is not kept for later";
}

TEST_F(Ads, AListenerMayLeaveDuringACallback) {
  // Takes itself off the list from inside the callback, while the service is still going through
  // its listeners.
  struct Leaver : AdsListener {
    int finishes = 0;
    void OnAdsDidFinish(const std::string&, ShowResult) override {
      ++finishes;
      Advertisement::RemoveListener(this);
    }
  } leaver;
  // Removed and added again further down so that it stands behind the leaver. If the removal upset
  // the walk through the list, this recorder is the one that would miss its call.
  Advertisement::RemoveListener(&rec);
  Advertisement::AddListener(&leaver);
  Advertisement::AddListener(&leaver);
  Advertisement::AddListener(&rec);
  Ready();
  Advertisement::Show("GetSouls");
  Advertisement::Answer(ShowResult::Finished);
  EXPECT_EQ(leaver.finishes, 1) << "added twice, told once";
  // The full sequence shows that the listener after the leaver was not skipped.
  EXPECT_EQ(rec.Take(), (std::vector<std::string>{"start GetSouls", "finish GetSouls finished",
                                                  "ready GetSouls"}));
  Advertisement::Show("GetSouls");
  Advertisement::Answer(ShowResult::Finished);
  // Still 1: a single removal was enough although it had been added twice. As leaver is a local,
  // it has to be off the list before the test returns.
  EXPECT_EQ(leaver.finishes, 1);
}

}  // namespace
}  // namespace noctel
