// The first level with a block of extra walls beside it, off the screen: loading it (the scene
// built and its first frame), and one frame of it with the player walking the hall. The walls are
// the game's own prefab (a sprite, a box, a sound source and an echo each), written by a grid of
// 160 columns, so 6,400 and 64,000 walls differ only in the number of rows.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "BenchProfile.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/ProjectSettings.h"
#include "platform/Random.h"
#include "platform/SceneFile.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/Screen.h"
#include "player/PlayerMotor.h"

namespace noctel {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr int kColumns = 160;

// Lvl1 with `walls` more walls in rows to its right.
Json WalledLevel(int walls) {
  std::ifstream in(Application::assetsDir() / "scenes/Lvl1.json", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), error;
  auto doc = ParseJsonText(text, "scenes/Lvl1.json", error);
  Json level = doc ? *doc : Json::object();
  Json rows = Json::array();
  for (int r = 0; r < walls / kColumns; ++r) rows.push_back(std::string(kColumns, '#'));
  Json grid = {{"origin", {100, 200}}, {"cell", 1}, {"legend", {{"#", "Wall"}}}, {"rows", rows}};
  level["grids"].push_back(grid);
  return level;
}

// The bench's own profile and settings.
struct Setup : BenchProfile {
  Setup() : BenchProfile("walls") {}
};

// Loads the walled level into a fresh world and runs its first frame.
std::unique_ptr<World> Load(const Json& level) {
  auto world = std::make_unique<World>();
  world->RegisterSceneBuilder("Walled", [&level](World&) {
    std::string error;
    if (!SceneFile::LoadIntoWorld(level, "scenes/Lvl1.json", error))
      Debug::LogError("walled level: " + error);
  });
  world->LoadScene("Walled");
  world->Step(kFrame);
  return world;
}

void BM_WallsLoad(benchmark::State& state) {
  Setup setup;
  Json level = WalledLevel(static_cast<int>(state.range(0)));
  size_t objects = 0;
  for (auto _ : state) {
    std::unique_ptr<World> world = Load(level);
    objects = world->objects().size();
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_WallsLoad)->Arg(6400)->Arg(64000)->Unit(benchmark::kMillisecond);

// Taking the walled level down again: every wall's sound source, sprite and shape leave.
void BM_WallsUnload(benchmark::State& state) {
  Setup setup;
  Json level = WalledLevel(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<World> world = Load(level);
    state.ResumeTiming();
    world.reset();
  }
}
BENCHMARK(BM_WallsUnload)->Arg(6400)->Arg(64000)->Unit(benchmark::kMillisecond);

void BM_WallsFrame(benchmark::State& state) {
  Setup setup;
  Json level = WalledLevel(static_cast<int>(state.range(0)));
  std::unique_ptr<World> world = Load(level);
  int frame = 0, steps = 0;
  auto step = [&] {
    PlayerMotor* motor = PlayerMotor::playerMotor.get();
    if (motor && frame % 20 == 0) {
      (steps / 3) % 2 == 0 ? motor->GoRight() : motor->GoLeft();
      ++steps;
    }
    world->Step(kFrame);
    ++frame;
  };
  for (int i = 0; i < 60; ++i) step();
  for (auto _ : state) step();
  state.counters["objects"] = static_cast<double>(world->objects().size());
}
BENCHMARK(BM_WallsFrame)->Arg(0)->Arg(6400)->Arg(64000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace noctel

BENCHMARK_MAIN();
