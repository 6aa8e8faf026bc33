// Levels written as maps: the committed scene is what its map makes, every shipped map is
// sound, and each soundness rule fails on a broken copy of one small map.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/LevelMap.h"
#include "platform/Application.h"
#include "platform/ProjectSettings.h"
#include "platform/SceneFile.h"
#include "support/GameRun.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::RunGame;
using testing_support::TempFolder;
using testing_support::TestWorld;

std::string Fixture(const std::string& name) {
  return std::string(NOCTEL_TESTS_DIR) + "/app/maps/" + name;
}

std::vector<std::filesystem::path> ShippedMaps() {
  std::vector<std::filesystem::path> maps;
  for (auto& e : std::filesystem::directory_iterator(Application::assetsDir() / "levels"))
    if (e.path().extension() == ".map") maps.push_back(e.path());
  std::sort(maps.begin(), maps.end());
  return maps;
}

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

LevelMap Load(const std::string& path) {
  std::string error;
  auto map = LoadLevelMap(path, error);
  EXPECT_TRUE(map) << error;
  return map ? *map : LevelMap{};
}

TEST(LevelMapTest, CommittedScenesAreWhatTheirMapsMake) {
  TestWorld world;
  ASSERT_FALSE(ShippedMaps().empty());
  for (auto& path : ShippedMaps()) {
    LevelMap map = Load(path.string());
    EXPECT_EQ(ReadFile(Application::assetsDir() / map.sceneFile), SceneText(map))
        << path << " changed: run `noctel tools level " << path.string() << "`";
  }
}

TEST(LevelMapTest, ShippedMapsAreSoundAndInTheSceneList) {
  TestWorld world;
  auto keys = LocalisationKeys();
  for (auto& path : ShippedMaps()) {
    LevelMap map = Load(path.string());
    for (auto& problem : CheckLevelMap(map, keys)) ADD_FAILURE() << problem;
    std::string scene = path.stem().string();
    EXPECT_GE(ProjectSettings::Get().SceneIndex(scene), 0) << scene;
    EXPECT_GE(ProjectSettings::Get().SceneIndex(map.next), 0) << path << " leads to " << map.next;
    std::string error;
    EXPECT_TRUE(SceneFile::BuildFromJson(map.doc, map.sceneFile, error)) << error;
  }
}

TEST(LevelMapTest, EachRuleFailsOnItsBrokenCopy) {
  TestWorld world;
  auto keys = LocalisationKeys();
  EXPECT_TRUE(CheckLevelMap(Load(Fixture("sound.map")), keys).empty());
  struct Case {
    const char* file;
    const char* rule;
  } cases[] = {
      {"broken-exit-unreachable.map", "unreachable: the exit (8, 1)"},
      {"broken-door-needs-more.map", "door needs too many: door needs 2 people, the level holds 1"},
      {"broken-checkpoint-on-patrol.map", "on a patrol: hall lies on walker's round"},
      {"broken-patrol-off-grid.map", "patrol off the grid: walker"},
      {"broken-parchment-key.map", "parchment key: Parchment99_id"},
  };
  for (auto& c : cases) {
    auto problems = CheckLevelMap(Load(Fixture(c.file)), keys);
    ASSERT_EQ(problems.size(), 1u) << c.file << ": " << testing::PrintToString(problems);
    EXPECT_NE(problems[0].find(c.rule), std::string::npos) << problems[0];
    EXPECT_EQ(problems[0].rfind(Fixture(c.file), 0), 0u) << problems[0];
  }
}

TEST(LevelMapTest, PatrolRoundGoesThereAndBackBetweenItsPoints) {
  TestWorld world;
  LevelMap map = Load(Fixture("sound.map"));
  const MapInstance* walker = nullptr;
  for (auto& i : map.instances)
    if (i.id == "walker") walker = &i;
  ASSERT_TRUE(walker);
  auto cells = PatrolCells(map, *walker);
  ASSERT_TRUE(cells);
  std::set<Cell> round(cells->begin(), cells->end());
  // From (7, 3) west to point 1 at (5, 3), east to point 2 at (8, 3): one row, four cells.
  EXPECT_EQ(round, (std::set<Cell>{{5, 3}, {6, 3}, {7, 3}, {8, 3}}));
}

const Json* Object(const LevelMap& map, const std::string& id) {
  for (auto& o : map.doc["objects"])
    if (o.value("id", "") == id) return &o;
  return nullptr;
}

// The object `id` of the made scene stands at `position` (as many coordinates as given).
void ExpectPlacedAt(const LevelMap& map, const char* id, const Json& position) {
  const Json* o = Object(map, id);
  ASSERT_TRUE(o) << id;
  ASSERT_TRUE(o->contains("position")) << id;
  for (size_t i = 0; i < position.size(); ++i)
    EXPECT_NEAR((*o)["position"][i].get<double>(), position[i].get<double>(), 1e-4)
        << id << "[" << i << "]";
}

// Map row 0 is the north: cell (column, row) is world (column, height - 1 - row); an area sits
// on its centre; the start moves the shared player, its destination and the camera.
TEST(LevelMapTest, CellsBecomeWorldPlacesNorthUp) {
  TestWorld world;
  TempFolder folder;
  std::string text = ReadFile(Fixture("sound.map"));
  text.replace(text.find("\"next\": \"Menu\""), 14, "\"next\": \"Lvl1\"");
  text.insert(text.rfind('}'),
              ",\n  \"areas\": [{\"kit\": \"zone\", \"id\": \"Yard\", "
              "\"cells\": [5, 1, 4, 2]}]\n");
  auto path = (folder.path() / "areas.map").string();
  std::ofstream(path, std::ios::binary) << text;
  LevelMap map = Load(path);
  struct Case {
    const char* id;
    Json position;
  } cases[] = {
      {"ada", {3, 4, -1}},       // row 1, column 3, of six rows
      {"walker", {7, 2, -1}},    // row 3
      {"walkerPoint2", {8, 2}},  // the route's second point
      {"exitDoor", {8, 1}},      // row 4
      {"doorOpen", {0, 1}},      // a child keeps its place beside its parent
      {"Yard", {6.5, 3.5}},      // columns 5 to 8, rows 1 and 2
      {"player", {1, 4, -1}},    // the start
      {"destination", {1, 4}},  {"camera", {1, 3.7, -10}},
  };
  for (auto& c : cases) ExpectPlacedAt(map, c.id, c.position);
  EXPECT_EQ((*Object(map, "walker"))["components"][0]["fields"]["patrolPoint"],
            (Json{"walkerPoint1", "walkerPoint2"}));
  // The next level is the managers' override, not a copied object's field.
  EXPECT_EQ(
      (*Object(map,
               "managers"))["override"]["gameManagement"]["components"][0]["fields"]["sceneToLoad"],
      "Lvl1");
}

// What a hand-drawn level needs of a map: a zombie that starts on its own first point, two kits
// on one cell (a chase's creature and the end of its run), and a room that starts between cells.
TEST(LevelMapTest, ACellHoldsTwoKitsARouteStartsOnItsZombieAndAShiftMovesOffTheCell) {
  TestWorld world;
  TempFolder folder;
  std::string text = ReadFile(Fixture("sound.map"));
  auto edit = [&](const std::string& from, const std::string& to) {
    ASSERT_NE(text.find(from), std::string::npos) << from;
    text.replace(text.find(from), from.size(), to);
  };
  edit("#...#1.z2#", "#...#..z2#");
  edit("\"route\": \"12\"", "\"route\": \"z2\"");
  edit("\"E\": {\"kit\": \"exit\", \"vars\": {\"keys\": [{\"keyPerson\": \"ada\"}]}}",
       "\"E\": [{\"kit\": \"exit\", \"vars\": {\"keys\": [{\"keyPerson\": \"ada\"}]}}, "
       "{\"kit\": \"marker\", \"id\": \"end\"}]");
  text.insert(text.rfind('}'),
              ",\n  \"areas\": [{\"kit\": \"zone\", \"id\": \"Yard\", \"cells\": [5, 1, 4, 2], "
              "\"shift\": [0.5, -0.5]}]\n");
  auto path = (folder.path() / "hand.map").string();
  std::ofstream(path, std::ios::binary) << text;
  LevelMap map = Load(path);
  struct Case {
    const char* id;
    Json position;
  } cases[] = {
      {"walkerPoint1", {7, 2}},  // the zombie's own cell
      {"walkerPoint2", {8, 2}}, {"exitDoor", {8, 1}},
      {"end", {8, 1}},   // beside the exit, on its cell
      {"Yard", {7, 3}},  // columns 5 to 8, rows 1 and 2, half a cell east and south
  };
  for (auto& c : cases) ExpectPlacedAt(map, c.id, c.position);
  const MapInstance* walker = nullptr;
  for (auto& i : map.instances)
    if (i.id == "walker") walker = &i;
  ASSERT_TRUE(walker);
  auto cells = PatrolCells(map, *walker);
  ASSERT_TRUE(cells);
  EXPECT_EQ(std::set<Cell>(cells->begin(), cells->end()), (std::set<Cell>{{7, 3}, {8, 3}}));
  EXPECT_TRUE(CheckLevelMap(map, LocalisationKeys()).empty());
}

// The level goes into the shared template by place: its world after the player, its action
// panels on the interface's canvas before the shared panels and the interface: a letter being
// read and the death overlay cover them.
TEST(LevelMapTest, TheLevelsObjectsGoBesideTheSharedPrefabs) {
  TestWorld world;
  LevelMap map = Load(Fixture("sound.map"));
  auto at = [&](const std::string& id) {
    const Json* o = Object(map, id);
    EXPECT_TRUE(o) << id;
    return o ? o - &map.doc["objects"][0] : -1;
  };
  EXPECT_LT(at("player"), at("level"));
  EXPECT_LT(at("notePanel"), at("panels"));
  EXPECT_LT(at("panels"), at("ui"));
  EXPECT_EQ((*Object(map, "notePanel"))["parent"], "ui/levelUI");
}

TEST(LevelMapTest, BadMapsAreRefusedWithTheFileAndThePlace) {
  TestWorld world;
  TempFolder folder;
  std::string good = ReadFile(Fixture("sound.map"));
  struct Case {
    const char* name;
    std::string from, to, why;
  } cases[] = {
      {"a character not in the legend", "#p..#...E#", "#p..#.?.E#",
       "row 4 column 6: '?' is not in the legend"},
      {"a ragged row", "#p..#...E#", "#p..#...E##", "$.rows[4]: expected 10 characters"},
      {"no start", "#S.a#....#", "#..a#....#", "no start (S)"},
      {"a second start", "#p..#...E#", "#pS.#...E#", "row 4 column 2: a second start"},
      {"a kit variable not given", "\"id\": \"note\", \"vars\": {\"letter\": \"Parchment3_id\"}",
       "\"id\": \"note\"", "note: the kit needs \"letter\""},
      {"a route point off the map", "\"route\": \"12\"", "\"route\": \"129\"",
       "'9' is not on the map"},
      {"a kit named by a number", "{\"kit\": \"person\"", "{\"kit\": 7",
       "$.legend.a: expected one character mapped to"},
      {"a shift that is not two numbers", "{\"kit\": \"person\", \"id\": \"ada\"}",
       "{\"kit\": \"person\", \"id\": \"ada\", \"shift\": [1]}",
       "$.legend.a: expected one character mapped to"},
      {"an empty list of kits", "{\"kit\": \"person\", \"id\": \"ada\"}", "[]",
       "$.legend.a: expected one character mapped to"},
      {"a place given as a word",
       "{\"kit\": \"parchment\", \"id\": \"note\", \"vars\": {\"letter\": \"Parchment3_id\"}}",
       "{\"kit\": \"pushDoor\", \"id\": \"note\", \"vars\": {\"offset\": \"up\"}}",
       "json.exception"},
  };
  for (auto& c : cases) {
    std::string text = good;
    size_t at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.name;
    text.replace(at, c.from.size(), c.to);
    auto path = (folder.path() / "bad.map").string();
    std::ofstream(path, std::ios::binary) << text;
    std::string error;
    EXPECT_FALSE(LoadLevelMap(path, error)) << c.name;
    EXPECT_NE(error.find(c.why), std::string::npos) << c.name << ": " << error;
    EXPECT_NE(error.find(path), std::string::npos) << c.name << ": " << error;
  }
}

TEST(LevelMapTools, CheckFailsOnABrokenMapAndPassesTheShippedOnes) {
  TempFolder folder;
  auto broken =
      RunGame("tools check " + Fixture("sound.map") + " " + Fixture("broken-exit-unreachable.map"),
              folder.path());
  EXPECT_EQ(broken.code, 1);
  EXPECT_NE(broken.out.find("broken-exit-unreachable.map: unreachable"), std::string::npos)
      << broken.out;
  EXPECT_EQ(broken.out.find("sound.map:"), std::string::npos) << broken.out;
  std::string shipped;
  for (auto& path : ShippedMaps()) shipped += " " + path.string();
  auto sound = RunGame("tools check" + shipped, folder.path());
  EXPECT_EQ(sound.code, 0) << sound.out << sound.err;
}

TEST(LevelMapTools, LevelWritesTheSceneTheMapMakes) {
  TestWorld world;
  TempFolder folder;
  auto out = (folder.path() / "Sound.json").string();
  auto run = RunGame("tools level " + Fixture("sound.map") + " --out " + out, folder.path());
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(ReadFile(out), SceneText(Load(Fixture("sound.map"))));
}

// The picture's cells: 24 pixels each, the map's top row at the top.
TEST(LevelMapTools, MapDrawsTheLevelFromAboveNorthUp) {
  TempFolder folder;
  auto png = (folder.path() / "Lvl3.png").string();
  auto run = RunGame("tools map Lvl3 --png " + png, folder.path());
  ASSERT_EQ(run.code, 0) << run.err;
  SDL_Surface* raw = IMG_Load(png.c_str());
  ASSERT_TRUE(raw) << IMG_GetError();
  SDL_Surface* pic = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->w, 16 * 24);
  EXPECT_EQ(pic->h, 11 * 24);
  auto at = [&](int col, int row) {
    const Uint8* p =
        static_cast<const Uint8*>(pic->pixels) + (row * 24 + 12) * pic->pitch + (col * 24 + 12) * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  EXPECT_EQ(at(0, 0), (std::array<int, 3>{110, 110, 120}));  // the north-west wall
  EXPECT_EQ(at(2, 2), (std::array<int, 3>{90, 140, 255}));   // the start, two rows down
  EXPECT_EQ(at(12, 2), (std::array<int, 3>{90, 230, 110}));  // Marek
  EXPECT_EQ(at(1, 9), (std::array<int, 3>{255, 230, 120}));  // the exit, south-west
  SDL_FreeSurface(pic);
}

}  // namespace
}  // namespace noctel
