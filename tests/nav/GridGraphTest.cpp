// A* over the grid graph: optimal costs, no corner cutting, four and eight neighbours, paths to
// unreachable ends, and the nearest-node queries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <queue>
#include <random>

#include "nav/NavKit.h"
#include "platform/nav/GridGraph.h"

namespace noctel::nav_test {
namespace {

// A graph from rows (top first): '#' blocked, 'S' start, 'G' goal, anything else walkable.
struct Map {
  GridGraph graph;
  GridNode* start = nullptr;
  GridNode* goal = nullptr;
  // The rows must be non-empty and equally long, since the width comes from the first row alone.
  // Without an 'S' or 'G' the matching pointer stays null, which is fine for maps used only for
  // nearest-node queries.
  Map(const Rows& rows, NumNeighbours n, bool cutCorners = false) {
    graph.width = static_cast<int>(rows[0].size());
    graph.depth = static_cast<int>(rows.size());
    graph.neighbours = n;
    graph.cutCorners = cutCorners;
    // The nodes come from the width and depth, so the size has to be set before this call and the
    // walkable flags after it.
    graph.Build();
    for (int r = 0; r < graph.depth; ++r)
      for (int x = 0; x < graph.width; ++x) {
        char c = rows[static_cast<size_t>(r)][static_cast<size_t>(x)];
        // Row 0 is the top of the map but z grows upwards, so the row index is flipped: with depth
        // 3, row 0 becomes z 2 and row 2 becomes z 0.
        GridNode* node = graph.GetNode(x, graph.depth - 1 - r);
        node->walkable = c != '#';
        if (c == 'S') start = node;
        if (c == 'G') goal = node;
      }
  }
};

// Adds up the cost from the steps themselves, not from any figure the search reports. A step that
// changes both x and z is diagonal; a path of one node, or none, costs 0.
uint32_t Cost(const Path& p) {
  uint32_t c = 0;
  for (size_t i = 1; i < p.path.size(); ++i) {
    bool diagonal = p.path[i]->x != p.path[i - 1]->x && p.path[i]->z != p.path[i - 1]->z;
    c += diagonal ? GridGraph::kDiagonal : GridGraph::kStraight;
  }
  return c;
}

// Every step goes to a walkable neighbour and no diagonal step passes a blocked side cell.
void ExpectSoundSteps(GridGraph& g, const Path& p, bool cutCorners) {
  for (size_t i = 1; i < p.path.size(); ++i) {
    const GridNode* a = p.path[i - 1];
    const GridNode* b = p.path[i];
    EXPECT_TRUE(b->walkable);
    int dx = b->x - a->x, dz = b->z - a->z;
    // An ASSERT leaves only this helper, so the calling test carries on after a jump is reported.
    ASSERT_TRUE(std::abs(dx) <= 1 && std::abs(dz) <= 1 && (dx || dz)) << "a jump at step " << i;
    if (dx && dz) {
      // The two cells flanking the diagonal each take x from one end and z from the other, so they
      // lie inside the grid whenever both ends do. Adding the flags counts the open ones: both are
      // needed normally, one is enough when corners may be cut.
      int open = g.GetNode(a->x + dx, a->z)->walkable + g.GetNode(a->x, a->z + dz)->walkable;
      EXPECT_GE(open, cutCorners ? 1 : 2) << "a cut corner at step " << i;
    }
  }
}

struct Search {
  const char* what;
  Rows rows;
  NumNeighbours neighbours;
  bool cutCorners;
  // For a partial case this is the cost to the node where the path stops, not to the goal. A start
  // that cannot move at all therefore expects 0.
  uint32_t cost;
  bool partial;
};

// The costs can be checked by hand. The wall map needs 3 steps down, 3 right, 3 up, 2 right and 3
// down, 14 straight steps in all. With eight neighbours only one diagonal fits, in the two open
// columns on the left; it replaces two straight steps, leaving 12000 + 1414.
TEST(GridGraphSearch, FindsTheCheapestSoundPath) {
  const auto Four = NumNeighbours::Four, Eight = NumNeighbours::Eight;
  const Search cases[] = {
      {"straight corridor", {"S...G"}, Four, false, 4000, false},
      {"open field, diagonally", {"...G", "....", "....", "S..."}, Eight, false, 3 * 1414, false},
      {"open field, four neighbours", {"...G", "....", "....", "S..."}, Four, false, 6000, false},
      {"no corner cutting beside one wall", {".G", "S#"}, Eight, false, 2000, false},
      {"corner cutting when allowed", {".G", "S#"}, Eight, true, 1414, false},
      {"never between two walls", {"#G", "S#"}, Eight, true, 0, true},
      {"round a wall through its gap",
       {"S.#...", "..#.#.", "..#.#.", "....#G"},
       Four,
       false,
       14000,
       false},
      {"round a wall, eight neighbours",
       {"S.#...", "..#.#.", "..#.#.", "....#G"},
       Eight,
       false,
       12000 + 1414,
       false},
      {"goal shut in", {"S...#.", "....#G", "....##"}, Eight, false, 2000 + 1414, true},
  };
  for (const Search& c : cases) {
    SCOPED_TRACE(c.what);
    Map m(c.rows, c.neighbours, c.cutCorners);
    Path p = m.graph.FindPath(m.start, m.goal);
    ASSERT_FALSE(p.error);
    EXPECT_EQ(p.partial, c.partial);
    EXPECT_EQ(Cost(p), c.cost);
    ASSERT_FALSE(p.path.empty());
    EXPECT_EQ(p.path.front(), m.start);
    if (!c.partial) {
      EXPECT_EQ(p.path.back(), m.goal);
    }
    ExpectSoundSteps(m.graph, p, c.cutCorners);
    ASSERT_EQ(p.vectorPath.size(), p.path.size());
    EXPECT_EQ(p.vectorPath.back(), p.path.back()->position);
  }
}

// Column 4 is solid, so the search can get no farther than column 3. There (3, 1) is two straight
// steps from the goal at (5, 1), an estimate of 2000, while (3, 0) and (3, 2) come to 2414.
TEST(GridGraphSearch, AShutInGoalGivesThePathToTheNearestReachableNode) {
  Map m({"S...#.", "....#G", "....##"}, NumNeighbours::Eight);
  Path p = m.graph.FindPath(m.start, m.goal);
  EXPECT_TRUE(p.partial);
  EXPECT_EQ(p.path.back(), m.graph.GetNode(3, 1));  // beside the wall, level with the goal
  Path blocked = m.graph.FindPath(m.graph.GetNode(4, 0), m.goal);
  EXPECT_TRUE(blocked.error);  // a blocked start
}

TEST(GridGraphSearch, RepeatedSearchesAgree) {
  Map m({"S.#...", "..#.#.", "..#.#.", "....#G"}, NumNeighbours::Eight);
  Path first = m.graph.FindPath(m.start, m.goal);
  // The search the other way in between would show up any state left on the graph that sways the
  // next one. The comparison is node by node, so even a different path of equal cost fails.
  m.graph.FindPath(m.goal, m.start);
  Path again = m.graph.FindPath(m.start, m.goal);
  EXPECT_EQ(first.path, again.path);
}

// The cheapest cost from one node to every node by plain Dijkstra, with the same moves.
std::vector<uint32_t> Dijkstra(GridGraph& g, const GridNode* from) {
  const uint32_t kFar = ~0u;
  std::vector<uint32_t> dist(g.nodes().size(), kFar);
  using Item = std::pair<uint32_t, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  dist[static_cast<size_t>(g.NodeIndex(*from))] = 0;
  open.push({0, g.NodeIndex(*from)});
  // Off-grid coordinates give a null node, so the loops below can probe past the edges without a
  // bounds check.
  auto open_at = [&](int x, int z) {
    GridNode* n = g.GetNode(x, z);
    return n && n->walkable;
  };
  while (!open.empty()) {
    auto [d, i] = open.top();
    open.pop();
    // A node is pushed again each time its cost drops and the older entries stay in the queue. An
    // entry whose cost no longer matches is out of date and is skipped.
    if (d != dist[static_cast<size_t>(i)]) continue;
    const GridNode& n = g.nodes()[static_cast<size_t>(i)];
    for (int dz = -1; dz <= 1; ++dz)
      for (int dx = -1; dx <= 1; ++dx) {
        if ((!dx && !dz) || !open_at(n.x + dx, n.z + dz)) continue;
        bool diagonal = dx && dz;
        if (diagonal) {
          if (g.neighbours == NumNeighbours::Four) continue;
          int sides = open_at(n.x + dx, n.z) + open_at(n.x, n.z + dz);
          if (sides < (g.cutCorners ? 1 : 2)) continue;
        }
        uint32_t nd = d + (diagonal ? GridGraph::kDiagonal : GridGraph::kStraight);
        size_t j = static_cast<size_t>(g.NodeIndex(*g.GetNode(n.x + dx, n.z + dz)));
        if (nd < dist[j]) {
          dist[j] = nd;
          open.push({nd, static_cast<int>(j)});
        }
      }
  }
  return dist;
}

TEST(GridGraphSearch, AgreesWithDijkstraOnRandomGrids) {
  // The fixed seed repeats the same grids from run to run, so a failing round number can be
  // reproduced. The size, neighbour and corner settings cycle with different periods, which mixes
  // their combinations.
  std::mt19937 rng(7);
  std::bernoulli_distribution wall(0.3);
  for (int round = 0; round < 300; ++round) {
    GridGraph g;
    g.width = 4 + round % 11;
    g.depth = 3 + round % 7;
    g.neighbours = round % 3 == 0 ? NumNeighbours::Four : NumNeighbours::Eight;
    g.cutCorners = round % 5 == 0;
    g.Build();
    for (GridNode& n : g.nodes()) n.walkable = !wall(rng);
    GridNode* a = g.GetNearestWalkable({0, 0, 0});
    GridNode* b =
        g.GetNearestWalkable({static_cast<float>(g.width), static_cast<float>(g.depth), 0});
    // A null here means that no cell of the grid came out walkable, so there is nothing to search.
    if (!a || !b) continue;
    SCOPED_TRACE("round " + std::to_string(round));
    Path p = g.FindPath(a, b);
    std::vector<uint32_t> dist = Dijkstra(g, a);
    bool reachable = dist[static_cast<size_t>(g.NodeIndex(*b))] != ~0u;
    ASSERT_EQ(p.partial, !reachable);
    ASSERT_FALSE(p.path.empty());
    EXPECT_EQ(Cost(p),
              dist[static_cast<size_t>(g.NodeIndex(*p.path.back()))]);  // cheapest to where it ends
    ExpectSoundSteps(g, p, g.cutCorners);
    if (reachable) {
      EXPECT_EQ(p.path.back(), b);
      continue;
    }
    // Cut short: no reachable node is nearer the goal, by the search's own measure.
    auto estimate = [&](const GridNode& n) {
      uint32_t dx = static_cast<uint32_t>(std::abs(n.x - b->x)),
               dz = static_cast<uint32_t>(std::abs(n.z - b->z));
      if (g.neighbours == NumNeighbours::Four) return 1000 * (dx + dz);
      return 1000 * std::max(dx, dz) + 414 * std::min(dx, dz);
    };
    for (size_t i = 0; i < dist.size(); ++i) {
      if (dist[i] != ~0u) {
        EXPECT_GE(estimate(g.nodes()[i]), estimate(*p.path.back()));
      }
    }
  }
}

// The quick way to an unreachable end against the plain flood, on the same random grids: both cut
// short at the same node, as near the goal by the search's estimate, at the same cost; where
// several nodes are as near, by the same path.
TEST(GridGraphSearch, KnownRegionsEndUnreachableSearchesAsTheFloodDoes) {
  std::mt19937 rng(11);
  std::bernoulli_distribution wall(0.4);
  int unreachable = 0, ties = 0;
  for (int round = 0; round < 200; ++round) {
    GridGraph g;
    g.width = 5 + round % 13;
    g.depth = 4 + round % 9;
    g.neighbours = round % 3 == 0 ? NumNeighbours::Four : NumNeighbours::Eight;
    g.cutCorners = round % 5 == 0;
    g.Build();
    for (GridNode& n : g.nodes()) n.walkable = !wall(rng);
    for (int pair = 0; pair < 10; ++pair) {
      GridNode* a = &g.nodes()[rng() % g.nodes().size()];
      GridNode* b = &g.nodes()[rng() % g.nodes().size()];
      // Blocked ends are dropped because a blocked start gives an error rather than a path, and
      // this test is about walkable ends that walls keep apart.
      if (!a->walkable || !b->walkable) continue;
      SCOPED_TRACE("round " + std::to_string(round) + ", pair " + std::to_string(pair));
      // The flag is switched on the same graph between the two searches, so the walls, ends and
      // move rules are identical and only the way of searching differs.
      g.knowRegions = false;
      Path flood = g.FindPath(a, b);
      g.knowRegions = true;
      Path quick = g.FindPath(a, b);
      ASSERT_EQ(quick.partial, flood.partial);
      ASSERT_FALSE(quick.path.empty());
      EXPECT_EQ(quick.path.front(), a);
      EXPECT_EQ(Cost(quick), Cost(flood));
      ExpectSoundSteps(g, quick, g.cutCorners);
      // When the goal is reached, equal cost is all that is asked, as several cheapest paths may
      // exist. The stricter checks below are for searches cut short.
      if (!flood.partial) continue;
      ++unreachable;
      auto estimate = [&](const GridNode& n) {
        uint32_t dx = static_cast<uint32_t>(std::abs(n.x - b->x)),
                 dz = static_cast<uint32_t>(std::abs(n.z - b->z));
        if (g.neighbours == NumNeighbours::Four) return 1000 * (dx + dz);
        return 1000 * std::max(dx, dz) + 414 * std::min(dx, dz);
      };
      EXPECT_EQ(quick.path.back(), flood.path.back());
      std::vector<uint32_t> dist = Dijkstra(g, a);
      // Counts the reachable nodes whose estimate equals that of the flood's end. The end counts
      // itself, so only a number above 1 means a tie.
      int asNear = 0;
      for (size_t i = 0; i < dist.size(); ++i)
        asNear += dist[i] != ~0u && estimate(g.nodes()[i]) == estimate(*flood.path.back());
      if (asNear > 1) {
        ++ties;
        EXPECT_EQ(quick.path, flood.path);
      }
    }
  }
  // These floors keep the test from passing emptily: if a change to the grids left few cut-off
  // pairs or ties, the checks above would hardly run.
  EXPECT_GT(unreachable, 100);  // the walls cut most grids apart
  EXPECT_GT(ties, 20);
}

// The regions are found again from the flags as they are at each search: a wall opened joins
// them, closed again parts them.
TEST(GridGraphSearch, RegionsFollowTheWalkableFlagsBetweenSearches) {
  Map m({"S..#.", "...#G", "...#."}, NumNeighbours::Eight);
  EXPECT_TRUE(m.graph.FindPath(m.start, m.goal).partial);
  GridNode* door = m.graph.GetNode(3, 1);
  // Only the flag changes and the graph is not built again, so the next search has to notice the
  // opened wall by itself.
  door->walkable = true;
  Path through = m.graph.FindPath(m.start, m.goal);
  EXPECT_FALSE(through.partial);
  EXPECT_EQ(through.path.back(), m.goal);
  door->walkable = false;
  Path shut = m.graph.FindPath(m.start, m.goal);
  EXPECT_TRUE(shut.partial);
  EXPECT_EQ(shut.path.back(), m.graph.GetNode(2, 1));
}

TEST(GridGraphNearest, ThePointsCellDecidesAndOffGridPointsGoToTheEdge) {
  GridGraph g;
  g.origin = {-3, 2};
  g.nodeSize = 0.5f;
  g.width = 4;
  g.depth = 3;
  g.Build();
  // Nodes are 0.5 apart from x -3, so the border between the first two cells lies at -2.75: -2.76
  // falls to node 0 and -2.74 to node 1. Far points are clamped on each axis separately, and the
  // point's own z plays no part.
  const std::tuple<Vec3, int, int> cases[] = {
      {{-3, 2, 0}, 0, 0},    {{-2.76f, 2.24f, 0}, 0, 0}, {{-2.74f, 2.26f, 0}, 1, 1},
      {{-1.5f, 3, 0}, 3, 2}, {{-100, 100, 0}, 0, 2},     {{100, -100, 5}, 3, 0}};
  for (auto [point, x, z] : cases) {
    NNInfo n = g.GetNearest(point);
    ASSERT_NE(n.node, nullptr);
    EXPECT_EQ(n.node->x, x) << point.x << "," << point.y;
    EXPECT_EQ(n.node->z, z) << point.x << "," << point.y;
    EXPECT_EQ(n.position, n.node->position);
  }
  EXPECT_EQ(g.GetNode(2, 1)->position, Vec3(-2, 2.5f, 0));
  GridGraph empty;
  empty.Build();
  EXPECT_EQ(empty.GetNearest({0, 0, 0}).node, nullptr);
}

TEST(GridGraphNearest, TheNearestWalkableNodeMayLieInAFartherRing) {
  // Around the blocked (2, 2) only the diagonal (1, 3) is open; from (2.45, 2) the open (4, 2) of
  // the next ring out is nearer.
  Map m({"#####", "#.###", "####.", "#####", "#####"}, NumNeighbours::Eight);
  // From (2.45, 2), node (4, 2) is 1.55 away and (1, 3) about 1.76. From (2.3, 2) the order turns
  // round, 1.7 against about 1.64, so stopping at the first ring with an open node would fail the
  // first check.
  EXPECT_EQ(m.graph.GetNearestWalkable({2.45f, 2, 0}), m.graph.GetNode(4, 2));
  EXPECT_EQ(m.graph.GetNearestWalkable({2.3f, 2, 0}), m.graph.GetNode(1, 3));
  EXPECT_EQ(m.graph.GetNearestWalkable({1.2f, 3.1f, 0}), m.graph.GetNode(1, 3));
  for (GridNode& node : m.graph.nodes()) node.walkable = false;
  EXPECT_EQ(m.graph.GetNearestWalkable({0, 0, 0}), nullptr);
}

}  // namespace
}  // namespace noctel::nav_test
