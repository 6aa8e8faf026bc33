// The level flow: a return to the checkpoint in place, a restart by reload, a paid save that
// stores and loads the following level, and a free load that stores nothing.
#include <gtest/gtest.h>

#include "core/FlowKit.h"
#include "core/KeyPref.h"
#include "platform/Application.h"
#include "platform/PlayerPrefs.h"
#include "platform/services/Analytics.h"
#include "ui/LocalizationSystem.h"

namespace noctel {
namespace {

using flow_test::At;
using flow_test::FlowLevel;

int Deaths() { return PlayerPrefs::GetInt(KeyName(KeyPref::deathCount)); }
std::string Stored() { return PlayerPrefs::GetString(KeyName(KeyPref::level)); }

// Dies and lets the fade run out: the defeat panel is up, swipes are off.
void DieAndWait(FlowLevel& l) {
  l.Die();
  l.t.StepSeconds(2.2);
  ASSERT_TRUE(l.life().dead);
  ASSERT_TRUE(l.defeat()->activeSelf());
  ASSERT_FALSE(l.swipe().enabled());
}

TEST(GameManagement, AtStartItNamesThePlayer) {
  FlowLevel l;
  EXPECT_TRUE(l.t.Logged("Player :Player (GameObject)"));
  EXPECT_EQ(GameManagement::gameManagement.get(),
            l.Named("GameManagement").GetComponent<GameManagement>());
}

TEST(GameManagement, AReturnPutsTheDeadPlayerOnTheCheckpointAndPlayGoesOnWithoutAReload) {
  FlowLevel l;
  l.Put(l.player(), {8, 0});  // the checkpoint area
  l.Put(l.player(), {13, 2});
  DieAndWait(l);
  Debug::StartCapture();
  l.flow().GoToCheckPoint();
  EXPECT_EQ(l.player().transform.position(), (Vec3{8, 0, 0}));
  EXPECT_EQ(l.marker().transform.position(), (Vec3{8, 0, 0}));
  EXPECT_FALSE(l.life().dead);
  EXPECT_FALSE(l.defeat()->activeSelf());
  EXPECT_FALSE(l.overlay().enabled());
  EXPECT_TRUE(l.swipe().enabled());
  EXPECT_TRUE(l.t.Logged("Go to Check Point"));
  EXPECT_EQ(
      Analytics::ReadLog().back(),
      (AnalyticsEvent{"CheckPoint", "checkPoint", "abc_FlowLevel_" + Application::version()}));
  // Same level, the stored settings as they were.
  l.t.Step(5);
  EXPECT_EQ(l.builds, 1);
  EXPECT_EQ(Deaths(), 1);
  EXPECT_NEAR(At(l.player()).x, 8, 1e-4);
  // Alive again, the player can die again.
  l.Die();
  EXPECT_TRUE(l.life().dead);
  EXPECT_EQ(Deaths(), 2);
}

TEST(GameManagement, WithoutACheckpointEventTheReturnIsToTheStart) {
  FlowLevel l;
  l.Put(l.player(), {5, 1});
  DieAndWait(l);
  l.flow().GoToCheckPoint();
  EXPECT_EQ(l.player().transform.position(), (Vec3{1, 0, 0}));
  EXPECT_EQ(At(l.person()), (Vec2{4, 3}));
  EXPECT_EQ(l.builds, 1);
}

TEST(GameManagement, AFollowerAtDeathIsBackWhereItStoodAtTheLastRecordAndStopsFollowing) {
  struct Case {
    const char* what;
    bool recorded;  // a beacon or a delivery recorded the people (an area does not)
  };
  for (Case c : {Case{"a beacon", true}, Case{"an area only", false}}) {
    FlowLevel l;
    l.Rescue();
    l.Put(l.player(), {7, 3});
    l.t.Step(3);  // the follower on its way, still out of reach
    const Vec3 recordedAt = c.recorded ? l.person().transform.position() : Vec3{4, 3, -1};
    if (c.recorded) l.checkPoint().SetCheckPoint();
    l.Put(l.player(), {8, 0});  // through the area, the follower after the player
    l.Put(l.player(), {12, 1});
    l.t.StepSeconds(2.5);
    ASSERT_GT(At(l.person()).x, 9) << c.what;
    DieAndWait(l);
    l.flow().GoToCheckPoint();
    EXPECT_EQ(l.person().transform.position(), recordedAt) << c.what;
    EXPECT_EQ(l.personTarget().get(), &l.person()) << c.what;
    l.t.StepSeconds(1);
    EXPECT_EQ(l.person().transform.position(), recordedAt) << c.what;
    EXPECT_TRUE(l.alert().enabled()) << c.what;
    // Reached again, the person follows again.
    l.Rescue();
    EXPECT_EQ(l.personTarget().get(), &l.player()) << c.what;
  }
}

TEST(GameManagement, AReturnDuringTheFadeEndsTheDeathsUnderWay) {
  FlowLevel l;
  l.Rescue();
  l.Put(l.Named("Zombie"), At(l.person()));  // the person dies first, then the player
  l.Die();
  ASSERT_TRUE(l.personLife().dead);
  ASSERT_TRUE(l.life().dead);
  l.t.StepSeconds(1);
  l.flow().GoToCheckPoint();
  l.t.StepSeconds(3);
  // Neither the defeat panel over the living player nor the silence of a revived person.
  EXPECT_FALSE(l.defeat()->activeSelf());
  EXPECT_FALSE(l.overlay().enabled());
  EXPECT_TRUE(l.swipe().enabled());
  EXPECT_FALSE(l.personLife().dead);
  EXPECT_TRUE(l.alert().canDetect);
  EXPECT_TRUE(l.alert().enabled());
}

TEST(GameManagement, APersonKilledLongBeforeTheReturnLivesAndCallsAgain) {
  FlowLevel l;
  l.Put(l.Named("Zombie"), At(l.person()));
  l.Put(l.Named("Zombie"), {18, 5});
  l.t.StepSeconds(2.5);  // the person's death has run its course: silenced
  ASSERT_FALSE(l.alert().canDetect);
  l.Put(l.player(), {9, 3});
  l.Die();
  l.t.StepSeconds(2.2);
  l.flow().GoToCheckPoint();
  EXPECT_FALSE(l.personLife().dead);
  EXPECT_TRUE(l.alert().canDetect);
  l.Rescue();  // the person can be reached and followed again
  EXPECT_EQ(l.personTarget().get(), &l.player());
}

TEST(GameManagement, ARestartReloadsTheLevelAndForgetsTheCheckpoint) {
  FlowLevel l;
  l.Put(l.player(), {8, 0});
  l.Put(l.player(), {12, 0});
  DieAndWait(l);
  Debug::StartCapture();
  l.t.world.deferLoads = true;  // as a pressed button
  l.flow().RestartLvl();
  l.t.world.deferLoads = false;
  EXPECT_FALSE(l.defeat()->activeSelf());
  // A zombie passing the start in the frame that waits for the reload takes no second life.
  l.Put(l.Named("Zombie"), {1.3f, 0});
  l.t.Step();
  EXPECT_EQ(l.builds, 2);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "FlowLevel");
  EXPECT_EQ(l.checkPoint().checkPos, (Vec2{1, 0}));
  EXPECT_EQ(At(l.player()), (Vec2{1, 0}));
  EXPECT_FALSE(l.life().dead);
  EXPECT_FALSE(l.defeat()->activeSelf());
  EXPECT_TRUE(l.swipe().enabled());
  EXPECT_EQ(Deaths(), 1);  // nothing stored is rolled back, and no death added
  EXPECT_TRUE(l.t.Logged("Player :Player (GameObject)"));
}

TEST(GameManagement, ASaveStoresTheFollowingLevelAndLoadsIt) {
  FlowLevel l;
  PlayerPrefs::SetString(KeyName(KeyPref::level), "FlowLevel");
  LocalizationSystem::GetLocalisedValue("");  // the table is read (and logs so) before the capture
  Debug::StartCapture();
  l.t.world.deferLoads = true;
  l.flow().SaveAndLoadScene();
  l.t.world.deferLoads = false;
  EXPECT_EQ(Stored(), "NextLevel");
  EXPECT_EQ(l.t.LogLines(), (std::vector<std::string>{"level: NextLevel"}));
  EXPECT_EQ(l.StatusLines(), (std::vector<std::string>{"Checkpoint"}));
  l.t.Step();
  EXPECT_EQ(SceneManager::GetActiveScene().name, "NextLevel");
  EXPECT_NE(GameObject::Find("Next level"), nullptr);
}

TEST(GameManagement, AFreeLoadLeavesTheStoredLevelAlone) {
  FlowLevel l;
  PlayerPrefs::SetString(KeyName(KeyPref::level), "FlowLevel");
  l.flow().LoadScene();  // outside a frame: loaded at once
  EXPECT_EQ(SceneManager::GetActiveScene().name, "NextLevel");
  EXPECT_EQ(Stored(), "FlowLevel");
}

TEST(GameManagement, ANextLevelOutsideTheSceneListIsNeitherStoredNorLoaded) {
  for (const char* next : {"", "Lvl99"}) {
    FlowLevel l;
    PlayerPrefs::SetString(KeyName(KeyPref::level), "FlowLevel");
    l.flow().sceneToLoad = next;
    EXPECT_FALSE(l.flow().HasSceneToLoad()) << next;
    Debug::StartCapture();
    l.flow().SaveAndLoadScene();
    l.flow().LoadScene();
    l.t.Step();
    EXPECT_EQ(Stored(), "FlowLevel") << next;
    EXPECT_EQ(SceneManager::GetActiveScene().name, "FlowLevel") << next;
    EXPECT_TRUE(l.StatusLines().empty()) << next;  // no "Checkpoint" for a save that did not happen
    ASSERT_EQ(Debug::Captured().size(), 2u) << next;
    for (const LogLine& line : Debug::Captured())
      EXPECT_EQ(line.level, LogLevel::Error) << line.text;
  }
}

TEST(GameManagement, ASecondOneDestroysItsOwnObject) {
  FlowLevel l;
  GameManagement* first = &l.flow();
  l.t.Create("Another")->AddComponent<GameManagement>();
  l.t.Step();
  EXPECT_EQ(GameManagement::gameManagement.get(), first);
  EXPECT_EQ(GameObject::Find("Another"), nullptr);
}

}  // namespace
}  // namespace noctel
