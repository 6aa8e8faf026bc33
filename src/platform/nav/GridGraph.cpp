#include "platform/nav/GridGraph.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace noctel {

void GridGraph::Build() {
  width = std::max(0, width);
  depth = std::max(0, depth);
  nodes_.assign(static_cast<size_t>(width) * static_cast<size_t>(depth), GridNode{});
  for (int z = 0; z < depth; ++z)
    for (int x = 0; x < width; ++x) {
      GridNode& n = nodes_[static_cast<size_t>(z * width + x)];
      n.x = x;
      n.z = z;
      n.position = {origin.x + static_cast<float>(x) * nodeSize, origin.y + static_cast<float>(z) * nodeSize, 0};
    }
  cost_.assign(nodes_.size(), 0);
  parent_.assign(nodes_.size(), -1);
  seen_.assign(nodes_.size(), 0);
  closed_.assign(nodes_.size(), 0);
  search_ = 0;
}

GridNode* GridGraph::GetNode(int x, int z) {
  if (x < 0 || z < 0 || x >= width || z >= depth || nodes_.empty()) return nullptr;
  return &nodes_[static_cast<size_t>(z * width + x)];
}

NNInfo GridGraph::GetNearest(Vec3 point) {
  if (nodes_.empty() || !(nodeSize > 0)) return {};
  auto cell = [&](float v, float o, int n) {
    float f = std::floor((v - o) / nodeSize + 0.5f);
    if (!(f >= 0)) return 0;  // also NaN
    return f >= static_cast<float>(n - 1) ? n - 1 : static_cast<int>(f);
  };
  GridNode* n = GetNode(cell(point.x, origin.x, width), cell(point.y, origin.y, depth));
  return {n, n->position};
}

GridNode* GridGraph::GetNearestWalkable(Vec3 point) {
  GridNode* center = GetNearest(point).node;
  if (!center || center->walkable) return center;
  // Rings of cells around the nearest one; a node of a farther ring can still be nearer than
  // the first walkable one found, up to a diagonal's length out.
  GridNode* best = nullptr;
  float bestD = 0;
  int lastRing = std::max(width, depth);
  auto consider = [&](int x, int z) {
    GridNode* n = GetNode(x, z);
    if (!n || !n->walkable) return;
    float d = (n->position.xy() - point.xy()).sqrMagnitude();
    if (!best || d < bestD) {
      best = n;
      bestD = d;
    }
  };
  for (int r = 1; r <= lastRing; ++r) {
    for (int dx = -r; dx <= r; ++dx) {
      consider(center->x + dx, center->z - r);
      consider(center->x + dx, center->z + r);
    }
    for (int dz = -r + 1; dz < r; ++dz) {
      consider(center->x - r, center->z + dz);
      consider(center->x + r, center->z + dz);
    }
    if (best && lastRing > r * 3 / 2 + 2) lastRing = r * 3 / 2 + 2;
  }
  return best;
}

Path GridGraph::FindPath(Vec3 start, Vec3 end) { return FindPath(GetNearestWalkable(start), GetNearestWalkable(end)); }

Path GridGraph::FindPath(GridNode* start, GridNode* end) {
  Path result;
  if (!start || !end || !start->walkable || !end->walkable) {
    result.error = true;
    return result;
  }
  if (++search_ == 0) {  // the stamps wrapped round
    std::fill(seen_.begin(), seen_.end(), 0);
    std::fill(closed_.begin(), closed_.end(), 0);
    search_ = 1;
  }
  const int s = NodeIndex(*start), e = NodeIndex(*end);
  const bool eight = neighbours == NumNeighbours::Eight;
  auto heuristic = [&](const GridNode& n) {
    uint32_t dx = static_cast<uint32_t>(std::abs(n.x - end->x)), dz = static_cast<uint32_t>(std::abs(n.z - end->z));
    if (!eight) return kStraight * (dx + dz);
    return kStraight * std::max(dx, dz) + (kDiagonal - kStraight) * std::min(dx, dz);
  };
  // Lowest f first; among equals the one nearer the goal, which keeps the search narrow.
  auto later = [](const Open& a, const Open& b) { return a.f != b.f ? a.f > b.f : a.h > b.h; };
  auto walkable = [&](int x, int z) {
    return x >= 0 && z >= 0 && x < width && z < depth && nodes_[static_cast<size_t>(z * width + x)].walkable;
  };

  open_.clear();
  cost_[static_cast<size_t>(s)] = 0;
  parent_[static_cast<size_t>(s)] = -1;
  seen_[static_cast<size_t>(s)] = search_;
  open_.push_back({heuristic(*start), heuristic(*start), s});
  int best = s;
  uint32_t bestH = open_[0].h;
  bool reached = false;

  auto relax = [&](int from, int x, int z, uint32_t step) {
    int n = z * width + x;
    size_t i = static_cast<size_t>(n);
    if (closed_[i] == search_) return;
    uint32_t g = cost_[static_cast<size_t>(from)] + step;
    if (seen_[i] == search_ && g >= cost_[i]) return;
    seen_[i] = search_;
    cost_[i] = g;
    parent_[i] = from;
    uint32_t h = heuristic(nodes_[i]);
    open_.push_back({g + h, h, n});
    std::push_heap(open_.begin(), open_.end(), later);
  };

  static constexpr int kSide[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  static constexpr int kDiag[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
  while (!open_.empty()) {
    std::pop_heap(open_.begin(), open_.end(), later);
    Open top = open_.back();
    open_.pop_back();
    size_t ti = static_cast<size_t>(top.node);
    if (closed_[ti] == search_) continue;
    closed_[ti] = search_;
    if (top.h < bestH) {
      best = top.node;
      bestH = top.h;
    }
    if (top.node == e) {
      reached = true;
      break;
    }
    const GridNode& n = nodes_[ti];
    for (auto& d : kSide)
      if (walkable(n.x + d[0], n.z + d[1])) relax(top.node, n.x + d[0], n.z + d[1], kStraight);
    if (!eight) continue;
    for (auto& d : kDiag) {
      int x = n.x + d[0], z = n.z + d[1];
      if (!walkable(x, z)) continue;
      bool sideX = walkable(x, n.z), sideZ = walkable(n.x, z);
      if (cutCorners ? (sideX || sideZ) : (sideX && sideZ)) relax(top.node, x, z, kDiagonal);
    }
  }

  result.partial = !reached;
  for (int n = reached ? e : best; n >= 0; n = parent_[static_cast<size_t>(n)])
    result.path.push_back(&nodes_[static_cast<size_t>(n)]);
  std::reverse(result.path.begin(), result.path.end());
  for (GridNode* n : result.path) result.vectorPath.push_back(n->position);
  return result;
}

}  // namespace noctel
