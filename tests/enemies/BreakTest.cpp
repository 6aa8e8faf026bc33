// Breakables: the break panel follows the player until the break; the break smashes, flashes,
// opens the cell, silences the echo, leaves a pending noise and releases the treasure.
#include <gtest/gtest.h>

#include <algorithm>

#include "enemies/Break.h"
#include "level/ObjRead.h"
#include "level/soulTake.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "player/PlayerKit.h"
#include "senses/waveMotor.h"

namespace noctel {
namespace {

using player_test::Level;

// The room of the player's tests with a vase at (5, 2); the player starts two cells away.
struct Breakable {
  Breakable() {
    // Nothing dynamic is at work here: a kinematic body is not pushed by forces, so only the
    // motor's moves change the player's position.
    auto* body = level.player->AddComponent<Rigidbody2D>();
    body->bodyType = RigidbodyType2D::Kinematic;
    level.player->AddComponent<CircleCollider2D>()->radius = 0.3f;
    panel = level.t.Create("BreakPanel");
    vase = Instantiate(PrefabRef{"Vase"}, {5, 2, 0});
    brk = vase->GetComponent<Break>();
    // The panel is handed over before the first Step, so the first frame already runs with it; the
    // first test expects it hidden straight after this constructor.
    brk->BreakActionPanel = panel;
    level.astar->Scan();  // as when the level starts with the vase in it
    level.t.Step();
  }
  // Takes a pointer to a PlayerMotor member, such as &PlayerMotor::GoRight, calls it on the
  // level's motor and runs half a second, so the one-cell walk is over before the caller looks.
  void Walk(void (PlayerMotor::*go)()) {
    (level.motor->*go)();
    level.t.StepSeconds(0.5);
  }
  int Count(const std::string& name) { return static_cast<int>(level.Named(name).size()); }

  Level level;
  GameObject* panel = nullptr;
  GameObject* vase = nullptr;
  Break* brk = nullptr;
};

TEST(Breakables, ThePanelFollowsThePlayerUntilTheBreakAndNeverShowsAfterIt) {
  Breakable b;
  EXPECT_FALSE(b.panel->activeSelf());
  b.Walk(&PlayerMotor::GoRight);
  EXPECT_TRUE(b.panel->activeSelf());
  b.Walk(&PlayerMotor::GoLeft);
  EXPECT_FALSE(b.panel->activeSelf());
  b.Walk(&PlayerMotor::GoRight);
  EXPECT_TRUE(b.panel->activeSelf());
  // No Step follows, so the call itself has to hide the panel, with the player still beside the
  // vase.
  b.brk->BreakObject();
  EXPECT_FALSE(b.panel->activeSelf());
  // The same steps away and back that showed the panel before the break must now leave it hidden.
  b.Walk(&PlayerMotor::GoLeft);
  b.Walk(&PlayerMotor::GoRight);
  EXPECT_FALSE(b.panel->activeSelf());
}

TEST(Breakables, TheCellIsWalkableOnlyOnceBroken) {
  Breakable b;
  // The walk takes the player from x = 3 to 4. The next GoRight aims at the vase's own cell, x =
  // 5, so the marker has to stay at (4, 2).
  b.Walk(&PlayerMotor::GoRight);
  b.level.motor->GoRight();
  EXPECT_EQ(b.level.MarkerAt(), (Vec2{4, 2}));
  b.brk->BreakObject();
  // No frame passes between the break and this swipe: the cell has to be open by the time
  // BreakObject returns.
  b.level.motor->GoRight();
  EXPECT_EQ(b.level.MarkerAt(), (Vec2{5, 2}));
}

TEST(Breakables, ABreakSmashesFlashesAndLeavesItsNoiseUntilAZombieHearsIt) {
  Breakable b;
  b.Walk(&PlayerMotor::GoRight);
  b.brk->BreakObject();
  b.brk->BreakObject();  // a second press does nothing
  int breaks = 0;
  // rfind with position 0 can match only at the start of the line, so this is a prefix test; its
  // bool adds 0 or 1 to the count.
  for (auto& line : b.level.t.LogLines()) breaks += line.rfind("Break ", 0) == 0;
  EXPECT_EQ(breaks, 1);
  EXPECT_TRUE(b.level.t.Logged("Break Vase (GameObject)"));
  auto sounds = b.level.OneShots();
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "break"), 1);
  EXPECT_EQ(b.vase->GetComponent<SpriteRenderer>()->sprite.name, "vase_broken");
  EXPECT_FALSE(b.vase->GetComponent<WaveResponse>()->enabled());
  EXPECT_FALSE(b.brk->objCollider->enabled());
  auto noises = b.level.Named("BreakNoise");
  ASSERT_EQ(noises.size(), 1u);
  EXPECT_EQ(noises[0]->transform.position(), (Vec3{5, 2, 0}));
  EXPECT_EQ(noises[0]->transform.rotation(), 0);
  EXPECT_TRUE(b.brk->ObjBroken());

  Light2D& flash = *b.brk->lightObj;
  // The fade from 1 to 0 takes 2 s, so one frame of 1/60 s takes off 1/120. No Step has run since
  // the break, so that first slice belongs to the call itself.
  EXPECT_NEAR(flash.intensity, 1 - 1 / 120.0, 1e-4);
  b.level.t.StepSeconds(1);
  EXPECT_NEAR(flash.intensity, 0.5, 0.01);
  // In all 2.1 s have passed, just over the fade's length. The exact comparison requires the light
  // to end at zero, not slightly below it.
  b.level.t.StepSeconds(1.1);
  EXPECT_EQ(flash.intensity, 0);

  b.level.t.StepSeconds(10);
  // The pending noise has no time limit: it lasts until something clears it, here by hand.
  // Clearing it must not undo the broken state, which is kept apart.
  EXPECT_TRUE(b.brk->SoundEmitted());
  b.brk->SetSoundEmitted(false);
  EXPECT_FALSE(b.brk->SoundEmitted());
  EXPECT_TRUE(b.brk->ObjBroken());
}

TEST(Breakables, AWaveReachingTheObjectEchoesOnlyWhileItIsIntact) {
  for (bool broken : {false, true}) {
    SCOPED_TRACE(broken);
    Breakable b;
    if (broken) b.brk->BreakObject();
    b.level.t.Step();
    GameObject* wave = Instantiate(PrefabRef{"SonarWave"}, {3.5f, 2, 0});
    auto* motor = wave->GetComponent<waveMotor>();
    motor->direction = {4, 0};
    motor->move = true;
    b.level.t.StepSeconds(0.6);
    // An intact vase uses up the wave and one echo takes its place; past a broken one the wave is
    // still travelling and no echo exists.
    EXPECT_EQ(b.Count("Echo"), broken ? 0 : 1);
    EXPECT_EQ(b.Count("SonarWave"), broken ? 1 : 0);
  }
}

TEST(Breakables, WhatABreakReleases) {
  struct Case {
    const char* what;
    bool useTreasure, souls;
    const char* treasure;
    const char* letter;
    const char* released;  // null: nothing
    int qty;               // the pickup's reward
    const char* letterId;  // the parchment's key
  };
  // The last two rows fix the fallbacks: an empty key leaves the parchment's own, and souls asked
  // of a template without a soulTake still release that template.
  const Case cases[] = {
      {"no treasure", false, true, "SoulsPickup", "", nullptr, 0, nullptr},
      {"souls", true, true, "SoulsPickup", "", "SoulsPickup", 40, nullptr},
      {"a parchment reads the breakable's key", true, false, "ParchmentScroll", "Parchment2_id",
       "ParchmentScroll", 0, "Parchment2_id"},
      {"a parchment without a key keeps its own", true, false, "ParchmentScroll", "",
       "ParchmentScroll", 0, "Parchment1_id"},
      {"souls asked of a template without a pickup", true, true, "ParchmentScroll", "",
       "ParchmentScroll", 0, "Parchment1_id"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Breakable b;
    // Every field is set before BreakObject, so what it releases is made from this row.
    b.brk->useTreasure = c.useTreasure;
    b.brk->souls = c.souls;
    b.brk->treasure = PrefabRef{c.treasure};
    b.brk->letter_id = c.letter;
    b.brk->qty = 40;
    b.brk->BreakObject();
    b.level.t.Step();
    // Adding both names together also catches a release of the wrong template, or of two objects
    // at once.
    EXPECT_EQ(b.Count("SoulsPickup") + b.Count("ParchmentScroll"), c.released ? 1 : 0);
    if (!c.released) continue;
    GameObject* released = b.level.Named(c.released).at(0);
    EXPECT_EQ(released->transform.position(), (Vec3{5, 2, 0}));
    // Each component check applies only to a template that carries that component, which is why
    // the parchment rows can leave qty at 0 while the break is given 40.
    if (auto* pickup = released->GetComponent<soulTake>()) {
      EXPECT_EQ(pickup->awardQty, c.qty);
      EXPECT_EQ(pickup->qtyTxt->text, "+" + std::to_string(c.qty));
    }
    if (auto* parchment = released->GetComponent<ObjRead>()) {
      EXPECT_EQ(parchment->letterId, c.letterId);
    }
  }
}

}  // namespace
}  // namespace noctel
