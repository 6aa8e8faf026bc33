// The second level's first crossing, from the hall up through the west room to the Quiet Room, as
// a careful newcomer walks it: a swipe a second, a stop where the zombies are first heard. It is
// survived whatever the west room's zombie is doing when the player sets out, while a player who
// dashes into the zombie's wall or into the hunter's doorway is still taken.
#include <gtest/gtest.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "support/DumpRead.h"
#include "support/LevelRun.h"

namespace noctel {
namespace {

// The swipes of `moves` ("u", "l", ...), the first at `from` s, one every `every` s, after the
// two steps into the hall chase.
std::string Walk(double from, double every, const std::string& moves) {
  std::string s = "1.0 swipe right\n1.8 swipe right\n";
  double at = from;
  for (char m : moves) {
    const char* dir = m == 'u' ? "up" : m == 'd' ? "down" : m == 'l' ? "left" : "right";
    char line[64];
    std::snprintf(line, sizeof line, "%.2f swipe %s\n", at, dir);
    s += line;
    at += every;
  }
  char end[64];
  std::snprintf(end, sizeof end, "%.2f dump DUMP0\n%.2f quit\n", at + 1, at + 1.1);
  return s + end;
}

TEST(SecondLevelCrossing, ACarefulWalkToTheQuietRoomIsSurvivedAndADashIsNot) {
  struct Case {
    const char* what;
    double from, every;
    const char* moves;
    bool dies;
  };
  // Up the passage, round the wall's end and through the gap; the starts span the zombie's round.
  const char* careful = "rrluluuuuuluuu";
  for (const Case& c : {Case{"careful, setting out at once", 6.5, 1.0, careful, false},
                        Case{"careful, 1.6 s later", 8.1, 1.0, careful, false},
                        Case{"careful, 3.2 s later", 9.7, 1.0, careful, false},
                        Case{"careful, 4.8 s later", 11.3, 1.0, careful, false},
                        Case{"dashing along the west wall", 6.0, 0.3, "uuullluurr", true},
                        Case{"dashing into the hunter's doorway", 12.0, 0.3, "urrruu", true}}) {
    testing_support::LevelRun r =
        testing_support::PlayScene("Lvl2", Walk(c.from, c.every, c.moves), 1, "--lang en", {}, 40);
    Json player = testing_support::ObjectNamed(r.dumps[0], "Player");
    EXPECT_EQ(testing_support::Fields(player, "Life")["dead"], c.dies) << c.what;
    if (c.dies) continue;
    // in the Quiet Room, its letter a step ahead
    EXPECT_NEAR(player["position"][0].get<double>(), 3, 0.05) << c.what;
    EXPECT_NEAR(player["position"][1].get<double>(), 9, 0.05) << c.what;
  }
}

}  // namespace
}  // namespace noctel
