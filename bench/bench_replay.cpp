// The state hash a recording holds every few frames, in the first level: the hash that walks the
// declared fields, the plain one over the state dump's text, and the dump's parts.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "BenchProfile.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/ProjectSettings.h"
#include "platform/Random.h"
#include "platform/Recording.h"
#include "platform/SceneFile.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/Screen.h"

namespace noctel {
namespace {

// Times the ways of hashing or dumping one world's state, and a read of the stored preferences.
// Each benchmark builds its own FirstLevel before its timed loop: Lvl1 is loaded and run for 60
// steps, one second of play. The loops never step the world, so each pass meets the state that
// second left. The profile is declared before the world, so it is set up first and outlives it.
struct FirstLevel {
  BenchProfile run{"replay"};
  World world;

  FirstLevel() {
    world.LoadScene("Lvl1");
    for (int i = 0; i < 60; ++i) world.Step(1.0 / 60);
  }
};

void BM_StateHash(benchmark::State& state) {
  FirstLevel level;
  for (auto _ : state) benchmark::DoNotOptimize(StateHash(level.world));
  state.counters["objects"] = static_cast<double>(level.world.objects().size());
}
BENCHMARK(BM_StateHash)->Unit(benchmark::kMillisecond);

void BM_StateHashOfDump(benchmark::State& state) {
  FirstLevel level;
  for (auto _ : state) benchmark::DoNotOptimize(StateHashOfDump(level.world));
}
BENCHMARK(BM_StateHashOfDump)->Unit(benchmark::kMillisecond);

void BM_StateDump(benchmark::State& state) {
  FirstLevel level;
  for (auto _ : state) benchmark::DoNotOptimize(DumpWorld(level.world));
}
BENCHMARK(BM_StateDump)->Unit(benchmark::kMillisecond);

void BM_StateDumpText(benchmark::State& state) {
  FirstLevel level;
  // Made outside the loop, so that only turning the tree into text is timed. The replace handler
  // puts a substitute for bytes that are not valid UTF-8, where the default would throw.
  Json dump = DumpWorld(level.world);
  for (auto _ : state)
    benchmark::DoNotOptimize(dump.dump(-1, ' ', false, Json::error_handler_t::replace));
  state.counters["bytes"] = static_cast<double>(dump.dump().size());
}
BENCHMARK(BM_StateDumpText)->Unit(benchmark::kMillisecond);

void BM_StoreRead(benchmark::State& state) {
  FirstLevel level;
  for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefs::All());
}
BENCHMARK(BM_StoreRead)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace noctel

BENCHMARK_MAIN();
