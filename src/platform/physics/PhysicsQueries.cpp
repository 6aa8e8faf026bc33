// Overlap queries.
#include <bit>

#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody2D.h"

namespace noctel {

bool Impl::LiveNow(const Collider2D* c) {
  if (!c->isActiveAndEnabled() || c->gameObject().destroying()) return false;
  const Rigidbody2D* rb = c->attachedRigidbody();
  return !rb || (rb->isActiveAndEnabled() && !rb->gameObject().destroying());
}

void Impl::IndexMoving() {
  for (int layer = 0; layer < 32; ++layer)
    if (movingLayers & (1u << layer)) movingByLayer[layer].clear();
  movingLayers = 0;
  for (BodyRec* b : rigid) {
    if (b->dead || !b->body || !b->enabled || b->body->GetType() == b2_staticBody) continue;
    for (b2Fixture* f = b->body->GetFixtureList(); f; f = f->GetNext()) {
      ShapeRec* s = RecOf(f);
      int layer = s->layer;                    // as the last sync took it
      if (layer < 0 || layer >= 32) continue;  // in no mask
      if (!(movingLayers & (1u << layer))) widestMoving[layer] = 0;
      movingLayers |= 1u << layer;
      const b2AABB& box = BoxOf(f);
      movingByLayer[layer].push_back({box, s});
      widestMoving[layer] = std::max(widestMoving[layer], box.upperBound.x - box.lowerBound.x);
    }
  }
  movingSorted = 0;
  movingIndexed = true;
}

// A layer's list is sorted when a query first asks for it: nothing asks for the waves' layer.
const std::vector<Impl::MovingBox>& Impl::MovingOn(int layer) {
  std::vector<MovingBox>& list = movingByLayer[layer];
  if (!(movingSorted & (1u << layer))) {
    std::stable_sort(list.begin(), list.end(), [](const MovingBox& a, const MovingBox& b) {
      return a.box.lowerBound.x < b.box.lowerBound.x;
    });
    movingSorted |= 1u << layer;
  }
  return list;
}

void Impl::MovingNear(const b2AABB& box, uint32_t mask) {
  if (owner->plainReference) {
    for (BodyRec* b : rigid) {
      if (b->dead || !b->body || !b->enabled || b->body->GetType() == b2_staticBody) continue;
      for (b2Fixture* f = b->body->GetFixtureList(); f; f = f->GetNext())
        if (b2TestOverlap(BoxOf(f), box)) candidates.push_back(RecOf(f));
    }
    return;
  }
  if (!movingIndexed) IndexMoving();
  for (uint32_t layers = movingLayers & mask; layers; layers &= layers - 1) {
    const int layer = std::countr_zero(layers);
    const std::vector<MovingBox>& list = MovingOn(layer);
    // A box that reaches the query's left edge starts at most the widest box's width before it;
    // a little more, so that rounding cannot lose one.
    float from = box.lowerBound.x - 2 * widestMoving[layer] - 1e-3f;
    auto it = std::lower_bound(list.begin(), list.end(), from,
                               [](const MovingBox& m, float x) { return m.box.lowerBound.x < x; });
    for (; it != list.end() && it->box.lowerBound.x <= box.upperBound.x; ++it)
      if (b2TestOverlap(it->box, box)) candidates.push_back(it->shape);
  }
}

void Impl::Overlap(Vec2 point, float radius, uint32_t mask, bool triggers,
                   std::vector<Collider2D*>& out) {
  out.clear();
  if (!(radius >= 0)) return;
  // Fixed shapes from their own tree; the few moving bodies looked at one by one (the broad
  // phase's tree holds every wave in flight).
  struct Query {
    const b2DynamicTree* tree = nullptr;
    std::vector<ShapeRec*>* found = nullptr;
    bool QueryCallback(int32_t proxy) {
      found->push_back(static_cast<ShapeRec*>(tree->GetUserData(proxy)));
      return true;
    }
  } q;
  candidates.clear();
  q.tree = &fixedTree;
  q.found = &candidates;
  b2AABB box;
  box.lowerBound = {point.x - radius, point.y - radius};
  box.upperBound = {point.x + radius, point.y + radius};
  if (owner->plainReference || (fixedLayers & mask)) fixedTree.Query(&q, box);
  MovingNear(box, mask);
  for (ShapeRec* s : candidates) {
    // The layer first: a wide circle meets most of a level, and few shapes are on its layers.
    if (s->dead || !s->collider || !LayerInMask(s->collider->gameObject().layer, mask) || !Live(s))
      continue;
    const Collider2D* c = s->collider;
    if (!triggers && c->isTrigger) continue;
    if (s->world.OverlapsCircle(point, radius)) out.push_back(s->collider);
  }
  for (ShapeRec* s : loose) {  // made or switched on since the last sync: where they stand now
    if (s->dead || s->fixture || !s->collider || !LiveNow(s->collider)) continue;
    Collider2D* c = s->collider;
    if ((!triggers && c->isTrigger) || !LayerInMask(c->gameObject().layer, mask)) continue;
    if (std::find(out.begin(), out.end(), c) == out.end() &&
        c->worldShape().OverlapsCircle(point, radius))
      out.push_back(c);
  }
  std::sort(out.begin(), out.end(), [](const Collider2D* a, const Collider2D* b) {
    return a->GetInstanceID() < b->GetInstanceID();
  });
}

}  // namespace noctel
