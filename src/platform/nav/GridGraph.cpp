#include "platform/nav/GridGraph.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace noctel {

void GridGraph::Build() {
  width = std::clamp(width, 0, 32767);  // the search keeps coordinates in 16 bits
  depth = std::clamp(depth, 0, 32767);
  if (pass_ && built_.origin == origin && built_.nodeSize == nodeSize && built_.width == width &&
      built_.depth == depth) {
    for (GridNode& n : nodes_)
      n.walkable = true;  // the same lattice: the nodes stay where they are
    return;
  }
  built_ = {origin, nodeSize, width, depth};
  const size_t pw = static_cast<size_t>(width) + 2;
  pass_ = std::make_unique<bool[]>(pw * (static_cast<size_t>(depth) + 2));  // all false: the border
  nodes_.clear();
  nodes_.reserve(static_cast<size_t>(width) * static_cast<size_t>(depth));
  for (int z = 0; z < depth; ++z)
    for (int x = 0; x < width; ++x) {
      bool& flag = pass_[(static_cast<size_t>(z) + 1) * pw + static_cast<size_t>(x) + 1];
      flag = true;
      nodes_.emplace_back(x, z, flag,
                          Vec3{origin.x + static_cast<float>(x) * nodeSize,
                               origin.y + static_cast<float>(z) * nodeSize, 0});
    }
  scratch_.assign(nodes_.size(), Scratch{});
  regionPass_.reset();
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

Path GridGraph::FindPath(Vec3 start, Vec3 end) {
  return FindPath(GetNearestWalkable(start), GetNearestWalkable(end));
}

// The open list is a ring of buckets, one per f value: with a consistent heuristic a search
// never goes back to a lower f, and one step raises f by at most two diagonal costs, so every
// queued f lies within one turn of the ring (all costs are even, so half of f indexes it). A
// bitmap of the buckets in use finds the next one; within a bucket the latest comes first,
// which favours the nodes nearest the goal and keeps the search narrow.
Path GridGraph::FindPath(GridNode* start, GridNode* end) {
  if (knowRegions && start && end && start->walkable && end->walkable && start != end) {
    if (!RegionsCurrent()) FindRegions();
    if (region_[static_cast<size_t>(NodeIndex(*start))] !=
        region_[static_cast<size_t>(NodeIndex(*end))]) {
      uint32_t nearest = 0;
      GridNode* only = NearestInRegion(start, end, nearest);
      // Several as near: the search towards the end that stops at the first of them it closes,
      // the cheapest to reach, is the flood's own path, without the flood.
      Path result = only ? Search(start, only) : Search(start, end, nearest);
      result.partial = true;
      return result;
    }
  }
  return Search(start, end);
}

GridNode* GridGraph::KnownEnd(GridNode* start, GridNode* end) {
  if (!start || !end || !start->walkable || !end->walkable) return nullptr;
  if (start == end) return end;
  if (!knowRegions) return nullptr;
  if (!RegionsCurrent()) FindRegions();
  if (region_[static_cast<size_t>(NodeIndex(*start))] ==
      region_[static_cast<size_t>(NodeIndex(*end))])
    return end;
  uint32_t nearest = 0;
  return NearestInRegion(start, end, nearest);
}

Path GridGraph::Search(GridNode* start, GridNode* end, uint32_t stopWithin) {
  Path result;
  assert(!start || (start >= nodes_.data() && start < nodes_.data() + nodes_.size()));
  assert(!end || (end >= nodes_.data() && end < nodes_.data() + nodes_.size()));
  if (!start || !end || !start->walkable || !end->walkable) {
    result.error = true;
    return result;
  }
  search_ += 2;
  if (search_ >= (1u << 29)) {  // the stamps are about to wrap round
    for (Scratch& st : scratch_) st.tag = 0;
    search_ = 2;
  }
  const uint32_t seen = search_, closed = search_ + 1;
  const int pw = width + 2;
  const bool* pass = pass_.get();
  if (buckets_.size() != kBuckets) buckets_.resize(kBuckets);
  Validate(0);

  const int s = NodeIndex(*start), e = NodeIndex(*end);
  const bool eight = neighbours == NumNeighbours::Eight;
  const int ex = end->x, ez = end->z;
  auto heuristic = [&](int x, int z) {
    uint32_t dx = static_cast<uint32_t>(std::abs(x - ex)),
             dz = static_cast<uint32_t>(std::abs(z - ez));
    if (!eight) return kStraight * (dx + dz);
    return kStraight * std::max(dx, dz) + (kDiagonal - kStraight) * std::min(dx, dz);
  };
  size_t queued = 0;
  auto push = [&](uint32_t f, Open o) {
    size_t i = (f >> 1) & (kBuckets - 1);
    buckets_[i].push_back(o);
    used_[i >> 6] |= 1ull << (i & 63);
    ++queued;
  };
  // The first bucket in use from i on, round the ring.
  auto nextUsed = [&](size_t i) {
    size_t w = i >> 6;
    uint64_t m = used_[w] & (~0ull << (i & 63));
    while (!m) m = used_[w = (w + 1) & (kBuckets / 64 - 1)];
    return (w << 6) | static_cast<size_t>(__builtin_ctzll(m));
  };

  searched_ = 0;
  Scratch* st = scratch_.data();
  st[s] = {0, seen << 3};
  uint32_t f = heuristic(start->x, start->z);
  [[maybe_unused]] uint32_t lastF = f;  // the f being expanded, for the asserts
  push(f, {f, s, static_cast<int16_t>(start->x), static_cast<int16_t>(start->z)});
  int best = s;
  uint32_t bestH = f;
  int stopped = -1;  // the node closed within the stop distance of the end

  // The eight ways a step can go (right, left, up, down, then the diagonals), and the way back
  // to the node a step came from, as an index offset.
  static constexpr int kStepX[8] = {1, -1, 0, 0, 1, -1, 1, -1};
  static constexpr int kStepZ[8] = {0, 0, 1, -1, 1, 1, -1, -1};
  const int back[8] = {-1, 1, -width, width, -width - 1, -width + 1, width - 1, width + 1};
  auto relax = [&](uint32_t fromCost, int n, int x, int z, uint32_t step, uint32_t way) {
    Scratch& ns = st[n];
    uint32_t stamp = ns.tag >> 3;
    if (stamp == closed) return;
    uint32_t g = fromCost + step;
    if (stamp == seen && g >= ns.cost) return;
    assert(g >= fromCost);  // no wrap round of the costs
    ns = {g, (seen << 3) | way};
    uint32_t h = heuristic(x, z);
    // Every queued f within one turn of the ring from the f being expanded.
    assert(g + h >= lastF && (g + h) - lastF < 2 * kBuckets);
    push(g + h, {h, n, static_cast<int16_t>(x), static_cast<int16_t>(z)});
  };

  size_t current = (f >> 1) & (kBuckets - 1);
  while (queued > 0) {
    current = nextUsed(current);
    std::vector<Open>& b = buckets_[current];
    Open top = b.back();
    b.pop_back();
    if (b.empty()) used_[current >> 6] &= ~(1ull << (current & 63));
    --queued;
    Scratch& ts = st[top.node];
    if ((ts.tag >> 3) == closed) continue;
    ts.tag = (closed << 3) | (ts.tag & 7);
    ++searched_;
    // A consistent estimate: nodes close in order of f, and each one in the bucket of its f.
    assert(ts.cost + top.h >= lastF && ((ts.cost + top.h) >> 1 & (kBuckets - 1)) == current);
    assert(top.node == top.z * width + top.x && pass[(top.z + 1) * pw + top.x + 1]);
#ifndef NDEBUG
    lastF = ts.cost + top.h;
#endif
    if (top.h < bestH) {
      best = top.node;
      bestH = top.h;
    }
    if (top.h <= stopWithin) {  // with no stop distance, only the end itself
      stopped = top.node;
      break;
    }
    const int x = top.x, z = top.z;
    const uint32_t g = ts.cost;
    // The allowed moves as bits, worked out without branches (the walls are random to the
    // branch predictor), then visited one set bit at a time.
    const bool* here = pass + (z + 1) * pw + x + 1;
    const unsigned right = here[1], left = here[-1], up = here[pw], down = here[-pw];
    unsigned moves = right | left << 1 | up << 2 | down << 3;
    if (eight) {
      unsigned ur = here[pw + 1], ul = here[pw - 1], dr = here[-pw + 1], dl = here[-pw - 1];
      if (cutCorners)
        moves |= (ur & (right | up)) << 4 | (ul & (left | up)) << 5 | (dr & (right | down)) << 6 |
                 (dl & (left | down)) << 7;
      else
        moves |= (ur & right & up) << 4 | (ul & left & up) << 5 | (dr & right & down) << 6 |
                 (dl & left & down) << 7;
    }
    while (moves) {
      unsigned way = static_cast<unsigned>(__builtin_ctz(moves));
      moves &= moves - 1;
      relax(g, top.node - back[way], x + kStepX[way], z + kStepZ[way],
            way < 4 ? kStraight : kDiagonal, way);
    }
  }
  expandedTotal_ += searched_;
  if (queued > 0) {
    for (auto& b : buckets_) b.clear();
    std::fill(std::begin(used_), std::end(used_), 0);
  }
  Validate(0);

  result.partial = stopped != e;
  for (int n = stopped >= 0 ? stopped : best;; n += back[st[n].tag & 7]) {
    // Every node on the way back was reached by this search, and the way back is no longer
    // than the graph.
    assert((st[n].tag >> 3) == seen || (st[n].tag >> 3) == closed);
    assert(result.path.size() < nodes_.size());
    result.path.push_back(&nodes_[static_cast<size_t>(n)]);
    if (n == s) break;
  }
  std::reverse(result.path.begin(), result.path.end());
  for (GridNode* n : result.path) result.vectorPath.push_back(n->position);
  return result;
}

namespace {
size_t PassSize(int width, int depth) {
  return (static_cast<size_t>(width) + 2) * (static_cast<size_t>(depth) + 2);
}
}  // namespace

bool GridGraph::RegionsCurrent() const {
  return regionPass_ && region_.size() == nodes_.size() &&
         std::memcmp(regionPass_.get(), pass_.get(), PassSize(width, depth)) == 0;
}

void GridGraph::FindRegions() {
  const size_t size = PassSize(width, depth);
  regionPass_ = std::make_unique<bool[]>(size);
  std::memcpy(regionPass_.get(), pass_.get(), size);
  region_.assign(nodes_.size(), 0);
  uint32_t next = 0;
  std::vector<int> stack;
  for (size_t i = 0; i < nodes_.size(); ++i) {
    if (region_[i] || !nodes_[i].walkable) continue;
    region_[i] = ++next;
    stack.push_back(static_cast<int>(i));
    while (!stack.empty()) {
      int n = stack.back();
      stack.pop_back();
      const int x = n % width, z = n / width;
      auto visit = [&](int nx, int nz) {
        GridNode* m = GetNode(nx, nz);
        if (!m || !m->walkable) return;
        uint32_t& r = region_[static_cast<size_t>(nz * width + nx)];
        if (r) return;
        r = next;
        stack.push_back(nz * width + nx);
      };
      visit(x + 1, z);
      visit(x - 1, z);
      visit(x, z + 1);
      visit(x, z - 1);
    }
  }
}

GridNode* GridGraph::NearestInRegion(GridNode* start, GridNode* end, uint32_t& nearestH) {
  const uint32_t want = region_[static_cast<size_t>(NodeIndex(*start))];
  const bool eight = neighbours == NumNeighbours::Eight;
  auto estimate = [&](const GridNode& n) {
    uint32_t dx = static_cast<uint32_t>(std::abs(n.x - end->x)),
             dz = static_cast<uint32_t>(std::abs(n.z - end->z));
    if (!eight) return kStraight * (dx + dz);
    return kStraight * std::max(dx, dz) + (kDiagonal - kStraight) * std::min(dx, dz);
  };
  // Rings round the end: a node of ring r is at least r straight steps away by the estimate.
  GridNode* nearest = nullptr;
  size_t count = 0;
  uint32_t best = 0;
  auto consider = [&](int x, int z) {
    GridNode* n = GetNode(x, z);
    if (!n || !n->walkable || region_[static_cast<size_t>(NodeIndex(*n))] != want) return;
    uint32_t h = estimate(*n);
    if (count > 0 && h > best) return;
    if (count == 0 || h < best) count = 0;
    best = h;
    nearest = n;
    ++count;
  };
  const int last = std::max(width, depth);
  for (int r = 1; r <= last; ++r) {
    if (count > 0 && kStraight * static_cast<uint32_t>(r) > best) break;
    for (int dx = -r; dx <= r; ++dx) {
      consider(end->x + dx, end->z - r);
      consider(end->x + dx, end->z + r);
    }
    for (int dz = -r + 1; dz < r; ++dz) {
      consider(end->x - r, end->z + dz);
      consider(end->x + r, end->z + dz);
    }
  }
  assert(count > 0);  // the start itself is in its region
  nearestH = best;
  return count == 1 ? nearest : nullptr;
}

// The whole structure, where asserts are on: the bordered flags behind the nodes, the scratch
// beside them, and a ring whose bitmap marks exactly its non-empty buckets.
void GridGraph::Validate([[maybe_unused]] size_t queued) const {
#ifndef NDEBUG
  const size_t pw = static_cast<size_t>(width) + 2, pd = static_cast<size_t>(depth) + 2;
  assert(nodes_.size() == static_cast<size_t>(width) * static_cast<size_t>(depth));
  assert(scratch_.size() == nodes_.size());
  assert(search_ < (1u << 29) && search_ % 2 == 0);
  for (size_t x = 0; x < pw; ++x) assert(!pass_[x] && !pass_[(pd - 1) * pw + x]);
  for (size_t z = 0; z < pd; ++z) assert(!pass_[z * pw] && !pass_[z * pw + pw - 1]);
  for (const GridNode& n : nodes_) {
    assert(&n == &nodes_[static_cast<size_t>(NodeIndex(n))]);
    assert(&n.walkable ==
           &pass_[(static_cast<size_t>(n.z) + 1) * pw + static_cast<size_t>(n.x) + 1]);
  }
  size_t total = 0;
  for (size_t i = 0; i < buckets_.size(); ++i) {
    assert(!buckets_[i].empty() == (((used_[i >> 6] >> (i & 63)) & 1) != 0));
    total += buckets_[i].size();
  }
  assert(total == queued);
#endif
}

}  // namespace noctel
