// Touching pairs: Box2D's callbacks, the bookkeeping and the reports to components.
#include "platform/ProjectSettings.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody2D.h"

namespace noctel {

// Also called by the kinematic sweep, so both sources of pairs obey the same layer table. A
// fixture without a record collides with nothing.
bool Impl::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
  ShapeRec* a = RecOf(fa);
  ShapeRec* b = RecOf(fb);
  return a && b && ProjectSettings::Get().LayersCollide(a->layer, b->layer);
}

void Impl::BeginContact(b2Contact* c) {
  ShapeRec* ra = RecOf(c->GetFixtureA());
  ShapeRec* rb = RecOf(c->GetFixtureB());
  if (!ra || !rb || ra->dead || rb->dead) return;
  // A sensor on either side makes the whole pair a trigger, which carries no points or velocity.
  Pair& p = Touch(ra, rb, c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor());
  p.box = true;
  // Stays set if the contact ends before delivery, so a touch that begins and ends within one step
  // is still reported.
  p.begun = true;
  // Keeps the data of the first touch: a second contact before the report finds points already
  // there and leaves them alone.
  if (!p.trigger && !p.reported && p.points.empty()) {
    b2WorldManifold wm;
    c->GetWorldManifold(&wm);
    bool flip = ra->id > rb->id;  // Box2D's A is our b
    CapturePoints(p, wm, c->GetManifold()->pointCount, flip);
    b2Vec2 va = c->GetFixtureA()->GetBody()->GetLinearVelocity();
    b2Vec2 vb = c->GetFixtureB()->GetBody()->GetLinearVelocity();
    // Always the velocity of p.b minus that of p.a. If Box2D's A is shape 9 moving at 3 and its B
    // is shape 4 moving at 1, flip is set and 3 - 1 = 2 is stored.
    p.relVel = flip ? FromB2(va - vb) : FromB2(vb - va);
  }
  Queue(p);
}

void Impl::EndContact(b2Contact* c) {
  ShapeRec* ra = RecOf(c->GetFixtureA());
  ShapeRec* rb = RecOf(c->GetFixtureB());
  if (!ra || !rb) return;
  auto it = pairs.find(PairKey(ra->id, rb->id));
  if (it == pairs.end()) return;
  // Clears only Box2D's half; the pair still counts as touching while the sweep's kin flag is set.
  // Erasing is left to Deliver.
  it->second.box = false;
  Queue(it->second);
}

// The lower id becomes p.a whichever way round the shapes come, so both sources share one entry.
// An existing pair keeps its trigger flag.
Impl::Pair& Impl::Touch(Impl::ShapeRec* x, Impl::ShapeRec* y, bool trigger) {
  auto [it, made] = pairs.try_emplace(PairKey(x->id, y->id));
  Pair& p = it->second;
  if (!made) return p;
  p.a = std::min(x->id, y->id);
  p.b = std::max(x->id, y->id);
  p.trigger = trigger;
  return p;
}

void Impl::Queue(Impl::Pair& p) {
  if (p.queued) return;
  p.queued = true;
  attention.push_back(PairKey(p.a, p.b));
}

void Impl::CapturePoints(Impl::Pair& p, const b2WorldManifold& wm, int count, bool flip) {
  Vec2 n = FromB2(wm.normal);
  if (flip) n = -n;
  p.points.clear();
  for (int i = 0; i < count; ++i) p.points.push_back({FromB2(wm.points[i]), n, wm.separations[i]});
}

// Only collects ids, so it must run while the body still has its fixtures. DropPairs then removes
// everything in a single scan of the table.
void Impl::DropPairsOf(Impl::BodyRec* b) {
  for (b2Fixture* f = b->body->GetFixtureList(); f; f = f->GetNext())
    dropped.push_back(RecOf(f)->id);
}

void Impl::DropPairs() {
  if (dropped.empty()) return;
  work.pairsScanned += pairs.size();
  std::sort(dropped.begin(), dropped.end());
  auto gone = [&](uint32_t id) { return std::binary_search(dropped.begin(), dropped.end(), id); };
  std::erase_if(pairs, [&](const auto& kv) {
    if (!gone(kv.second.a) && !gone(kv.second.b)) return false;
    // kinPairs holds raw pointers into this table, so the slot must be emptied before the entry
    // goes.
    if (kv.second.kinSlot >= 0) kinPairs[kv.second.kinSlot] = nullptr;
    return true;
  });
  dropped.clear();
}

bool Impl::Live(uint32_t id) const {
  auto it = shapeById.find(id);
  return it != shapeById.end() && Live(it->second);
}

bool Impl::Live(const Impl::ShapeRec* s) {
  if (s->dead || !s->collider || !s->fixture || !s->body) return false;
  const Collider2D* c = s->collider;
  // A collider whose isTrigger was switched since its record was made doesn't count as live, so no
  // report goes out under the old kind.
  if (!c->isActiveAndEnabled() || c->gameObject().destroying() || c->isTrigger != s->trigger)
    return false;
  if (s->body->isFixed) return true;
  const Rigidbody2D* rb = s->body->rb;
  return rb && rb->isActiveAndEnabled() && !rb->gameObject().destroying();
}

bool Impl::Started(uint32_t id) const {
  auto it = shapeById.find(id);
  return it != shapeById.end() && it->second->collider && it->second->collider->started();
}

void Impl::Deliver() {
  std::vector<uint64_t> work;
  // Callbacks may queue more pairs; those land in the emptied attention list, not in the one being
  // walked.
  work.swap(attention);
  std::vector<uint64_t> waiting;
  for (uint64_t key : work) {
    auto it = pairs.find(key);
    if (it == pairs.end()) continue;
    Pair& p = it->second;
    p.queued = false;
    if (!Live(p.a) || !Live(p.b)) {
      Forget(it);
      continue;
    }
    bool touching = p.box || p.kin;
    if (p.reported) {
      // A reported pair that parted and met again before delivery is touching here, so it yields
      // neither an exit nor a second enter.
      if (!touching) {
        Pair left = p;
        ErasePair(it);
        if (left.trigger) ReportBoth(left, Event::Exit);
      }
      continue;
    }
    if (!touching && !p.begun) {
      ErasePair(it);
      continue;
    }
    if (!Started(p.a) || !Started(p.b)) {  // reported once both have started
      // Forgets the beginning, so a touch that ends while still waiting is dropped unreported by
      // the test above.
      p.begun = false;
      if (!touching)
        ErasePair(it);
      else
        waiting.push_back(key);
      continue;
    }
    p.reported = true;
    p.begun = false;
    // Reports run from a copy, because a callback can change the pair table; the entry is looked
    // up again afterwards.
    Pair entered = p;
    bool whole = ReportBoth(entered, Event::Enter);
    it = pairs.find(key);
    if (it == pairs.end()) continue;
    if (!whole) {
      Forget(it);
    } else if (!it->second.box && !it->second.kin) {  // in and out within one step
      Pair left = it->second;
      ErasePair(it);
      if (left.trigger) ReportBoth(left, Event::Exit);
    }
  }
  for (uint64_t key : waiting) {
    auto it = pairs.find(key);
    if (it != pairs.end()) Queue(it->second);
  }
}

void Impl::ErasePair(std::unordered_map<uint64_t, Impl::Pair>::iterator it) {
  if (it->second.kinSlot >= 0) kinPairs[it->second.kinSlot] = nullptr;
  pairs.erase(it);
}

// Ends a pair whose shape went away. Box2D still counts the pair touching, so a shape that
// comes back before the next sync is rebuilt there and reports afresh.
void Impl::Forget(std::unordered_map<uint64_t, Impl::Pair>::iterator it) {
  for (uint32_t id : {it->second.a, it->second.b}) {
    auto s = shapeById.find(id);
    if (s != shapeById.end() && !Live(s->second)) s->second->rebuild = true;
  }
  ErasePair(it);
}

// Both sides, the older shape first; false when a shape went away on the way.
bool Impl::ReportBoth(const Impl::Pair& p, Impl::Event ev) {
  return ReportSide(p, p.a, p.b, ev) && ReportSide(p, p.b, p.a, ev);
}

bool Impl::ReportSide(const Impl::Pair& p, uint32_t self, uint32_t other, Impl::Event ev) {
  if (!Live(self) || !Live(other)) return false;
  ShapeRec* s = shapeById.at(self);
  GameObject* receivers[2] = {&s->collider->gameObject(), nullptr};
  // A collider on a child object reports to that child and to the body's owner; when both are the
  // same object it hears once.
  if (!s->body->isFixed && s->body->owner != receivers[0]) receivers[1] = s->body->owner;
  Collision2D col;
  if (!p.trigger) {
    ShapeRec* o = shapeById.at(other);
    col.collider = o->collider;
    col.otherCollider = s->collider;
    col.rigidbody = o->body->isFixed ? nullptr : o->body->rb;
    col.otherRigidbody = s->body->isFixed ? nullptr : s->body->rb;
    col.gameObject = &o->collider->gameObject();
    col.transform = &col.gameObject->transform;
    // Stored values run from p.a to p.b. Each side receives the other's velocity relative to its
    // own, and normals pointing towards itself: a stored normal of (1, 0) reaches p.a as (-1, 0).
    bool first = self == p.a;
    col.relativeVelocity = first ? p.relVel : -p.relVel;
    for (const ContactPoint2D& cp : p.points)
      col.contacts.push_back({cp.point, first ? -cp.normal : cp.normal, cp.separation});
  }
  for (GameObject* go : receivers) {
    if (!go) continue;
    // Walks by index and rereads the size, since a callback may add components and move the list.
    for (size_t i = 0; i < go->components().size(); ++i) {
      // Checked before every component: an earlier callback may have removed either shape, and the
      // lookups below need both.
      if (!Live(self) || !Live(other)) return false;
      Component* c = go->components()[i].get();
      if (!c->started() || !c->isActiveAndEnabled() || go->destroying()) continue;
      Collider2D& otherShape = *shapeById.at(other)->collider;
      if (!p.trigger)
        c->OnCollisionEnter2D(col);
      else if (ev == Event::Enter)
        c->OnTriggerEnter2D(otherShape);
      else
        c->OnTriggerExit2D(otherShape);
    }
  }
  // The last callback can also end a shape, and Deliver needs to know so that it forgets the pair.
  return Live(self) && Live(other);
}

}  // namespace noctel
