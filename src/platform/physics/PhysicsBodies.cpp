// Bodies and shapes mirrored into Box2D: registration, each sub-step's sync and the write-back.
#include <iostream>

#include "platform/Log.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody2D.h"

namespace noctel {

// The record starts without a fixture; the next Sync finds its body and attaches it. Ids rise with
// creation, so appending here keeps `watched` sorted by id, which Watch relies on when it merges.
void Impl::AddShape(Collider2D* c) {
  auto s = std::make_unique<ShapeRec>();
  s->id = nextId++;
  s->collider = c;
  s->kind =
      dynamic_cast<CircleCollider2D*>(c) ? ColliderShape::Kind::Circle : ColliderShape::Kind::Box;
  c->physics_ = owner;
  c->shapeId_ = s->id;
  shapeById[s->id] = s.get();
  loose.push_back(s.get());
  watched.push_back(s.get());
  shapes.push_back(std::move(s));
}

// The record outlives its collider: it is marked dead here and freed later by Purge, so lists that
// still point to it stay valid until they are swept.
void Impl::RemoveShape(Collider2D* c) {
  auto it = shapeById.find(c->shapeId_);
  c->physics_ = nullptr;
  if (it == shapeById.end()) return;
  ShapeRec* s = it->second;
  // Read before Detach, which clears s->body.
  BodyRec* b = s->body;
  Detach(s);
  s->collider = nullptr;
  s->dead = true;
  deadShapes.push_back(s);
  purge = true;
  if (b && b->isFixed && b->shapes == 0) DestroyBody(b);  // its object is going away
}

// Makes the record only; SyncRigidbody makes the b2Body at the next Sync. rbByOwner holds one body
// per object, so a second one gets no record.
void Impl::AddBody(Rigidbody2D* rb) {
  GameObject* go = &rb->gameObject();
  if (rbByOwner.count(go)) {
    std::cerr << "noctel: " << go->name
              << " has more than one Rigidbody2D; only the first moves it\n";
    return;
  }
  auto b = std::make_unique<BodyRec>();
  b->id = nextId++;
  b->owner = go;
  b->rb = rb;
  rb->physics_ = owner;
  rb->bodyId_ = b->id;
  rbByOwner[go] = b.get();
  bodyById[b->id] = b.get();
  rigid.push_back(b.get());
  bodies.push_back(std::move(b));
  RigidbodiesChangedOn(*go);
}

void Impl::RemoveBody(Rigidbody2D* rb) {
  rb->physics_ = nullptr;
  auto it = bodyById.find(rb->bodyId_);
  if (it == bodyById.end()) return;
  BodyRec* b = it->second;
  // Read first, because DestroyBody clears it. It is already null when the record was destroyed
  // but not yet purged; then it is unknown which shapes are concerned, and the version bump makes
  // them all look again.
  GameObject* go = b->owner;
  if (go) rbByOwner.erase(go);
  DestroyBody(b);
  if (go)
    RigidbodiesChangedOn(*go);
  else
    ++rbVersion;
}

// Which body a shape moves with can change only for shapes on this object and under it. Waves
// come and go every frame, without children: only their own shapes look for their body again,
// not every shape of the level.
void Impl::RigidbodiesChangedOn(GameObject& go) {
  if (go.transform.childCount() > 0) {
    ++rbVersion;
    return;
  }
  for (auto& c : go.components())
    if (auto* col = dynamic_cast<Collider2D*>(c.get()))
      if (auto it = shapeById.find(col->shapeId_); it != shapeById.end()) {
        // A stale stamp sends SyncShape back to FindRigidbody. A settled shape must also be woken,
        // since Sync visits only the shapes in `watched`.
        it->second->rbVersion = 0;
        Unsettle(it->second);
      }
}

// Takes a body out; its shapes wait to be placed again and their pairs end without a report.
void Impl::DestroyBody(Impl::BodyRec* b) {
  if (b->body) {
    // b2World::DestroyBody destroys the fixtures as well, so the records must let go of them
    // first. Live shapes go to `loose`, the list of shapes without a fixture.
    for (b2Fixture* f = b->body->GetFixtureList(); f; f = f->GetNext()) {
      ShapeRec* s = RecOf(f);
      Untrack(s);
      s->fixture = nullptr;
      s->body = nullptr;
      dropped.push_back(s->id);
      if (!s->dead) loose.push_back(s);
    }
    world.DestroyBody(b->body);
    b->body = nullptr;
  }
  if (b->isFixed && b->owner) fixedByOwner.erase(b->owner);
  b->shapes = 0;
  b->rb = nullptr;
  b->owner = nullptr;
  // The flag keeps a body from being listed twice when it is destroyed again before Purge.
  if (!b->dead) deadBodies.push_back(b);
  b->dead = true;
  purge = true;
}

// The order matters. Rigidbodies come first, because shapes attach to their b2Bodies and the count
// of dynamic ones decides on light mode. Touched bodies are passed to Box2D once their shapes are
// up to date, the fixed tree then takes the final poses, and Purge comes after the lists that may
// still point to dead records.
void Impl::Sync() {
  kinematic = 0;
  dynamic = 0;
  ++syncStamp;
  for (BodyRec* b : rigid)
    if (!b->dead) SyncRigidbody(b);
  // In light mode kinematic bodies are disabled in Box2D and StepLight moves them; one live
  // dynamic body is enough to end it.
  SetLight(dynamic == 0 && !owner->plainReference);
  // Fixed bodies are brought up to date by their first shape, on the same visit to the object.
  Watch();
  for (size_t i = 0; i < watched.size(); ++i) SyncShape(watched[i]);
  work.shapesSynced += watched.size();
  // Settled shapes leave the list and cost no visit per sync until Unsettle and Watch bring them
  // back.
  std::erase_if(watched, [](const ShapeRec* r) { return r->settled || r->dead; });
  for (BodyRec* b : touched) {
    if (!b->dead && b->refresh && b->body) {
      // Box2D gives mass to dynamic bodies alone, and Reshape leaves that mass out of date.
      if (b->type == RigidbodyType2D::Dynamic) b->body->ResetMassData();
      b->body->SetTransform(b->bpos, b->bangle);  // also refreshes the broad phase
      if (b->body->IsEnabled())
        flush = true;
      else
        TightBoxes(b);
      // The fixed tree keeps its own boxes, so a static body that moved has to enter its shapes
      // again.
      if (b->body->GetType() == b2_staticBody) RetrackAll(b);
    }
    b->moved = b->refresh = false;
  }
  touched.clear();
  if (refilter) {
    for (auto& up : bodies)
      if (!up->dead && up->body)
        for (b2Fixture* f = up->body->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
    refilter = false;
  }
  DropPairs();
  std::erase_if(loose, [](const ShapeRec* r) { return r->fixture || r->dead; });
  // Must come before Purge, which may free records that this list points to.
  for (ShapeRec* r : retrack) Track(r);
  retrack.clear();
  Purge();
  movingIndexed = false;
}

void Impl::RetrackAll(Impl::BodyRec* b) {
  for (b2Fixture* f = b->body->GetFixtureList(); f; f = f->GetNext()) retrack.push_back(RecOf(f));
}

// Puts a shape on a static body into the fixed tree where it is now; takes any other out.
void Impl::Track(Impl::ShapeRec* s) {
  b2Body* body = s->fixture && s->body ? s->body->body : nullptr;
  if (!body || body->GetType() != b2_staticBody) return Untrack(s);
  b2AABB box;
  s->fixture->GetShape()->ComputeAABB(&box, body->GetTransform(), 0);
  ++fixedVersion;
  ++work.fixedTreeChanges;
  // The tree pads the box itself; zero displacement adds no stretch in a direction of travel.
  if (s->fixedProxy == b2_nullNode)
    s->fixedProxy = fixedTree.CreateProxy(box, s);
  else
    fixedTree.MoveProxy(s->fixedProxy, box, b2Vec2_zero);
  CountFixed(s, s->layer);
}

void Impl::Untrack(Impl::ShapeRec* s) {
  if (s->fixedProxy == b2_nullNode) return;
  ++fixedVersion;
  ++work.fixedTreeChanges;
  fixedTree.DestroyProxy(s->fixedProxy);
  s->fixedProxy = b2_nullNode;
  CountFixed(s, -1);
}

// Moves the shape's count from its tracked layer to `layer`, keeping bit n of fixedLayers set
// exactly while fixedOnLayer[n] is above 0. A second shape on layer 3 takes the count from 1 to 2
// and leaves the mask alone; the removal that brings it to 0 clears bit 3. Untrack passes -1.
void Impl::CountFixed(Impl::ShapeRec* s, int layer) {
  if (layer < 0 || layer >= 32) layer = -1;  // in no mask
  if (layer == s->trackedLayer) return;
  if (int was = s->trackedLayer; was >= 0 && --fixedOnLayer[was] == 0) fixedLayers &= ~(1u << was);
  if (layer >= 0 && fixedOnLayer[layer]++ == 0) fixedLayers |= 1u << layer;
  s->trackedLayer = layer;
}

// Compares the transform with pos and rotDeg, the values last read from it, not with bpos and
// bangle: degrees turned to radians and back need not give the same float. WriteBack updates both
// sets, so its own moves are not taken for changes here.
void Impl::SyncPose(Impl::BodyRec* b) {
  const Transform& t = b->owner->transform;
  bool root = !t.parent();
  Vec3 p = root ? t.localPosition : t.position();
  float r = root ? t.localRotation : t.rotation();
  if (p.x == b->pos.x && p.y == b->pos.y && r == b->rotDeg) return;
  b->pos = {p.x, p.y};
  b->rotDeg = r;
  b->bpos = {p.x, p.y};
  b->bangle = r * Mathf::Deg2Rad;
  Touched(b);
}

// Marks a body whose pose or shapes changed in this sync.
void Impl::Touched(Impl::BodyRec* b) {
  // The two flags double as membership of `touched`, so a body is listed once however many changes
  // it has.
  if (!b->moved && !b->refresh) touched.push_back(b);
  b->moved = b->refresh = true;
}

void Impl::SyncRigidbody(Impl::BodyRec* b) {
  Rigidbody2D* rb = b->rb;
  bool live = rb->isActiveAndEnabled() && !rb->gameObject().destroying();
  // A new b2Body is made from the component's present state, so the comparisons further down find
  // nothing to change on that first visit.
  if (!b->body) {
    const Transform& t = b->owner->transform;
    Vec3 p = t.position();
    b->pos = {p.x, p.y};
    b->rotDeg = t.rotation();
    b->bpos = {p.x, p.y};
    b->bangle = b->rotDeg * Mathf::Deg2Rad;
    b->type = rb->bodyType;
    b->fixedRotation = rb->freezeRotation;
    b->enabled = live;
    b2BodyDef def;
    def.type = ToB2(b->type);
    def.position = b->bpos;
    def.angle = b->bangle;
    def.fixedRotation = b->fixedRotation;
    def.enabled = InBox2D(b);
    def.userData.pointer = b->id;
    b->body = world.CreateBody(&def);
    ++work.bodiesMade;
  }
  if (rb->bodyType != b->type) {
    DropPairsOf(b);  // a body of another kind starts afresh
    b->type = rb->bodyType;
    b->body->SetType(ToB2(b->type));
    // The change may be to or from static, which decides whether the shapes belong in the fixed
    // tree.
    RetrackAll(b);
    // In light mode the type also decides whether Box2D simulates the body.
    PlaceInBox2D(b);
  }
  if (rb->freezeRotation != b->fixedRotation) {
    b->fixedRotation = rb->freezeRotation;
    b->body->SetFixedRotation(b->fixedRotation);
  }
  if (live != b->enabled) {
    if (!live) DropPairsOf(b);
    b->enabled = live;
    PlaceInBox2D(b);
  }
  // A body that is off keeps its last pose and catches up at the first sync after it is switched
  // on.
  if (!live) return;
  if (b->type == RigidbodyType2D::Kinematic) ++kinematic;
  if (b->type == RigidbodyType2D::Dynamic) ++dynamic;
  SyncPose(b);
  // The component's velocity replaces Box2D's at each sync; in light mode Integrate reads it back
  // from the b2Body.
  if (b->type != RigidbodyType2D::Static) {
    b->body->SetLinearVelocity(ToB2(rb->velocity));
    b->body->SetAngularVelocity(rb->angularVelocity * Mathf::Deg2Rad);
  }
}

// Works in three steps: find the body the shape moves with, drop a fixture that no longer suits,
// then attach, reshape in place or, if nothing changed, try to settle.
void Impl::SyncShape(Impl::ShapeRec* s) {
  if (s->dead) return;
  Collider2D* c = s->collider;
  GameObject& go = c->gameObject();
  // The shape stays in `watched` without a fixture, so it is attached again by itself once it is
  // switched on.
  if (!c->isActiveAndEnabled() || go.destroying()) {
    if (s->fixture) Detach(s);
    return;
  }
  // A root object's shape keeps its body until rigidbodies come or go.
  const Transform& tr = go.transform;
  bool root = !tr.parent();
  // The body found earlier holds while the object was and is a root and rbVersion stands.
  // Otherwise the chain value is compared too, so the walk up the parents is made only when the
  // chain or the version differs.
  if (!(root && s->wasRoot) || s->rbVersion != rbVersion) {
    uint64_t chain = ChainOf(go);
    if (chain != s->chain || s->rbVersion != rbVersion) {
      s->chain = chain;
      s->rbVersion = rbVersion;
      s->rbOwner = FindRigidbody(go);
    }
  }
  s->wasRoot = root;
  // A Rigidbody2D on the object or above it comes first; without one, the shape keeps the fixed
  // body it is on or gets the one of its object.
  BodyRec* target = s->rbOwner                    ? s->rbOwner
                    : s->body && s->body->isFixed ? s->body
                                                  : FixedBodyFor(go);
  if (target->isFixed && target->seenSync != syncStamp) {
    target->seenSync = syncStamp;
    SyncPose(target);
  }
  bool trigger = c->isTrigger;
  int layer = go.layer;
  // Body, trigger flag and layer are given to the fixture in Attach alone, so changing one takes a
  // new fixture. Offset and size can be changed in place by Reshape.
  if (s->fixture && (s->rebuild || s->body != target || s->trigger != trigger || s->layer != layer))
    Detach(s);
  s->rebuild = false;
  // A root shape on its own body depends only on its offset, its size and its object's scale.
  Vec2 dims = s->kind == ColliderShape::Kind::Box
                  ? static_cast<const BoxCollider2D*>(c)->size
                  : Vec2{static_cast<const CircleCollider2D*>(c)->radius, 0};
  bool same = s->fixture && root && target->owner == &go && s->inputsKnown &&
              c->offset == s->inOffset && dims == s->inDims && tr.localScale == s->inScale;
  // For other shapes the transforms between them and the body count as well, so their geometry is
  // worked out again at each visit.
  LocalGeometry lg = same ? s->local : LocalOf(*c, s->kind, *target->owner);
  s->inputsKnown = root && target->owner == &go;
  s->inOffset = c->offset;
  s->inDims = dims;
  s->inScale = tr.localScale;
  if (!s->fixture) {
    Attach(s, target, lg, trigger, layer);
  } else if (!(lg == s->local)) {
    Reshape(s, lg);
    retrack.push_back(s);
    // Sets `refresh` but not `moved`: the body's pose stands, so its other shapes can keep their
    // world shapes, while its mass and broad phase boxes are renewed in Sync.
    if (!target->moved && !target->refresh) touched.push_back(target);
    target->refresh = true;
  } else if (!target->moved) {
    // Neither pose nor geometry changed, so s->world still holds.
    Settle(s, target);
    return;
  }
  s->world = WorldOf(*target, s->local, s->kind);
}

// Called only when a sync changed nothing about the shape. It must be marked static, on a root
// object and alone on its fixed body, because StillInPlace compares just those inputs afterwards.
void Impl::Settle(Impl::ShapeRec* s, Impl::BodyRec* target) {
  if (s->collider->isStatic && target->isFixed && target->shapes == 1 && s->wasRoot &&
      s->inputsKnown && s->rbVersion == rbVersion && !s->rebuild)
    s->settled = true;
}

void Impl::Unsettle(uint32_t shapeId) {
  auto it = shapeById.find(shapeId);
  if (it != shapeById.end()) Unsettle(it->second);
}

// Watch moves the shape from `woken` back to `watched`; the flag stops it from being queued twice.
void Impl::Unsettle(Impl::ShapeRec* s) {
  if (!s->settled) return;
  s->settled = false;
  woken.push_back(s);
}

// Whether a settled shape is still what it was placed as.
bool Impl::StillInPlace(const Impl::ShapeRec* s) const {
  const Collider2D* c = s->collider;
  const GameObject& go = c->gameObject();
  const Transform& t = go.transform;
  Vec2 dims = s->kind == ColliderShape::Kind::Box
                  ? static_cast<const BoxCollider2D*>(c)->size
                  : Vec2{static_cast<const CircleCollider2D*>(c)->radius, 0};
  return s->fixture && s->body && c->isStatic && c->isActiveAndEnabled() && !go.destroying() &&
         !t.parent() && t.localPosition.x == s->body->pos.x &&
         t.localPosition.y == s->body->pos.y && t.localRotation == s->body->rotDeg &&
         t.localScale == s->inScale && c->offset == s->inOffset && dims == s->inDims &&
         c->isTrigger == s->trigger && go.layer == s->layer;
}

// Brings back the settled shapes that may have changed, in creation order.
void Impl::Watch() {
  if (settledRbVersion != rbVersion) {  // a body above any of them may have come or gone
    settledRbVersion = rbVersion;
    for (auto& up : shapes) Unsettle(up.get());
  }
  constexpr size_t kChecksPerSync = 64;
  // A rolling check that goes on where the last sync stopped: 1000 records take 16 syncs to go
  // round at 64 a time. Purge can shorten `shapes`, so the cursor goes back to 0 when it is past
  // the end.
  for (size_t n = 0; n < kChecksPerSync && !shapes.empty(); ++n) {
    checkCursor = checkCursor < shapes.size() ? checkCursor : 0;
    ShapeRec* s = shapes[checkCursor++].get();
    if (!s->settled || s->dead || StillInPlace(s)) continue;
    // A shape already marked misplaced is woken again without another error.
    if (!s->misplaced)
      Debug::LogError(s->collider->gameObject().name +
                      ": a static shape changed after it was placed; it follows late");
    s->misplaced = true;
    Unsettle(s);
  }
  if (woken.empty()) return;
  std::erase_if(woken, [](const ShapeRec* r) { return r->dead || r->settled; });
  auto byId = [](const ShapeRec* a, const ShapeRec* b) { return a->id < b->id; };
  std::sort(woken.begin(), woken.end(), byId);
  // Both parts are sorted by id, so a merge restores creation order without sorting the whole
  // list.
  size_t mid = watched.size();
  watched.insert(watched.end(), woken.begin(), woken.end());
  std::inplace_merge(watched.begin(), watched.begin() + static_cast<std::ptrdiff_t>(mid),
                     watched.end(), byId);
  woken.clear();
}

// Starts at the object itself, so the nearest body wins. A switched-off Rigidbody2D still counts:
// its shapes stay on its disabled b2Body instead of becoming fixed ones.
Impl::BodyRec* Impl::FindRigidbody(const GameObject& go) const {
  for (const Transform* t = &go.transform; t; t = t->parent()) {
    auto it = rbByOwner.find(&t->gameObject());
    if (it != rbByOwner.end()) return it->second;
  }
  return nullptr;
}

// Shapes on one object share this static body. It is stamped with the current sync because its
// pose has just been read, and it goes once its last shape has left.
Impl::BodyRec* Impl::FixedBodyFor(GameObject& go) {
  auto it = fixedByOwner.find(&go);
  if (it != fixedByOwner.end()) return it->second;
  auto b = std::make_unique<BodyRec>();
  b->id = nextId++;
  b->owner = &go;
  b->isFixed = true;
  Vec3 p = go.transform.position();
  b->pos = {p.x, p.y};
  b->rotDeg = go.transform.rotation();
  b->bpos = {p.x, p.y};
  b->bangle = b->rotDeg * Mathf::Deg2Rad;
  b->seenSync = syncStamp;
  b2BodyDef def;
  def.type = b2_staticBody;
  def.position = b->bpos;
  def.angle = b->bangle;
  def.userData.pointer = b->id;
  b->body = world.CreateBody(&def);
  ++work.bodiesMade;
  BodyRec* raw = b.get();
  fixedByOwner[&go] = raw;
  bodyById[raw->id] = raw;
  bodies.push_back(std::move(b));
  return raw;
}

// Carries the offset up from the shape's object to the body's: each step scales, turns and moves
// it into the parent's space. The body's own scale comes last, as a b2Body has none. Offset (1, 0)
// on an unturned child of scale 2 at (3, 0) gives (5, 0); under a body of scale 2 that becomes
// (10, 0).
LocalGeometry Impl::LocalOf(const Collider2D& c, ColliderShape::Kind kind,
                            const GameObject& bodyOwner) {
  Vec2 p = c.offset;
  float rot = 0;
  const Transform* top = &bodyOwner.transform;
  for (const Transform* t = &c.transform(); t && t != top; t = t->parent()) {
    p = RotateDeg({p.x * t->localScale.x, p.y * t->localScale.y}, t->localRotation) +
        t->localPosition.xy();
    rot += t->localRotation;
  }
  Vec2 ts = top->lossyScale();
  Vec2 s = c.transform().lossyScale();
  LocalGeometry g;
  g.center = {p.x * ts.x, p.y * ts.y};
  g.rotation = rot;
  if (kind == ColliderShape::Kind::Box) {
    Vec2 size = static_cast<const BoxCollider2D&>(c).size;
    // The lower limit keeps a zero size or scale from making a shape without extent.
    g.half = {std::max(kMinExtent, std::fabs(size.x * s.x) / 2),
              std::max(kMinExtent, std::fabs(size.y * s.y) / 2)};
  } else {
    float r = static_cast<const CircleCollider2D&>(c).radius;
    g.radius = std::max(kMinExtent, std::fabs(r) * std::max(std::fabs(s.x), std::fabs(s.y)));
  }
  return g;
}

ColliderShape Impl::WorldOf(const Impl::BodyRec& b, const LocalGeometry& g,
                            ColliderShape::Kind kind) {
  ColliderShape w;
  w.kind = kind;
  w.center = g.center == Vec2{} ? b.pos : b.pos + RotateDeg(g.center, b.rotDeg);
  w.rotation = b.rotDeg + g.rotation;
  w.size = g.half * 2;
  w.radius = g.radius;
  return w;
}

// The caller owns both shapes and `out` points to the one filled in, so they must live until
// CreateFixture, which makes its own copy.
void Impl::Shape(const LocalGeometry& g, ColliderShape::Kind kind, b2PolygonShape& poly,
                 b2CircleShape& circle, b2Shape*& out) {
  if (kind == ColliderShape::Kind::Box) {
    poly.SetAsBox(g.half.x, g.half.y, ToB2(g.center), g.rotation * Mathf::Deg2Rad);
    out = &poly;
  } else {
    circle.m_p = ToB2(g.center);
    circle.m_radius = g.radius;
    out = &circle;
  }
}

void Impl::Attach(Impl::ShapeRec* s, Impl::BodyRec* b, const LocalGeometry& g, bool trigger,
                  int layer) {
  b2PolygonShape poly;
  b2CircleShape circle;
  b2Shape* shape = nullptr;
  Shape(g, s->kind, poly, circle, shape);
  s->trigger = trigger;
  s->layer = layer;  // the filter reads it while the fixture is made
  b2FixtureDef def;
  def.shape = shape;
  // With density 1 a dynamic body's mass is the summed area of its shapes: a 2 × 3 box adds 6.
  def.density = 1;
  def.friction = 0.4f;
  def.restitution = 0;
  def.isSensor = trigger;
  // unique_ptr keeps the record in place while `shapes` grows or is swept, so this address holds
  // as long as the record does.
  def.userData.pointer = reinterpret_cast<uintptr_t>(s);
  s->fixture = b->body->CreateFixture(&def);
  ++work.shapesMade;
  s->body = b;
  s->local = g;
  b->shapes++;
  if (b->body->IsEnabled())
    flush = true;
  else
    s->fixture->GetShape()->ComputeAABB(&s->box, b->body->GetTransform(), 0);
  retrack.push_back(s);
}

// Keeps the fixture, and with it its pairs. Box2D does not notice the edit, so the caller must
// mark the body for refresh and queue the shape for the fixed tree.
void Impl::Reshape(Impl::ShapeRec* s, const LocalGeometry& g) {
  b2Shape* shape = s->fixture->GetShape();
  if (s->kind == ColliderShape::Kind::Box) {
    static_cast<b2PolygonShape*>(shape)->SetAsBox(g.half.x, g.half.y, ToB2(g.center),
                                                  g.rotation * Mathf::Deg2Rad);
  } else {
    auto* circle = static_cast<b2CircleShape*>(shape);
    circle->m_p = ToB2(g.center);
    circle->m_radius = g.radius;
  }
  s->local = g;
}

// Takes a shape's fixture out; its pairs end without a report.
void Impl::Detach(Impl::ShapeRec* s) {
  if (s->fixture) {
    Untrack(s);
    s->body->body->DestroyFixture(s->fixture);
    s->fixture = nullptr;
    // An empty fixed body is only noted here. SyncShape may have picked this very body as its
    // target, for instance after a layer change, and attaches the new fixture to it next; Purge
    // looks at the count again.
    if (--s->body->shapes == 0 && s->body->isFixed) {
      purge = true;
      emptied.push_back(s->body);
    }
    if (!s->dead) loose.push_back(s);
  }
  s->body = nullptr;
  dropped.push_back(s->id);
}

void Impl::SetLight(bool on) {
  if (on == light) return;
  light = on;
  for (BodyRec* b : rigid)
    if (!b->dead && b->body && b->type == RigidbodyType2D::Kinematic) PlaceInBox2D(b);
}

// b->enabled follows the component; Box2D is told the same except for kinematic bodies in light
// mode, which are kept disabled there.
bool Impl::InBox2D(const BodyRec* b) const {
  return b->enabled && !(light && b->type == RigidbodyType2D::Kinematic);
}

void Impl::PlaceInBox2D(Impl::BodyRec* b) {
  bool in = InBox2D(b);
  if (b->body->IsEnabled() == in) return;
  // Enabling creates broad phase proxies, which join Box2D's list of moved shapes, hence the
  // flush. Disabling destroys them, so each record's own `box` is filled in instead.
  b->body->SetEnabled(in);
  if (in)
    flush = true;
  else
    TightBoxes(b);
}

void Impl::TightBoxes(Impl::BodyRec* b) {
  for (b2Fixture* f = b->body->GetFixtureList(); f; f = f->GetNext())
    f->GetShape()->ComputeAABB(&RecOf(f)->box, b->body->GetTransform(), 0);
}

void Impl::StepLight(float h) {
  // New fixed shapes wait in Box2D's list of moved shapes until its next step, and every removal
  // searches that list: a step of no time empties it.
  if (flush) {
    world.Step(0, owner->velocityIterations, owner->positionIterations);
    ++work.quickSteps;
  }
  flush = false;
  for (BodyRec* b : rigid)
    if (!b->dead && b->body && b->enabled && b->type == RigidbodyType2D::Kinematic) Integrate(b, h);
}

// Moves one body by its velocity over h, with Box2D's limits on travel and turn per step. If the
// travel limit is 2 and h is 0.02, a speed of 150 would cover 3, so it is scaled by 2/3 to 100.
void Impl::Integrate(Impl::BodyRec* b, float h) {
  b2Body* body = b->body;
  const b2Transform from = body->GetTransform();
  b2Vec2 c = body->GetPosition();
  float a = body->GetAngle();
  b2Vec2 v = body->GetLinearVelocity();
  float w = body->GetAngularVelocity();
  b2Vec2 translation = h * v;
  if (b2Dot(translation, translation) > b2_maxTranslationSquared) {
    v *= b2_maxTranslation / translation.Length();
    body->SetLinearVelocity(v);
  }
  float rotation = h * w;
  if (rotation * rotation > b2_maxRotationSquared) {
    w *= b2_maxRotation / b2Abs(rotation);
    body->SetAngularVelocity(w);
  }
  b2Vec2 to = c;
  to += h * v;
  float turned = a + h * w;
  if (to.x != c.x || to.y != c.y || turned != a) body->SetTransform(to, turned);
  // The box covers the shape before and after the move, as Box2D's own broad phase does: one
  // spanning 0 to 1 that moves by 5 gets 0 to 6.
  for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
    b2AABB before, after;
    f->GetShape()->ComputeAABB(&before, from, 0);
    f->GetShape()->ComputeAABB(&after, body->GetTransform(), 0);
    RecOf(f)->box.Combine(before, after);
  }
}

void Impl::Purge() {
  if (!purge) return;
  purge = false;
  // A body noted as empty may have gained a shape since, or have been destroyed already, so both
  // are checked again.
  for (BodyRec* b : emptied)
    if (!b->dead && b->isFixed && b->shapes == 0) DestroyBody(b);
  emptied.clear();
  work.recordsSwept += deadBodies.size() + deadShapes.size();
  for (BodyRec* b : deadBodies) bodyById.erase(b->id);
  for (ShapeRec* s : deadShapes) shapeById.erase(s->id);
  deadRecords += deadBodies.size() + deadShapes.size();
  deadBodies.clear();
  deadShapes.clear();
  // The lists of plain pointers are swept before the owning vectors further down free anything.
  std::erase_if(rigid, [](const BodyRec* b) { return b->dead; });
  std::erase_if(touched, [](const BodyRec* b) { return b->dead; });
  std::erase_if(watched, [](const ShapeRec* r) { return r->dead; });
  std::erase_if(woken, [](const ShapeRec* r) { return r->dead; });
  std::erase_if(loose, [](const ShapeRec* r) { return r->dead || r->fixture; });
  // Sweeping the owning vectors waits until a quarter of the records are dead: of 100, 24 dead
  // ones stay and 25 are swept. Until then dead records remain in them, so loops over them must
  // check `dead`.
  if (deadRecords * 4 < bodies.size() + shapes.size()) return;
  work.recordsSwept += bodies.size() + shapes.size();
  std::erase_if(bodies, [](const std::unique_ptr<BodyRec>& b) { return b->dead; });
  std::erase_if(shapes, [](const std::unique_ptr<ShapeRec>& s) { return s->dead; });
  deadRecords = 0;
}

// Moved bodies write their poses to their transforms; dynamic ones also their velocities.
void Impl::WriteBack() {
  for (BodyRec* b : rigid) {
    if (b->dead || !b->body || !b->enabled || b->type == RigidbodyType2D::Static) continue;
    b2Vec2 p = b->body->GetPosition();
    float a = b->body->GetAngle();
    Transform& t = b->owner->transform;
    bool root = !t.parent();
    bool moved = false;
    // Compared with the pose last exchanged with Box2D, so a body that did not move leaves its
    // transform untouched.
    if (p.x != b->bpos.x || p.y != b->bpos.y) {
      if (root) {
        t.localPosition.x = p.x;
        t.localPosition.y = p.y;
      } else {
        t.SetPosition({p.x, p.y, t.position().z});
      }
      // Takes what the transform now reads, which for a child may differ from p by rounding;
      // otherwise the next SyncPose would see a move and push it back. The angle below is handled
      // alike.
      b->pos = root ? Vec2{p.x, p.y} : t.position().xy();
      b->bpos = p;
      moved = true;
    }
    if (a != b->bangle) {
      if (root)
        t.localRotation = a * Mathf::Rad2Deg;
      else
        t.SetRotation(a * Mathf::Rad2Deg);
      b->rotDeg = root ? t.localRotation : t.rotation();
      b->bangle = a;
      moved = true;
    }
    if (moved)
      for (b2Fixture* f = b->body->GetFixtureList(); f; f = f->GetNext()) {
        ShapeRec* s = RecOf(f);
        s->world = WorldOf(*b, s->local, s->kind);
      }
    // A kinematic body keeps the velocity set on its component, even where Integrate capped the
    // one in Box2D.
    if (b->type == RigidbodyType2D::Dynamic) {
      b->rb->velocity = FromB2(b->body->GetLinearVelocity());
      b->rb->angularVelocity = b->body->GetAngularVelocity() * Mathf::Rad2Deg;
    }
  }
}

}  // namespace noctel
