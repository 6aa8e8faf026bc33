// The shipped levels as a new player meets them: a start and returns that do not kill, a win that
// only the living get, shown one panel at a time, and what follows the player is what counts.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "core/KeyPref.h"
#include "level/CheckPoint.h"
#include "level/DoorReveal.h"
#include "level/GameManagement.h"
#include "level/PushDoor.h"
#include "level/cutscene.h"
#include "meta/GoogReview.h"
#include "platform/Input.h"
#include "platform/PlayerPrefs.h"
#include "platform/audio/AudioSource.h"
#include "platform/nav/AstarPath.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "player/Life.h"
#include "player/PlayerMotor.h"
#include "senses/SaveAlert.h"
#include "support/DumpRead.h"
#include "support/LevelRun.h"
#include "support/TestWorld.h"
#include "ui/MenuNav.h"
#include "ui/SystemInfoTxt.h"

namespace noctel {
namespace {

using testing_support::TestWorld;

// A player who does nothing is still alive after 10 s, in every level.
TEST(FairStart, AnIdlePlayerSurvivesTheFirstTenSecondsOfEveryLevel) {
  for (const char* scene : {"Lvl1", "Lvl2", "Lvl3", "Lvl4", "Lvl5", "Lvl6", "Lvl7", "Tutorial"}) {
    testing_support::LevelRun r =
        testing_support::PlayScene(scene, "10.0 dump DUMP0\n10.1 quit\n", 1);
    Json player = testing_support::ObjectNamed(r.dumps[0], "Player");
    EXPECT_NE(testing_support::Fields(player, "Life")["dead"], true) << scene;
    EXPECT_EQ(r.log.find("Player is dead"), std::string::npos) << scene << "\n" << r.log;
  }
}

// The placed parchment lies in the quiet store room: the reader is heard by no zombie, and the
// writing types out in full with the player alive.
TEST(FairReading, TheFirstLevelsParchmentIsReadToItsEndInPeace) {
  testing_support::LevelRun r = testing_support::PlayLevel(
      "0.5 swipe right\n0.8 swipe right\n1.1 swipe down\n1.4 swipe down\n1.7 swipe left\n2.0 swipe "
      "left\n"
      "2.3 swipe left\n3.0 tap ReadButton\n9.0 dump DUMP0\n9.1 quit\n",
      1, "--lang en");
  Json player = testing_support::ObjectNamed(r.dumps[0], "Player");
  EXPECT_EQ(testing_support::Fields(player, "Life")["dead"], false) << r.log;
  EXPECT_EQ(testing_support::ObjectNamed(r.dumps[0], "ParchmentPanel")["active"], true);
  EXPECT_EQ(testing_support::Fields(testing_support::ObjectNamed(r.dumps[0], "ParchmentText"),
                                    "Text")["text"],
            "Day three. The lights died first. Then the neighbours stopped screaming.");
}

struct Level {
  explicit Level(const char* scene = "Lvl1") {
    Application::SetLanguageCode("en");
    t.world.LoadScene(scene);
    t.Step();
  }
  GameObject& Named(const char* name) { return *GameObject::Find(name); }
  bool Shown(const char* name) {
    for (auto& go : t.world.objects())
      if (go && go->name == name) return go->activeInHierarchy();
    return false;
  }
  Life& PlayerLife() { return *Named("Player").GetComponent<Life>(); }
  void Follow(const char* person) {
    KeyToCollect record;
    record.keyPerson = &Named(person);
    PlayerMotor::playerMotor->personSaved.push_back(record);
    Named(person).GetComponent<SaveAlert>()->personAdd = true;
  }
  // The exit door revealed by a wave and the player put in its range.
  void AtTheExit(Vec3 at) {
    Instantiate(PrefabRef{"SonarWave"}, Named("Exit Door").transform.position(), 0);
    t.Step(2);
    Named("Player").transform.SetPosition(at);
    Named("Destination").transform.SetPosition({at.x, at.y, 0});
    t.Step(2);
  }
  DoorReveal& Exit() { return *Named("Exit Door").GetComponent<DoorReveal>(); }
  TestWorld t;
};

// While the second level's hall chase holds the player's steering, the arrow keys still belong
// to the level: they do not walk the focus over the interface's buttons.
TEST(FairChase, TheArrowsMoveNoFocusWhileTheHallChasePlays) {
  Level l("Lvl2");
  cutscene* chase = FindObjectOfType<cutscene>();
  ASSERT_NE(chase, nullptr);
  for (int step = 0; step < 4 && chase->stage == cutscene::Stage::waiting; ++step) {
    Input::PressKey(KeyCode::RightArrow);
    l.t.Step(18);
  }
  ASSERT_EQ(chase->stage, cutscene::Stage::chase);
  auto* ui = l.t.world.GetSystem<UISystem>();
  for (KeyCode k : {KeyCode::LeftArrow, KeyCode::UpArrow, KeyCode::RightArrow}) {
    Input::PressKey(k);
    l.t.Step(2);
    EXPECT_EQ(ui->focused(), nullptr) << ui->focused()->gameObject().name;
  }
}

// Back at the start, at each checkpoint area, the dead player is not walked into again.
TEST(FairStart, AReturnToEveryCheckpointOfTheFirstTwoLevelsIsSafeForTenSeconds) {
  struct Case {
    const char* scene;
    const char* area;
  };
  for (Case k : {Case{"Lvl1", ""}, Case{"Lvl1", "Store Room"}, Case{"Lvl1", "Study"},
                 Case{"Lvl2", ""}, Case{"Lvl2", "Passage"}, Case{"Lvl2", "Quiet Room"}}) {
    const char* area = k.area;
    Level l(k.scene);
    if (*area)
      for (auto& go : l.t.world.objects())  // the area itself, not the story zone of the same name
        if (go && go->name == area && go->CompareTag("CheckPoint"))
          CheckPoint::checkPoint->checkPos = go->transform.position().xy();
    l.PlayerLife().Lost();
    l.t.StepSeconds(3);
    GameManagement::gameManagement->GoToCheckPoint();
    l.t.StepSeconds(10);
    EXPECT_FALSE(l.PlayerLife().dead) << k.scene << " " << (*area ? area : "start");
  }
}

// Sent back to the checkpoint, the people no longer follow and no longer count: the exit
// does not open to the player alone, and a survivor reached again joins again.
TEST(FairCount, PeopleSentBackByAReturnCountOnlyOnceReachedAgain) {
  Level l("Lvl2");
  l.Follow("Survivor (east room)");
  l.PlayerLife().Lost();
  l.t.StepSeconds(2.5);
  GameManagement::gameManagement->GoToCheckPoint();
  l.t.Step();
  EXPECT_TRUE(PlayerMotor::playerMotor->personSaved.empty());
  EXPECT_FALSE(l.Named("Survivor (east room)").GetComponent<SaveAlert>()->personAdd);
  l.AtTheExit({7, 1, -1});
  EXPECT_FALSE(l.Exit().WinStatus());
  EXPECT_EQ(l.Named("SystemInfo").GetComponent<SystemInfoTxt>()->textToDisplay->text,
            "Bring the survivors: 0/1");
}

// A door the player opened stays open through a return to the checkpoint: the third level's
// pantry door, opened, then the player killed in the hall and sent back to the start.
TEST(FairCount, ADoorOpenedBeforeADeathStaysOpenAfterAReturn) {
  Level l("Lvl3");
  auto& door = *l.Named("Push Door").GetComponent<PushDoor>();
  l.Named("Player").transform.SetPosition({6, 6, -1});
  l.Named("Destination").transform.SetPosition({6, 6, 0});
  l.t.Step(2);
  door.OpenDoor();
  l.t.StepSeconds(2.5);
  ASSERT_EQ(AstarPath::active->GridRows()[10 - 6][7], '.');
  l.PlayerLife().Lost();
  l.t.StepSeconds(2.5);
  GameManagement::gameManagement->GoToCheckPoint();
  l.t.StepSeconds(1);
  EXPECT_TRUE(door.doorOpened);
  EXPECT_FALSE(l.Named("Push Door").GetComponent<BoxCollider2D>()->enabled());
  EXPECT_EQ(AstarPath::active->GridRows()[10 - 6][7], '.');
  EXPECT_EQ(l.Named("Player").transform.position().xy(), (Vec2{2, 8}));
}

// Killed on the doorstep: no win panel over the defeat panel, and no one delivered.
TEST(FairWin, APlayerKilledOnTheExitsDoorstepWinsNothing) {
  Level l("Lvl2");
  l.Follow("Survivor (east room)");
  l.PlayerLife().Lost();
  l.AtTheExit({7, 1, -1});
  l.t.StepSeconds(2.5);
  EXPECT_FALSE(l.Exit().WinStatus());
  EXPECT_EQ(l.Exit().keyFound, 0);
  EXPECT_FALSE(l.Shown("WinPanel"));
  EXPECT_TRUE(l.Shown("LoosePanel"));
}

// After a win the rating question comes only where the level asks it (the second level) and
// the credits only after the last level; each shows alone, then the win panel with its buttons.
TEST(FairWin, OnlyTheChosenLevelsAskForARatingOrShowTheCredits) {
  struct Case {
    const char* scene;
    std::vector<const char*> people;
    Vec3 at;
    bool rating, credits;
  };
  const Case cases[] = {
      {"Lvl1", {"Survivor (store)", "Survivor (study)"}, {13, 2, -1}, false, false},
      {"Lvl2", {"Survivor (east room)"}, {7, 1, -1}, true, false},
      {"Lvl7", {"The Keeper"}, {16, 2, -1}, false, true},
  };
  for (const Case& c : cases) {
    Level l(c.scene);
    for (const char* person : c.people) l.Follow(person);
    l.AtTheExit(c.at);
    ASSERT_TRUE(l.Exit().WinStatus()) << c.scene;
    EXPECT_EQ(l.Shown("RatingDialog"), c.rating) << c.scene;
    if (c.rating) {
      EXPECT_FALSE(l.Shown("WinPanel")) << c.scene;
      l.Named("RateClose").GetComponent<Button>()->Press();
      l.t.Step(2);
    }
    EXPECT_EQ(l.Shown("CreditsPanel"), c.credits) << c.scene;
    if (c.credits) {
      EXPECT_FALSE(l.Shown("WinPanel")) << c.scene;
      l.Named("CreditsClose").GetComponent<Button>()->Press();
      l.t.Step(2);
    }
    EXPECT_TRUE(l.Shown("WinPanel")) << c.scene;
    l.t.StepSeconds(1);
    EXPECT_FALSE(l.Shown("RatingDialog")) << c.scene;
    EXPECT_FALSE(l.Shown("CreditsPanel")) << c.scene;  // once per level
    EXPECT_TRUE(l.Shown("WinPanel")) << c.scene;
  }
}

// The win panel's save shows the price, and too few souls show a notice the player can see.
TEST(FairWin, TheWinPanelsSaveShowsItsPriceAndRefusesTooFewSouls) {
  Level l;
  l.Follow("Survivor (store)");
  l.Follow("Survivor (study)");
  l.AtTheExit({13, 2, -1});
  ASSERT_TRUE(l.Shown("WinPanel"));
  EXPECT_EQ(l.Named("SavePriceWin").GetComponent<Text>()->text, "500 souls");
  // The free way on says that it stores nothing; the shop's price has its unit too.
  EXPECT_TRUE(l.Shown("WinNoSaveNote"));
  EXPECT_NE(l.Named("WinNoSaveNote").GetComponent<Text>()->text.find("last saved level"),
            std::string::npos);
  l.Named("ShopButton").GetComponent<Button>()->Press();
  l.t.Step();
  EXPECT_EQ(l.Named("SavePrice").GetComponent<Text>()->text, "500");
  EXPECT_EQ(l.Named("SavePriceUnit").GetComponent<Text>()->text, "souls");
  l.Named("CloseShop").GetComponent<Button>()->Press();
  l.t.Step();
  PlayerPrefs::SetString(KeyName(KeyPref::ssss), "Zqq");  // 100 souls
  l.Named("SaveButton").GetComponent<Button>()->Press();
  l.t.Step();
  EXPECT_TRUE(l.Shown("NotEnoughSouls"));
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Lvl1");
}

// The buttons a tap could press now that lie outside `panel`.
std::vector<std::string> TappableOutside(World& w, const char* panel) {
  std::vector<std::string> out;
  auto* ui = w.GetSystem<UISystem>();
  ui->Layout();
  const Transform* inside = &GameObject::Find(panel)->transform;
  for (Button* b : FindObjectsOfType<Button>()) {
    if (!b->gameObject().activeInHierarchy()) continue;
    if (ui->ButtonAt(b->GetComponent<RectTransform>()->worldRect().center()) != b) continue;
    bool under = false;
    for (const Transform* t = &b->transform(); t && !under; t = t->parent()) under = t == inside;
    // The pause stays within reach on every screen of play; its panel opens over all.
    if (!under && b->gameObject().name != "PauseButton") out.push_back(b->gameObject().name);
  }
  return out;
}

// Won beside a letter, the player sees the rating, the credits and the win panel over a shaded
// level: the bar's buttons and the letter's Read under them take no tap, so nothing
// opens under the panel that is up.
TEST(FairWin, ThePanelsAfterTheWinShadeTheLevelAndItsButtons) {
  using Names = std::vector<std::string>;
  struct Turn {
    const char* panel;
    Names own;  // its buttons, which the shade leaves within reach
  };
  const Turn rating{"RatingDialog", {"RateConfirm", "RateClose"}};
  const Turn credits{"CreditsPanel", {"CreditsClose"}};
  const Turn win{"WinPanel", {"SaveButton", "ContinueButton"}};
  struct Case {
    const char* level;
    const char* person;
    Vec3 exit;
    std::vector<Turn> turns;
  };
  // Lvl2 asks for a rating; the last level shows the credits (its exit beside the keeper's last
  // note).
  for (const Case& c : {Case{"Lvl2", "Survivor (east room)", {7, 1, -1}, {rating, win}},
                        Case{"Lvl7", "The Keeper", {15, 1, -1}, {credits, win}}}) {
    Level l(c.level);
    l.Follow(c.person);
    l.AtTheExit(c.exit);
    ASSERT_TRUE(l.Exit().WinStatus()) << c.level;
    auto* ui = l.t.world.GetSystem<UISystem>();
    for (const Turn& turn : c.turns) {
      ASSERT_TRUE(l.Shown(turn.panel)) << c.level << " " << turn.panel;
      EXPECT_EQ(TappableOutside(l.t.world, turn.panel), Names{}) << c.level << " " << turn.panel;
      for (const std::string& own : turn.own) {
        Button* b = l.Named(own.c_str()).GetComponent<Button>();
        EXPECT_EQ(ui->ButtonAt(b->GetComponent<RectTransform>()->worldRect().center()), b)
            << c.level << " " << own << " is covered";
      }
      if (l.Shown("RateClose")) l.Named("RateClose").GetComponent<Button>()->Press();
      if (l.Shown("CreditsClose")) l.Named("CreditsClose").GetComponent<Button>()->Press();
      l.t.Step(2);
    }
  }
}

// No heartbeat under the defeat panel, though a zombie stands close; it beats again on return.
TEST(FairDeath, TheHeartbeatStopsWithTheDeathAndComesBackWithTheReturn) {
  Level l;
  AudioSource& beat = *l.Named("Player").GetComponent<AudioSource>();
  l.PlayerLife().Lost();
  for (int frame = 0; frame < 180; ++frame) {
    l.Named("Hall Zombie").transform.SetPosition({5, 5, -1});  // within hearing, out of reach
    l.t.Step();
    ASSERT_FALSE(beat.isPlaying()) << frame;
  }
  EXPECT_TRUE(l.Shown("LoosePanel"));
  GameManagement::gameManagement->GoToCheckPoint();
  l.Named("Hall Zombie").transform.SetPosition({5, 5, -1});
  l.t.Step();
  EXPECT_TRUE(beat.isPlaying());
}

// Every heading of the credits has its names under it, in both levels.
TEST(Credits, EveryHeadingHasNames) {
  for (const char* scene : {"Lvl1", "Lvl2"}) {
    Level l(scene);
    l.Named("Credits").GetComponent<MenuNav>()->OpenPanel();
    l.t.Step();
    for (const char* names : {"CreditsDesignNames", "CreditsProgrammingNames", "CreditsArtNames",
                              "CreditsSoundNames"}) {
      GameObject* line = GameObject::Find(names);
      ASSERT_NE(line, nullptr) << scene << " " << names;
      EXPECT_NE(line->GetComponent<Text>()->text.find("Noctel"), std::string::npos)
          << scene << " " << names;
    }
  }
}

}  // namespace
}  // namespace noctel
