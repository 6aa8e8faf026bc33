#pragma once
// The base of the physics shapes. A shape belongs to the nearest body on its object or above it
// (a Rigidbody2D); without one it is fixed where its transform puts it. A trigger shape reports
// what enters and leaves it and blocks nothing; a solid one blocks and reports contacts. A shape
// takes part while it is enabled and its object is active; its layer is its object's layer.
#include <cstdint>

#include "platform/ReadOnlyField.h"
#include "platform/Reflection.h"

namespace noctel {

class PhysicsWorld;
class Rigidbody2D;

// A shape where it stands in the world.
struct ColliderShape {
  enum class Kind { Box, Circle };
  Kind kind = Kind::Box;
  Vec2 center;
  float rotation = 0;  // degrees, boxes
  Vec2 size;           // full width and height, boxes
  float radius = 0;    // circles
  // Touching counts: a shape whose edge just reaches the circle overlaps it.
  bool OverlapsCircle(Vec2 point, float circleRadius) const;
  Json ToJson() const;
};

class Collider2D : public Component {
  NOCTEL_COMPONENT(Collider2D)
 public:
  Vec2 offset;  // of the shape's centre, in the object's own space (scaled with it)
  bool isTrigger = false;
  // A shape on a root object without a body that never moves, resizes or changes its layer or
  // trigger flag once placed (a level's walls). The physics looks at it again only when it is
  // switched on or off, when bodies above it may have changed, and now and then to catch a
  // mistake (then it is taken late, with an error), so that thousands cost nothing per step.
  bool isStatic = false;

  // Where the shape is now, worked out from the transforms.
  virtual ColliderShape worldShape() const = 0;
  Rigidbody2D* attachedRigidbody() const;
  bool OverlapPoint(Vec2 point) const { return worldShape().OverlapsCircle(point, 0); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  ~Collider2D() override;

  static void Reflect(TypeBuilder<Collider2D>& t) {
    t.Field("offset", &Collider2D::offset)
        .Field("isTrigger", &Collider2D::isTrigger)
        .Field("isStatic", &Collider2D::isStatic);
  }

 protected:
  // The state a debug view draws; each shape type adds it after its own fields.
  template <class T>
  static void ReflectState(TypeBuilder<T>& t) {
    ReadOnlyField(t, "attachedRigidbody",
                  [](const T& c, Json& out) { AttachedRigidbodyJson(c, out); });
    ReadOnlyField(t, "shape", [](const T& c, Json& out) { ShapeJson(c, out); });
  }
  static void AttachedRigidbodyJson(const Collider2D& c, Json& out);  // the body's id, or null
  static void ShapeJson(const Collider2D& c, Json& out);

 private:
  friend class PhysicsWorld;
  PhysicsWorld* physics_ = nullptr;
  uint32_t shapeId_ = 0;
};

}  // namespace noctel
