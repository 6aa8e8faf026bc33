// Zombies hunting the player. First, the first level with 10 to 300 zombies, all chasing the
// player walking its hall (their kill switched off, so the walk goes on). Then path planning
// alone when the player cannot be reached: a 256 x 256 grid with 15 % of its cells walled at
// random, the player walking inside a walled room of 3 x 3 cells, and 10 agents planning towards
// it from across the grid; every cell the player enters sends them all to another nearest node,
// so they all plan again, as the frames' search budget lets them. Frame times are taken one by
// one, and the counters give their median, 99th percentile and worst.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <vector>

#include "BenchProfile.h"
#include "enemies/Kill.h"
#include "enemies/ZombiePatrol.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/ProjectSettings.h"
#include "platform/Random.h"
#include "platform/SceneFile.h"
#include "platform/audio/AudioSystem.h"
#include "platform/nav/AIDestinationSetter.h"
#include "platform/nav/AIPath.h"
#include "platform/nav/AstarPath.h"
#include "platform/render/Screen.h"
#include "player/PlayerMotor.h"

namespace noctel {
namespace {

constexpr double kFrame = 1.0 / 60;

// Times each frame and reports the spread of them.
struct FrameTimes {
  std::vector<double> ms;
  template <class F>
  void Time(F&& frame) {
    auto t0 = std::chrono::steady_clock::now();
    frame();
    ms.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  void Report(benchmark::State& state) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    auto at = [&](double q) {
      return ms[static_cast<size_t>(q * static_cast<double>(ms.size() - 1))];
    };
    state.counters["median_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["worst_ms"] = ms.back();
  }
};

// The bench's own profile and settings.
struct Setup : BenchProfile {
  Setup() : BenchProfile("chase") {}
};

void BM_ZombiesChase(benchmark::State& state) {
  Setup setup;
  World world;
  world.LoadScene("Lvl1");
  world.Step(kFrame);
  PlayerMotor* motor = PlayerMotor::playerMotor.get();
  AstarPath* astar = AstarPath::active.get();
  if (!motor || !astar) return state.SkipWithError("Lvl1 has no player or no path graph");
  std::vector<GridNode*> open;
  for (GridNode& n : astar->graph().nodes())
    if (n.walkable) open.push_back(&n);
  std::mt19937 rng(5);
  for (int64_t i = 0; i < state.range(0); ++i) {
    GridNode* at = open[rng() % open.size()];
    GameObject* z = Instantiate(PrefabRef{"Zombie"}, at->position, 0);
    if (!z) return state.SkipWithError("no Zombie prefab");
    if (auto* patrol = z->GetComponent<ZombiePatrol>()) patrol->SetEnabled(false);
    z->GetComponent<AIDestinationSetter>()->target = &motor->gameObject();
  }
  for (Kill* kill : FindObjectsOfType<Kill>()) kill->SetEnabled(false);  // the level's own too
  int frame = 0, steps = 0;
  auto step = [&] {
    if (frame % 20 == 0) {
      (steps / 3) % 2 == 0 ? motor->GoRight() : motor->GoLeft();
      ++steps;
    }
    world.Step(kFrame);
    ++frame;
  };
  for (int i = 0; i < 60; ++i) step();
  FrameTimes times;
  for (auto _ : state) times.Time(step);
  times.Report(state);
  state.counters["zombies"] = static_cast<double>(FindObjectsOfType<AIPath>().size());
}
// A fixed number of frames, so that each run times the same crowd however fast its frames are.
BENCHMARK(BM_ZombiesChase)
    ->Arg(10)
    ->Arg(100)
    ->Arg(300)
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond);

void BM_PlanningUnreachable(benchmark::State& state) {
  Setup setup;
  constexpr int kSide = 256;
  World world;
  GameObject* graphObject = world.CreateObject("Graph");
  auto* astar = graphObject->AddComponent<AstarPath>();
  astar->width = astar->depth = kSide;
  astar->scanOnStart = false;
  GridGraph& g = astar->graph();
  std::mt19937 rng(9);
  std::bernoulli_distribution wall(0.15);
  for (GridNode& n : g.nodes()) n.walkable = !wall(rng);
  // A room of 3 x 3 open cells in the middle, walled all round.
  const int c = kSide / 2;
  for (int z = c - 2; z <= c + 2; ++z)
    for (int x = c - 2; x <= c + 2; ++x)
      g.GetNode(x, z)->walkable = std::abs(x - c) <= 1 && std::abs(z - c) <= 1;
  GameObject* player = world.CreateObject("Player");
  player->transform.localPosition = {static_cast<float>(c - 1), static_cast<float>(c - 1), 0};
  for (int i = 0; i < 10; ++i) {
    GameObject* agent = world.CreateObject("Agent");
    GridNode* at = nullptr;
    while (!at || !at->walkable)
      at = g.GetNode(static_cast<int>(rng() % kSide), static_cast<int>(rng() % 32));
    agent->transform.localPosition = at->position;
    auto* path = agent->AddComponent<AIPath>();
    path->maxSpeed = 1.5f;
    agent->AddComponent<AIDestinationSetter>()->target = player;
  }
  // The player walks round the room, a cell every 10 frames.
  const int ring[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
  int frame = 0;
  auto step = [&] {
    if (frame % 10 == 0) {
      const int* d = ring[(frame / 10) % 8];
      player->transform.localPosition = {static_cast<float>(c + d[0]), static_cast<float>(c + d[1]),
                                         0};
    }
    world.Step(kFrame);
    ++frame;
  };
  step();
  FrameTimes times;
  const uint64_t first = g.expandedTotal();
  uint64_t last = first;
  int searching = 0;
  for (auto _ : state) {
    times.Time(step);
    searching += g.expandedTotal() != last;
    last = g.expandedTotal();
  }
  times.Report(state);
  // Nodes the searches expanded a frame, and the share of frames that searched at all.
  const auto frames = static_cast<double>(times.ms.size());
  state.counters["expanded_per_frame"] = static_cast<double>(last - first) / frames;
  state.counters["searching_frames"] = searching / frames;
}
BENCHMARK(BM_PlanningUnreachable)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace noctel

BENCHMARK_MAIN();
