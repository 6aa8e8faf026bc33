// One A* path across a 256 x 256 grid with 30 % of its cells walled at random, between the
// walkable cells nearest to two opposite corners: the longest path the grid holds. Also the
// worst case, a goal walled in, which makes the search visit every reachable node. Beside them,
// a textbook A* on the same grids (a binary heap of f, a closed flag and a cost per node set
// afresh for each search), the baseline the graph's search is held against.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <queue>
#include <random>
#include <vector>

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

// Textbook A* with the graph's rules: the same step costs and octile estimate, diagonals that
// never cut a corner. Returns the path's cost, or 0 when the goal cannot be reached.
uint32_t TextbookAStar(const GridGraph& g, const GridNode& from, const GridNode& to,
                       size_t& expanded) {
  const int w = g.width, d = g.depth;
  const size_t n = static_cast<size_t>(w) * static_cast<size_t>(d);
  std::vector<uint32_t> cost(n, std::numeric_limits<uint32_t>::max());
  std::vector<char> closed(n, 0);
  auto open = [&](int x, int z) {
    return x >= 0 && z >= 0 && x < w && z < d && g.nodes()[static_cast<size_t>(z * w + x)].walkable;
  };
  auto h = [&](int x, int z) {
    uint32_t dx = static_cast<uint32_t>(std::abs(x - to.x)),
             dz = static_cast<uint32_t>(std::abs(z - to.z));
    return GridGraph::kStraight * std::max(dx, dz) +
           (GridGraph::kDiagonal - GridGraph::kStraight) * std::min(dx, dz);
  };
  using Entry = std::pair<uint32_t, int>;  // f, node
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> heap;
  const int s = from.z * w + from.x, e = to.z * w + to.x;
  cost[static_cast<size_t>(s)] = 0;
  heap.push({h(from.x, from.z), s});
  expanded = 0;
  while (!heap.empty()) {
    auto [f, node] = heap.top();
    heap.pop();
    if (closed[static_cast<size_t>(node)]) continue;
    closed[static_cast<size_t>(node)] = 1;
    ++expanded;
    if (node == e) return cost[static_cast<size_t>(e)];
    const int x = node % w, z = node / w;
    for (int dz = -1; dz <= 1; ++dz)
      for (int dx = -1; dx <= 1; ++dx) {
        if ((dx == 0 && dz == 0) || !open(x + dx, z + dz)) continue;
        if (dx != 0 && dz != 0 && (!open(x + dx, z) || !open(x, z + dz))) continue;
        const size_t m = static_cast<size_t>((z + dz) * w + x + dx);
        uint32_t c = cost[static_cast<size_t>(node)] +
                     (dx != 0 && dz != 0 ? GridGraph::kDiagonal : GridGraph::kStraight);
        if (closed[m] || c >= cost[m]) continue;
        cost[m] = c;
        heap.push({c + h(x + dx, z + dz), static_cast<int>(m)});
      }
  }
  return 0;
}

uint32_t PathCost(const Path& p) {
  uint32_t c = 0;
  for (size_t i = 1; i < p.path.size(); ++i)
    c += p.path[i]->x != p.path[i - 1]->x && p.path[i]->z != p.path[i - 1]->z
             ? GridGraph::kDiagonal
             : GridGraph::kStraight;
  return c;
}

// The longest path, eight neighbours, by the textbook search: both measures in one run give the
// ratio. `same_cost` is 1 when both searches found paths of the same cost.
void BM_TextbookAStarAcross(benchmark::State& state) {
  GridGraph g = MakeGrid(NumNeighbours::Eight, CrossableSeed(NumNeighbours::Eight));
  GridNode* start = Corner(g, false);
  GridNode* goal = Corner(g, true);
  size_t expanded = 0;
  uint32_t cost = 0;
  for (auto _ : state) {
    cost = TextbookAStar(g, *start, *goal, expanded);
    benchmark::DoNotOptimize(cost);
  }
  state.counters["expanded"] = static_cast<double>(expanded);
  state.counters["same_cost"] = cost == PathCost(g.FindPath(start, goal)) ? 1 : 0;
}
BENCHMARK(BM_TextbookAStarAcross)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
