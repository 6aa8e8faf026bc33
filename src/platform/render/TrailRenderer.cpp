/*
 * Records where a moving object has been, adding a point only once it is far enough from the last.
 */
#include "platform/render/TrailRenderer.h"

#include <algorithm>

namespace noctel {

NOCTEL_REGISTER(TrailRenderer)

void TrailRenderer::Sample(double now) {
  // Done even while not emitting, so an abandoned ribbon still runs out.
  std::erase_if(points_, [&](const Point& p) { return now - p.time > static_cast<double>(time); });
  if (!emitting) return;
  Vec3 here = transform().position();
  if (points_.empty() || Vec3::Distance(points_.back().position, here) >= minVertexDistance)
    points_.push_back({here, now});
}

}  // namespace noctel
