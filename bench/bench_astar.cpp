// One A* path across a 256 x 256 grid with 30 % of its cells walled at random, between the
// walkable cells nearest to two opposite corners: the longest path the grid holds. Also the
// worst case, a goal walled in, which makes the search visit every reachable node.
#include <benchmark/benchmark.h>

#include <random>

#include "platform/nav/GridGraph.h"

namespace {

using namespace noctel;

constexpr int kSide = 256;

GridGraph MakeGrid(NumNeighbours n, uint32_t seed) {
  GridGraph g;
  g.width = g.depth = kSide;
  g.neighbours = n;
  g.Build();
  std::mt19937 rng(seed);
  std::bernoulli_distribution wall(0.30);
  for (GridNode& node : g.nodes()) node.walkable = !wall(rng);
  return g;
}

GridNode* Corner(GridGraph& g, bool far) {
  float c = far ? kSide - 1 : 0;
  return g.GetNearestWalkable({c, c, 0});
}

// The first seed whose corners are joined, so that the path really crosses the grid.
uint32_t CrossableSeed(NumNeighbours n) {
  for (uint32_t seed = 1;; ++seed) {
    GridGraph g = MakeGrid(n, seed);
    if (!g.FindPath(Corner(g, false), Corner(g, true)).partial) return seed;
  }
}

void BM_AStarAcross(benchmark::State& state) {
  auto n = state.range(0) == 8 ? NumNeighbours::Eight : NumNeighbours::Four;
  GridGraph g = MakeGrid(n, CrossableSeed(n));
  GridNode* start = Corner(g, false);
  GridNode* goal = Corner(g, true);
  size_t nodes = 0;
  for (auto _ : state) {
    Path p = g.FindPath(start, goal);
    nodes = p.path.size();
    benchmark::DoNotOptimize(p.path.data());
  }
  state.counters["path_nodes"] = static_cast<double>(nodes);
  state.counters["expanded"] = static_cast<double>(g.searchedNodes());
}
BENCHMARK(BM_AStarAcross)->Arg(8)->Arg(4)->ArgName("neighbours")->Unit(benchmark::kMicrosecond);

void BM_AStarGoalWalledIn(benchmark::State& state) {
  GridGraph g = MakeGrid(NumNeighbours::Eight, CrossableSeed(NumNeighbours::Eight));
  GridNode* start = Corner(g, false);
  GridNode* goal = Corner(g, true);
  for (int dz = -1; dz <= 1; ++dz)
    for (int dx = -1; dx <= 1; ++dx)
      if (GridNode* n = g.GetNode(goal->x + dx, goal->z + dz); n && n != goal) n->walkable = false;
  for (auto _ : state) {
    Path p = g.FindPath(start, goal);
    benchmark::DoNotOptimize(p.path.data());
  }
  state.counters["expanded"] = static_cast<double>(g.searchedNodes());
}
BENCHMARK(BM_AStarGoalWalledIn)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
