#pragma once
// A square lattice of nodes, each walkable or not, and A* over it. Node (x, z) stands at the
// centre of its cell, origin + (x, z) × nodeSize; x counts columns, z rows (up the screen).
// Moves go to the four side neighbours and, with eight neighbours, to the diagonal ones, which
// never cut a corner: both side cells next to a diagonal step must be walkable too.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Math.h"

namespace noctel {

enum class NumNeighbours { Four, Eight };

struct GridNode {
  GridNode(int x_, int z_, bool& walkable_, Vec3 position_)
      : x(x_), z(z_), walkable(walkable_), position(position_) {}
  int x;           // column
  int z;           // row
  bool& walkable;  // held in the graph's own array, which the search reads directly
  Vec3 position;   // the centre of its cell
};

struct NNInfo {
  GridNode* node = nullptr;  // null only for a graph without nodes
  Vec3 position;             // the node's centre
};

struct Path {
  std::vector<GridNode*> path;   // from the start node to the end node
  std::vector<Vec3> vectorPath;  // their centres
  bool error = false;            // no walkable node to start or end at
  bool partial =
      false;  // the end cannot be reached; the path ends at the reachable node nearest to it
};

class GridGraph {
 public:
  Vec2 origin;  // centre of node (0, 0)
  float nodeSize = 1;
  int width = 0;  // columns
  int depth = 0;  // rows
  NumNeighbours neighbours = NumNeighbours::Eight;
  bool cutCorners = false;  // let diagonal steps pass beside one blocked side cell

  GridGraph() = default;
  GridGraph(GridGraph&&) = default;
  GridGraph& operator=(GridGraph&&) = default;
  GridGraph(const GridGraph&) = delete;  // its nodes refer into its own arrays
  GridGraph& operator=(const GridGraph&) = delete;

  // Makes width × depth nodes, all walkable. Nodes stay valid until the lattice (origin, node
  // size, width or depth) changes and Build is called again.
  void Build();
  GridNode* GetNode(int x, int z);
  std::vector<GridNode>& nodes() { return nodes_; }
  const std::vector<GridNode>& nodes() const { return nodes_; }
  int NodeIndex(const GridNode& n) const { return n.z * width + n.x; }

  // The node whose cell holds the point (points off the grid go to the nearest edge node),
  // walkable or not.
  NNInfo GetNearest(Vec3 point);
  // The walkable node nearest to the point; null when no node is walkable.
  GridNode* GetNearestWalkable(Vec3 point);

  Path FindPath(GridNode* start, GridNode* end);
  // Between the walkable nodes nearest to the two points.
  Path FindPath(Vec3 start, Vec3 end);

  // The node a path between the two will end at, when that is known without a search: the end
  // when it can be reached, else the one reachable node nearest to it; null when several are as
  // near, a node is missing or blocked, or the graph does not know its regions.
  GridNode* KnownEnd(GridNode* start, GridNode* end);

  // How many nodes the last search expanded, and all searches together.
  size_t searchedNodes() const { return searched_; }
  uint64_t expandedTotal() const { return expandedTotal_; }

  // Off, a search for an end that cannot be reached floods every node it can reach, the plain way
  // kept to check the quick one against; on, the graph knows its connected regions (found again
  // whenever a walkable flag changed) and searches straight for the reachable node nearest the
  // end: the same node as the flood, or, when it is the only one as near, the same cost to it.
  bool knowRegions = true;

  // Step costs: 1000 along a side, 1414 across a diagonal.
  static constexpr uint32_t kStraight = 1000;
  static constexpr uint32_t kDiagonal = 1414;

 private:
  void Validate(size_t queued) const;  // checks only where asserts are on
  struct Open {
    uint32_t h;
    int32_t node;
    int16_t x, z;
  };
  // Per-node state of the search, stamped so that nothing is cleared between searches.
  struct Scratch {
    uint32_t cost = 0;
    uint32_t tag = 0;  // the search's stamp (even once seen, odd once closed) << 3 | way back
  };
  static constexpr size_t kBuckets =
      2048;  // a power of two above kDiagonal (f / 2 within 2 × kDiagonal)
  struct Lattice {
    Vec2 origin;
    float nodeSize = 0;
    int width = -1, depth = -1;
  } built_;
  std::vector<GridNode> nodes_;
  std::unique_ptr<bool[]> pass_;  // walkable flags with a blocked border round the grid
  std::vector<Scratch> scratch_;
  // Connected regions: moves never join cells that side steps cannot, so four-way flooding finds
  // them. Kept with the flags they were found from.
  std::vector<uint32_t> region_;
  std::unique_ptr<bool[]> regionPass_;
  bool RegionsCurrent() const;
  void FindRegions();
  // How near to the end, by the search's estimate, the start's region comes; and the node that
  // near, when only one is (null when several are).
  GridNode* NearestInRegion(GridNode* start, GridNode* end, uint32_t& nearestH);
  // A* towards the end, done at the first node it closes within `stopWithin` of it by the
  // estimate (0: the end itself).
  Path Search(GridNode* start, GridNode* end, uint32_t stopWithin = 0);
  std::vector<std::vector<Open>> buckets_;
  uint64_t used_[kBuckets / 64] = {};
  uint32_t search_ = 0;
  size_t searched_ = 0;
  uint64_t expandedTotal_ = 0;
};

}  // namespace noctel

#include "platform/Reflection.h"
NOCTEL_ENUM_NAMES(noctel::NumNeighbours, "Four", "Eight")
