/*
 * A scan copies the settings into the grid, rebuilds it with every node walkable, then marks the
 * nodes whose test circle meets an obstacle. Agents reach the grid through graph(), which scans on
 * first use, and notice a rescan by the changed scan count.
 */
#include "platform/nav/AstarPath.h"

#include <algorithm>
#include <iostream>

#include "platform/ProjectSettings.h"
#include "platform/physics/PhysicsWorld.h"

namespace noctel {

void AstarPath::Awake() {
  // The first instance to wake keeps the slot until it is destroyed.
  if (!active) active = this;
}

void AstarPath::Start() {
  if (scanOnStart && scanCount_ == 0) Scan();
}

void AstarPath::OnDestroy() {
  if (active == this) active = nullptr;
}

GridGraph& AstarPath::graph() {
  if (scanCount_ == 0) Scan();
  return graph_;
}

void AstarPath::Scan() {
  graph_.origin = origin;
  graph_.nodeSize = nodeSize > 0 ? nodeSize : 1;
  graph_.width = width;
  graph_.depth = depth;
  graph_.neighbours = neighbours;
  graph_.cutCorners = cutCorners;
  graph_.Build();
  // Counted before the early return below, so a scan without physics or layers leaves an open grid
  // and graph() does not repeat it.
  ++scanCount_;
  uint32_t mask = 0;
  for (const std::string& name : obstacleLayers) {
    int layer = LayerMask::NameToLayer(name);
    if (layer < 0)
      std::cerr << "noctel: " << gameObject().name << ": no physics layer \"" << name
                << "\" to scan for\n";
    else
      mask |= 1u << layer;
  }
  PhysicsWorld* physics = PhysicsWorld::Of(gameObject().world());
  if (!physics || !mask) return;
  physics->SyncTransforms();
  // Half the diameter in world units: 0.8 with nodes of side 2 gives 0.8.
  float radius = std::max(0.f, collisionDiameter) * graph_.nodeSize / 2;
  std::vector<Collider2D*> found;
  for (GridNode& n : graph_.nodes()) {
    physics->OverlapCircle(n.position.xy(), radius, mask, false, found);
    n.walkable = found.empty();
  }
}

bool AstarPath::MayPlan() {
  if (planNodesPerFrame < 0) return true;
  // The frame's first call sets the baseline: at a total of 50000 and a limit of 8000, planning is
  // allowed until 58000, and the last search may overshoot.
  if (budgetFrame_ != Time::frameCount()) {
    budgetFrame_ = Time::frameCount();
    expandedAtFrame_ = graph_.expandedTotal();
  }
  return graph_.expandedTotal() - expandedAtFrame_ < static_cast<uint64_t>(planNodesPerFrame);
}

std::vector<std::string> AstarPath::GridRows() const {
  std::vector<std::string> rows;
  const auto& nodes = graph_.nodes();
  for (int z = graph_.depth - 1; z >= 0; --z) {
    std::string row;
    for (int x = 0; x < graph_.width; ++x)
      row += nodes[static_cast<size_t>(z * graph_.width + x)].walkable ? '.' : '#';
    rows.push_back(row);
  }
  return rows;
}

}  // namespace noctel

NOCTEL_REGISTER(noctel::AstarPath)
