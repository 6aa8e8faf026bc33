// The souls shop: the price and souls shown at start, the three purchases at and around their
// prices, and purchases that cannot be paid or cannot be given.
#include <gtest/gtest.h>

#include "ShopKit.h"
#include "platform/World.h"

namespace noctel::shop_test {
namespace {

TEST(Shop, AtStartItShowsTheSavePriceAndTheSoulsHeld) {
  ShopLevel l([] { ShopLevel::StoreSouls(1234); });
  EXPECT_EQ(l.Named("SavePrice").GetComponent<Text>()->text, "500");
  EXPECT_EQ(l.Display(), "1234");
}

// A balance that is not there or not a number shows nothing new and buys nothing.
TEST(Shop, AnUnreadableBalanceBuysNothing) {
  for (const char* stored : {"", "Zq?", "ZqqqqqqqqqqqqZ"}) {
    ShopLevel l([&] {
      PlayerPrefs::SetString(KeyName(KeyPref::ssss), stored);
      PlayerPrefs::SetInt(KeyName(KeyPref::balise), 1);
    });
    EXPECT_EQ(l.Display(), "?") << stored;
    l.Die();
    l.shop().BuyBeacons();
    l.shop().GoCheckPoint();
    l.shop().SaveAndContinue();
    l.t.Step();
    EXPECT_EQ(PlayerPrefs::GetString(KeyName(KeyPref::ssss)), stored);
    EXPECT_EQ(ShopLevel::StoredBeacons(), 1);
    EXPECT_TRUE(l.life().dead);
    EXPECT_FALSE(l.Named("LevelUI").transform.Find("NotEnoughSouls")->gameObject().activeSelf());
    EXPECT_EQ(SceneManager::GetActiveScene().name, "ShopLevel");
    EXPECT_TRUE(l.Events().empty()) << stored;
  }
}

TEST(Shop, TheReturnCostsThreeHundredAndFiftySoulsAndTakesThePlayerBack) {
  const struct {
    int held;
    bool back;
    int left;
  } cases[] = {{349, false, 349}, {350, true, 0}, {1000, true, 650}};
  for (auto c : cases) {
    ShopLevel l([&] { ShopLevel::StoreSouls(c.held); });
    l.Put({9, 3});
    l.Die();
    ASSERT_TRUE(l.life().dead);
    l.shop().GoCheckPoint();
    EXPECT_EQ(!l.life().dead, c.back) << c.held;
    EXPECT_EQ(ShopLevel::StoredSouls(), c.left) << c.held;
    EXPECT_EQ(l.Display(), std::to_string(c.back ? c.left : c.held)) << c.held;
    EXPECT_EQ(l.player().transform.position().xy(), (c.back ? Vec2{1, 0} : Vec2{9, 3})) << c.held;
    EXPECT_EQ(l.t.Logged("Go to Check Point"), c.back);
  }
}

TEST(Shop, ABeaconCostsTwoHundredAndFiftySouls) {
  ShopLevel l([] {
    ShopLevel::StoreSouls(500);
    PlayerPrefs::SetInt(KeyName(KeyPref::balise), 3);
  });
  for (int i = 1; i <= 2; ++i) {
    l.shop().BuyBeacons();
    EXPECT_EQ(ShopLevel::StoredSouls(), 500 - 250 * i);
    EXPECT_EQ(l.Display(), std::to_string(500 - 250 * i));
    EXPECT_EQ(ShopLevel::StoredBeacons(), 3 + i);
    EXPECT_EQ(l.Counter(), std::to_string(3 + i));
  }
  EXPECT_EQ(l.Events(), (std::vector<std::string>{"BuyBeacons", "BuyBeacons"}));
  EXPECT_EQ(Analytics::ReadLog().back().value, "abc_ShopLevel_" + Application::version());
  EXPECT_EQ(l.StatusLines(), (std::vector<std::string>{"+1 beacon", "+1 beacon"}));

  ShopLevel poor([] { ShopLevel::StoreSouls(249); });
  poor.shop().BuyBeacons();
  EXPECT_EQ(ShopLevel::StoredSouls(), 249);
  EXPECT_EQ(ShopLevel::StoredBeacons(), 0);
  EXPECT_TRUE(poor.Events().empty());
  EXPECT_TRUE(poor.StatusLines().empty());
}

TEST(Shop, ASaveTooDearShowsTheNoticeAndOneWithinReachStoresAndLoadsTheNextLevel) {
  {
    ShopLevel l([] { ShopLevel::StoreSouls(499); });
    l.shop().SaveAndContinue();
    l.t.Step();
    EXPECT_TRUE(GameObject::Find("NotEnoughSouls"));
    EXPECT_EQ(ShopLevel::StoredSouls(), 499);
    EXPECT_EQ(PlayerPrefs::GetString(KeyName(KeyPref::level)), "");
    EXPECT_EQ(SceneManager::GetActiveScene().name, "ShopLevel");
  }
  ShopLevel l([] { ShopLevel::StoreSouls(500); });
  Debug::StartCapture();
  l.t.world.deferLoads = true;  // as for a button pressed during a frame
  l.shop().SaveAndContinue();
  EXPECT_EQ(ShopLevel::StoredSouls(), 0);
  EXPECT_EQ(PlayerPrefs::GetString(KeyName(KeyPref::level)), "NextLevel");
  EXPECT_EQ(l.Events(), (std::vector<std::string>{"BuySave"}));
  EXPECT_TRUE(
      l.t.Logged("Analytics=> Player has bought Save abc_ShopLevel_" + Application::version()));
  l.t.Step();
  EXPECT_EQ(SceneManager::GetActiveScene().name, "NextLevel");
}

// The price is taken only for what can be given: a save with no level after this one, a beacon
// with no beacon counter, a return with no level flow.
TEST(Shop, NothingIsTakenForAPurchaseThatCannotBeGiven) {
  ShopLevel l([] { ShopLevel::StoreSouls(2000); });
  GameManagement::gameManagement->sceneToLoad = "";
  l.shop().SaveAndContinue();
  Destroy(&l.Named("Beacons"));
  Destroy(&l.Named("GameManagement"));
  l.t.Step();
  l.shop().BuyBeacons();
  l.shop().GoCheckPoint();
  l.t.Step();
  EXPECT_EQ(ShopLevel::StoredSouls(), 2000);
  EXPECT_TRUE(l.Events().empty());
  EXPECT_EQ(SceneManager::GetActiveScene().name, "ShopLevel");
}

}  // namespace
}  // namespace noctel::shop_test
