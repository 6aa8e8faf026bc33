#pragma once
// A physics body on a scene object. Shapes on the object and on its children (down to the next
// body) move with it. There is no gravity: a dynamic body keeps its velocity until something
// stops it; a kinematic one moves by its velocity or by its transform and pushes dynamic bodies
// aside; a static one stays where its transform puts it.
#include <cstdint>

#include "platform/Reflection.h"

namespace noctel {

class PhysicsWorld;

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

class Rigidbody2D : public Component {
  NOCTEL_COMPONENT(Rigidbody2D)
 public:
  RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
  Vec2 velocity;              // world units per second; read back after every physics step
  float angularVelocity = 0;  // degrees per second, counter-clockwise
  bool freezeRotation = false;

  Vec2 position() const;
  float rotation() const;
  bool isKinematic() const { return bodyType == RigidbodyType2D::Kinematic; }

  void Awake() override;
  void OnDestroy() override;
  ~Rigidbody2D() override;

  static void Reflect(TypeBuilder<Rigidbody2D>& t) {
    t.Field("bodyType", &Rigidbody2D::bodyType)
        .Field("velocity", &Rigidbody2D::velocity)
        .Field("angularVelocity", &Rigidbody2D::angularVelocity)
        .Field("freezeRotation", &Rigidbody2D::freezeRotation);
  }

 private:
  friend class PhysicsWorld;
  PhysicsWorld* physics_ = nullptr;
  uint32_t bodyId_ = 0;
};

}  // namespace noctel

NOCTEL_ENUM_NAMES(noctel::RigidbodyType2D, "Dynamic", "Kinematic", "Static")
