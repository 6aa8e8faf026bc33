// The loot of the first level played headless: a vase broken, its souls taken and stored, its
// cell walked into, a crate broken and the parchment it leaves read.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/SceneFile.h"
#include "support/DumpRead.h"
#include "support/LevelRun.h"

namespace noctel {
namespace {

using namespace testing_support;  // the dump readers

using Played = testing_support::LevelRun;
Played Play(const std::string& script, int dumps) {
  return testing_support::PlayLevel(script, dumps, "--lang en");
}

std::string TextOf(const Json& dump, const std::string& name) {
  return Fields(ObjectNamed(dump, name), "Text")["text"];
}
bool PanelOf(const Json& dump, const std::string& breakable) {
  return ById(dump, Fields(ObjectNamed(dump, breakable), "Break")["BreakActionPanel"])["active"];
}

TEST(FirstLevelLoot, BreakTakeWalkInBreakAgainAndRead) {
  Played run = Play(
      "0.5 swipe up\n0.9 swipe left\n1.0 swipe left\n1.3 dump DUMP0\n"
      "1.4 tap BreakButton\n1.5 tap TakeButton\n1.5 tap TakeButton\n1.6 dump DUMP1\n"
      "1.8 swipe left\n2.4 dump DUMP2\n"
      "2.5 swipe right\n2.7 swipe right\n2.9 swipe right\n3.1 swipe right\n4.0 tap "
      "BreakButton\n4.1 tap ReadButton\n"
      "5.1 dump DUMP3\n6.6 dump DUMP4\n6.7 quit\n",
      5);
  const auto& d = run.dumps;
  // The intact vase blocks its cell; standing beside it shows its break panel.
  EXPECT_EQ(Pos(ObjectNamed(d[0], "Destination")), (std::vector<float>{2, 6}));
  EXPECT_TRUE(PanelOf(d[0], "Vase"));
  // Broken, it gave its 40 souls once; the display shows them and the panel stays hidden.
  EXPECT_EQ(Fields(ObjectNamed(d[1], "Vase"), "Break")["objBroken"], true);
  EXPECT_FALSE(PanelOf(d[1], "Vase"));
  EXPECT_TRUE(ObjectNamed(d[1], "SoulsPickup").is_null());
  EXPECT_EQ(TextOf(d[1], "SoulsQty"), "40");
  EXPECT_EQ(run.storedSouls, "\"cq\"\n");  // 40, scrambled
  // Its cell is open now.
  EXPECT_EQ(Pos(ObjectNamed(d[2], "Destination")), (std::vector<float>{1, 6}));
  // The crate left a parchment with its own key; the writing waits, then types that text.
  EXPECT_EQ(Fields(ObjectNamed(d[3], "ParchmentScroll"), "ObjRead")["letterId"], "Parchment2_id");
  EXPECT_EQ(ObjectNamed(d[3], "ParchmentPanel")["active"], true);
  EXPECT_EQ(TextOf(d[3], "ParchmentText"), "");
  std::string typed = TextOf(d[4], "ParchmentText");
  EXPECT_FALSE(typed.empty());
  EXPECT_EQ(std::string("They cannot see either. They listen.").compare(0, typed.size(), typed), 0)
      << typed;
}

}  // namespace
}  // namespace noctel
