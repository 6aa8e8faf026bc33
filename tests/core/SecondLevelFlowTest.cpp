// The second level's defeat panel in a world of the shipped level: its "Return to the
// checkpoint" pays 350 souls and puts the player back, as in the first level; with too few souls
// it does nothing.
#include <gtest/gtest.h>

#include <string>

#include "core/Encrpt.h"
#include "level/CheckPoint.h"
#include "platform/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "player/Life.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::TestWorld;

struct SecondLevel {
  explicit SecondLevel(int souls) {
    t.world.LoadScene("Lvl2");
    t.Step();
    PlayerPrefs::SetString("ssss", Encrpt::encrpt->EncrptN(souls));
  }
  GameObject* Find(const char* name) {
    for (auto& go : t.world.objects())
      if (go && go->name == name && !go->destroying()) return go.get();
    return nullptr;
  }
  Life& life() { return *Find("Player")->GetComponent<Life>(); }
  int Souls() { return std::stoi(Encrpt::encrpt->DecryptC(PlayerPrefs::GetString("ssss"))); }
  void DieAndPressReturn() {
    // Killed one cell off the start, away from the hall's chase.
    Find("Player")->transform.SetPosition({1, 2, -1});
    Find("Destination")->transform.SetPosition({1, 2, 0});
    life().Lost();
    t.StepSeconds(3);
    ASSERT_TRUE(Find("LoosePanel")->activeSelf());
    Find("CheckpointButton")->GetComponent<Button>()->Press();
    t.Step();
  }
  TestWorld t;
};

TEST(SecondLevelFlow, TheDefeatPanelsReturnToTheCheckpointIsPaidAndPutsThePlayerBack) {
  struct Case {
    int souls;
    bool back;
    int left;
  };
  for (Case k : {Case{400, true, 50}, Case{350, true, 0}, Case{349, false, 349}}) {
    SecondLevel l(k.souls);
    const Vec2 checkpoint = CheckPoint::checkPoint->checkPos;
    l.DieAndPressReturn();
    EXPECT_EQ(!l.life().dead, k.back) << k.souls;
    EXPECT_EQ(!l.Find("LoosePanel")->activeSelf(), k.back) << k.souls;
    EXPECT_EQ(l.Souls(), k.left) << k.souls;
    if (k.back) {
      EXPECT_EQ(l.Find("Player")->transform.position().xy(), checkpoint) << k.souls;
    }
  }
}

}  // namespace
}  // namespace noctel
