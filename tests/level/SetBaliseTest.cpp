// Beacons: the stock read at start, placing one (the beacon on the player's cell, the sound, the
// checkpoint there, the stock stored) and adding one, with the empty and negative stocks.
#include <gtest/gtest.h>

#include <limits>

#include "../meta/ShopKit.h"
#include "level/GameManagement.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSystem.h"

namespace noctel::shop_test {
namespace {

std::vector<std::string> OneShotsOn(TestWorld& t, std::string_view source) {
  std::vector<std::string> out;
  for (auto& r : t.world.GetSystem<AudioSystem>()->recorder()->RecordsOf(MixerOp::OneShot))
    if (r.source == source) out.emplace_back(r.clip);
  return out;
}

// The log without the notes of the first translation (the table read, the device language).
std::vector<std::string> LinesAfterLanguage(TestWorld& t) {
  std::vector<std::string> out;
  for (auto& line : t.LogLines())
    if (line != "CsvLoaded" && line.rfind("This system is in ", 0) != 0) out.push_back(line);
  return out;
}

TEST(Beacons, TheLastBeaconIsPlacedOnThePlayersCellAndTheNextTapSaysNoneAreLeft) {
  ShopLevel l([] { PlayerPrefs::SetInt(KeyName(KeyPref::balise), 1); });
  EXPECT_EQ(l.beacons().baliseNumb, 1);
  EXPECT_EQ(l.Counter(), "1");
  l.Put({4, 2});
  Debug::StartCapture();
  l.beacons().SetTheBalise();
  EXPECT_EQ(l.PlacedBeacons(), (std::vector<std::string>{"4.000000,2.000000,0.000000"}));
  EXPECT_EQ(l.Counter(), "0");
  EXPECT_EQ(ShopLevel::StoredBeacons(), 0);
  EXPECT_EQ(l.checkPoint().checkPos, (Vec2{4, 2}));
  EXPECT_EQ(l.StatusLines(), (std::vector<std::string>{"Checkpoint reached"}));
  EXPECT_EQ(OneShotsOn(l.t, "Player"), (std::vector<std::string>{"beacon"}));
  EXPECT_EQ(LinesAfterLanguage(l.t),
            (std::vector<std::string>{"0"}));  // the stored stock, read back

  l.Put({6, 3});
  Debug::StartCapture();
  l.beacons().SetTheBalise();
  EXPECT_EQ(l.PlacedBeacons().size(), 1u);
  EXPECT_EQ(l.checkPoint().checkPos, (Vec2{4, 2}));
  EXPECT_EQ(l.beacons().baliseNumb, 0);
  EXPECT_EQ(l.StatusLines().back(), "No beacons left");
  EXPECT_EQ(LinesAfterLanguage(l.t),
            (std::vector<std::string>{"No beacons left"}));  // and nothing stored
  EXPECT_EQ(OneShotsOn(l.t, "Player").size(), 1u);
}

// A stock below 1, even a damaged negative one, places nothing; adding counts from it.
TEST(Beacons, AddingOneCountsFromTheStoredStockWhateverItIs) {
  const struct {
    int stored, after;
  } cases[] = {
      {0, 1}, {2, 3}, {-3, -2}, {std::numeric_limits<int>::max(), std::numeric_limits<int>::max()}};
  for (auto c : cases) {
    ShopLevel l([&] { PlayerPrefs::SetInt(KeyName(KeyPref::balise), c.stored); });
    if (c.stored < 1) {
      l.beacons().SetTheBalise();
      EXPECT_TRUE(l.PlacedBeacons().empty()) << c.stored;
      EXPECT_EQ(ShopLevel::StoredBeacons(), c.stored);
    }
    l.beacons().UpdateQty();
    EXPECT_EQ(l.beacons().baliseNumb, c.after) << c.stored;
    EXPECT_EQ(l.Counter(), std::to_string(c.after));
    EXPECT_EQ(ShopLevel::StoredBeacons(), c.after);
    EXPECT_EQ(l.StatusLines().back(), "+1 beacon");
  }
}

TEST(Beacons, OnlyTheWordAfterThePlusOneIsTranslated) {
  for (auto [lang, line] : {std::pair{"fr", "+1 balise"}, {"ru", "+1 маяк"}, {"ko", "+1 비콘"}}) {
    ShopLevel l;
    Application::SetLanguageCode(lang);
    l.beacons().UpdateQty();
    EXPECT_EQ(l.StatusLines().back(), line) << lang;
  }
}

// Mid-step the beacon and the checkpoint go on the nearer cell: a return off the grid would put
// every later step off it too.
TEST(Beacons, APlayerBetweenTwoCellsPlacesTheBeaconOnTheNearerOne) {
  ShopLevel l([] { PlayerPrefs::SetInt(KeyName(KeyPref::balise), 2); });
  l.player().transform.SetPosition({5.3f, 1.8f, -1});
  l.beacons().SetTheBalise();
  EXPECT_EQ(l.PlacedBeacons(), (std::vector<std::string>{"5.000000,2.000000,0.000000"}));
  EXPECT_EQ(l.checkPoint().checkPos, (Vec2{5, 2}));
}

TEST(Beacons, ADeadPlayerCannotSpendABeacon) {
  ShopLevel l([] { PlayerPrefs::SetInt(KeyName(KeyPref::balise), 2); });
  l.Put({3, 1});
  l.Die();
  ASSERT_TRUE(l.life().dead);
  l.beacons().SetTheBalise();
  EXPECT_TRUE(l.PlacedBeacons().empty());
  EXPECT_EQ(l.beacons().baliseNumb, 2);
  EXPECT_EQ(l.checkPoint().checkPos, (Vec2{1, 0}));
}

TEST(Beacons, AReturnAfterDeathStartsFromTheBeacon) {
  ShopLevel l([] { PlayerPrefs::SetInt(KeyName(KeyPref::balise), 1); });
  l.Put({7, 4});
  l.beacons().SetTheBalise();
  l.Put({12, 1});
  l.Die();
  ASSERT_TRUE(l.life().dead);
  GameManagement::gameManagement->GoToCheckPoint();
  EXPECT_EQ(l.player().transform.position(), (Vec3{7, 4, 0}));
  EXPECT_EQ(l.Named("Destination").transform.position(), (Vec3{7, 4, 0}));
  EXPECT_FALSE(l.life().dead);
}

}  // namespace
}  // namespace noctel::shop_test
