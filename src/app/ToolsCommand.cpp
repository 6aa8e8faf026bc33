/*
 * Carries out the level tools of the command line: printing a scene's grid, drawing a scene,
 * turning a map into a scene file and checking maps. RunToolsCommand picks the tool by its word
 * and exact argument count. The grid and picture tools work on objects staged by StageScene, while
 * the map tools pass what a map makes through SceneFile::BuildFromJson. Project settings are
 * loaded before any scene is built or map is read, and reasons for failure travel back as text to
 * be printed.
 */
#include "app/ToolsCommand.h"

#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>

#include "app/LevelMap.h"
#include "app/LevelPicture.h"
#include "platform/Application.h"
#include "platform/ProjectSettings.h"
#include "platform/SceneFile.h"
#include "player/LvlEditor.h"

namespace noctel {

namespace {
// A scene of the list by name, or a scene file by path, staged but not woken.
std::optional<StagedObjects> StageScene(const std::string& scene) {
  if (auto why = ProjectSettings::Load(Application::assetsDir() / "project.json")) {
    std::cerr << "noctel: " << *why << "\n";
    return std::nullopt;
  }
  // A name in the scene list wins; anything else is taken as a file path.
  int index = ProjectSettings::Get().SceneIndex(scene);
  std::string file =
      index >= 0 ? ProjectSettings::Get().scenes[static_cast<size_t>(index)].file : scene;
  std::string error;
  auto staged = SceneFile::BuildFromFile(file, error);
  if (!staged) std::cerr << "noctel: " << error << "\n";
  return staged;
}

// Uses the first object that carries a LvlEditor and ignores later ones. Its cells exist only
// after GenerateLLvl has run, and each is printed as one line of JSON.
int Grid(const std::string& scene) {
  auto staged = StageScene(scene);
  if (!staged) return 1;
  for (auto& go : staged->objects)
    if (auto* grid = go->GetComponent<LvlEditor>()) {
      grid->GenerateLLvl();  // logs "Generate"
      for (auto& cell : grid->gridTracker) {
        Json j;
        Codec<GridTracker>::Dump(cell, j);
        std::cout << j.dump() << "\n";
      }
      return 0;
    }
  std::cerr << "noctel: " << scene << " has no LvlEditor\n";
  return 1;
}
int Picture(const std::string& scene, const std::string& png) {
  auto staged = StageScene(scene);
  if (!staged) return 1;
  if (auto why = DrawLevelPicture(*staged, png)) {
    std::cerr << "noctel: " << scene << ": " << *why << "\n";
    return 1;
  }
  return 0;
}

// Checks the scene a map makes with the game's own scene reader.
std::optional<LevelMap> MapThroughLoader(const std::string& path) {
  if (auto why = ProjectSettings::Load(Application::assetsDir() / "project.json")) {
    std::cerr << "noctel: " << *why << "\n";
    return std::nullopt;
  }
  std::string error;
  auto map = LoadLevelMap(path, error);
  // The built objects are thrown away, as only success matters here. Resetting the map lets both
  // kinds of failure share the one message below.
  if (map && !SceneFile::BuildFromJson(map->doc, map->sceneFile, error)) map.reset();
  if (!map) std::cerr << "noctel: " << error << "\n";
  return map;
}

// Writes the scene file a map makes, beside the others under assets/.
int Level(const std::string& path, const std::string& out) {
  auto map = MapThroughLoader(path);
  if (!map) return 1;
  // Without --out the file takes the name that the map itself gives for its scene.
  auto file = out.empty() ? Application::assetsDir() / map->sceneFile : std::filesystem::path(out);
  std::ofstream(file, std::ios::binary) << SceneText(*map);
  std::cout << file.string() << "\n";
  return 0;
}

// The soundness rules over maps, then the game's scene reader over what each makes; every
// problem is printed, the exit code says whether any.
int Check(const std::vector<std::string>& paths) {
  if (auto why = ProjectSettings::Load(Application::assetsDir() / "project.json")) {
    std::cerr << "noctel: " << *why << "\n";
    return 1;
  }
  // Fetched once and used for all the maps.
  auto keys = LocalisationKeys();
  int bad = 0;
  for (auto& path : paths) {
    std::string error;
    auto map = LoadLevelMap(path, error);
    std::vector<std::string> problems;
    if (map) problems = CheckLevelMap(*map, keys);
    // Runs even when the rules found problems, so one pass shows both kinds. A map that could not
    // be loaded skips both checks and contributes its load error alone.
    if (map && !SceneFile::BuildFromJson(map->doc, map->sceneFile, error)) map.reset();
    if (!map) problems.push_back(error);
    for (auto& p : problems) std::cout << p << "\n";
    // Counts maps, not problems: if one of three maps has two problems, both are printed, bad is 1
    // and the exit code is 1.
    if (!problems.empty()) ++bad;
  }
  return bad ? 1 : 0;
}
}  // namespace

int RunToolsCommand(const std::vector<std::string>& args) {
  // The leading word "tools" may be present or already removed. For "tools grid X", i is 1 and the
  // size 3 equals i + 2. The size is tested before args[i] is read, so a short command line falls
  // through to the usage text and code 2, as does one with an extra word.
  size_t i = !args.empty() && args[0] == "tools" ? 1 : 0;
  if (args.size() == i + 2 && args[i] == "grid") return Grid(args[i + 1]);
  if (args.size() == i + 2 && args[i] == "level") return Level(args[i + 1], "");
  if (args.size() == i + 4 && args[i] == "level" && args[i + 2] == "--out")
    return Level(args[i + 1], args[i + 3]);
  if (args.size() == i + 4 && args[i] == "map" && args[i + 2] == "--png")
    return Picture(args[i + 1], args[i + 3]);
  if (args.size() > i + 1 && args[i] == "check")
    return Check(std::vector<std::string>(args.begin() + static_cast<long>(i) + 1, args.end()));
  std::cerr << "usage: noctel tools grid SCENE | map SCENE --png FILE | level MAP [--out FILE] | "
               "check MAP...\n";
  return 2;
}

}  // namespace noctel
