// Rewarded videos: the identifier given to the service, the listener, the requests and the
// rewards of finished videos; skipped, failed and unrewarded ones give nothing.
#include <gtest/gtest.h>

#include "ShopKit.h"
#include "platform/World.h"

namespace noctel::shop_test {
namespace {

// The service plays the video and the viewer answers.
void Watch(ShowResult answer) { ASSERT_TRUE(Advertisement::Answer(answer)); }

TEST(AdSystem, TheIdentifierFollowsTheTestSwitchAndTheStoreOfTheBuild) {
  const struct {
    bool testAd, targetPlayStore;
    RuntimePlatform platform;
    const char* gameId;
    bool listening;
  } cases[] = {
      {true, true, RuntimePlatform::Desktop, "1000001", true},
      {true, false, RuntimePlatform::Android, "", false},
      {false, false, RuntimePlatform::Android, "1000001", false},
      {false, true, RuntimePlatform::Android, "1000001", true},
      {false, false, RuntimePlatform::IPhone, "1000002", true},
      {false, true, RuntimePlatform::Desktop, "", true},
  };
  for (auto c : cases) {
    Advertisement::Reset();
    ServicesConfig::Reset();
    TestWorld t;
    Application::SetPlatform(c.platform);
    GameObject* go = t.Create("Ads");
    auto* ads = go->AddComponent<AdSystem>();
    ads->isTestAd = c.testAd;
    ads->isTargetPlayStore = c.targetPlayStore;
    t.Step();
    const std::string label = std::string(c.testAd ? "test " : "") +
                              (c.targetPlayStore ? "play " : "") +
                              std::to_string(static_cast<int>(c.platform));
    EXPECT_EQ(ads->gameID, c.gameId) << label;
    EXPECT_EQ(Advertisement::isInitialized(), *c.gameId != '\0') << label;
    EXPECT_EQ(t.Logged("Initializing ad"), c.listening) << label;
    Destroy(go);
    t.Step();
    Advertisement::Reset();
  }
}

TEST(AdSystem, AFinishedSoulsVideoAddsItsAmountToTheStoredBalance) {
  ShopLevel l([] { ShopLevel::StoreSouls(120); });
  Debug::StartCapture();
  l.ads().PlayRewardedVideo_GetSouls(50);
  EXPECT_EQ(l.ads().numbOfSouls, 50);
  Watch(ShowResult::Finished);
  EXPECT_EQ(ShopLevel::StoredSouls(), 170);
  EXPECT_EQ(l.Display(), "170");
  EXPECT_EQ(l.Events(), (std::vector<std::string>{"AdGetSouls"}));
  EXPECT_EQ(l.t.LogLines(),
            (std::vector<std::string>{
                "Asking RewardedVideo", "Analizing Zmq", "Get More 120", "ssss: ZHq",
                "Analytics=> Player has watching an ad to get Souls abc_ShopLevel_" +
                    Application::version()}));
}

TEST(AdSystem, TheMoreVideoGivesTheBonusOfTheLastChestOpened) {
  ShopLevel l([] { ShopLevel::StoreSouls(10); });
  l.ads().PlayRewardedVideo_GetMore();
  Watch(ShowResult::Finished);
  EXPECT_EQ(ShopLevel::StoredSouls(), 10);
  EXPECT_EQ(l.Events(), (std::vector<std::string>{"AdGetMore"}));
  l.ads().SetAwardQtySup(200);
  l.ads().PlayRewardedVideo_GetMore();
  Watch(ShowResult::Finished);
  EXPECT_EQ(ShopLevel::StoredSouls(), 210);
  EXPECT_EQ(l.Display(), "210");
  EXPECT_EQ(l.Events(), (std::vector<std::string>{"AdGetMore", "AdGetMore"}));
}

// No balance yet counts as none: the video watched is not lost. A damaged one is left alone.
TEST(AdSystem, SoulsVideosOnAMissingOrDamagedBalance) {
  {
    ShopLevel l;
    l.ads().PlayRewardedVideo_GetSouls(50);
    Watch(ShowResult::Finished);
    EXPECT_EQ(ShopLevel::StoredSouls(), 50);
    EXPECT_EQ(l.Events(), (std::vector<std::string>{"AdGetSouls"}));
  }
  ShopLevel l([] { PlayerPrefs::SetString(KeyName(KeyPref::ssss), "Zq?"); });
  l.ads().PlayRewardedVideo_GetSouls(50);
  Watch(ShowResult::Finished);
  EXPECT_EQ(PlayerPrefs::GetString(KeyName(KeyPref::ssss)), "Zq?");
  EXPECT_EQ(l.Display(), "?");
  EXPECT_TRUE(l.Events().empty());
}

TEST(AdSystem, OnlyAVideoWatchedToTheEndReturnsThePlayerToTheCheckpoint) {
  ShopLevel l([] { ShopLevel::StoreSouls(100); });
  l.Put({9, 3});
  l.Die();
  for (ShowResult answer : {ShowResult::Skipped, ShowResult::Failed}) {
    l.ads().PlayRewardedVideo_GoCheckPoint();
    Watch(answer);
    EXPECT_TRUE(l.life().dead);
    EXPECT_EQ(l.player().transform.position().xy(), (Vec2{9, 3}));
  }
  Debug::StartCapture();
  l.ads().PlayRewardedVideo_GoCheckPoint();
  Watch(ShowResult::Finished);
  EXPECT_FALSE(l.life().dead);
  EXPECT_EQ(l.player().transform.position(), (Vec3{1, 0, 0}));
  EXPECT_EQ(ShopLevel::StoredSouls(), 100);  // free
  EXPECT_TRUE(l.t.Logged("Playing RewardedVideo"));
  EXPECT_TRUE(l.t.Logged("Go to Check Point"));
}

TEST(AdSystem, TheBeaconAndSaveVideosGiveWhatTheShopSells) {
  ShopLevel l([] { ShopLevel::StoreSouls(100); });
  l.ads().PlayerRewardedVideo_GetBeacon();
  Watch(ShowResult::Finished);
  EXPECT_EQ(ShopLevel::StoredBeacons(), 1);
  EXPECT_EQ(l.StatusLines(), (std::vector<std::string>{"+1 beacon"}));
  l.ads().PlayRewardedVideo_Save();
  Watch(ShowResult::Finished);
  EXPECT_EQ(PlayerPrefs::GetString(KeyName(KeyPref::level)), "NextLevel");
  EXPECT_EQ(ShopLevel::StoredSouls(), 100);
  l.t.Step();
  EXPECT_EQ(SceneManager::GetActiveScene().name, "NextLevel");
  EXPECT_FALSE(Advertisement::IsReady("GetSouls") && Advertisement::isShowing());
}

TEST(AdSystem, TheInterstitialAndUnknownPlacementsGiveNothing) {
  ShopLevel l([] { ShopLevel::StoreSouls(100); });
  l.ads().PlayInterstitialAD();
  EXPECT_EQ(Advertisement::showingPlacement(), "video");
  Watch(ShowResult::Finished);
  l.ads().OnAdsDidFinish("Bonus", ShowResult::Finished);
  EXPECT_EQ(ShopLevel::StoredSouls(), 100);
  EXPECT_EQ(ShopLevel::StoredBeacons(), 0);
  EXPECT_TRUE(l.Events().empty());
}

// A video is not played for a reward that cannot come: when the component does not listen to
// the service, when the level has no next level, no beacon counter or no level flow, or when
// the placement has no video.
TEST(AdSystem, NoVideoIsPlayedForARewardThatCannotCome) {
  {
    ShopLevel l;
    Advertisement::SetAvailable("GetSouls", false);
    l.ads().PlayRewardedVideo_GetSouls(70);
    EXPECT_FALSE(Advertisement::isShowing());
    EXPECT_EQ(l.ads().numbOfSouls, 0);  // kept for a request shown
  }
  ShopLevel l;
  GameManagement::gameManagement->sceneToLoad = "";
  l.ads().PlayRewardedVideo_Save();
  EXPECT_FALSE(Advertisement::isShowing());
  Destroy(&l.Named("Beacons"));
  Destroy(&l.Named("GameManagement"));
  l.t.Step();
  l.ads().PlayerRewardedVideo_GetBeacon();
  l.ads().PlayRewardedVideo_GoCheckPoint();
  EXPECT_FALSE(Advertisement::isShowing());

  // Not listening: the service is ready, but no rewarded video is shown.
  Advertisement::Reset();
  TestWorld t;
  Application::SetPlatform(RuntimePlatform::Android);
  auto* ads = t.Create("Ads")->AddComponent<AdSystem>();
  ads->isTestAd = false;
  t.Step();
  ASSERT_TRUE(Advertisement::isInitialized());
  ASSERT_TRUE(Advertisement::IsReady("GetSouls"));
  ads->PlayRewardedVideo_GetSouls(50);
  EXPECT_FALSE(Advertisement::isShowing());
  ads->PlayInterstitialAD();
  EXPECT_TRUE(Advertisement::isShowing());
  Application::SetPlatform(RuntimePlatform::Desktop);
}

// The service holds a plain pointer to its listener: a level that ends must leave it.
TEST(AdSystem, ALevelThatEndsStopsListening) {
  ShopLevel l([] { ShopLevel::StoreSouls(100); });
  l.ads().PlayRewardedVideo_GetSouls(50);
  l.t.world.LoadScene("NextLevel");
  l.t.Step();
  Watch(ShowResult::Finished);
  EXPECT_EQ(ShopLevel::StoredSouls(), 100);
}

}  // namespace
}  // namespace noctel::shop_test
