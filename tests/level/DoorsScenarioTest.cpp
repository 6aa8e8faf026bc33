// The first level played to its end in a world of the shipped level, by the motor's own steps at
// fixed times: the store survivor, then the study survivor through the hall, west of the hall
// zombie's round at its east end; then down to the cellar door, which opens for the store
// survivor, and through the cellar to the exit door, which takes both and wins.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "level/CheckPoint.h"
#include "level/DoorLocked.h"
#include "level/DoorReveal.h"
#include "meta/GoogReview.h"
#include "platform/nav/AIPath.h"
#include "platform/nav/AstarPath.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Button.h"
#include "player/Life.h"
#include "player/PlayerMotor.h"
#include "support/TestWorld.h"
#include "ui/DisplayCredit.h"
#include "ui/SystemInfoTxt.h"

namespace noctel {
namespace {

using testing_support::TestWorld;
using Step = std::pair<double, void (PlayerMotor::*)()>;

struct FirstLevel {
  explicit FirstLevel(const char* scene = "Lvl1") {
    Application::SetLanguageCode("en");
    t.world.LoadScene(scene);
    t.Step();
  }
  void PlayUntil(double seconds, const std::vector<Step>& steps,
                 const std::function<void()>& everyFrame = {}) {
    size_t next = 0;
    while (Time::time() + 1e-9 < seconds) {
      while (next < steps.size() && steps[next].first <= Time::time() + 1e-9)
        (PlayerMotor::playerMotor.get()->*steps[next++].second)();
      t.Step();
      if (everyFrame) everyFrame();
    }
  }
  GameObject& Named(const char* name) { return *GameObject::Find(name); }
  bool Active(const char* name) {
    for (auto& go : t.world.objects())
      if (go && go->name == name) return go->activeSelf();
    return false;
  }
  bool Logged(const std::string& line) { return t.Logged(line); }
  TestWorld t;
};

constexpr auto R = &PlayerMotor::GoRight, L = &PlayerMotor::GoLeft, U = &PlayerMotor::GoUp,
               D = &PlayerMotor::GoDown;

TEST(FirstLevelDoors, RescueBothOpenTheCellarDoorForOneDeliverThemAtTheExitAndWin) {
  FirstLevel l;
  auto& door = *l.Named("Cellar Door").GetComponent<DoorLocked>();
  auto& exit = *l.Named("Exit Door").GetComponent<DoorReveal>();
  auto& motor = *PlayerMotor::playerMotor;
  ASSERT_EQ(AstarPath::active->GridRows()[11 - 4][11], '#');  // the cellar door shuts the doorway

  // The store survivor, then the study survivor, out of the zombie's way.
  l.PlayUntil(10.5, {{0.5, R},
                     {0.8, R},
                     {1.1, D},
                     {1.4, D},
                     {1.7, D},
                     {2.0, L},
                     {5.0, R},
                     {5.3, U},
                     {5.6, U},
                     {5.9, U},
                     {6.2, R},
                     {6.5, R},
                     {6.8, R},
                     {7.1, U},
                     {7.4, U},
                     {7.7, U},
                     {8.0, R},
                     {8.3, U}});
  ASSERT_EQ(motor.personSaved.size(), 2u);
  ASSERT_FALSE(l.Named("Player").GetComponent<Life>()->dead);

  // Out of the study and down the hall to the cellar door, three cells west of the zombie's
  // round; the door opens for the store survivor alone, while the study survivor stands by.
  int winFrames = 0, creditOpenings = 0;
  bool creditsWereOpen = false;
  auto watch = [&] {
    winFrames += exit.WinStatus();
    const bool open = l.Active("CreditsPanel");
    creditOpenings += open && !creditsWereOpen;
    creditsWereOpen = open;
  };
  l.PlayUntil(19.4, {{14.3, R}, {14.6, D}, {14.9, D}, {15.2, R}, {15.5, D}, {17.0, D}, {17.3, D}},
              watch);
  EXPECT_TRUE(door.doorIsRevealed);
  EXPECT_TRUE(door.doorUnlocked);
  EXPECT_EQ(door.keyFound, 1);
  EXPECT_EQ(l.Named("Cellar Door Leaf").transform.position(), (Vec3{12, 4, 0}));
  EXPECT_EQ(AstarPath::active->GridRows()[11 - 4][11], '.');

  // Through the cellar to the exit: revealed by the click of the step before, it takes both.
  Analytics::ReadLog();
  l.PlayUntil(22, {{19.5, D}, {19.8, D}, {20.1, D}, {20.4, R}, {20.7, R}, {21.0, R}}, watch);
  EXPECT_TRUE(exit.doorIsRevealed);
  EXPECT_TRUE(exit.WinStatus());
  EXPECT_EQ(exit.keyFound, 2);
  for (const char* person : {"Survivor (store)", "Survivor (study)"})
    EXPECT_FALSE(l.Named(person).GetComponent<AIPath>()->canMove) << person;
  // The first level asks for no rating: its win panel shows at once.
  EXPECT_FALSE(l.Active("RatingDialog"));
  EXPECT_TRUE(l.Active("WinPanel"));
  EXPECT_FALSE(l.Logged("Called by the button WIN to ask review"));
  EXPECT_EQ(Analytics::ReadLog().back().name, "Story_LevelEnd");
  // Each delivery is a checkpoint where the player was on arriving in the door's range.
  EXPECT_NEAR(CheckPoint::checkPoint->checkPos.y, 2, 1e-3);
  EXPECT_GT(CheckPoint::checkPoint->checkPos.x, 12.5f);
  const auto& status = l.Named("SystemInfo").GetComponent<SystemInfoTxt>()->textToDisplay;
  ASSERT_NE(status.get(), nullptr) << "no status line shown at the win";
  EXPECT_EQ(status->text, "Checkpoint reached");

  // No credits either, in any later frame: they belong to the last level.
  EXPECT_GT(winFrames, 30);
  l.PlayUntil(24, {}, watch);
  EXPECT_EQ(creditOpenings, 0);
  EXPECT_TRUE(l.Active("WinPanel"));
}

// The second level's exit door at the east end of the hall takes its one survivor; the rating
// dialog comes first there, alone, then the win panel, whose button moves on for free.
TEST(SecondLevelDoors, TheExitTakesTheSurvivorAndAsksForARating) {
  FirstLevel l("Lvl2");
  KeyToCollect record;
  record.keyPerson = &l.Named("Survivor (east room)");
  PlayerMotor::playerMotor->personSaved.push_back(record);
  Instantiate(PrefabRef{"SonarWave"}, {7.6f, 1, 0}, 0);
  l.t.Step(2);
  GameObject& player = l.Named("Player");
  player.transform.SetPosition({7, 1, -1});
  l.Named("Destination").transform.SetPosition({7, 1, 0});
  l.t.Step(2);
  EXPECT_TRUE(l.Named("Exit Door").GetComponent<DoorReveal>()->WinStatus());
  EXPECT_TRUE(l.Active("RatingDialog"));
  EXPECT_TRUE(l.Logged("Called by the button WIN to ask review"));
  EXPECT_FALSE(l.Active("WinPanel"));
  FindObjectOfType<GoogReview>()->closeReview();
  l.t.Step(2);
  EXPECT_FALSE(l.Active("CreditsPanel"));
  ASSERT_TRUE(l.Active("WinPanel"));
  l.Named("ContinueButton").GetComponent<Button>()->Press();
  l.t.Step();
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Lvl3");
}

}  // namespace
}  // namespace noctel
