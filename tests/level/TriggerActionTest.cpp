// Trigger actions: asleep until started, the start and end story steps, and the three waits
// (an OK panel closed, a move, a zone reached), alone and together.
#include <gtest/gtest.h>

#include <vector>

#include "StoryKit.h"
#include "level/TriggerAction.h"
#include "level/ZoneTracker.h"
#include "meta/Achievement.h"
#include "player/PlayerKit.h"
#include "ui/UIclose.h"

namespace noctel::story_test {
namespace {

// Builds on the player level with an onboarding object and a record of the achievements unlocked.
// The event it listens to is static and its callback captures this object, so the destructor has
// to unsubscribe; otherwise a later test's unlock would call into a destroyed fixture.
struct Story : player_test::Level {
  Story() {
    // The values built by Step begin with "abc_", so this id and that prefix have to change
    // together.
    PlayerPrefs::SetString("playerId", "abc");
    t.Create("Managers")->AddComponent<OnBoarding>();
    unlock = Achievement::OnEventUnlockAchievement.Subscribe(
        [this](QuestName q) { unlocked.push_back(q); });
  }
  ~Story() { Achievement::OnEventUnlockAchievement.Unsubscribe(unlock); }

  // A trigger action made with the given set-up, then started by one frame.
  TriggerAction* Action(const std::function<void(TriggerAction&)>& setUp) {
    // The defaults are written before setUp runs, so a test can override them, as the "Welcome"
    // and "Door" steps do. The frame comes last, so the action's first frame already sees the
    // final fields.
    auto* a = t.Create("Action")->AddComponent<TriggerAction>();
    a->sendAnalytics = true;
    a->eventVal = "FirstMove";
    setUp(*a);
    t.Step();
    return a;
  }
  int MovesLogged() const {
    // Adds one for each log line that matches the whole text exactly. The count runs over the
    // fixture's life, so a second launch reads as 2, not as 1 again.
    int n = 0;
    for (auto& line : t.LogLines()) n += line == "Launched action Move";
    return n;
  }

  std::vector<QuestName> unlocked;
  StaticEvent<QuestName>::Token unlock = 0;
};

TEST(TriggerAction, AMoveStepWaitsForItsStartThenForTheNextMove) {
  Story s;
  TriggerAction* a = s.Action([](TriggerAction& a) { a.confirmMove = a.unlockAchievement = true; });
  // No test sets playerMotor; the action has found the player's motor by itself by the end of its
  // first frame.
  EXPECT_EQ(a->playerMotor.get(), s.motor);
  s.t.Step(30);
  EXPECT_TRUE(StorySteps().empty());  // asleep: nothing reported

  a->startAction = true;
  s.t.Step();
  EXPECT_EQ(StorySteps(), std::vector<std::string>{Step("FirstMove", "start")});
  s.t.Step(30);
  EXPECT_FALSE(a->actionIsLaunched);

  s.motor->GoRight();
  // The motor raises tutoChecked within the call, before a frame runs. The action reads and clears
  // it on the next frame, which is why the checks on either side of the step differ.
  EXPECT_TRUE(s.motor->tutoChecked);
  s.t.Step();
  EXPECT_TRUE(a->actionIsLaunched);
  EXPECT_FALSE(s.motor->tutoChecked);  // cleared for the next move step
  EXPECT_EQ(StorySteps(),
            (std::vector<std::string>{Step("FirstMove", "start"), Step("FirstMove", "end")}));
  EXPECT_EQ(s.unlocked, std::vector<QuestName>{QuestName::WalkShadow});
  EXPECT_EQ(s.MovesLogged(), 1);

  s.motor->GoLeft();  // launched for good: later moves are not its business
  s.t.Step(5);
  EXPECT_EQ(s.MovesLogged(), 1);
  // A launched action no longer clears the flag, so this second move stays recorded for whichever
  // move step comes next.
  EXPECT_TRUE(s.motor->tutoChecked);
}

TEST(TriggerAction, AMoveMadeBeforeTheStartCountsAtTheFirstCheck) {
  Story s;
  // The move comes before the action even exists. The flag it leaves on the motor survives the ten
  // sleeping frames, so the first frame after the start sends both the start and the end step.
  s.motor->GoUp();  // blocked or not, every check counts as a try
  TriggerAction* a = s.Action([](TriggerAction& a) { a.confirmMove = true; });
  s.t.Step(10);
  EXPECT_FALSE(a->actionIsLaunched);
  a->startAction = true;
  s.t.Step();
  EXPECT_TRUE(a->actionIsLaunched);
  EXPECT_TRUE(s.unlocked.empty());  // this one does not unlock the walk in the dark
  EXPECT_EQ(StorySteps(),
            (std::vector<std::string>{Step("FirstMove", "start"), Step("FirstMove", "end")}));
}

TEST(TriggerAction, AnActionStartedInTheLevelDataStartsAtOnce) {
  Story s;
  TriggerAction* a = s.Action([](TriggerAction& a) { a.startAction = a.confirmMove = true; });
  // No further frame is needed: the one inside Action has already sent the start.
  EXPECT_EQ(StorySteps(), std::vector<std::string>{Step("FirstMove", "start")});
  s.motor->GoDown();
  s.t.Step();
  EXPECT_TRUE(a->actionIsLaunched);
}

TEST(TriggerAction, AnOkStepLaunchesOnceItsPanelIsClosedAndStarted) {
  struct Case {
    bool closedBeforeStart;
  };
  // Each case gets a new Story, so the steps and log lines checked at the end belong to that case
  // alone.
  for (Case c : {Case{true}, Case{false}}) {
    Story s;
    auto* closer = s.t.Create("OkButton")->AddComponent<UIclose>();
    TriggerAction* a = s.Action([&](TriggerAction& a) {
      a.okButton = true;
      a.okUI = closer;
      a.eventVal = "Welcome";
    });
    if (c.closedBeforeStart) closer->ClosePanel();
    s.t.Step(5);
    EXPECT_FALSE(a->actionIsLaunched);
    a->startAction = true;
    s.t.Step();
    // One frame after the start, a panel closed earlier launches the action at once (true), while
    // one still open leaves it waiting (false) until ClosePanel is called below.
    EXPECT_EQ(a->actionIsLaunched, c.closedBeforeStart) << c.closedBeforeStart;
    if (!c.closedBeforeStart) {
      s.t.Step(5);
      EXPECT_FALSE(a->actionIsLaunched);
      closer->ClosePanel();
      s.t.Step();
      EXPECT_TRUE(a->actionIsLaunched);
    }
    // Only its start is reported, and no move is logged.
    EXPECT_EQ(StorySteps(), std::vector<std::string>{Step("Welcome", "start")});
    EXPECT_EQ(s.MovesLogged(), 0);
  }
}

TEST(TriggerAction, AZoneStepLaunchesWhenTheZoneIsReachedWithoutAnEndStep) {
  Story s;
  auto* zone = s.t.Create("Zone")->AddComponent<ZoneTracker>();
  TriggerAction* a = s.Action([&](TriggerAction& a) {
    a.triggerZone = true;
    a.zoneTracker = zone;
    a.startAction = true;
    a.eventVal = "Door";
  });
  s.t.Step(10);
  EXPECT_FALSE(a->actionIsLaunched);
  // Set by hand, so the test needs no collider or player movement, only the flag the action polls.
  zone->zoneActivated = true;
  s.t.Step();
  EXPECT_TRUE(a->actionIsLaunched);
  EXPECT_EQ(s.MovesLogged(), 1);  // the same words as for a move
  EXPECT_EQ(StorySteps(), std::vector<std::string>{Step("Door", "start")});
}

TEST(TriggerAction, WithAMoveAndAZoneTheFirstLaunchesAndTheOtherStillCountsLater) {
  Story s;
  auto* zone = s.t.Create("Zone")->AddComponent<ZoneTracker>();
  TriggerAction* a = s.Action([&](TriggerAction& a) {
    a.confirmMove = a.triggerZone = a.unlockAchievement = a.startAction = true;
    a.zoneTracker = zone;
  });
  // The action started during the frame inside Action, with neither wait met. Now only the zone
  // is, so it launches with no end step and no achievement.
  zone->zoneActivated = true;
  s.t.Step();
  EXPECT_TRUE(a->actionIsLaunched);
  EXPECT_TRUE(s.unlocked.empty());
  EXPECT_EQ(StorySteps(), std::vector<std::string>{Step("FirstMove", "start")});

  s.motor->GoRight();
  s.t.Step();
  EXPECT_TRUE(a->actionIsLaunched);
  // One line from the zone and one from the move: being launched already does not cancel a move
  // wait that is still open. The end step and the achievement belong to the move, so they arrive
  // only now.
  EXPECT_EQ(s.MovesLogged(), 2);
  EXPECT_EQ(StorySteps(),
            (std::vector<std::string>{Step("FirstMove", "start"), Step("FirstMove", "end")}));
  EXPECT_EQ(s.unlocked, std::vector<QuestName>{QuestName::WalkShadow});
}

TEST(TriggerAction, WithoutAnalyticsNoStoryStepIsSent) {
  Story s;
  auto* zone = s.t.Create("Zone")->AddComponent<ZoneTracker>();
  // Action turns sendAnalytics on before calling setUp, so both set-ups have to turn it off again.
  // The launches themselves must not depend on it.
  TriggerAction* moved = s.Action(
      [](TriggerAction& a) { a.sendAnalytics = false, a.confirmMove = a.startAction = true; });
  TriggerAction* reached = s.Action([&](TriggerAction& a) {
    a.sendAnalytics = false;
    a.triggerZone = a.startAction = true;
    a.zoneTracker = zone;
  });
  s.motor->GoRight();
  zone->zoneActivated = true;
  s.t.Step();
  EXPECT_TRUE(moved->actionIsLaunched);
  EXPECT_TRUE(reached->actionIsLaunched);
  EXPECT_TRUE(StorySteps().empty());
}

TEST(TriggerAction, MissingPartsLeaveTheStepWaitingInsteadOfFailing) {
  Story s;
  // okUI and zoneTracker are left null on purpose, with both waits switched on and the action
  // started.
  TriggerAction* a =
      s.Action([](TriggerAction& a) { a.okButton = a.triggerZone = a.startAction = true; });
  s.t.Step(10);
  EXPECT_FALSE(a->actionIsLaunched);  // no panel to close, no zone to reach

  GameObject* player = s.player;
  Destroy(player);
  // Lets the destruction take effect before the next action is made, so that its first frame finds
  // no player to take a motor from.
  s.t.Step();
  TriggerAction* b = s.Action([](TriggerAction& a) { a.confirmMove = a.startAction = true; });
  s.t.Step(10);
  EXPECT_FALSE(b->actionIsLaunched);  // no player, no move
}

}  // namespace
}  // namespace noctel::story_test
