#include "platform/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <unordered_map>

#include "platform/GameObject.h"
#include "platform/ProjectSettings.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"

namespace noctel {

namespace {

constexpr float kMinExtent = 1e-3f;  // Box2D needs shapes with some area
constexpr size_t kMaxQueryRecords = 256;

b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

b2BodyType ToB2(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Dynamic:
      return b2_dynamicBody;
    case RigidbodyType2D::Kinematic:
      return b2_kinematicBody;
    case RigidbodyType2D::Static:
      break;
  }
  return b2_staticBody;
}

Vec2 RotateDeg(Vec2 p, float degrees) {
  if (degrees == 0) return p;
  float r = degrees * Mathf::Deg2Rad, c = std::cos(r), s = std::sin(r);
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}

uint64_t PairKey(uint32_t a, uint32_t b) {
  return (static_cast<uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
}

// A signature of the chain of parents, to notice when a shape may have changed bodies.
uint64_t ChainOf(const GameObject& go) {
  uint64_t h = 1469598103934665603ull;
  for (const Transform* t = &go.transform; t; t = t->parent())
    h = (h ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(t))) * 1099511628211ull;
  return h;
}

bool LayerInMask(int layer, uint32_t mask) {
  return layer >= 0 && layer < 32 && ((mask >> layer) & 1u);
}

// A shape's geometry in its body's frame (the body's object, without its scale).
struct LocalGeometry {
  Vec2 center;
  float rotation = 0;  // degrees
  Vec2 half;
  float radius = 0;
  bool operator==(const LocalGeometry&) const = default;
};

}  // namespace

struct PhysicsWorld::Impl : b2ContactListener, b2ContactFilter {
  struct BodyRec {
    uint32_t id = 0;
    GameObject* owner = nullptr;  // valid while its rigidbody is registered or it holds shapes
    Rigidbody2D* rb = nullptr;    // null for the fixed body of an object without a rigidbody
    bool isFixed = false;
    b2Body* body = nullptr;
    RigidbodyType2D type = RigidbodyType2D::Static;
    bool enabled = true;
    bool fixedRotation = false;
    Vec2 pos;  // the transform's pose, as last taken or written
    float rotDeg = 0;
    b2Vec2 bpos{0, 0};  // the body's pose, as last set or read
    float bangle = 0;
    uint32_t seenSync = 0;  // the sync that last took its pose
    bool moved = false;     // the pose changed in this sync
    bool refresh = false;   // pose or shapes changed: refresh the broad phase and the mass
    int shapes = 0;
    bool dead = false;
  };

  struct ShapeRec {
    uint32_t id = 0;
    Collider2D* collider = nullptr;  // null once destroyed
    ColliderShape::Kind kind = ColliderShape::Kind::Box;
    BodyRec* body = nullptr;  // the body its fixture is on
    b2Fixture* fixture = nullptr;
    bool trigger = false;
    int layer = 0;
    uint64_t chain = 0;
    uint32_t rbVersion = 0;
    BodyRec* rbOwner = nullptr;  // trusted only while rbVersion is current
    LocalGeometry local;
    ColliderShape world;  // as of the last sync
    bool wasRoot = false;
    bool inputsKnown = false;  // what its local geometry was made from, for a root shape
    Vec2 inOffset, inDims, inScale;
    bool rebuild = false;  // went away during a report: if it is back, it starts afresh
    bool dead = false;
    int32_t fixedProxy =
        b2_nullNode;  // its place in the tree of fixed shapes, while on a static body
  };

  struct Pair {
    uint32_t a = 0, b = 0;  // shape ids, a < b
    bool trigger = false;
    bool box = false;    // Box2D counts them touching
    bool kin = false;    // touching by the sweep of kinematic bodies
    bool begun = false;  // began touching since the last report pass
    bool reported = false;
    bool queued = false;
    uint32_t kinStamp = 0;
    std::vector<ContactPoint2D> points;  // normals from a towards b
    Vec2 relVel;                         // b's velocity minus a's
  };

  enum class Event { Enter, Exit };

  PhysicsWorld* owner;
  b2World world{b2Vec2(0, 0)};
  std::vector<std::unique_ptr<BodyRec>> bodies;
  std::vector<BodyRec*> rigid;    // the bodies of rigidbodies, in creation order
  std::vector<BodyRec*> touched;  // bodies whose pose or shapes changed in this sync
  uint32_t syncStamp = 0;
  std::vector<std::unique_ptr<ShapeRec>> shapes;
  std::vector<ShapeRec*>
      loose;  // live records without a fixture: made or switched off since the last sync
  std::unordered_map<uint32_t, ShapeRec*> shapeById;
  std::unordered_map<uint32_t, BodyRec*> bodyById;
  std::unordered_map<const GameObject*, BodyRec*> rbByOwner, fixedByOwner;
  uint32_t nextId = 1;
  uint32_t rbVersion = 1;
  std::unordered_map<uint64_t, Pair> pairs;
  std::vector<uint64_t> attention;  // pairs to look at in the next report pass, in event order
  std::vector<uint64_t> kinPairs;   // pairs the last kinematic sweep found touching
  std::vector<uint32_t> dropped;    // shapes whose pairs end without a report
  uint32_t stamp = 0;
  bool refilter = false;
  bool purge = false;  // records died or fixed bodies emptied since the last sync
  int kinematic = 0;   // kinematic bodies, as of the last sync
  std::vector<QueryRecord> queries;
  std::vector<ShapeRec*> candidates;
  // Kinematic bodies meet the level's fixed shapes through a tree of those alone: the broad
  // phase's own tree also holds every wave in flight, which each sweep would wade through.
  b2DynamicTree fixedTree;
  std::vector<ShapeRec*> retrack;  // shapes to place in it once the sync has posed their bodies

  explicit Impl(PhysicsWorld* o) : owner(o) {
    world.SetContactListener(this);
    world.SetContactFilter(this);
    world.SetAllowSleeping(false);    // a teleported sleeper would miss its triggers
    world.SetAutoClearForces(false);  // nothing applies forces
  }

  static ShapeRec* RecOf(b2Fixture* f) {
    return f ? reinterpret_cast<ShapeRec*>(f->GetUserData().pointer) : nullptr;
  }

  // ---- Box2D callbacks: only bookkeeping, no game code ----

  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
    ShapeRec* a = RecOf(fa);
    ShapeRec* b = RecOf(fb);
    return a && b && ProjectSettings::Get().LayersCollide(a->layer, b->layer);
  }

  void BeginContact(b2Contact* c) override {
    ShapeRec* ra = RecOf(c->GetFixtureA());
    ShapeRec* rb = RecOf(c->GetFixtureB());
    if (!ra || !rb || ra->dead || rb->dead) return;
    Pair& p = Touch(ra, rb, c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor());
    p.box = true;
    p.begun = true;
    if (!p.trigger && !p.reported && p.points.empty()) {
      b2WorldManifold wm;
      c->GetWorldManifold(&wm);
      bool flip = ra->id > rb->id;  // Box2D's A is our b
      CapturePoints(p, wm, c->GetManifold()->pointCount, flip);
      b2Vec2 va = c->GetFixtureA()->GetBody()->GetLinearVelocity();
      b2Vec2 vb = c->GetFixtureB()->GetBody()->GetLinearVelocity();
      p.relVel = flip ? FromB2(va - vb) : FromB2(vb - va);
    }
    Queue(p);
  }

  void EndContact(b2Contact* c) override {
    ShapeRec* ra = RecOf(c->GetFixtureA());
    ShapeRec* rb = RecOf(c->GetFixtureB());
    if (!ra || !rb) return;
    auto it = pairs.find(PairKey(ra->id, rb->id));
    if (it == pairs.end()) return;
    it->second.box = false;
    Queue(it->second);
  }

  Pair& Touch(ShapeRec* x, ShapeRec* y, bool trigger) {
    uint64_t key = PairKey(x->id, y->id);
    auto it = pairs.find(key);
    if (it != pairs.end()) return it->second;
    Pair& p = pairs[key];
    p.a = std::min(x->id, y->id);
    p.b = std::max(x->id, y->id);
    p.trigger = trigger;
    return p;
  }

  void Queue(Pair& p) {
    if (p.queued) return;
    p.queued = true;
    attention.push_back(PairKey(p.a, p.b));
  }

  static void CapturePoints(Pair& p, const b2WorldManifold& wm, int count, bool flip) {
    Vec2 n = FromB2(wm.normal);
    if (flip) n = -n;
    p.points.clear();
    for (int i = 0; i < count; ++i)
      p.points.push_back({FromB2(wm.points[i]), n, wm.separations[i]});
  }

  // ---- registration ----

  void AddShape(Collider2D* c) {
    auto s = std::make_unique<ShapeRec>();
    s->id = nextId++;
    s->collider = c;
    s->kind =
        dynamic_cast<CircleCollider2D*>(c) ? ColliderShape::Kind::Circle : ColliderShape::Kind::Box;
    c->physics_ = owner;
    c->shapeId_ = s->id;
    shapeById[s->id] = s.get();
    loose.push_back(s.get());
    shapes.push_back(std::move(s));
  }

  void RemoveShape(Collider2D* c) {
    auto it = shapeById.find(c->shapeId_);
    c->physics_ = nullptr;
    if (it == shapeById.end()) return;
    ShapeRec* s = it->second;
    BodyRec* b = s->body;
    Detach(s);
    s->collider = nullptr;
    s->dead = true;
    purge = true;
    if (b && b->isFixed && b->shapes == 0) DestroyBody(b);  // its object is going away
  }

  void AddBody(Rigidbody2D* rb) {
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

  void RemoveBody(Rigidbody2D* rb) {
    rb->physics_ = nullptr;
    auto it = bodyById.find(rb->bodyId_);
    if (it == bodyById.end()) return;
    BodyRec* b = it->second;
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
  void RigidbodiesChangedOn(GameObject& go) {
    if (go.transform.childCount() > 0) {
      ++rbVersion;
      return;
    }
    for (auto& c : go.components())
      if (auto* col = dynamic_cast<Collider2D*>(c.get()))
        if (auto it = shapeById.find(col->shapeId_); it != shapeById.end())
          it->second->rbVersion = 0;
  }

  // Takes a body out; its shapes wait to be placed again and their pairs end without a report.
  void DestroyBody(BodyRec* b) {
    if (b->body) {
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
    b->dead = true;
    purge = true;
  }

  // ---- keeping Box2D in step with the scene ----

  void Sync() {
    kinematic = 0;
    ++syncStamp;
    for (BodyRec* b : rigid)
      if (!b->dead) SyncRigidbody(b);
    // Fixed bodies are brought up to date by their first shape, on the same visit to the object.
    for (size_t i = 0; i < shapes.size(); ++i) SyncShape(shapes[i].get());
    for (BodyRec* b : touched) {
      if (!b->dead && b->refresh && b->body) {
        if (b->type == RigidbodyType2D::Dynamic) b->body->ResetMassData();
        b->body->SetTransform(b->bpos, b->bangle);  // also refreshes the broad phase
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
    for (ShapeRec* r : retrack) Track(r);
    retrack.clear();
    Purge();
  }

  void RetrackAll(BodyRec* b) {
    for (b2Fixture* f = b->body->GetFixtureList(); f; f = f->GetNext()) retrack.push_back(RecOf(f));
  }

  // Puts a shape on a static body into the fixed tree where it is now; takes any other out.
  void Track(ShapeRec* s) {
    b2Body* body = s->fixture && s->body ? s->body->body : nullptr;
    if (!body || body->GetType() != b2_staticBody) return Untrack(s);
    b2AABB box;
    s->fixture->GetShape()->ComputeAABB(&box, body->GetTransform(), 0);
    if (s->fixedProxy == b2_nullNode)
      s->fixedProxy = fixedTree.CreateProxy(box, s);
    else
      fixedTree.MoveProxy(s->fixedProxy, box, b2Vec2_zero);
  }

  void Untrack(ShapeRec* s) {
    if (s->fixedProxy == b2_nullNode) return;
    fixedTree.DestroyProxy(s->fixedProxy);
    s->fixedProxy = b2_nullNode;
  }

  void SyncPose(BodyRec* b) {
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
  void Touched(BodyRec* b) {
    if (!b->moved && !b->refresh) touched.push_back(b);
    b->moved = b->refresh = true;
  }

  void SyncRigidbody(BodyRec* b) {
    Rigidbody2D* rb = b->rb;
    bool live = rb->isActiveAndEnabled() && !rb->gameObject().destroying();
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
      def.enabled = live;
      def.userData.pointer = b->id;
      b->body = world.CreateBody(&def);
    }
    if (rb->bodyType != b->type) {
      DropPairsOf(b);  // a body of another kind starts afresh
      b->type = rb->bodyType;
      b->body->SetType(ToB2(b->type));
      RetrackAll(b);
    }
    if (rb->freezeRotation != b->fixedRotation) {
      b->fixedRotation = rb->freezeRotation;
      b->body->SetFixedRotation(b->fixedRotation);
    }
    if (live != b->enabled) {
      if (!live) DropPairsOf(b);
      b->enabled = live;
      b->body->SetEnabled(live);
    }
    if (!live) return;
    if (b->type == RigidbodyType2D::Kinematic) ++kinematic;
    SyncPose(b);
    if (b->type != RigidbodyType2D::Static) {
      b->body->SetLinearVelocity(ToB2(rb->velocity));
      b->body->SetAngularVelocity(rb->angularVelocity * Mathf::Deg2Rad);
    }
  }

  void SyncShape(ShapeRec* s) {
    if (s->dead) return;
    Collider2D* c = s->collider;
    GameObject& go = c->gameObject();
    if (!c->isActiveAndEnabled() || go.destroying()) {
      if (s->fixture) Detach(s);
      return;
    }
    // A root object's shape keeps its body until rigidbodies come or go.
    const Transform& tr = go.transform;
    bool root = !tr.parent();
    if (!(root && s->wasRoot) || s->rbVersion != rbVersion) {
      uint64_t chain = ChainOf(go);
      if (chain != s->chain || s->rbVersion != rbVersion) {
        s->chain = chain;
        s->rbVersion = rbVersion;
        s->rbOwner = FindRigidbody(go);
      }
    }
    s->wasRoot = root;
    BodyRec* target = s->rbOwner                    ? s->rbOwner
                      : s->body && s->body->isFixed ? s->body
                                                    : FixedBodyFor(go);
    if (target->isFixed && target->seenSync != syncStamp) {
      target->seenSync = syncStamp;
      SyncPose(target);
    }
    bool trigger = c->isTrigger;
    int layer = go.layer;
    if (s->fixture &&
        (s->rebuild || s->body != target || s->trigger != trigger || s->layer != layer))
      Detach(s);
    s->rebuild = false;
    // A root shape on its own body depends only on its offset, its size and its object's scale.
    Vec2 dims = s->kind == ColliderShape::Kind::Box
                    ? static_cast<const BoxCollider2D*>(c)->size
                    : Vec2{static_cast<const CircleCollider2D*>(c)->radius, 0};
    bool same = s->fixture && root && target->owner == &go && s->inputsKnown &&
                c->offset == s->inOffset && dims == s->inDims && tr.localScale == s->inScale;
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
      if (!target->moved && !target->refresh) touched.push_back(target);
      target->refresh = true;
    } else if (!target->moved) {
      return;
    }
    s->world = WorldOf(*target, s->local, s->kind);
  }

  BodyRec* FindRigidbody(const GameObject& go) const {
    for (const Transform* t = &go.transform; t; t = t->parent()) {
      auto it = rbByOwner.find(&t->gameObject());
      if (it != rbByOwner.end()) return it->second;
    }
    return nullptr;
  }

  BodyRec* FixedBodyFor(GameObject& go) {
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
    BodyRec* raw = b.get();
    fixedByOwner[&go] = raw;
    bodyById[raw->id] = raw;
    bodies.push_back(std::move(b));
    return raw;
  }

  static LocalGeometry LocalOf(const Collider2D& c, ColliderShape::Kind kind,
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
      g.half = {std::max(kMinExtent, std::fabs(size.x * s.x) / 2),
                std::max(kMinExtent, std::fabs(size.y * s.y) / 2)};
    } else {
      float r = static_cast<const CircleCollider2D&>(c).radius;
      g.radius = std::max(kMinExtent, std::fabs(r) * std::max(std::fabs(s.x), std::fabs(s.y)));
    }
    return g;
  }

  static ColliderShape WorldOf(const BodyRec& b, const LocalGeometry& g, ColliderShape::Kind kind) {
    ColliderShape w;
    w.kind = kind;
    w.center = g.center == Vec2{} ? b.pos : b.pos + RotateDeg(g.center, b.rotDeg);
    w.rotation = b.rotDeg + g.rotation;
    w.size = g.half * 2;
    w.radius = g.radius;
    return w;
  }

  static void Shape(const LocalGeometry& g, ColliderShape::Kind kind, b2PolygonShape& poly,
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

  void Attach(ShapeRec* s, BodyRec* b, const LocalGeometry& g, bool trigger, int layer) {
    b2PolygonShape poly;
    b2CircleShape circle;
    b2Shape* shape = nullptr;
    Shape(g, s->kind, poly, circle, shape);
    s->trigger = trigger;
    s->layer = layer;  // the filter reads it while the fixture is made
    b2FixtureDef def;
    def.shape = shape;
    def.density = 1;
    def.friction = 0.4f;
    def.restitution = 0;
    def.isSensor = trigger;
    def.userData.pointer = reinterpret_cast<uintptr_t>(s);
    s->fixture = b->body->CreateFixture(&def);
    s->body = b;
    s->local = g;
    b->shapes++;
    retrack.push_back(s);
  }

  static void Reshape(ShapeRec* s, const LocalGeometry& g) {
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
  void Detach(ShapeRec* s) {
    if (s->fixture) {
      Untrack(s);
      s->body->body->DestroyFixture(s->fixture);
      s->fixture = nullptr;
      if (--s->body->shapes == 0 && s->body->isFixed) purge = true;
      if (!s->dead) loose.push_back(s);
    }
    s->body = nullptr;
    dropped.push_back(s->id);
  }

  void DropPairsOf(BodyRec* b) {
    for (b2Fixture* f = b->body->GetFixtureList(); f; f = f->GetNext())
      dropped.push_back(RecOf(f)->id);
  }

  void DropPairs() {
    if (dropped.empty()) return;
    std::sort(dropped.begin(), dropped.end());
    auto gone = [&](uint32_t id) { return std::binary_search(dropped.begin(), dropped.end(), id); };
    std::erase_if(pairs, [&](const auto& kv) { return gone(kv.second.a) || gone(kv.second.b); });
    dropped.clear();
  }

  void Purge() {
    if (!purge) return;
    purge = false;
    for (auto& up : bodies)
      if (!up->dead && up->isFixed && up->shapes == 0) DestroyBody(up.get());
    for (auto& up : bodies)
      if (up->dead) bodyById.erase(up->id);
    std::erase_if(rigid, [](const BodyRec* b) { return b->dead; });
    std::erase_if(touched, [](const BodyRec* b) { return b->dead; });
    std::erase_if(bodies, [](const std::unique_ptr<BodyRec>& b) { return b->dead; });
    for (auto& up : shapes)
      if (up->dead) shapeById.erase(up->id);
    std::erase_if(shapes, [](const std::unique_ptr<ShapeRec>& s) { return s->dead; });
    loose.clear();
    for (auto& up : shapes)
      if (!up->fixture) loose.push_back(up.get());
  }

  // ---- after a step ----

  // Moved bodies write their poses to their transforms; dynamic ones also their velocities.
  void WriteBack() {
    for (BodyRec* b : rigid) {
      if (b->dead || !b->body || !b->enabled || b->type == RigidbodyType2D::Static) continue;
      b2Vec2 p = b->body->GetPosition();
      float a = b->body->GetAngle();
      Transform& t = b->owner->transform;
      bool root = !t.parent();
      bool moved = false;
      if (p.x != b->bpos.x || p.y != b->bpos.y) {
        if (root) {
          t.localPosition.x = p.x;
          t.localPosition.y = p.y;
        } else {
          t.SetPosition({p.x, p.y, t.position().z});
        }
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
      if (b->type == RigidbodyType2D::Dynamic) {
        b->rb->velocity = FromB2(b->body->GetLinearVelocity());
        b->rb->angularVelocity = b->body->GetAngularVelocity() * Mathf::Rad2Deg;
      }
    }
  }

  // The shapes a kinematic shape may touch, by id: fixed shapes from the fixed tree, other
  // kinematic bodies' shapes by a plain pass (few; a pair is looked at from its older body).
  struct SweepQuery {
    Impl* self = nullptr;
    b2Fixture* from = nullptr;
    std::vector<std::pair<uint32_t, b2Fixture*>> found;
    bool QueryCallback(int32_t proxy) {
      auto* s = static_cast<ShapeRec*>(self->fixedTree.GetUserData(proxy));
      b2Fixture* g = s->fixture;
      if (g && g->GetBody()->IsEnabled() && self->ShouldCollide(from, g))
        found.emplace_back(s->id, g);
      return true;
    }
  };
  SweepQuery sweepQuery;
  struct Moving {
    BodyRec* body;
    b2Fixture* fixture;
    b2AABB box;
  };
  std::vector<Moving> moving;

  // Box2D pairs only shapes with a dynamic body on one side; kinematic bodies also touch
  // fixed shapes and each other, found here.
  void SweepKinematic() {
    if (kinematic == 0 && kinPairs.empty()) return;
    ++stamp;
    std::vector<uint64_t> now;
    SweepQuery& q = sweepQuery;
    q.self = this;
    moving.clear();
    for (auto& up : bodies) {
      BodyRec* b = up.get();
      if (b->dead || b->isFixed || !b->body || !b->enabled || b->type != RigidbodyType2D::Kinematic)
        continue;
      for (b2Fixture* f = b->body->GetFixtureList(); f; f = f->GetNext())
        moving.push_back({b, f, f->GetAABB(0)});
    }
    for (size_t i = 0; i < moving.size(); ++i) {
      BodyRec* b = moving[i].body;
      b2Fixture* f = moving[i].fixture;
      ShapeRec* sa = RecOf(f);
      q.from = f;
      q.found.clear();
      fixedTree.Query(&q, moving[i].box);
      for (const Moving& m : moving)
        if (m.body->id > b->id && b2TestOverlap(moving[i].box, m.box) &&
            ShouldCollide(f, m.fixture))
          q.found.emplace_back(RecOf(m.fixture)->id, m.fixture);
      std::sort(q.found.begin(), q.found.end());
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
        Pair& p = Touch(sa, sb, trigger);
        if (p.kinStamp == stamp) continue;
        p.kinStamp = stamp;
        now.push_back(PairKey(sa->id, sb->id));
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
    }
    for (uint64_t key : kinPairs) {
      auto it = pairs.find(key);
      if (it == pairs.end() || !it->second.kin || it->second.kinStamp == stamp) continue;
      it->second.kin = false;
      Queue(it->second);
    }
    kinPairs = std::move(now);
  }

  // Whether a box lies inside an unturned rectangle: a wave inside a floor zone, every frame,
  // needs no distance test.
  static bool Within(const b2AABB& box, b2Fixture* g) {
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
  static bool Collide(b2Fixture* fa, const b2Transform& xa, b2Fixture* fb, const b2Transform& xb,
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

  // ---- reports ----

  bool Live(uint32_t id) const {
    auto it = shapeById.find(id);
    return it != shapeById.end() && Live(it->second);
  }

  static bool Live(const ShapeRec* s) {
    if (s->dead || !s->collider || !s->fixture || !s->body) return false;
    const Collider2D* c = s->collider;
    if (!c->isActiveAndEnabled() || c->gameObject().destroying() || c->isTrigger != s->trigger)
      return false;
    if (s->body->isFixed) return true;
    const Rigidbody2D* rb = s->body->rb;
    return rb && rb->isActiveAndEnabled() && !rb->gameObject().destroying();
  }

  bool Started(uint32_t id) const {
    auto it = shapeById.find(id);
    return it != shapeById.end() && it->second->collider && it->second->collider->started();
  }

  void Deliver() {
    std::vector<uint64_t> work;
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
        if (!touching) {
          Pair left = p;
          pairs.erase(it);
          if (left.trigger) ReportBoth(left, Event::Exit);
        }
        continue;
      }
      if (!touching && !p.begun) {
        pairs.erase(it);
        continue;
      }
      if (!Started(p.a) || !Started(p.b)) {  // reported once both have started
        p.begun = false;
        if (!touching)
          pairs.erase(it);
        else
          waiting.push_back(key);
        continue;
      }
      p.reported = true;
      p.begun = false;
      Pair entered = p;
      bool whole = ReportBoth(entered, Event::Enter);
      it = pairs.find(key);
      if (it == pairs.end()) continue;
      if (!whole) {
        Forget(it);
      } else if (!it->second.box && !it->second.kin) {  // in and out within one step
        Pair left = it->second;
        pairs.erase(it);
        if (left.trigger) ReportBoth(left, Event::Exit);
      }
    }
    for (uint64_t key : waiting) {
      auto it = pairs.find(key);
      if (it != pairs.end()) Queue(it->second);
    }
  }

  // Ends a pair whose shape went away. Box2D still counts the pair touching, so a shape that
  // comes back before the next sync is rebuilt there and reports afresh.
  void Forget(std::unordered_map<uint64_t, Pair>::iterator it) {
    for (uint32_t id : {it->second.a, it->second.b}) {
      auto s = shapeById.find(id);
      if (s != shapeById.end() && !Live(s->second)) s->second->rebuild = true;
    }
    pairs.erase(it);
  }

  // Both sides, the older shape first; false when a shape went away on the way.
  bool ReportBoth(const Pair& p, Event ev) {
    return ReportSide(p, p.a, p.b, ev) && ReportSide(p, p.b, p.a, ev);
  }

  bool ReportSide(const Pair& p, uint32_t self, uint32_t other, Event ev) {
    if (!Live(self) || !Live(other)) return false;
    ShapeRec* s = shapeById.at(self);
    GameObject* receivers[2] = {&s->collider->gameObject(), nullptr};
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
      bool first = self == p.a;
      col.relativeVelocity = first ? p.relVel : -p.relVel;
      for (const ContactPoint2D& cp : p.points)
        col.contacts.push_back({cp.point, first ? -cp.normal : cp.normal, cp.separation});
    }
    for (GameObject* go : receivers) {
      if (!go) continue;
      for (size_t i = 0; i < go->components().size(); ++i) {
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
    return Live(self) && Live(other);
  }

  // ---- queries ----

  static bool LiveNow(const Collider2D* c) {
    if (!c->isActiveAndEnabled() || c->gameObject().destroying()) return false;
    const Rigidbody2D* rb = c->attachedRigidbody();
    return !rb || (rb->isActiveAndEnabled() && !rb->gameObject().destroying());
  }

  void Overlap(Vec2 point, float radius, uint32_t mask, bool triggers,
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
    fixedTree.Query(&q, box);
    for (BodyRec* b : rigid) {
      if (b->dead || !b->body || !b->body->IsEnabled() || b->body->GetType() == b2_staticBody)
        continue;
      for (b2Fixture* f = b->body->GetFixtureList(); f; f = f->GetNext())
        if (b2TestOverlap(f->GetAABB(0), box)) candidates.push_back(RecOf(f));
    }
    for (ShapeRec* s : candidates) {
      // The layer first: a wide circle meets most of a level, and few shapes are on its layers.
      if (s->dead || !s->collider || !LayerInMask(s->collider->gameObject().layer, mask) ||
          !Live(s))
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

  // ---- stepping ----

  void StepOnce(float h) {
    Sync();
    world.SetContinuousPhysics(owner->continuousPhysics);
    world.Step(h, owner->velocityIterations, owner->positionIterations);
    SweepKinematic();
    WriteBack();
    Deliver();
  }
};

// ---- PhysicsWorld ----

namespace {
const bool kPhysicsRegistered =
    (World::RegisterSystemFactory(100,
                                  [](World& w) { w.AddSystem(std::make_unique<PhysicsWorld>()); }),
     true);
}  // namespace

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(this)) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Of(World* world) {
  return world ? world->GetSystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::OnPhysics(double dt) {
  impl_->queries.clear();
  if (!(dt > 0)) return;
  double step = maxSubStep > 0 ? maxSubStep : dt;
  int n = std::max(1, static_cast<int>(std::ceil(dt / step - 1e-9)));
  float h = static_cast<float>(dt / n);
  for (int i = 0; i < n; ++i) impl_->StepOnce(h);
}

void PhysicsWorld::SyncTransforms() { impl_->Sync(); }

void PhysicsWorld::OverlapCircle(Vec2 point, float radius, uint32_t layerMask, bool includeTriggers,
                                 std::vector<Collider2D*>& out) {
  impl_->Overlap(point, radius, layerMask, includeTriggers, out);
}

void PhysicsWorld::OverlapCircleQuery(Vec2 point, float radius, uint32_t layerMask,
                                      std::vector<Collider2D*>& out) {
  impl_->Overlap(point, radius, layerMask, Physics2D::queriesHitTriggers, out);
  auto& q = impl_->queries;
  if (q.size() >= kMaxQueryRecords) q.erase(q.begin());
  q.push_back({point, radius, layerMask, static_cast<int>(out.size())});
}

void PhysicsWorld::RefilterAll() { impl_->refilter = true; }

const std::vector<PhysicsWorld::QueryRecord>& PhysicsWorld::recentQueries() const {
  return impl_->queries;
}

std::vector<PhysicsWorld::ContactRecord> PhysicsWorld::touchingPairs() const {
  std::vector<std::pair<uint64_t, ContactRecord>> found;
  for (auto& [key, p] : impl_->pairs) {
    if (!p.reported || !impl_->Live(p.a) || !impl_->Live(p.b)) continue;
    found.push_back(
        {key, {impl_->shapeById.at(p.a)->collider, impl_->shapeById.at(p.b)->collider, p.trigger}});
  }
  std::sort(found.begin(), found.end(), [](auto& x, auto& y) { return x.first < y.first; });
  std::vector<ContactRecord> out;
  for (auto& f : found) out.push_back(f.second);
  return out;
}

int PhysicsWorld::bodyCount() const {
  int n = 0;
  for (auto& b : impl_->bodies)
    if (!b->dead && b->body && b->enabled && (!b->isFixed || b->shapes > 0)) ++n;
  return n;
}

int PhysicsWorld::shapeCount() const {
  int n = 0;
  for (auto& s : impl_->shapes)
    if (s->fixture) ++n;
  return n;
}

void PhysicsWorld::Register(Collider2D* c) {
  if (!c->physics_) impl_->AddShape(c);
}
void PhysicsWorld::Unregister(Collider2D* c) {
  if (c->physics_ == this) impl_->RemoveShape(c);
}
void PhysicsWorld::Register(Rigidbody2D* rb) {
  if (!rb->physics_) impl_->AddBody(rb);
}
void PhysicsWorld::Unregister(Rigidbody2D* rb) {
  if (rb->physics_ == this) impl_->RemoveBody(rb);
}

}  // namespace noctel
