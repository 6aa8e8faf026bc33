// The achievement events and the catalogue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "meta/Achievement.h"
#include "meta/AchievementList.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::TestWorld;

// Leaves the static events as it found them, whatever the test subscribed.
struct Subscriptions {
  std::vector<StaticEvent<QuestName>::Token> unlocks;
  std::vector<StaticEvent<QuestName, int32_t>::Token> increments;
  // The events are static and outlive the test, while the handlers capture its locals by
  // reference; one left behind would write to dead variables on the next raise. The destructor
  // also runs when an ASSERT ends the test early. A token the test has already unsubscribed is
  // passed a second time here.
  ~Subscriptions() {
    for (auto k : unlocks) Achievement::OnEventUnlockAchievement.Unsubscribe(k);
    for (auto k : increments) Achievement::OnEventIncrement.Unsubscribe(k);
  }
};

TEST(Achievement, RaisingWithoutSubscribersDoesNothing) {
  // A handler left by an earlier test in the same process would make this case meaningless, so the
  // test stops here.
  ASSERT_FALSE(Achievement::OnEventUnlockAchievement.HasSubscribers());
  ASSERT_FALSE(Achievement::OnEventIncrement.HasSubscribers());
  // No expectation follows: returning normally from both raises is the whole check.
  Achievement::UnlockNoctelAchievement(QuestName::WelcomeBack);
  Achievement::IncrementNoctelStepsAchievement(QuestName::NeverTired, 1);
}

TEST(Achievement, HandlersRunInSubscriptionOrderWithTheirArguments) {
  Subscriptions s;
  std::vector<std::string> calls;
  s.unlocks.push_back(Achievement::OnEventUnlockAchievement.Subscribe(
      [&](QuestName q) { calls.push_back("first " + EnumName(q)); }));
  s.unlocks.push_back(Achievement::OnEventUnlockAchievement.Subscribe(
      [&](QuestName q) { calls.push_back("second " + EnumName(q)); }));
  s.increments.push_back(Achievement::OnEventIncrement.Subscribe([&](QuestName q, int32_t steps) {
    calls.push_back(EnumName(q) + " +" + std::to_string(steps));
  }));

  Achievement::UnlockNoctelAchievement(QuestName::TheBeginning);
  Achievement::IncrementNoctelStepsAchievement(QuestName::NeverTired, 3);
  // Comparing the entire list checks the order, and also that neither event reached the other's
  // handler.
  EXPECT_EQ(calls, (std::vector<std::string>{"first TheBeginning", "second TheBeginning",
                                             "NeverTired +3"}));

  // The token stays in the list, so only the event forgets the handler.
  Achievement::OnEventUnlockAchievement.Unsubscribe(s.unlocks[0]);
  calls.clear();
  Achievement::UnlockNoctelAchievement(QuestName::WelcomeBack);
  EXPECT_EQ(calls, (std::vector<std::string>{"second WelcomeBack"}));
}

TEST(Achievement, HandlersLeavingOrJoiningDuringARaise) {
  Subscriptions s;
  std::vector<int> calls;
  // Declared ahead of the first handler, which captures it by reference and reads it during the
  // raise, by which time the second subscription has filled it in.
  StaticEvent<QuestName>::Token second = 0;
  auto& event = Achievement::OnEventUnlockAchievement;
  s.unlocks.push_back(event.Subscribe([&](QuestName) {
    calls.push_back(1);
    event.Unsubscribe(second);  // a listener destroyed by the first handler is not called
    s.unlocks.push_back(
        event.Subscribe([&](QuestName) { calls.push_back(3); }));  // joins the next raise
  }));
  second = event.Subscribe([&](QuestName) { calls.push_back(2); });
  s.unlocks.push_back(second);
  Achievement::UnlockNoctelAchievement(QuestName::TheFirstDoor);
  // The first handler records 1 and removes the second before its turn, so 2 is missing; the one
  // it adds would record 3, but must not run in the raise that added it.
  EXPECT_EQ(calls, (std::vector<int>{1}));
}

TEST(AchievementList, CatalogueLastsTheRunAndStartsAgainAtLaunch) {
  // Neither currentScore nor unlocked is set here, so both begin at their defaults, 0 and false.
  const std::string scene = R"({"objects": [{"id": "a", "name": "Achievements", "components": [
      {"type": "AchievementList", "fields": {"achievementIdList": [
        {"icon": "star_full", "achievementId": "NeverTired", "achievementDescription": "Never Tired",
         "increment": true, "scoreToPost": 100},
        {"achievementId": "WelcomeBack", "achievementDescription": "Welcome Back"}]}}]}]})";
  {
    // The inner block ends this world before the next one is built, which is what makes the second
    // half a new launch.
    TestWorld t;
    ProjectSettings::Get().scenes = {{"A", "a.json"}, {"B", "b.json"}};
    // Both scenes load the same text, so B brings a second catalogue. An ASSERT inside the lambda
    // leaves only the lambda, hence the separate null check on the list below.
    t.world.RegisterSceneBuilder("A", [&](World&) { ASSERT_TRUE(t.Load(scene)); });
    t.world.RegisterSceneBuilder("B", [&](World&) { ASSERT_TRUE(t.Load(scene)); });
    t.world.LoadScene("A");
    AchievementList* list = AchievementList::achievementList.get();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->achievementIdList.size(), 2u);
    EXPECT_EQ(list->achievementIdList[0].achievementId, QuestName::NeverTired);
    EXPECT_EQ(list->achievementIdList[0].scoreToPost, 100);
    EXPECT_FALSE(list->achievementIdList[1].unlocked);
    // Values that differ from the defaults, so a catalogue replaced or reloaded by scene B would
    // show.
    list->achievementIdList[0].currentScore = 42;
    list->achievementIdList[1].unlocked = true;

    t.world.LoadScene("B");  // its own catalogue is a duplicate and goes
    t.Step();
    // The same address as before: the first catalogue survives and the newcomer is the one
    // dropped.
    EXPECT_EQ(AchievementList::achievementList.get(), list);
    EXPECT_EQ(FindObjectsOfType<AchievementList>().size(), 1u);
    EXPECT_EQ(list->achievementIdList[0].currentScore, 42);
    EXPECT_TRUE(list->achievementIdList[1].unlocked);
  }
  TestWorld next;  // a new launch
  ASSERT_TRUE(next.Load(scene));
  AchievementList* list = AchievementList::achievementList.get();
  ASSERT_NE(list, nullptr);
  // The 42 and the unlock were written only to the first catalogue's entries in memory, so they
  // end with it.
  EXPECT_EQ(list->achievementIdList[0].currentScore, 0);
  EXPECT_FALSE(list->achievementIdList[1].unlocked);
}

}  // namespace
}  // namespace noctel
