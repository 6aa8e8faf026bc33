#include "platform/physics/PhysicsDebugView.h"

#include "platform/physics/PhysicsWorld.h"

namespace noctel {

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
