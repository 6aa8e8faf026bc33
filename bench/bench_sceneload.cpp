// Reading a level into staged objects: each shipped level from its file (read, parsed, checked,
// built), and a generated level of 10,000 objects: 6,000 walls in rows, 4,000 objects of their
// own in rooms, half of them with two components and a reference. Nothing is woken.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/ProjectSettings.h"
#include "platform/SceneFile.h"

namespace noctel {
namespace {

// Times the building of staged levels by two routes: from a scene file, and from a JSON document
// made in memory. Each benchmark calls Setup first, which loads the project settings once per
// process, since the library may call a benchmark function several times while it settles the
// iteration count. A failed build ends the run with the loader's error text instead of a time.
void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  Debug::SetStdout(false);
  ProjectSettings::Load(Application::assetsDir() / "project.json");
}

void ShippedLevel(benchmark::State& state, const std::string& file) {
  Setup();
  size_t objects = 0;
  for (auto _ : state) {
    std::string error;
    auto staged = SceneFile::BuildFromFile(file, error);
    if (!staged) {
      state.SkipWithError(error.c_str());
      return;
    }
    objects = staged->objects.size();
  }
  state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK_CAPTURE(ShippedLevel, Lvl1, std::string("scenes/Lvl1.json"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ShippedLevel, Lvl2, std::string("scenes/Lvl2.json"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ShippedLevel, Tutorial, std::string("scenes/Tutorial.json"))
    ->Unit(benchmark::kMillisecond);

// 40 rooms of one parent and 99 children give 4,000 objects, and 60 rows of 100 marks give 6,000
// walls. Even values of i, 50 in each room, carry the components, so 2,000 objects have them.
Json GeneratedLevel() {
  Json objects = Json::array();
  for (int room = 0; room < 40; ++room) {
    std::string id = "room" + std::to_string(room);
    objects.push_back({{"id", id}, {"position", {room * 20, 0}}});
    for (int i = 0; i < 99; ++i) {
      // Children fill a ten-wide block from their index: i = 57 sits at (7, 5), and the last, 98,
      // at (8, 9).
      Json e = {{"id", id + "_" + std::to_string(i)},
                {"parent", id},
                {"layer", "object"},
                {"position", {i % 10, i / 10}}};
      // The target is the id of the child's own room, which was pushed before it.
      if (i % 2 == 0)
        e["components"] = {
            {{"type", "SpriteRenderer"}, {"fields", {{"sprite", "wall"}, {"sortingOrder", 2}}}},
            {{"type", "AIDestinationSetter"}, {"fields", {{"target", id}}}}};
      objects.push_back(e);
    }
  }
  Json rows = Json::array();
  for (int r = 0; r < 60; ++r) rows.push_back(std::string(100, '#'));
  Json grid = {{"origin", {0, -10}}, {"legend", {{"#", "Wall"}}}, {"rows", rows}};
  return {{"objects", objects}, {"grids", {grid}}};
}

void GeneratedLevel10000(benchmark::State& state) {
  Setup();
  // Built once before timing, so unlike the shipped levels these passes include no file reading or
  // text parsing.
  const Json doc = GeneratedLevel();
  size_t objects = 0;
  for (auto _ : state) {
    std::string error;
    auto staged = SceneFile::BuildFromJson(doc, "generated.json", error);
    if (!staged) {
      state.SkipWithError(error.c_str());
      return;
    }
    objects = staged->objects.size();
  }
  state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(GeneratedLevel10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace noctel

BENCHMARK_MAIN();
