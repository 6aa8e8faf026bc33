// The first level's people to rescue and its deaths, played headless through scripts and read
// back through state dumps and the game's log.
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
  std::string log;
};

// Runs the level with a script whose "DUMPn" words become dump files.
Played Play(const std::string& script, int dumps) {
  TempFolder dir;
  std::string s = script;
  for (int i = dumps - 1; i >= 0; --i) {
    std::string key = "DUMP" + std::to_string(i);
    std::string file = (dir.path() / ("state" + std::to_string(i) + ".json")).string();
    for (size_t at = 0; (at = s.find(key, at)) != std::string::npos; at += file.size()) s.replace(at, key.size(), file);
  }
  WriteFile(dir.path() / "run.script", s);
  std::string cmd = std::string(NOCTEL_BINARY) + " --headless --scene Lvl1 --seconds 20 --profile " + (dir.path() / "p").string() +
                    " --script " + (dir.path() / "run.script").string() + " >" + (dir.path() / "out.txt").string() + " 2>&1";
  int status = std::system(cmd.c_str());
  Played run;
  run.log = ReadFile(dir.path() / "out.txt");
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << run.log;
  for (int i = 0; i < dumps; ++i) run.dumps.push_back(Json::parse(ReadFile(dir.path() / ("state" + std::to_string(i) + ".json"))));
  return run;
}

Json Object(const Json& dump, const std::string& name) {
  for (auto& o : dump["objects"])
    if (o["name"] == name) return o;
  return nullptr;
}
Json Child(const Json& dump, const Json& parent, const std::string& name) {
  for (auto& o : dump["objects"])
    if (o["name"] == name && o["parent"] == parent["id"]) return o;
  return nullptr;
}
Json Component(const Json& object, const std::string& type) {
  for (auto& c : object["components"])
    if (c["type"] == type) return c;
  return nullptr;
}
Json Fields(const Json& object, const std::string& type) { return Component(object, type)["fields"]; }

// Down the hall's east doorway into the store room, onto the survivor's cell, then one step
// back right: the survivor has joined and walks after the player.
TEST(FirstLevelRescue, ThePlayerReachesTheStoreSurvivorWhoThenFollows) {
  Played r = Play(
      "0.5 swipe right\n0.6 swipe right\n0.7 swipe down\n0.8 swipe down\n0.9 swipe down\n1.0 swipe left\n"
      "1.5 dump DUMP0\n3.0 dump DUMP1\n3.1 swipe right\n4.0 dump DUMP2\n4.1 quit\n",
      3);
  Json calling = Object(r.dumps[0], "Survivor (store)");
  EXPECT_EQ(Fields(calling, "SaveAlert")["isPlaying"], true);
  EXPECT_EQ(Fields(Child(r.dumps[0], Child(r.dumps[0], calling, "PersonUI"), "AlertText"), "Text")["text"], "?");
  EXPECT_EQ(Fields(calling, "SaveAlert")["personAdd"], false);

  Json reached = Object(r.dumps[1], "Survivor (store)");
  Json player = Object(r.dumps[1], "Player");
  EXPECT_EQ(Fields(reached, "SaveAlert")["personAdd"], true);
  EXPECT_EQ(Fields(Child(r.dumps[1], Child(r.dumps[1], reached, "PersonUI"), "AlertText"), "Text")["text"], "!");
  EXPECT_EQ(Fields(reached, "AIDestinationSetter")["target"], player["id"]);
  Json saved = Fields(player, "PlayerMotor")["personSaved"];
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0]["keyPerson"], reached["id"]);
  // The survivor in the study is too far to hear of it.
  EXPECT_EQ(Fields(Object(r.dumps[1], "Survivor (study)"), "SaveAlert")["isPlaying"], false);

  Json following = Object(r.dumps[2], "Survivor (store)");
  EXPECT_GT(following["position"][0].get<float>(), 4.5f);  // after the player, towards (5, 2)
  EXPECT_EQ(Fields(Object(r.dumps[2], "Player"), "Life")["dead"], false);
}

// Standing still at the start, the player is walked into by the hall zombie on its round.
TEST(FirstLevelRescue, TheHallZombiesTouchKillsThePlayerAndTheDefeatPanelFollowsTheFade) {
  Played r = Play("3.0 dump DUMP0\n5.6 dump DUMP1\n9.0 dump DUMP2\n9.1 quit\n", 3);
  EXPECT_EQ(Fields(Object(r.dumps[0], "Player"), "Life")["dead"], false);
  EXPECT_EQ(Component(Object(r.dumps[0], "DeathOverlay"), "Image")["enabled"], false);
  EXPECT_EQ(Component(Object(r.dumps[0], "Swipe"), "Swipe")["enabled"], true);

  Json dying = Object(r.dumps[1], "Player");
  EXPECT_EQ(Fields(dying, "Life")["dead"], true);
  EXPECT_EQ(Component(Object(r.dumps[1], "Swipe"), "Swipe")["enabled"], false);
  Json fading = Component(Object(r.dumps[1], "DeathOverlay"), "Image");
  EXPECT_EQ(fading["enabled"], true);
  EXPECT_LT(fading["fields"]["color"][3].get<float>(), 1.f);
  EXPECT_EQ(Object(r.dumps[1], "LoosePanel")["active"], false);

  Json dark = Component(Object(r.dumps[2], "DeathOverlay"), "Image");
  EXPECT_EQ(dark["fields"]["color"], Fields(Object(r.dumps[2], "Player"), "Life")["backColor"]);
  EXPECT_EQ(Object(r.dumps[2], "LoosePanel")["active"], true);
  EXPECT_NE(r.log.find("Analytics=>Player is dead : _Lvl1_"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("_Hall Zombie\n"), std::string::npos) << r.log;
}

}  // namespace
}  // namespace noctel
