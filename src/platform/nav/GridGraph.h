#pragma once
// A square lattice of nodes, each walkable or not, and A* over it. Node (x, z) stands at the
// centre of its cell, origin + (x, z) × nodeSize; x counts columns, z rows (up the screen).
// Moves go to the four side neighbours and, with eight neighbours, to the diagonal ones, which
// never cut a corner: both side cells next to a diagonal step must be walkable too.
#include <cstdint>
#include <vector>

#include "platform/Math.h"

namespace noctel {

enum class NumNeighbours { Four, Eight };

struct GridNode {
  int x = 0;  // column
  int z = 0;  // row
  bool walkable = true;
  Vec3 position;  // the centre of its cell
};

struct NNInfo {
  GridNode* node = nullptr;  // null only for a graph without nodes
  Vec3 position;             // the node's centre
};

struct Path {
  std::vector<GridNode*> path;   // from the start node to the end node
  std::vector<Vec3> vectorPath;  // their centres
  bool error = false;            // no walkable node to start or end at
  bool partial = false;          // the end cannot be reached; the path ends at the reachable node nearest to it
};

class GridGraph {
 public:
  Vec2 origin;  // centre of node (0, 0)
  float nodeSize = 1;
  int width = 0;  // columns
  int depth = 0;  // rows
  NumNeighbours neighbours = NumNeighbours::Eight;
  bool cutCorners = false;  // let diagonal steps pass beside one blocked side cell

  // (Re)makes width × depth nodes, all walkable.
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

  // Step costs: 1000 along a side, 1414 across a diagonal.
  static constexpr uint32_t kStraight = 1000;
  static constexpr uint32_t kDiagonal = 1414;

 private:
  struct Open {
    uint32_t f, h;
    int32_t node;
  };
  std::vector<GridNode> nodes_;
  // Scratch of the search, stamped so that nothing is cleared between searches.
  std::vector<uint32_t> cost_;
  std::vector<int32_t> parent_;
  std::vector<uint32_t> seen_;
  std::vector<uint32_t> closed_;
  std::vector<Open> open_;
  uint32_t search_ = 0;
};

}  // namespace noctel

#include "platform/Reflection.h"
NOCTEL_ENUM_NAMES(noctel::NumNeighbours, "Four", "Eight")
