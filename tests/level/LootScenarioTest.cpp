// The loot of the first level played headless: a vase broken, its souls taken and stored, its
// cell walked into, a crate broken and the parchment it leaves read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/SceneFile.h"
#include "support/TempFolder.h"

namespace noctel {
namespace {

using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::WriteFile;

struct Played {
  std::vector<Json> dumps;
  std::string storedSouls;  // as the prefs command prints it
};

// Plays Lvl1 with a script whose "DUMPn" words become dump files.
Played Play(const std::string& script, int dumps) {
  TempFolder dir;
  std::string s = script;
  for (int i = dumps - 1; i >= 0; --i) {
    std::string key = "DUMP" + std::to_string(i);
    std::string file = (dir.path() / ("state" + std::to_string(i) + ".json")).string();
    for (size_t at = 0; (at = s.find(key, at)) != std::string::npos; at += file.size()) s.replace(at, key.size(), file);
  }
  WriteFile(dir.path() / "run.script", s);
  const std::string profile = (dir.path() / "p").string(), out = (dir.path() / "out.txt").string();
  std::string cmd = std::string(NOCTEL_BINARY) + " --headless --lang en --scene Lvl1 --seconds 20 --profile " + profile +
                    " --script " + (dir.path() / "run.script").string() + " >" + out + " 2>&1";
  int status = std::system(cmd.c_str());
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << ReadFile(out);
  Played run;
  for (int i = 0; i < dumps; ++i)
    run.dumps.push_back(Json::parse(ReadFile(dir.path() / ("state" + std::to_string(i) + ".json"))));
  const std::string souls = (dir.path() / "souls.txt").string();
  std::system((std::string(NOCTEL_BINARY) + " prefs get ssss --profile " + profile + " >" + souls + " 2>&1").c_str());
  run.storedSouls = ReadFile(souls);
  return run;
}

Json Object(const Json& dump, const std::string& name) {
  for (auto& o : dump["objects"])
    if (o["name"] == name) return o;
  return nullptr;
}
Json Fields(const Json& object, const std::string& type) {
  for (auto& c : object["components"])
    if (c["type"] == type) return c["fields"];
  return nullptr;
}
Json ById(const Json& dump, const Json& id) {
  for (auto& o : dump["objects"])
    if (o["id"] == id) return o;
  return nullptr;
}
std::vector<float> Pos(const Json& o) { return {o["position"][0].get<float>(), o["position"][1].get<float>()}; }
std::string TextOf(const Json& dump, const std::string& name) { return Fields(Object(dump, name), "Text")["text"]; }
bool PanelOf(const Json& dump, const std::string& breakable) {
  return ById(dump, Fields(Object(dump, breakable), "Break")["BreakActionPanel"])["active"];
}

TEST(FirstLevelLoot, BreakTakeWalkInBreakAgainAndRead) {
  Played run = Play(
      "0.5 swipe up\n0.9 swipe left\n1.0 swipe left\n1.3 dump DUMP0\n"
      "1.4 tap BreakButton\n1.5 tap TakeButton\n1.5 tap TakeButton\n1.6 dump DUMP1\n"
      "1.8 swipe left\n2.4 dump DUMP2\n"
      "2.5 swipe right\n2.7 swipe right\n2.9 swipe right\n3.1 swipe right\n4.0 tap BreakButton\n4.1 tap ReadButton\n"
      "5.1 dump DUMP3\n6.6 dump DUMP4\n6.7 quit\n",
      5);
  const auto& d = run.dumps;
  // The intact vase blocks its cell; standing beside it shows its break panel.
  EXPECT_EQ(Pos(Object(d[0], "Destination")), (std::vector<float>{2, 6}));
  EXPECT_TRUE(PanelOf(d[0], "Vase"));
  // Broken, it gave its 40 souls once; the display shows them and the panel stays hidden.
  EXPECT_EQ(Fields(Object(d[1], "Vase"), "Break")["objBroken"], true);
  EXPECT_FALSE(PanelOf(d[1], "Vase"));
  EXPECT_TRUE(Object(d[1], "SoulsPickup").is_null());
  EXPECT_EQ(TextOf(d[1], "SoulsQty"), "40");
  EXPECT_EQ(run.storedSouls, "\"cq\"\n");  // 40, scrambled
  // Its cell is open now.
  EXPECT_EQ(Pos(Object(d[2], "Destination")), (std::vector<float>{1, 6}));
  // The crate left a parchment with its own key; the writing waits, then types that text.
  EXPECT_EQ(Fields(Object(d[3], "ParchmentScroll"), "ObjRead")["letterId"], "Parchment2_id");
  EXPECT_EQ(Object(d[3], "ParchmentPanel")["active"], true);
  EXPECT_EQ(TextOf(d[3], "ParchmentText"), "");
  std::string typed = TextOf(d[4], "ParchmentText");
  EXPECT_FALSE(typed.empty());
  EXPECT_EQ(std::string("They cannot see either. They listen.").compare(0, typed.size(), typed), 0) << typed;
}

}  // namespace
}  // namespace noctel
