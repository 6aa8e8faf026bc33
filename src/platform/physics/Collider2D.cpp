/*
 * Tests shapes against circles, writes them as JSON and ties a collider's life to the physics
 * world. Awake registers it, switching it on or off reports a change, and its end unregisters it.
 * The link is physics_, set by AddShape and cleared by RemoveShape, so later calls check it for
 * null.
 */
#include "platform/physics/Collider2D.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

namespace noctel {

bool ColliderShape::OverlapsCircle(Vec2 point, float circleRadius) const {
  if (kind == Kind::Circle) {
    float reach = radius + circleRadius;
    return (point - center).sqrMagnitude() <= reach * reach;
  }
  // The circle's centre in the box's frame, then its distance to the box.
  Vec2 d = point - center;
  if (rotation != 0) {
    float r = -rotation * Mathf::Deg2Rad, c = std::cos(r), s = std::sin(r);
    d = {d.x * c - d.y * s, d.x * s + d.y * c};
  }
  // Clamping gives the box point nearest the centre: with half (1, 1), d (3, 0) clamps to (1, 0),
  // 2 away, so radius 2 touches. A centre inside is at distance 0.
  Vec2 half = size / 2;
  Vec2 nearest{std::clamp(d.x, -half.x, half.x), std::clamp(d.y, -half.y, half.y)};
  return (d - nearest).sqrMagnitude() <= circleRadius * circleRadius;
}

Json ColliderShape::ToJson() const {
  Json j;
  j["center"] = Json::array({center.x, center.y});
  if (kind == Kind::Circle) {
    j["radius"] = radius;
  } else {
    j["size"] = Json::array({size.x, size.y});
    j["rotation"] = rotation;
  }
  return j;
}

Rigidbody2D* Collider2D::attachedRigidbody() const { return GetComponentInParent<Rigidbody2D>(); }

void Collider2D::AttachedRigidbodyJson(const Collider2D& c, Json& out) {
  Rigidbody2D* rb = c.attachedRigidbody();
  out = rb ? Json(rb->gameObject().GetInstanceID()) : Json(nullptr);
}

void Collider2D::ShapeJson(const Collider2D& c, Json& out) { out = c.worldShape().ToJson(); }

void Collider2D::Awake() {
  if (PhysicsWorld* w = PhysicsWorld::Of(gameObject().world())) w->Register(this);
}

void Collider2D::OnEnable() {
  if (physics_) physics_->Changed(this);
}

void Collider2D::OnDisable() {
  if (physics_) physics_->Changed(this);
}

void Collider2D::OnDestroy() {
  if (physics_) physics_->Unregister(this);
}

// Once RemoveShape has cleared physics_, this does nothing.
Collider2D::~Collider2D() {
  if (physics_) physics_->Unregister(this);
}

}  // namespace noctel
