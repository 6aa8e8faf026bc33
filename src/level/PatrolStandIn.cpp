/*
 * Steps towards one goal per update, swapping goals on arrival and keeping z.
 */
#include "level/PatrolStandIn.h"

#include <cmath>

namespace noctel {

NOCTEL_REGISTER(PatrolStandIn)

void PatrolStandIn::Update() {
  Transform& t = transform();
  Vec3 at = t.position();
  Vec2 goal = towardsB ? pointB : pointA;
  Vec3 next = Vec3::MoveTowards(at, {goal.x, goal.y, at.z}, speed * Time::deltaTime());
  Vec2 d = goal - at.xy();
  // Straight up gives 90 - 90 = 0; on the goal itself there is no direction, so the rotation
  // stays.
  if (d.magnitude() > 1e-6f) t.SetRotation(std::atan2(d.y, d.x) * 57.29578f - 90);  // faces where it walks
  t.SetPosition(next);
  if (Vec2::Distance(next.xy(), goal) < 1e-4f) towardsB = !towardsB;
}

}  // namespace noctel
