/*
 * Publishes the physics world's touching pairs and recent overlap queries as two read-only JSON
 * fields. Each is built from the current world when its callback runs, so the component stores
 * neither list. The three show flags are plain fields that don't filter this output.
 */
#include "platform/physics/PhysicsDebugView.h"

#include <nlohmann/json.hpp>

#include "platform/ReadOnlyField.h"
#include "platform/physics/PhysicsWorld.h"

namespace noctel {

void PhysicsDebugView::Reflect(TypeBuilder<PhysicsDebugView>& t) {
  t.Field("showShapes", &PhysicsDebugView::showShapes)
      .Field("showContacts", &PhysicsDebugView::showContacts)
      .Field("showQueries", &PhysicsDebugView::showQueries);
  ReadOnlyField(t, "contacts", [](const PhysicsDebugView&, Json& out) { out = Contacts(); });
  ReadOnlyField(t, "queries", [](const PhysicsDebugView&, Json& out) { out = Queries(); });
}

// Without a current world the result is an empty array, not null. Shapes are named by their game
// object's instance ID, so two colliders on one object look alike here.
Json PhysicsDebugView::Contacts() {
  Json out = Json::array();
  PhysicsWorld* w = PhysicsWorld::Current();
  if (!w) return out;
  for (const auto& c : w->touchingPairs())
    out.push_back({{"a", c.a->gameObject().GetInstanceID()},
                   {"b", c.b->gameObject().GetInstanceID()},
                   {"trigger", c.trigger}});
  return out;
}

Json PhysicsDebugView::Queries() {
  Json out = Json::array();
  PhysicsWorld* w = PhysicsWorld::Current();
  if (!w) return out;
  for (const auto& q : w->recentQueries())
    out.push_back({{"center", Json::array({q.center.x, q.center.y})},
                   {"radius", q.radius},
                   {"layerMask", q.layerMask},
                   {"hits", q.hits}});
  return out;
}

}  // namespace noctel

NOCTEL_REGISTER(noctel::PhysicsDebugView)
