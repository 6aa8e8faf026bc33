// Coffins: hidden until a sonar wave, the two-second fade-in with its sound and achievement, the
// range test and its panel, the opening with the found-object panel, the stored total and the
// bonus handed to the get-more video.
#include <gtest/gtest.h>

#include <vector>

#include "LootKit.h"
#include "level/Chest.h"
#include "meta/Achievement.h"
#include "meta/AdSystem.h"
#include "platform/World.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace noctel::loot_test {
namespace {

// A coffin at (3, 0) with its open panel, the found-object panel (its holder tagged
// "ObjectFound" opens it) and the ad system that offers the bonus.
std::string Coffin(const std::string& name, float x, const std::string& fields) {
  return R"(
  {"id": ")" +
         name + R"(", "name": ")" + name + R"(", "layer": "object", "position": [)" +
         std::to_string(x) + R"(, 0],
   "components": [{"type": "SpriteRenderer", "fields": {"sprite": "chest"}},
                  {"type": "AudioSource", "fields": {"playOnAwake": false, "spatial": false}},
                  {"type": "BoxCollider2D", "fields": {"size": [0.8, 0.8]}},
                  {"type": "CircleCollider2D", "fields": {"radius": 0.55, "isTrigger": true}},
                  {"type": "Chest", "fields": {"soundToPlay": "chest", "chestOpened": "chest_open", "openActionPanel": ")" +
         name + R"(Panel", "radius": 1.2, "saviorLayer": "player", )" + fields + R"(}}]},
  {"id": ")" +
         name + R"(Panel", "name": ")" + name + R"(Panel", "active": false})";
}

const char* const kFoundPanel = R"(
  {"id": "found", "name": "ObjectFound", "tag": "ObjectFound",
   "components": [{"type": "MenuNav", "fields": {"panelToOpen": ["panel"], "panelToClose": ["panel"]}}]},
  {"id": "panel", "name": "FoundObjectPanel", "parent": "found", "active": false, "components": [{"type": "RectTransform"}]},
  {"id": "awardObj", "name": "AwardObj", "tag": "AwardObj", "parent": "panel", "components": [{"type": "Image", "enabled": false}]},
  {"id": "safe", "name": "SafeUI", "tag": "SafeUI", "parent": "panel", "components": [{"type": "Image", "enabled": false}]},
  {"id": "qty", "name": "AwardQty", "tag": "AwardQty", "parent": "panel", "components": [{"type": "Text"}]},
  {"id": "words", "name": "FoundObjTxt", "tag": "FoundObjTxt", "parent": "panel", "components": [{"type": "Text"}]},
  {"id": "sup", "name": "AwardQtySup", "tag": "AwardQtySup", "parent": "panel", "components": [{"type": "Text"}]},
  {"id": "ads", "name": "Ads", "components": [{"type": "AdSystem"}]})";

struct Crypt {
  explicit Crypt(const std::string& fields = R"("awardQty": 50, "awardQtySup": 200)",
                 const std::string& more = "") {
    std::string error;
    EXPECT_TRUE(t.Load(
        Scene(Coffin("Coffin", 3, fields) + "," + kFoundPanel + (more.empty() ? "" : "," + more)),
        &error))
        << error;
    t.Step();
    chest = Named("Coffin").GetComponent<Chest>();
    unlocks = Achievement::OnEventUnlockAchievement.Subscribe(
        [this](QuestName q) { unlocked.push_back(q); });
  }
  ~Crypt() { Achievement::OnEventUnlockAchievement.Unsubscribe(unlocks); }

  GameObject& Named(const char* name) {
    for (auto& go : t.world.objects())
      if (go && go->name == name) return *go;
    throw std::runtime_error(name);
  }
  bool Shown(const char* name) { return Named(name).activeSelf(); }
  std::string TextOf(const char* name) { return Named(name).GetComponent<Text>()->text; }
  bool ImageOn(const char* name) { return Named(name).GetComponent<Image>()->enabled(); }
  float Fade() { return chest->mat()->GetFloat("_FadeAmount"); }
  int OneShots() { return Named("Coffin").GetComponent<AudioSource>()->playingOneShots(); }
  // A sonar wave made where the point is; two frames later it has entered what is there. Null
  // once something swallowed it.
  Ref<GameObject> Wave(Vec2 at) {
    Ref<GameObject> wave = Instantiate(PrefabRef{"SonarWave"}, {at.x, at.y, 0}, 0);
    t.Step(2);
    return wave;
  }
  int Logged(const std::string& line) {
    int n = 0;
    for (auto& l : t.LogLines()) n += l == line;
    return n;
  }
  // Revealed, faded in, and the player beside it.
  void MakeOpenable() {
    Wave({3, 0});
    t.StepSeconds(2.1);
    PutPlayer(t, {2, 0});
  }

  TestWorld t;
  Chest* chest = nullptr;
  std::vector<QuestName> unlocked;
  StaticEvent<QuestName>::Token unlocks = 0;
};

TEST(Chest, HiddenUntilAWaveThenFadesInOverTwoSecondsWithItsSoundOnce) {
  Crypt c(R"("achievement": true, "achievementName": "BlindTreasure")");
  EXPECT_EQ(c.Fade(), 1);
  PutPlayer(c.t, {3, 0});  // the player walking in is no wave
  c.t.Step();
  EXPECT_FALSE(c.chest->coffinIsRevealed);
  PutPlayer(c.t, {0, 0});

  EXPECT_FALSE(c.Wave({3, 0}));
  EXPECT_TRUE(c.chest->coffinIsRevealed);
  EXPECT_EQ(c.Logged("Collision"), 1);
  EXPECT_EQ(c.OneShots(), 1);
  EXPECT_EQ(c.unlocked, std::vector<QuestName>{QuestName::BlindTreasure});
  const float early = c.Fade();
  EXPECT_LT(early, 1);
  EXPECT_GT(early, 0.9f);
  c.t.StepSeconds(1);
  EXPECT_NEAR(c.Fade(), 0.5f, 0.05f);
  EXPECT_FALSE(c.chest->canOpenChest);
  c.t.StepSeconds(1.1);
  EXPECT_TRUE(c.chest->canOpenChest);
  EXPECT_LE(c.Fade(), 0);  // the last step may pass below 0

  // Later waves are swallowed and logged, and change nothing else.
  c.t.StepSeconds(3);
  EXPECT_FALSE(c.Wave({3, 0.2f}));
  EXPECT_EQ(c.Logged("Collision"), 2);
  EXPECT_EQ(c.OneShots(), 0);
  EXPECT_EQ(c.unlocked.size(), 1u);
  EXPECT_LE(c.Fade(), 0);
}

TEST(Chest, WithoutItsAchievementARevealUnlocksNothing) {
  Crypt c(R"("achievementName": "BlindTreasure")");
  c.Wave({3, 0});
  EXPECT_TRUE(c.chest->coffinIsRevealed);
  EXPECT_TRUE(c.unlocked.empty());
}

TEST(Chest, ThePanelNeedsTheRevealAndTheButtonWaitsForTheFadeIn) {
  Crypt c;
  StoreSouls(1000);
  PutPlayer(c.t, {2, 0});
  c.t.Step();
  EXPECT_FALSE(c.Shown("CoffinPanel"));  // beside it, but still hidden in the dark
  c.Wave({3, 0});
  EXPECT_TRUE(c.Shown("CoffinPanel"));
  c.chest->RewardPlayer();  // fading in: nothing yet
  EXPECT_FALSE(c.chest->rewardGiven);
  EXPECT_EQ(StoredSouls(), "1000");

  c.t.StepSeconds(2.1);
  PutPlayer(c.t, {0, 0});  // out of range: hidden, and a tap does nothing
  c.t.Step();
  EXPECT_FALSE(c.Shown("CoffinPanel"));
  c.chest->RewardPlayer();
  EXPECT_FALSE(c.chest->rewardGiven);

  PutPlayer(c.t, {4.1f, 0});
  c.t.Step();
  EXPECT_TRUE(c.Shown("CoffinPanel"));
  c.chest->RewardPlayer();
  c.chest->RewardPlayer();  // a second tap in the same frame gives nothing more
  EXPECT_EQ(StoredSouls(), "1050");
  c.t.Step();
  EXPECT_FALSE(c.Shown("CoffinPanel"));  // opened: never again
}

TEST(Chest, OpeningFillsTheFoundObjectPanelStoresTheSoulsAndOffersTheBonus) {
  Crypt c;
  StoreSouls(1000);
  c.MakeOpenable();
  EXPECT_FALSE(c.Shown("FoundObjectPanel"));
  c.chest->RewardPlayer();

  EXPECT_TRUE(c.Shown("FoundObjectPanel"));
  EXPECT_TRUE(c.ImageOn("AwardObj"));
  EXPECT_TRUE(c.ImageOn("SafeUI"));
  EXPECT_EQ(c.TextOf("AwardQty"), "50");
  EXPECT_EQ(c.TextOf("FoundObjTxt"), "You found Souls");
  EXPECT_EQ(c.TextOf("AwardQtySup"), "200");
  EXPECT_EQ(StoredSouls(), "1050");
  EXPECT_EQ(PlayerPrefs::GetString(KeyName(KeyPref::ssss)), Encrpt::encrpt->EncrptN(1050));
  EXPECT_TRUE(c.t.Logged("ssss: " + Encrpt::encrpt->EncrptN(1050)));
  EXPECT_EQ(GameObject::FindWithTag("SoulsQty")->GetComponent<Text>()->text, "1050");
  EXPECT_EQ(c.Named("Ads").GetComponent<AdSystem>()->awardQty, 200);

  GameObject& coffin = c.Named("Coffin");
  EXPECT_FALSE(coffin.GetComponent<BoxCollider2D>()->enabled());    // the solid box is off...
  EXPECT_TRUE(coffin.GetComponent<CircleCollider2D>()->enabled());  // ...the wave trigger stays
  EXPECT_EQ(coffin.GetComponent<SpriteRenderer>()->sprite, AssetRef<Sprite>("chest_open"));
  c.t.Step();
  EXPECT_FALSE(c.Wave({3, 0}));  // still swallowing waves
}

TEST(Chest, TheBonusOnOfferIsTheLastOpenedCoffins) {
  Crypt c(R"("awardQty": 10, "awardQtySup": 200)",
          Coffin("Other", -3, R"("awardQty": 20, "awardQtySup": 30)"));
  StoreSouls(0);
  AdSystem& ads = *c.Named("Ads").GetComponent<AdSystem>();
  EXPECT_EQ(ads.awardQty, 0);
  c.MakeOpenable();
  c.chest->RewardPlayer();
  EXPECT_EQ(ads.awardQty, 200);
  c.Wave({-3, 0});
  c.t.StepSeconds(2.1);
  PutPlayer(c.t, {-2, 0});
  c.Named("Other").GetComponent<Chest>()->RewardPlayer();
  EXPECT_EQ(ads.awardQty, 30);
  EXPECT_EQ(c.TextOf("AwardQtySup"), "30");
  EXPECT_EQ(StoredSouls(), "30");
}

// What an opening does with the stored total, whatever state it is in.
TEST(Chest, TheStoredTotalAfterAnOpening) {
  struct Case {
    const char* what;
    const char* stored;  // null: nothing stored yet; else the scrambled text to store
    int award;
    const char*
        storedAfter;  // the unscrambled total; null: the text is kept and the coffin stays shut
  };
  const Case cases[] = {
      {"nothing stored yet counts as no souls", nullptr, 50, "50"},
      {"a total that does not unscramble is kept, and so are the souls", "Z?q", 50, nullptr},
      {"plain digits are not a scrambled total", "100", 50, nullptr},
      {"a total at the ceiling stays there", "mZcHcbRtcH", 50, "2147483647"},
      {"an empty coffin still rewrites the total", "Zqq", 0, "100"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Crypt c(R"("awardQty": )" + std::to_string(k.award));
    if (k.stored) PlayerPrefs::SetString(KeyName(KeyPref::ssss), k.stored);
    c.MakeOpenable();
    c.chest->RewardPlayer();
    EXPECT_EQ(c.chest->rewardGiven, k.storedAfter != nullptr);
    EXPECT_EQ(c.Shown("FoundObjectPanel"), k.storedAfter != nullptr);
    if (k.storedAfter) {
      EXPECT_EQ(StoredSouls(), k.storedAfter);
    } else {
      EXPECT_EQ(PlayerPrefs::GetString(KeyName(KeyPref::ssss)), k.stored);
      EXPECT_TRUE(c.t.Logged("The stored souls cannot be read: the souls stay in the coffin"));
    }
  }
}

}  // namespace
}  // namespace noctel::loot_test
