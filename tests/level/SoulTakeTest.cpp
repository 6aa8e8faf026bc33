// Souls pickups: the range test and its panel, the take, the stored total and the display.
#include <gtest/gtest.h>

#include "LootKit.h"
#include "level/soulTake.h"
#include "platform/ui/Text.h"

namespace noctel::loot_test {
namespace {

// Checks what taking a souls pickup does to the scene, the stored total and the total on display.
// The tests load a scene with one pickup at (3, 0), its label and a hidden panel, place the
// player, and call RewardPlayer as a tap would. The outcome is read from the stored text, the
// display, the log and the presence of the object. A taken pickup is gone by the next Step, so the
// tests step before looking for it.
const char* kPickup = R"(
  {"id": "pickup", "name": "Pickup", "position": [3, 0],
   "components": [{"type": "soulTake", "fields": {"openActionPanel": "panel", "qtyTxt": "label", "awardQty": 10,
                                                  "radius": 1.2, "saviorLayer": "player"}}]},
  {"id": "label", "name": "Label", "components": [{"type": "Text", "fields": {"text": "+10"}}]},
  {"id": "panel", "name": "TakePanel", "active": false})";

struct Pickup {
  Pickup() {
    EXPECT_TRUE(t.Load(Scene(kPickup)));
    t.Step();
    take = FindObjectOfType<soulTake>();
  }
  // A missing panel reads as hidden too.
  bool PanelShown() {
    for (auto& go : t.world.objects())
      if (go && go->name == "TakePanel") return go->activeSelf();
    return false;
  }
  // True once the pickup is gone from the scene, not while it remains there.
  bool PickupLeft() { return GameObject::Find("Pickup") == nullptr; }
  std::string Display() { return GameObject::FindWithTag("SoulsQty")->GetComponent<Text>()->text; }
  int SavesLogged() {
    int n = 0;
    for (auto& line : t.LogLines()) n += line.rfind("ssss: ", 0) == 0;
    return n;
  }
  TestWorld t;
  soulTake* take = nullptr;
};

TEST(SoulsPickup, ThePanelFollowsTheRangeFrameByFrameUntilTheSoulsAreTaken) {
  Pickup p;
  EXPECT_FALSE(p.PanelShown());
  // The reach exceeds the bare radius of 1.2: at 1.6 and 4.4 the player is 1.4 from the pickup and
  // still in range, at 4.6 the distance is 1.6 and the panel hides. The last entry leaves the
  // player in range for the take below.
  for (auto [x, shown] : {std::pair{2.f, true},
                          {0.f, false},
                          {1.6f, true},
                          {4.4f, true},
                          {4.6f, false},
                          {2.f, true}}) {
    PutPlayer(p.t, {x, 0});
    p.t.Step();
    EXPECT_EQ(p.PanelShown(), shown) << "player at " << x;
  }
  StoreSouls(0);
  p.take->RewardPlayer();
  EXPECT_FALSE(p.PanelShown());  // the panel does not outlive the souls
}

TEST(SoulsPickup, TwoTapsInOneFrameGiveTheSoulsOnce) {
  Pickup p;
  StoreSouls(100);
  PutPlayer(p.t, {2, 0});
  p.take->RewardPlayer();
  // No Step separates the two calls, so the second must be refused by the pickup itself: 110, not
  // 120, and one save.
  p.take->RewardPlayer();
  EXPECT_EQ(StoredSouls(), "110");
  EXPECT_EQ(p.SavesLogged(), 1);
  EXPECT_EQ(p.Display(), "110");  // at once, before any other refresh
  p.t.Step();
  EXPECT_TRUE(p.PickupLeft());
}

TEST(SoulsPickup, QtySetInCodeShowsOnTheLabelAndIsWhatATakeAdds) {
  Pickup p;
  p.take->SetQty(40);
  EXPECT_EQ(GameObject::Find("Label")->GetComponent<Text>()->text, "+40");
  StoreSouls(1000);
  PutPlayer(p.t, {2, 0});
  p.take->RewardPlayer();
  EXPECT_EQ(StoredSouls(), "1040");
  EXPECT_EQ(p.Display(), "1040");
}

TEST(SoulsPickup, OutOfRangeATapDoesNothing) {
  Pickup p;
  StoreSouls(100);
  PutPlayer(p.t, {-1, 0});
  p.take->RewardPlayer();
  p.t.Step();
  EXPECT_EQ(StoredSouls(), "100");
  // Storing a total does not refresh the display, so it keeps its initial text until a take
  // succeeds.
  EXPECT_EQ(p.Display(), "?");
  EXPECT_FALSE(p.PickupLeft());
  EXPECT_FALSE(p.take->objectTaken);
}

// What a take does with the stored total, whatever state it is in.
TEST(SoulsPickup, TheStoredTotalAfterATake) {
  struct Case {
    const char* what;
    const char* stored;  // null: nothing stored yet; else the scrambled text to store
    int award;
    const char* storedAfter;  // the unscrambled total; null: the stored text is left as it was
    // A row with taken set needs a storedAfter, as the display is compared with it; a row without
    // storedAfter needs a stored text to compare with.
    bool taken;
  };
  const Case cases[] = {
      {"a zero award still rewrites the total and removes the pickup", "Zqq", 0, "100", true},
      {"nothing stored yet counts as no souls", nullptr, 25, "25", true},
      {"a total that does not unscramble is kept, and so are the souls", "Z?q", 25, nullptr, false},
      {"plain digits are not a scrambled total", "100", 25, nullptr, false},
      {"a total at the ceiling stays there", "mZcHcbRtcH", 25, "2147483647", true},
      {"a negative award lowers the total", "Zqq", -30, "70", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pickup p;
    // Written straight to the prefs, so that text which does not unscramble can be tried as well.
    if (c.stored) PlayerPrefs::SetString(KeyName(KeyPref::ssss), c.stored);
    p.take->SetQty(c.award);
    PutPlayer(p.t, {2, 0});
    p.take->RewardPlayer();
    p.t.Step();
    if (c.storedAfter) {
      EXPECT_EQ(StoredSouls(), c.storedAfter);
    } else {
      EXPECT_EQ(PlayerPrefs::GetString(KeyName(KeyPref::ssss)), c.stored);
    }
    EXPECT_EQ(p.PickupLeft(), c.taken);
    EXPECT_EQ(p.Display(), c.taken ? c.storedAfter : "?");
  }
}

TEST(SoulsPickup, WithoutTheScramblerTheSoulsStayInThePickup) {
  TestWorld t;
  std::string scene = Scene(kPickup);
  const std::string scrambler = R"({"id": "encrpt", "prefab": "Encrpt"},)";
  // The text must match the kit's scene exactly, comma included; if it is not found, erase throws
  // and the test fails instead of running with the scrambler present.
  scene.erase(scene.find(scrambler), scrambler.size());
  ASSERT_TRUE(t.Load(scene));
  t.Step();
  PutPlayer(t, {2, 0});
  FindObjectOfType<soulTake>()->RewardPlayer();
  t.Step();
  EXPECT_NE(GameObject::Find("Pickup"), nullptr);
  EXPECT_TRUE(t.Logged("No Encrpt in this scene: the souls stay in the pickup"));
}

}  // namespace
}  // namespace noctel::loot_test
