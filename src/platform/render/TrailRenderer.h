#pragma once
// A fading ribbon behind a moving object: the points it passed in the last `time` seconds of
// frame time, from `startWidth` / `startColor` at the object to `endWidth` / `endColor` at the
// oldest point. Switching it on starts a fresh ribbon, so a trail object that jumps while off
// draws no streak.
#include <vector>

#include "platform/GameObject.h"
#include "platform/Reflection.h"

namespace noctel {

class TrailRenderer : public Component {
  NOCTEL_COMPONENT(TrailRenderer)
 public:
  float time = 0.3f;
  float startWidth = 0.2f;
  float endWidth = 0;
  Color startColor = Color::white();
  Color endColor = {1, 1, 1, 0};
  float minVertexDistance = 0.05f;
  bool emitting = true;
  int sortingOrder = 0;

  struct Point {
    Vec3 position;
    double time;
  };
  void Clear() { points_.clear(); }
  int positionCount() const { return static_cast<int>(points_.size()); }
  const std::vector<Point>& points() const { return points_; }
  // Records the object's position at the given frame time and drops points older than `time`.
  void Sample(double now);

  void OnEnable() override { Clear(); }

  static void Reflect(TypeBuilder<TrailRenderer>& t) {
    t.Field("time", &TrailRenderer::time)
        .Field("startWidth", &TrailRenderer::startWidth)
        .Field("endWidth", &TrailRenderer::endWidth)
        .Field("startColor", &TrailRenderer::startColor)
        .Field("endColor", &TrailRenderer::endColor)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Field("emitting", &TrailRenderer::emitting)
        .Field("sortingOrder", &TrailRenderer::sortingOrder);
  }

 private:
  std::vector<Point> points_;  // oldest first
};

}  // namespace noctel
