#pragma once
// Objects with shapes and bodies built in code, and a component that writes down every report
// it gets, for the physics tests.
#include <functional>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "support/TestWorld.h"

namespace noctel::physics_test {

// Every report of every ReportLog, as "receiver enter|exit|hit other".
inline std::vector<std::string> reports;
inline std::vector<Collision2D> hits;

class ReportLog : public Component {
 public:
  std::function<void(Collider2D&)> onReport;  // runs after the report is written down
  void OnTriggerEnter2D(Collider2D& other) override { Note("enter", other); }
  void OnTriggerExit2D(Collider2D& other) override { Note("exit", other); }
  void OnCollisionEnter2D(const Collision2D& c) override {
    hits.push_back(c);
    Note("hit", *c.collider);
  }

 private:
  void Note(const char* what, Collider2D& other) {
    reports.push_back(name() + " " + what + " " + other.name());
    if (onReport) onReport(other);
  }
};

inline GameObject* Place(testing_support::TestWorld& t, const std::string& name, Vec2 at,
                         const char* layer = "Default") {
  GameObject* go = t.Create(name);
  go->transform.localPosition = at;
  go->layer = LayerMask::NameToLayer(layer);
  return go;
}

inline BoxCollider2D* AddBox(GameObject* go, Vec2 size, bool trigger = false) {
  auto* b = go->AddComponent<BoxCollider2D>();
  b->size = size;
  b->isTrigger = trigger;
  return b;
}

inline CircleCollider2D* AddCircle(GameObject* go, float radius, bool trigger = false) {
  auto* c = go->AddComponent<CircleCollider2D>();
  c->radius = radius;
  c->isTrigger = trigger;
  return c;
}

inline Rigidbody2D* AddBody(GameObject* go, RigidbodyType2D type, Vec2 velocity = {}) {
  auto* rb = go->AddComponent<Rigidbody2D>();
  rb->bodyType = type;
  rb->velocity = velocity;
  return rb;
}

// Clears what the ReportLogs wrote; each test makes its own world.
class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reports.clear();
    hits.clear();
  }
  void TearDown() override { Physics2D::queriesHitTriggers = true; }
};

}  // namespace noctel::physics_test
