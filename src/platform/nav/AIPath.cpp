#include "platform/nav/AIPath.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/nav/AIDestinationSetter.h"
#include "platform/nav/AstarPath.h"

namespace noctel {

// A point that may be absent, written as [x, y] or null.
void Codec<std::optional<Vec3>>::Load(const Json& j, std::optional<Vec3>& v, LoadContext& ctx,
                                      const std::string& path) {
  if (j.is_null()) {
    v.reset();
    return;
  }
  Vec3 p;
  size_t errors = ctx.errors.size();
  Codec<Vec3>::Load(j, p, ctx, path);
  if (ctx.errors.size() == errors) v = p;
}

void Codec<std::optional<Vec3>>::Dump(const std::optional<Vec3>& v, Json& out) {
  if (v)
    Codec<Vec3>::Dump(*v, out);
  else
    out = nullptr;
}

namespace {
constexpr float kMovedAway = 1e-4f;    // farther than this, something else moved the agent
constexpr int kMostFramesWaited = 12;  // an agent waiting for the budget plans by then anyway
}  // namespace

bool AIPath::reachedDestination() const {
  if (!destination || partial_ || !planned_) return false;
  return remainingDistance() <= endReachedDistance &&
         Vec2::Distance(transform().position().xy(), destination->xy()) <= endReachedDistance;
}

float AIPath::remainingDistance() const {
  if (!planned_ || next_ >= waypoints_.size()) return 0;
  Vec2 at = transform().position().xy();
  float d = 0;
  for (size_t i = next_; i < waypoints_.size(); ++i) {
    d += Vec2::Distance(at, waypoints_[i].xy());
    at = waypoints_[i].xy();
  }
  return d;
}

std::vector<Vec3> AIPath::remainingPath() const {
  if (next_ >= waypoints_.size()) return {};
  return {waypoints_.begin() + static_cast<std::ptrdiff_t>(next_), waypoints_.end()};
}

void AIPath::SearchPath() {
  if (destination && AstarPath::active) Plan();
}

void AIPath::Teleport(Vec3 point) {
  transform().SetPosition(point);
  lastPosition_ = transform().position();
  planned_ = false;
  waypoints_.clear();
  next_ = 0;
  SearchPath();
}

void AIPath::Update() {
  velocity_ = {};
  if (auto* setter = GetComponent<AIDestinationSetter>();
      setter && setter->isActiveAndEnabled() && setter->target)
    destination = setter->target->transform.position();
  AstarPath* astar = AstarPath::active.get();
  Vec3 here = transform().position();
  bool pushed = lastPosition_ && Vec2::Distance(here.xy(), lastPosition_->xy()) > kMovedAway;
  if (astar && destination) {
    NNInfo goal = astar->GetNearest(*destination);
    int goalIndex = goal.node ? astar->graph().NodeIndex(*goal.node) : -1;
    bool lost = !planned_ || pushed || astar->scanCount() != plannedScan_ || astar != plannedOn_;
    bool moved = goalIndex != plannedGoal_;
    if (moved && !lost && SameEnd(here)) {
      plannedGoal_ = goalIndex;  // still as near as it gets: the path stands
      moved = false;
    }
    if (lost || (moved && (waited_ >= kMostFramesWaited || astar->MayPlan()))) {
      Plan();
    } else if (moved) {
      ++waited_;  // the old path still leads over walkable nodes, towards where the target was
    } else if (exactEnd_ && !waypoints_.empty()) {
      // The destination moved within its cell: walk on to where it is now.
      Vec3 end{destination->x, destination->y, here.z};
      if (!(waypoints_.back() == end)) {
        waypoints_.back() = end;
        if (next_ >= waypoints_.size()) next_ = waypoints_.size() - 1;
      }
    }
    if (canMove) Walk(Time::deltaTime());
  } else if (!destination && planned_) {
    planned_ = false;  // nowhere to go: the old path no longer counts
    waypoints_.clear();
    next_ = 0;
  }
  lastPosition_ = transform().position();
}

void AIPath::Plan() {
  AstarPath* astar = AstarPath::active.get();
  GridGraph& graph = astar->graph();
  Vec3 here = transform().position();
  planned_ = true;
  plannedOn_ = astar;
  plannedScan_ = astar->scanCount();
  waypoints_.clear();
  next_ = 0;
  partial_ = false;
  exactEnd_ = false;
  waited_ = 0;
  plannedEnd_ = -1;
  NNInfo goal = graph.GetNearest(*destination);
  plannedGoal_ = goal.node ? graph.NodeIndex(*goal.node) : -1;
  GridNode* own = graph.GetNearest(here).node;
  GridNode* start = graph.GetNearestWalkable(here);
  GridNode* end = graph.GetNearestWalkable(*destination);
  Path path = graph.FindPath(start, end);
  if (path.error) return;
  partial_ = path.partial;
  plannedEnd_ = graph.NodeIndex(*path.path.back());
  // From anywhere in its own cell the agent heads straight for the next node; out of a blocked
  // cell it first goes to the nearest walkable node.
  for (size_t i = start == own ? 1 : 0; i < path.path.size(); ++i)
    waypoints_.push_back({path.path[i]->position.x, path.path[i]->position.y, here.z});
  if (!partial_ && end == goal.node) {
    exactEnd_ = true;
    Vec3 point{destination->x, destination->y, here.z};
    if (waypoints_.empty())
      waypoints_.push_back(point);
    else
      waypoints_.back() = point;
  } else if (waypoints_.empty()) {
    waypoints_.push_back({path.path.back()->position.x, path.path.back()->position.y, here.z});
  }
}

// A path cut short stays the best one while the destination's nearest reachable node is the one
// it ends at: what is left of it is as short as a new one from where the agent is.
bool AIPath::SameEnd(Vec3 here) {
  if (!partial_ || plannedEnd_ < 0) return false;
  GridGraph& graph = AstarPath::active->graph();
  GridNode* target = graph.GetNearestWalkable(*destination);
  GridNode* end = graph.KnownEnd(graph.GetNearestWalkable(here), target);
  // Ending at the target's own node, the path would no longer be cut short.
  return end && end != target && graph.NodeIndex(*end) == plannedEnd_;
}

void AIPath::Walk(float dt) {
  Vec3 here = transform().position();
  Vec2 from = here.xy(), at = from;
  float budget = std::max(0.f, maxSpeed) * dt;
  while (budget > 0 && next_ < waypoints_.size()) {
    Vec2 target = waypoints_[next_].xy();
    float d = Vec2::Distance(at, target);
    if (d <= budget) {
      at = target;
      budget -= d;
      ++next_;
    } else {
      at += (target - at) * (budget / d);
      budget = 0;
    }
  }
  if (at == from) return;
  transform().SetPosition({at.x, at.y, here.z});
  Vec2 step = at - from;
  if (dt > 0) velocity_ = step / dt;
  if (enableRotation) {
    float want = Mathf::Atan2Deg(step.y, step.x) - 90;  // the up axis along the way
    float now = transform().rotation();
    float turn = std::remainder(want - now, 360.f);
    float most = rotationSpeed * dt;
    transform().SetRotation(now + std::clamp(turn, -most, most));
  }
}

}  // namespace noctel

NOCTEL_REGISTER(noctel::AIPath)
