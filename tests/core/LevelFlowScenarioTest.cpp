// The first level's flow after a death: the defeat panel's restart in the real game binary, and a
// return to the checkpoint (what the shop and the rewarded video buy) in a world of the shipped
// level. The route: down the hall's east doorway into the store room (its checkpoint area), onto
// the store survivor, then back up into the hall and east onto the hall zombie's round, where it
// takes them both.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "core/KeyPref.h"
#include "level/CheckPoint.h"
#include "level/GameLoader.h"
#include "level/GameManagement.h"
#include "platform/PlayerPrefs.h"
#include "platform/nav/AIDestinationSetter.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Image.h"
#include "player/Life.h"
#include "player/PlayerMotor.h"
#include "player/Swipe.h"
#include "senses/SaveAlert.h"
#include "support/DumpRead.h"
#include "support/LevelRun.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using namespace testing_support;  // the dump readers

using testing_support::PlayLevel;
using testing_support::TestWorld;

std::vector<std::string> LinesUnder(const Json& dump, const Json& parent) {
  std::vector<std::string> out;
  for (auto& o : dump["objects"])
    if (o["parent"] == parent["id"]) out.push_back(Fields(o, "Text")["text"]);
  return out;
}

TEST(FirstLevelFlow, AfterDeathTheRestartButtonStartsTheLevelAgain) {
  auto r = PlayLevel(
      "0.5 swipe right\n0.6 swipe right\n0.7 swipe down\n0.8 swipe down\n1.6 dump DUMP0\n"
      "1.7 swipe up\n1.8 swipe up\n2.1 swipe right\n2.4 swipe right\n2.7 swipe right\n3.0 swipe "
      "right\n3.3 swipe right\n3.6 swipe right\n3.9 swipe right\n4.2 swipe right\n4.5 swipe up\n"
      "4.8 swipe right\n"
      "8.6 dump DUMP1\n8.7 tap RestartButton\n9.1 dump DUMP2\n9.2 quit\n",
      3);
  // In the store room's checkpoint area: its name rises on the status text.
  Json store = ObjectNamed(r.dumps[0], "Player");
  EXPECT_EQ(Fields(store, "CheckPoint")["checkPos"], Json::parse("[5.0, 3.0]"));
  EXPECT_EQ(LinesUnder(r.dumps[0], ObjectNamed(r.dumps[0], "SystemInfo")),
            (std::vector<std::string>{"Store Room"}));
  EXPECT_NE(r.log.find("\nCheckPoint\n"), std::string::npos) << r.log;

  Json dead = ObjectNamed(r.dumps[1], "Player");
  EXPECT_EQ(Fields(dead, "Life")["dead"], true);
  EXPECT_EQ(ObjectNamed(r.dumps[1], "LoosePanel")["active"], true);

  // The level again as designed: the player alive at the start, the checkpoint forgotten, the
  // panel and the dark overlay gone, swipes on, the hall zombie back on its round's start.
  const Json& again = r.dumps[2];
  Json player = ObjectNamed(again, "Player");
  EXPECT_EQ(player["position"], Json::parse("[3.0, 5.0, -1.0]"));
  EXPECT_EQ(Fields(player, "Life")["dead"], false);
  EXPECT_EQ(Fields(player, "CheckPoint")["checkPos"], Json::parse("[3.0, 5.0]"));
  EXPECT_EQ(ObjectNamed(again, "LoosePanel")["active"], false);
  EXPECT_EQ(ComponentOf(ObjectNamed(again, "DeathOverlay"), "Image")["enabled"], false);
  EXPECT_EQ(ComponentOf(ObjectNamed(again, "Swipe"), "Swipe")["enabled"], true);
  EXPECT_GT(ObjectNamed(again, "Hall Zombie")["position"][0].get<float>(), 11.f);
  EXPECT_LT(again["frame"].get<int>() - r.dumps[1]["frame"].get<int>(), 40);
  EXPECT_EQ(Count(r.log, "Player :Player (GameObject)\n"), 2u);  // two starts of the level
  EXPECT_EQ(Count(r.log, "Analytics=>Player is dead"), 1u);      // and only the one death
}

// The shipped level in a test world, driven by the motor's own steps at fixed times.
struct FirstLevel {
  FirstLevel() {
    t.world.LoadScene("Lvl1");
    t.Step();
  }
  void PlayUntil(double seconds,
                 std::vector<std::pair<double, std::function<void(PlayerMotor&)>>> steps) {
    size_t next = 0;
    while (Time::time() + 1e-9 < seconds) {
      while (next < steps.size() && steps[next].first <= Time::time() + 1e-9)
        steps[next++].second(*PlayerMotor::playerMotor);
      t.Step();
    }
  }
  GameObject& Named(const char* name) { return *GameObject::Find(name); }
  TestWorld t;
};

TEST(FirstLevelFlow, AReturnToTheCheckpointPutsThePlayerInTheStoreRoomAndTheSurvivorWhereItBegan) {
  FirstLevel l;
  const auto right = [](PlayerMotor& m) { m.GoRight(); };
  const auto left = [](PlayerMotor& m) { m.GoLeft(); };
  const auto up = [](PlayerMotor& m) { m.GoUp(); };
  const auto down = [](PlayerMotor& m) { m.GoDown(); };
  l.PlayUntil(9, {{0.5, right}, {0.6, right}, {0.7, down},  {0.8, down},  {0.9, down},
                  {1.0, left},  {2.5, right}, {2.6, up},    {2.7, up},    {2.8, up},
                  {3.1, right}, {3.4, right}, {3.7, right}, {4.0, right}, {4.3, right},
                  {4.6, right}, {4.9, right}, {5.2, right}, {5.5, up},    {5.8, right}});
  GameObject& player = l.Named("Player");
  GameObject& survivor = l.Named("Survivor (store)");
  GameObject& zombie = l.Named("Hall Zombie");
  Life& life = *player.GetComponent<Life>();
  Life& survivorLife = *survivor.GetComponentInChildren<Life>();
  ASSERT_EQ(CheckPoint::checkPoint->checkPos, (Vec2{5, 3}));
  ASSERT_TRUE(life.dead);  // the survivor behind, at the hall's end, is left alive to follow
  ASSERT_TRUE(GameObject::Find("LoosePanel"));
  ASSERT_EQ(PlayerMotor::playerMotor->personSaved.size(), 1u);
  const Vec3 zombieAt = zombie.transform.position();

  Debug::StartCapture();
  GameManagement::gameManagement->GoToCheckPoint();
  EXPECT_EQ(player.transform.position(), (Vec3{5, 3, 0}));
  EXPECT_EQ(l.Named("Destination").transform.position(), (Vec3{5, 3, 0}));
  EXPECT_FALSE(life.dead);
  EXPECT_EQ(GameObject::Find("LoosePanel"), nullptr);  // hidden
  EXPECT_FALSE(l.Named("DeathOverlay").GetComponent<Image>()->enabled());
  EXPECT_TRUE(FindObjectOfType<Swipe>()->enabled());
  // The area does not record people: the survivor is back where it began, alive, not following.
  EXPECT_EQ(survivor.transform.position(), (Vec3{4, 2, -1}));
  EXPECT_EQ(survivor.GetComponent<AIDestinationSetter>()->target.get(), &survivor);
  EXPECT_FALSE(survivorLife.dead);
  // Left behind, the survivor counts for no door until the player reaches it again.
  EXPECT_TRUE(PlayerMotor::playerMotor->personSaved.empty());
  EXPECT_FALSE(survivor.GetComponent<SaveAlert>()->personAdd);
  EXPECT_TRUE(l.t.Logged("Go to Check Point"));
  EXPECT_EQ(Analytics::ReadLog().back().name, "CheckPoint");
  EXPECT_EQ(PlayerPrefs::GetInt(KeyName(KeyPref::deathCount)), 1);

  l.t.StepSeconds(1);
  // No reload: the zombie walked on from where it was, the player stands in the store room and
  // the survivor, still where it began, calls the player from there.
  EXPECT_EQ(&l.Named("Hall Zombie"), &zombie);
  EXPECT_GT(Vec2::Distance(zombie.transform.position().xy(), zombieAt.xy()), 0.5f);
  EXPECT_LT(Vec2::Distance(player.transform.position().xy(), {5, 3}), 1e-3f);
  EXPECT_TRUE(l.t.Logged("CheckPoint"));  // put back inside the area, the player entered it again
  EXPECT_EQ(survivor.transform.position().xy(), (Vec2{4, 2}));
  EXPECT_TRUE(survivor.GetComponent<SaveAlert>()->isPlaying);
}

// A paid save in the first level is what the loader's continue button offers at the next start
// of the game; a free load leaves it on the first level.
TEST(FirstLevelFlow, OnlyASaveChangesWhatTheContinueButtonLoads) {
  for (bool save : {true, false}) {
    FirstLevel l;
    PlayerPrefs::SetInt(KeyName(KeyPref::newPlayer), 1);      // not a first run
    PlayerPrefs::SetString(KeyName(KeyPref::level), "Lvl1");  // as the new game stored it
    save ? GameManagement::gameManagement->SaveAndLoadScene()
         : GameManagement::gameManagement->LoadScene();
    l.t.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Lvl2") << save;
    l.t.world.LoadScene("Loader");
    l.t.Step();
    GameLoader* loader = FindObjectOfType<GameLoader>();
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->sceneToLoad, save ? "Lvl2" : "Lvl1");
    EXPECT_TRUE(loader->buttonContinue->gameObject().activeSelf());
    loader->LoadTheLevel();
    l.t.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name, save ? "Lvl2" : "Lvl1");
  }
}

}  // namespace
}  // namespace noctel
