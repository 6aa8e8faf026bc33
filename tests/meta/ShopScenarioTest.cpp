// The first level's beacons, shop and rewarded videos in the real game binary: a beacon bought,
// placed, and returned to after death; a return paid in souls; a return earned by a video. The
// routes: right along the hall, or down into the store room (its checkpoint area) and back up
// into the hall, each east onto the hall zombie's round, where it takes the player.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/DumpRead.h"
#include "support/LevelRun.h"

namespace noctel {
namespace {

using namespace testing_support;  // the dump readers

using testing_support::PlayLevel;

std::string TextOf(const Json& dump, const std::string& name) {
  return Fields(ObjectNamed(dump, name), "Text")["text"];
}
std::vector<std::string> StatusLines(const Json& dump) {
  std::vector<std::string> out;
  const Json status = ObjectNamed(dump, "SystemInfo");
  for (auto& o : dump["objects"])
    if (o["parent"] == status["id"]) out.push_back(Fields(o, "Text")["text"]);
  return out;
}

// Into the store room's checkpoint area (5, 3), then back up into the hall and east to its end,
// into the hall zombie's round, to die (at about 4.8 s; the defeat panel shows 2 s later).
constexpr const char* kToTheStoreRoomAndDeath =
    "0.5 swipe right\n0.6 swipe right\n0.7 swipe down\n0.8 swipe down\n1.7 swipe up\n1.8 swipe up\n"
    "2.1 swipe right\n2.4 swipe right\n2.7 swipe right\n3.0 swipe right\n3.3 swipe right\n"
    "3.6 swipe right\n3.9 swipe right\n4.2 swipe right\n4.5 swipe right\n";

TEST(FirstLevelShop, ABeaconBoughtAndPlacedIsWhereThePaidReturnAfterDeathLeads) {
  auto r = PlayLevel(
      "0.3 tap ShopButton\n0.4 tap BuyBeaconButton\n0.5 tap CloseShop\n"
      "0.6 swipe right\n0.7 swipe right\n1.3 tap PlaceBeaconButton\n1.4 dump DUMP0\n"
      "1.5 swipe right\n1.8 swipe right\n2.1 swipe right\n2.4 swipe right\n2.7 swipe right\n"
      "3.0 swipe right\n3.3 swipe right\n3.6 swipe right\n3.9 swipe right\n10.0 dump DUMP1\n"
      "10.1 tap CheckpointButton\n10.1 dump DUMP2\n10.3 quit\n",
      3, "--lang en", {"ssss string Zqqq", "balise int 0"});
  const Json& placed = r.dumps[0];
  EXPECT_EQ(ObjectNamed(placed, "Beacon")["position"], Json::parse("[5.0, 5.0, 0.0]"));
  EXPECT_EQ(TextOf(placed, "BeaconCount"), "0");
  EXPECT_EQ(TextOf(placed, "SoulsQty"), "750");
  EXPECT_EQ(Fields(ObjectNamed(placed, "Player"), "CheckPoint")["checkPos"],
            Json::parse("[5.0, 5.0]"));
  EXPECT_EQ(StatusLines(placed), (std::vector<std::string>{"+1 beacon", "Checkpoint reached"}));
  EXPECT_EQ(Count(r.log, "Analytics=> Player has bought beacons"), 1u);

  const Json& dead = r.dumps[1];
  ASSERT_EQ(Fields(ObjectNamed(dead, "Player"), "Life")["dead"], true) << r.log;
  EXPECT_GT(ObjectNamed(dead, "Player")["position"][0].get<float>(), 7.f);
  EXPECT_EQ(ObjectNamed(dead, "LoosePanel")["active"], true);

  // Seen at the moment of the return: the hall zombie walks on and may find the player again.
  const Json& back = r.dumps[2];
  Json player = ObjectNamed(back, "Player");
  EXPECT_EQ(player["position"], Json::parse("[5.0, 5.0, 0.0]"));
  EXPECT_EQ(Fields(player, "Life")["dead"], false);
  EXPECT_EQ(ObjectNamed(back, "LoosePanel")["active"], false);
  EXPECT_EQ(TextOf(back, "SoulsQty"), "400");
  EXPECT_EQ(r.storedSouls, "\"cqq\"\n");  // 400, scrambled
  EXPECT_EQ(r.storedBeacons, "0\n");
  EXPECT_EQ(Count(r.log, "Go to Check Point\n"), 1u);
}

TEST(FirstLevelShop, TheReturnToTheCheckpointIsBoughtWithThreeHundredAndFiftySoulsAndGreyedBelow) {
  const struct {
    const char* stored;  // scrambled
    bool back;
    const char* left;
  } cases[] = {{"RWq", true, "\"q\"\n"}, {"RcJ", false, "\"RcJ\"\n"}};
  for (auto c : cases) {
    auto r =
        PlayLevel(std::string(kToTheStoreRoomAndDeath) +
                      "10.0 dump DUMP0\n10.1 tap CheckpointButton\n10.3 dump DUMP1\n10.4 quit\n",
                  2, "--lang en", {std::string("ssss string ") + c.stored});
    ASSERT_EQ(Fields(ObjectNamed(r.dumps[0], "Player"), "Life")["dead"], true) << r.log;
    // Too few souls: the button is greyed before it is pressed, as the shop says nothing.
    EXPECT_EQ(Fields(ObjectNamed(r.dumps[0], "CheckpointButton"), "Button")["interactable"], c.back)
        << c.stored;
    const Json& after = r.dumps[1];
    Json player = ObjectNamed(after, "Player");
    EXPECT_EQ(Fields(player, "Life")["dead"], !c.back) << c.stored;
    EXPECT_EQ(ObjectNamed(after, "LoosePanel")["active"], !c.back) << c.stored;
    if (c.back) {
      EXPECT_EQ(player["position"], Json::parse("[5.0, 3.0, 0.0]"));
      EXPECT_EQ(TextOf(after, "SoulsQty"), "0");
    }
    EXPECT_EQ(r.storedSouls, c.left) << c.stored;
    EXPECT_EQ(Count(r.log, "Go to Check Point\n"), c.back ? 1u : 0u) << c.stored;
  }
}

TEST(FirstLevelShop, AReturnEarnedByAVideoComesOnlyWhenTheVideoIsWatchedToTheEnd) {
  auto r =
      PlayLevel(std::string(kToTheStoreRoomAndDeath) +
                    "10.0 tap AdCheckpointButton\n10.1 ad skipped\n10.2 dump DUMP0\n"
                    "10.3 tap AdCheckpointButton\n10.4 ad finished\n10.5 dump DUMP1\n10.6 quit\n",
                2, "--lang en", {"ssss string Zqq"});
  EXPECT_EQ(Fields(ObjectNamed(r.dumps[0], "Player"), "Life")["dead"], true) << r.log;
  EXPECT_EQ(ObjectNamed(r.dumps[0], "LoosePanel")["active"], true);
  const Json& back = r.dumps[1];
  EXPECT_EQ(ObjectNamed(back, "Player")["position"], Json::parse("[5.0, 3.0, 0.0]"));
  EXPECT_EQ(Fields(ObjectNamed(back, "Player"), "Life")["dead"], false);
  EXPECT_EQ(ObjectNamed(back, "LoosePanel")["active"], false);
  EXPECT_EQ(r.storedSouls, "\"Zqq\"\n");  // free: the 100 souls stay
  EXPECT_EQ(Count(r.log, "Asking RewardedVideo\n"), 2u);
  EXPECT_EQ(Count(r.log, "Playing RewardedVideo\n"), 1u);
  EXPECT_EQ(Count(r.log, "Go to Check Point\n"), 1u);
  EXPECT_NE(r.log.find("noctel: ad \"SaveCheckPoint\" skipped"), std::string::npos) << r.log;
}

}  // namespace
}  // namespace noctel
