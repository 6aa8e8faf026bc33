/*
 * Ties a rigidbody to its world's physics: Awake registers it if the world has a PhysicsWorld, and
 * OnDestroy or the destructor unregisters it while physics_ is set.
 */
#include "platform/physics/Rigidbody2D.h"

#include "platform/physics/PhysicsWorld.h"

namespace noctel {

Vec2 Rigidbody2D::position() const { return transform().position().xy(); }
float Rigidbody2D::rotation() const { return transform().rotation(); }

void Rigidbody2D::Awake() {
  if (PhysicsWorld* w = PhysicsWorld::Of(gameObject().world())) w->Register(this);
}

void Rigidbody2D::OnDestroy() {
  if (physics_) physics_->Unregister(this);
}

Rigidbody2D::~Rigidbody2D() {
  if (physics_) physics_->Unregister(this);
}

}  // namespace noctel

NOCTEL_REGISTER(noctel::Rigidbody2D)
