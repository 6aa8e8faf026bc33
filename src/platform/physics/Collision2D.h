#pragma once
// What a solid contact report carries to each side: the other shape, its object and body, and
// where the two touched.
#include <vector>

#include "platform/Math.h"

namespace noctel {

class Collider2D;
class Rigidbody2D;
class GameObject;
class Transform;

struct ContactPoint2D {
  Vec2 point;            // world position of the touch
  Vec2 normal;           // unit; out of the other shape's surface, towards the receiver
  float separation = 0;  // negative while the shapes overlap
};

// Valid for the duration of the report only; keep Refs, not these pointers, beyond it.
struct Collision2D {
  Collider2D* collider = nullptr;         // the other shape
  Collider2D* otherCollider = nullptr;    // the receiver's own shape
  Rigidbody2D* rigidbody = nullptr;       // the other shape's body; null for a shape without one
  Rigidbody2D* otherRigidbody = nullptr;  // the receiver's body
  GameObject* gameObject = nullptr;       // the other shape's object
  Transform* transform = nullptr;         // its transform
  Vec2 relativeVelocity;                  // the other body's velocity minus the receiver's
  std::vector<ContactPoint2D> contacts;   // at least one

  int contactCount() const { return static_cast<int>(contacts.size()); }
  const ContactPoint2D& GetContact(int i) const { return contacts.at(static_cast<size_t>(i)); }
};

}  // namespace noctel
