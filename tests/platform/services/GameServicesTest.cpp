// The simulated game services: every report is recorded in the profile with its outcome, and
// reports fail while the player is signed out.
#include <gtest/gtest.h>

#include "platform/services/GameServices.h"
#include "platform/services/ServicesConfig.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::TestServices;

class Services : public ::testing::Test {
 protected:
  void SetUp() override {
    // The settings go in before the reset because the reset takes the start state, signed in or
    // not, from them.
    ServicesConfig::Set({});
    GameServices::Reset();
  }
  void TearDown() override {
    GameServices::Reset();
    ServicesConfig::Reset();
  }
  TestServices services;
  std::vector<bool> notices;
  // Appends the outcome to the shared list, so tests check the number and order of callbacks as
  // well as their values. The callback holds a pointer to the fixture and must not be run after
  // the test has ended.
  GameServices::Completion Notice() {
    return [this](bool ok) { notices.push_back(ok); };
  }
};

TEST_F(Services, ReportsAreRecordedInTheProfile) {
  ASSERT_TRUE(GameServices::IsSignedIn());
  GameServices::ReportProgress("NeverTired", 40, Notice());
  GameServices::IncrementAchievement("NeverTired", 3, Notice());
  GameServices::ReportProgress("NeverTired", 100, Notice());
  GameServices::ShowAchievementsUI();
  EXPECT_EQ(notices, (std::vector<bool>{true, true, true}));
  // Percentages from ReportProgress stand in the third field and steps from IncrementAchievement
  // in the fourth, and the one that does not apply stays 0. The last field is the outcome. Opening
  // the achievements screen is recorded too, with an empty name.
  EXPECT_EQ(GameServices::ReadRecord(),
            (std::vector<GameServicesRecord>{{"reportProgress", "NeverTired", 40, 0, true},
                                             {"incrementAchievement", "NeverTired", 0, 3, true},
                                             {"reportProgress", "NeverTired", 100, 0, true},
                                             {"showAchievementsUI", "", 0, 0, true}}));
  EXPECT_TRUE(GameServices::IsUnlocked("NeverTired"));
  EXPECT_EQ(GameServices::RecordFile(), services.profile.path() / "gameservices.jsonl");
}

TEST_F(Services, SignedOutReportsFailAndCountForNothing) {
  GameServices::SignOut();
  // The same report of 100 unlocks an achievement while signed in, so the failure here comes from
  // the signed-out state alone.
  GameServices::ReportProgress("WalkShadow", 100, Notice());
  GameServices::ShowAchievementsUI();
  EXPECT_FALSE(GameServices::achievementsUIOpen());
  // A failed report still runs its completion, once and with false, so a caller waiting for the
  // answer is not left hanging.
  EXPECT_EQ(notices, std::vector<bool>{false});
  EXPECT_FALSE(GameServices::IsUnlocked("WalkShadow"));
  // Entry 0 belongs to the sign-out, which is recorded as well, so the failed report is the second
  // entry.
  EXPECT_EQ(GameServices::ReadRecord().at(1),
            (GameServicesRecord{"reportProgress", "WalkShadow", 100, 0, false}));

  ServicesConfig c;
  c.gameServices.signInSucceeds = false;
  ServicesConfig::Set(c);
  GameServices::SignIn(Notice());
  EXPECT_FALSE(GameServices::IsSignedIn());
  // There is no reset between the two attempts. The next sign-in succeeds because the setting is
  // read when SignIn is called.
  ServicesConfig::Set({});
  GameServices::SignIn(Notice());
  EXPECT_TRUE(GameServices::IsSignedIn());
  EXPECT_EQ(notices, (std::vector<bool>{false, false, true}));
}

TEST_F(Services, ConfigurationSetsTheStartStateAndTheIdentifiers) {
  ServicesConfig c;
  c.gameServices.signedIn = false;
  c.gameServices.achievementIds = {{"TheBeginning", "CgkIabc"}};
  ServicesConfig::Set(c);
  // SetUp left the player signed in, and this reset brings in the configured start state, so it
  // has to follow Set.
  GameServices::Reset();
  EXPECT_FALSE(GameServices::IsSignedIn());
  EXPECT_EQ(GameServices::AchievementId("TheBeginning"), "CgkIabc");
  EXPECT_EQ(GameServices::AchievementId("WelcomeBack"), "WelcomeBack")
      << "an unmapped name is its own identifier";
}

}  // namespace
}  // namespace noctel
