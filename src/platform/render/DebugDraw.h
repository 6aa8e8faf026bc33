#pragma once
// The debug view (F3 in the window, or DebugDraw::SetEnabled): outlines drawn over the scene in
// world units. Any code may call the shape functions each frame; they are dropped while the view
// is off, so there is no cost to leaving the calls in. A subsystem that owns many shapes
// (colliders, the path graph) registers a source instead, called once per rendered frame while
// the view is on:
//
//   DebugDraw::Circle(transform().position().xy(), alertRadius, Color::red());
//   static const bool r = (DebugDraw::AddSource([](World& w) { ... DebugDraw::Rect(...); }), true);
#include <functional>

#include "platform/Math.h"

namespace noctel {

class Transform;
class World;

class DebugDraw {
 public:
  static bool enabled();
  static void SetEnabled(bool on);

  // `seconds` keeps a shape that long (frame time); 0 draws it in this frame only.
  static void Line(Vec2 a, Vec2 b, Color color = kDefault, float seconds = 0);
  static void Circle(Vec2 centre, float radius, Color color = kDefault, float seconds = 0);
  // A box around its centre, turned by angleDegrees.
  static void Rect(Vec2 centre, Vec2 size, float angleDegrees = 0, Color color = kDefault,
                   float seconds = 0);
  static void Cross(Vec2 at, float size, Color color = kDefault, float seconds = 0);
  // A box shape of an object: `offset` and `size` in its own space, scaled and turned with it.
  static void Box(const Transform& on, Vec2 offset, Vec2 size, Color color = kDefault);

  using Source = std::function<void(World&)>;
  static void AddSource(Source source);

  // Palette the platform's own shapes use, for a consistent view.
  static constexpr Color kDefault{0.2f, 1, 0.2f, 1};  // solid shapes
  static constexpr Color kTrigger{1, 0.8f, 0.1f, 1};  // trigger areas
  static constexpr Color kRadius{0.3f, 0.7f, 1, 1};   // ranges and radii
  static constexpr Color kGraph{0.6f, 0.6f, 0.6f, 0.6f};
  static constexpr Color kBlocked{1, 0.2f, 0.2f, 0.8f};
};

}  // namespace noctel
