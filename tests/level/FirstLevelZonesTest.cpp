// The first level's story zones, played headless: each room reports the player's first entry.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/Application.h"
#include "support/LevelRun.h"

namespace noctel {
namespace {

int Count(const std::string& log, const std::string& line) {
  int n = 0;
  for (size_t at = 0; (at = log.find(line + "\n", at)) != std::string::npos; at += line.size()) ++n;
  return n;
}

TEST(FirstLevelZones, TheStoreRoomReportsThePlayersFirstEntryOnly) {
  // Down the hall's doorway into the store room, back out into the doorway, and in again.
  testing_support::LevelRun r = testing_support::PlayLevel(
      "0.5 swipe right\n0.6 swipe right\n0.7 swipe down\n0.8 swipe down\n"
      "1.5 swipe up\n2.3 dump DUMP0\n2.5 swipe down\n3.5 dump DUMP1\n3.6 quit\n",
      2);
  auto playerY = [](const Json& dump) {
    for (auto& o : dump["objects"])
      if (o["name"] == "Player") return o["position"][1].get<float>();
    return 0.f;
  };
  EXPECT_FLOAT_EQ(playerY(r.dumps[0]), 4);  // out in the doorway
  EXPECT_FLOAT_EQ(playerY(r.dumps[1]), 3);  // back in the room
  const std::string prefix = "Analytics=>StoryStep : _Lvl1_" + Application::version() + "_";
  EXPECT_EQ(Count(r.log, prefix + "StoreRoom_"), 1) << r.log;
  for (const char* room : {"BloodRoom", "Study", "Cellar"})
    EXPECT_EQ(Count(r.log, prefix + room + "_"), 0) << room;
  int zones = 0;
  for (auto& o : r.dumps[1]["objects"])
    for (auto& c : o["components"])
      if (c["type"] == "ZoneTracker") {
        ++zones;
        EXPECT_EQ(c["fields"]["zoneActivated"], o["name"] == "StoreRoom") << o["name"];
      }
  EXPECT_EQ(zones, 4);
}

}  // namespace
}  // namespace noctel
