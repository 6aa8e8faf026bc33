#pragma once
// A path agent: walks its object at `maxSpeed` towards `destination` over the walkable nodes of
// the scene's graph (AstarPath::active), by A*. It plans again when the destination moves to
// another cell, when the graph is rescanned and when something else moves the object; within
// the destination's cell it simply walks to the new point. A destination that cannot be reached
// keeps the path while the nearest reachable node stays the same. When the frame's searches
// have spent the graph's budget, an agent whose destination only changed cell walks on its old
// path and plans on a later frame, within a few frames. With `canMove` off it stands still (and
// keeps planning), then walks on once it is back on. It moves the transform, in the frame
// callbacks; a kinematic Rigidbody2D on the object follows.
#include <optional>
#include <vector>

#include "platform/ReadOnlyField.h"
#include "platform/Reflection.h"

namespace noctel {

// A point that may be absent, written as [x, y] or null.
NOCTEL_CODEC(std::optional<Vec3>);

class AIPath : public Component {
  NOCTEL_COMPONENT(AIPath)
 public:
  std::optional<Vec3> destination;  // none: the agent stays where it is
  float maxSpeed = 1;               // world units per second
  bool canMove = true;
  float endReachedDistance = 0.2f;  // how near counts as having reached the destination
  bool enableRotation = false;      // turn the object's up axis towards where it walks
  float rotationSpeed = 360;        // degrees per second

  bool hasPath() const { return planned_ && !waypoints_.empty(); }
  bool reachedEndOfPath() const { return planned_ && next_ >= waypoints_.size(); }
  bool reachedDestination() const;
  float remainingDistance() const;  // along the path
  Vec2 velocity() const { return velocity_; }
  // The points still ahead, the next one first.
  std::vector<Vec3> remainingPath() const;

  // Plans at once instead of waiting for a change.
  void SearchPath();
  // Puts the object there and plans from there.
  void Teleport(Vec3 point);

  void Update() override;

  static void Reflect(TypeBuilder<AIPath>& t) {
    t.Field("destination", &AIPath::destination)
        .Field("maxSpeed", &AIPath::maxSpeed)
        .Field("canMove", &AIPath::canMove)
        .Field("endReachedDistance", &AIPath::endReachedDistance)
        .Field("enableRotation", &AIPath::enableRotation)
        .Field("rotationSpeed", &AIPath::rotationSpeed)
        .Op("SearchPath", &AIPath::SearchPath);
    ReadOnlyField(t, "path", [](const AIPath& a) {
      std::vector<Vec2> out;
      for (Vec3 p : a.remainingPath()) out.push_back({p.x, p.y});
      return out;
    });
    ReadOnlyField(t, "reachedDestination", [](const AIPath& a) { return a.reachedDestination(); });
  }

 private:
  void Plan();
  bool SameEnd(Vec3 here);
  void Walk(float dt);

  std::vector<Vec3> waypoints_;
  size_t next_ = 0;
  bool planned_ = false;
  bool partial_ = false;   // the destination cannot be reached: the path ends as near as it gets
  bool exactEnd_ = false;  // the last point is the destination itself
  int plannedGoal_ = -1;   // index of the destination's node when planned
  int plannedEnd_ = -1;    // index of the node the path ends at
  int waited_ = 0;         // frames the destination has been in another cell than planned for
  int plannedScan_ = -1;
  const void* plannedOn_ = nullptr;
  std::optional<Vec3> lastPosition_;
  Vec2 velocity_;
};

}  // namespace noctel
