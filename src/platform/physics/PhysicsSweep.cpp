// Kinematic bodies against fixed shapes and each other, which Box2D never pairs.
#include "platform/ProjectSettings.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace noctel {

// Box2D pairs only shapes with a dynamic body on one side; kinematic bodies also touch
// fixed shapes and each other, found here.
void Impl::SweepKinematic() {
  if (kinematic == 0 && kinPairs.empty()) return;
  ++stamp;
  std::vector<Pair*> now;
  SweepQuery& q = sweepQuery;
  q.self = this;
  moving.clear();
  for (BodyRec* b : rigid) {  // the bodies of rigidbodies, in the order of all bodies
    if (b->dead || b->isFixed || !b->body || !b->enabled || b->type != RigidbodyType2D::Kinematic)
      continue;
    for (b2Fixture* f = b->body->GetFixtureList(); f; f = f->GetNext())
      moving.push_back({b, f, BoxOf(f), RecOf(f)->layer});
  }
  PairMoving();
  size_t next = 0;
  for (size_t i = 0; i < moving.size(); ++i) {
    BodyRec* b = moving[i].body;
    b2Fixture* f = moving[i].fixture;
    ShapeRec* sa = RecOf(f);
    q.found.clear();
    FixedNear(sa, moving[i].box);
    for (; next < movingPairs.size() && movingPairs[next].first == i; ++next) {
      b2Fixture* g = moving[movingPairs[next].second].fixture;
      q.found.emplace_back(RecOf(g)->id, g);
    }
    std::sort(q.found.begin(), q.found.end());
    // The pairs this shape found touching in the last sweep, in the order of the other's id:
    // a crowd's pairs are taken from there, not looked up one by one.
    uint32_t old = 0, oldEnd = 0;
    if (!owner->plainReference && sa->kinSweep == kinPairsStamp && sa->kinTo <= kinPairs.size()) {
      old = sa->kinFrom;
      oldEnd = sa->kinTo;
    }
    sa->kinFrom = static_cast<uint32_t>(now.size());
    for (auto [gid, g] : q.found) {
      b2Body* other = g->GetBody();
      ShapeRec* sb = RecOf(g);
      bool trigger = f->IsSensor() || g->IsSensor();
      const b2Transform& xa = b->body->GetTransform();
      const b2Transform& xb = other->GetTransform();
      b2WorldManifold wm;
      int count = 0;
      bool touching = trigger ? Within(moving[i].box, g) ||
                                    b2TestOverlap(f->GetShape(), 0, g->GetShape(), 0, xa, xb)
                              : Collide(f, xa, g, xb, wm, count);
      if (!touching) continue;
      Pair* known = nullptr;
      for (; old < oldEnd; ++old) {
        Pair* o = kinPairs[old];
        if (!o) continue;  // left the table since
        uint32_t otherId = o->a ^ o->b ^ sa->id;
        if (otherId >= gid) {
          if (otherId == gid) known = o;
          break;
        }
      }
      Pair& p = known ? *known : Touch(sa, sb, trigger);
      if (p.kinStamp == stamp) continue;
      p.kinStamp = stamp;
      p.kinSlot = static_cast<int32_t>(now.size());
      now.push_back(&p);
      if (p.kin) continue;
      p.kin = true;
      p.begun = true;
      if (!p.trigger && !p.reported && p.points.empty()) {
        bool flip = sa->id > sb->id;
        CapturePoints(p, wm, count, flip);
        b2Vec2 rel = other->GetLinearVelocity() - b->body->GetLinearVelocity();
        p.relVel = flip ? -FromB2(rel) : FromB2(rel);
      }
      Queue(p);
    }
    sa->kinTo = static_cast<uint32_t>(now.size());
    sa->kinSweep = stamp;
  }
  for (Pair* p : kinPairs) {
    if (!p || p->kinStamp == stamp) continue;
    p->kinSlot = -1;
    if (!p->kin) continue;
    p->kin = false;
    Queue(*p);
  }
  kinPairs = std::move(now);
  kinPairsStamp = stamp;
}

void Impl::PairMoving() {
  movingPairs.clear();
  for (auto& list : byLayer) list.clear();
  for (uint32_t i = 0; i < moving.size(); ++i)
    if (moving[i].layer >= 0 && moving[i].layer < 32)  // other layers collide with nothing
      byLayer[moving[i].layer].push_back(i);
  auto left = [&](uint32_t a, uint32_t b) {
    float xa = moving[a].box.lowerBound.x, xb = moving[b].box.lowerBound.x;
    return xa < xb || (xa == xb && a < b);
  };
  auto sorted = [&](int layer) -> const std::vector<uint32_t>& {
    if (!byLayerSorted[layer]) std::sort(byLayer[layer].begin(), byLayer[layer].end(), left);
    byLayerSorted[layer] = true;
    return byLayer[layer];
  };
  if (owner->plainReference) {
    for (uint32_t i = 0; i < moving.size(); ++i)
      for (uint32_t j = i + 1; j < moving.size(); ++j) PairIfMeeting(i, j);
    std::sort(movingPairs.begin(), movingPairs.end());
    return;
  }
  for (bool& s : byLayerSorted) s = false;
  const ProjectSettings& settings = ProjectSettings::Get();
  for (int x = 0; x < 32; ++x) {
    if (byLayer[x].empty()) continue;
    for (int y = x; y < 32; ++y)
      if (!byLayer[y].empty() && settings.LayersCollide(x, y))
        SweepLayers(sorted(x), sorted(y), x == y);
  }
  GroupByFirst();
}

// The sweep takes each shape's pairs in order of their first index; the order among one shape's
// pairs does not matter (it sorts what it finds). A counting pass, for the tens of thousands of
// pairs of a crowd.
void Impl::GroupByFirst() {
  pairStarts.assign(moving.size() + 1, 0);
  for (auto [i, j] : movingPairs) ++pairStarts[i + 1];
  for (size_t i = 1; i < pairStarts.size(); ++i) pairStarts[i] += pairStarts[i - 1];
  grouped.resize(movingPairs.size());
  for (auto ij : movingPairs) grouped[pairStarts[ij.first]++] = ij;
  movingPairs.swap(grouped);
}

void Impl::FixedNear(Impl::ShapeRec* s, const b2AABB& box) {
  SweepQuery& q = sweepQuery;
  bool plain = owner->plainReference;
  if (plain || s->nearVersion != fixedVersion || !s->near.Contains(box)) {
    // Room for a few steps of a wave's travel, and at least half the shape's own size.
    b2Vec2 extent = box.GetExtents();
    b2Vec2 margin(std::max(0.25f, extent.x), std::max(0.25f, extent.y));
    if (plain) margin.SetZero();
    s->near.lowerBound = box.lowerBound - margin;
    s->near.upperBound = box.upperBound + margin;
    s->nearVersion = fixedVersion;
    s->nearby.clear();
    q.nearby = &s->nearby;
    fixedTree.Query(&q, s->near);
  }
  b2Fixture* f = s->fixture;
  for (ShapeRec* n : s->nearby) {
    b2Fixture* g = n->fixture;
    if (g && b2TestOverlap(fixedTree.GetFatAABB(n->fixedProxy), box) && g->GetBody()->IsEnabled() &&
        ShouldCollide(f, g))
      q.found.emplace_back(n->id, g);
  }
}

// Each pair whose boxes meet along x is found once, by the one whose box starts further left.
void Impl::SweepLayers(const std::vector<uint32_t>& xs, const std::vector<uint32_t>& ys,
                       bool same) {
  auto lo = [&](uint32_t i) { return moving[i].box.lowerBound.x; };
  auto hi = [&](uint32_t i) { return moving[i].box.upperBound.x; };
  if (same) {
    for (size_t a = 0; a < xs.size(); ++a)
      for (size_t b = a + 1; b < xs.size() && lo(xs[b]) <= hi(xs[a]); ++b)
        PairIfMeeting(xs[a], xs[b]);
    return;
  }
  size_t a = 0, b = 0;
  while (a < xs.size() && b < ys.size()) {
    if (lo(xs[a]) <= lo(ys[b])) {
      for (size_t k = b; k < ys.size() && lo(ys[k]) <= hi(xs[a]); ++k) PairIfMeeting(xs[a], ys[k]);
      ++a;
    } else {
      for (size_t k = a; k < xs.size() && lo(xs[k]) <= hi(ys[b]); ++k) PairIfMeeting(xs[k], ys[b]);
      ++b;
    }
  }
}

// A pair is looked at from its older body; shapes of one body never meet.
void Impl::PairIfMeeting(uint32_t i, uint32_t j) {
  const Moving& m = moving[i];
  const Moving& n = moving[j];
  if (m.body == n.body || !b2TestOverlap(m.box, n.box)) return;
  if (m.body->id < n.body->id) {
    if (ShouldCollide(m.fixture, n.fixture)) movingPairs.emplace_back(i, j);
  } else if (ShouldCollide(n.fixture, m.fixture)) {
    movingPairs.emplace_back(j, i);
  }
}

// Whether a box lies inside an unturned rectangle: a wave inside a floor zone, every frame,
// needs no distance test.
bool Impl::Within(const b2AABB& box, b2Fixture* g) {
  const b2Shape* shape = g->GetShape();
  const b2Transform& x = g->GetBody()->GetTransform();
  if (shape->GetType() != b2Shape::e_polygon || x.q.s != 0 || x.q.c != 1) return false;
  auto* poly = static_cast<const b2PolygonShape*>(shape);
  if (poly->m_count != 4) return false;
  b2Vec2 lo = poly->m_vertices[0], hi = lo;
  for (int i = 0; i < 4; ++i) {
    const b2Vec2& n = poly->m_normals[i];
    if (n.x != 0 && n.y != 0) return false;
    lo = b2Min(lo, poly->m_vertices[i]);
    hi = b2Max(hi, poly->m_vertices[i]);
  }
  lo += x.p;
  hi += x.p;
  return box.lowerBound.x >= lo.x && box.lowerBound.y >= lo.y && box.upperBound.x <= hi.x &&
         box.upperBound.y <= hi.y;
}

// The contact of two solid shapes: its points, normal from the first towards the second.
bool Impl::Collide(b2Fixture* fa, const b2Transform& xa, b2Fixture* fb, const b2Transform& xb,
                   b2WorldManifold& wm, int& count) {
  const b2Shape* a = fa->GetShape();
  const b2Shape* b = fb->GetShape();
  b2Manifold m;
  bool swapped = false;
  if (a->GetType() == b2Shape::e_circle && b->GetType() == b2Shape::e_circle) {
    b2CollideCircles(&m, static_cast<const b2CircleShape*>(a), xa,
                     static_cast<const b2CircleShape*>(b), xb);
  } else if (a->GetType() == b2Shape::e_polygon && b->GetType() == b2Shape::e_circle) {
    b2CollidePolygonAndCircle(&m, static_cast<const b2PolygonShape*>(a), xa,
                              static_cast<const b2CircleShape*>(b), xb);
  } else if (a->GetType() == b2Shape::e_circle) {
    b2CollidePolygonAndCircle(&m, static_cast<const b2PolygonShape*>(b), xb,
                              static_cast<const b2CircleShape*>(a), xa);
    swapped = true;
  } else {
    b2CollidePolygons(&m, static_cast<const b2PolygonShape*>(a), xa,
                      static_cast<const b2PolygonShape*>(b), xb);
  }
  count = m.pointCount;
  if (count == 0) return false;
  if (swapped) {
    wm.Initialize(&m, xb, b->m_radius, xa, a->m_radius);
    wm.normal = -wm.normal;
  } else {
    wm.Initialize(&m, xa, a->m_radius, xb, b->m_radius);
  }
  return true;
}

}  // namespace noctel
