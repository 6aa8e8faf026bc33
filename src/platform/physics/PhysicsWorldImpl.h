#pragma once
// The inside of PhysicsWorld, shared by its files: PhysicsWorld.cpp (the system and stepping),
// PhysicsBodies.cpp (bodies and shapes mirrored into Box2D), PhysicsSweep.cpp (kinematic sweeps),
// PhysicsPairs.cpp (pair bookkeeping and reports) and PhysicsQueries.cpp (overlap queries).
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/GameObject.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

namespace noctel {

namespace physics_detail {

constexpr float kMinExtent = 1e-3f;  // Box2D needs shapes with some area
constexpr size_t kMaxQueryRecords = 256;

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

inline b2BodyType ToB2(RigidbodyType2D t) {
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

inline Vec2 RotateDeg(Vec2 p, float degrees) {
  if (degrees == 0) return p;
  float r = degrees * Mathf::Deg2Rad, c = std::cos(r), s = std::sin(r);
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}

inline uint64_t PairKey(uint32_t a, uint32_t b) {
  return (static_cast<uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
}

// A signature of the chain of parents, to notice when a shape may have changed bodies.
inline uint64_t ChainOf(const GameObject& go) {
  uint64_t h = 1469598103934665603ull;
  for (const Transform* t = &go.transform; t; t = t->parent())
    h = (h ^ static_cast<uint64_t>(reinterpret_cast<uintptr_t>(t))) * 1099511628211ull;
  return h;
}

inline bool LayerInMask(int layer, uint32_t mask) {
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

}  // namespace physics_detail

using namespace physics_detail;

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
        b2_nullNode;         // its place in the tree of fixed shapes, while on a static body
    b2AABB box{};            // its box over the last step, while its body is out of Box2D's step
    bool settled = false;    // a static shape in place: the syncs pass it by
    bool misplaced = false;  // said once: it changed while settled
    // A moving shape's fixed shapes nearby: those whose boxes meet `near`, as of fixedVersion
    // `nearVersion`. A wave crosses a wall's width in many steps; it looks again on leaving `near`.
    b2AABB near{};
    uint32_t nearVersion = 0;
    std::vector<ShapeRec*> nearby;
    // Its pairs in kinPairs, [kinFrom, kinTo), when the sweep that made kinPairs was `kinSweep`.
    uint32_t kinSweep = 0, kinFrom = 0, kinTo = 0;
    int trackedLayer = -1;  // the layer it is counted on while in the fixed tree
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
    int32_t kinSlot = -1;  // its place in kinPairs while the last sweep found it touching
    std::vector<ContactPoint2D> points;  // normals from a towards b
    Vec2 relVel;                         // b's velocity minus a's
  };

  enum class Event { Enter, Exit };

  PhysicsWorld* owner;
  PhysicsWorld::Work work;
  b2World world{b2Vec2(0, 0)};
  std::vector<std::unique_ptr<BodyRec>> bodies;
  std::vector<BodyRec*> rigid;    // the bodies of rigidbodies, in creation order
  std::vector<BodyRec*> touched;  // bodies whose pose or shapes changed in this sync
  uint32_t syncStamp = 0;
  std::vector<std::unique_ptr<ShapeRec>> shapes;
  // Records that died since the last purge, and fixed bodies left without shapes; the dead stay in
  // `bodies` and `shapes` until a good part of those is dead, so one wave's end costs no pass
  // over every wall.
  std::vector<BodyRec*> deadBodies, emptied;
  std::vector<ShapeRec*> deadShapes;
  size_t deadRecords = 0;
  std::vector<ShapeRec*> watched;  // live shapes that are not settled, in creation order
  std::vector<ShapeRec*> woken;    // settled shapes to look at again from the next sync
  uint32_t settledRbVersion = 0;   // the rigidbodies' version the settled shapes were placed at
  size_t checkCursor = 0;          // where the look for changed settled shapes goes on
  std::vector<ShapeRec*>
      loose;  // live records without a fixture: made or switched off since the last sync
  std::unordered_map<uint32_t, ShapeRec*> shapeById;
  std::unordered_map<uint32_t, BodyRec*> bodyById;
  std::unordered_map<const GameObject*, BodyRec*> rbByOwner, fixedByOwner;
  uint32_t nextId = 1;
  uint32_t rbVersion = 1;
  std::unordered_map<uint64_t, Pair> pairs;
  std::vector<uint64_t> attention;  // pairs to look at in the next report pass, in event order
  // Pairs the last kinematic sweep found touching; a pair taken out of `pairs` since leaves a
  // null, so the next sweep finds the others without looking them up.
  std::vector<Pair*> kinPairs;
  uint32_t kinPairsStamp = 0;     // the sweep that found them
  std::vector<uint32_t> dropped;  // shapes whose pairs end without a report
  uint32_t stamp = 0;
  bool refilter = false;
  bool purge = false;  // records died or fixed bodies emptied since the last sync
  int kinematic = 0;   // kinematic bodies, as of the last sync
  int dynamic = 0;     // dynamic bodies taking part, as of the last sync
  bool light = false;  // no dynamic body takes part: kinematic bodies are out of Box2D's step
  bool flush = false;  // shapes entered Box2D's broad phase since its last step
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

  bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override;

  void BeginContact(b2Contact* c) override;

  void EndContact(b2Contact* c) override;

  Pair& Touch(ShapeRec* x, ShapeRec* y, bool trigger);
  void Queue(Pair& p);
  static void CapturePoints(Pair& p, const b2WorldManifold& wm, int count, bool flip);

  // ---- registration ----

  void AddShape(Collider2D* c);
  void RemoveShape(Collider2D* c);
  void AddBody(Rigidbody2D* rb);
  void RemoveBody(Rigidbody2D* rb);

  // Which body a shape moves with can change only for shapes on this object and under it. Waves
  // come and go every frame, without children: only their own shapes look for their body again,
  // not every shape of the level.
  void RigidbodiesChangedOn(GameObject& go);

  // Takes a body out; its shapes wait to be placed again and their pairs end without a report.
  void DestroyBody(BodyRec* b);

  // ---- keeping Box2D in step with the scene ----

  void Sync();
  void RetrackAll(BodyRec* b);

  // Puts a shape on a static body into the fixed tree where it is now; takes any other out.
  void Track(ShapeRec* s);
  void Untrack(ShapeRec* s);
  // Keeps count of the fixed tree's shapes by layer, as the sync took it: a query of the player's
  // layer, where no fixed shape lies, need not walk the tree of every wall nearby.
  void CountFixed(ShapeRec* s, int layer);
  int fixedOnLayer[32] = {};
  uint32_t fixedLayers = 0;  // the layers that hold a shape in the fixed tree
  void SyncPose(BodyRec* b);

  // Marks a body whose pose or shapes changed in this sync.
  void Touched(BodyRec* b);
  void SyncRigidbody(BodyRec* b);
  void SyncShape(ShapeRec* s);
  // ---- static shapes ----
  void Unsettle(uint32_t shapeId);
  void Unsettle(ShapeRec* s);
  void Settle(ShapeRec* s, BodyRec* target);
  bool StillInPlace(const ShapeRec* s) const;
  void Watch();
  BodyRec* FindRigidbody(const GameObject& go) const;
  BodyRec* FixedBodyFor(GameObject& go);
  static LocalGeometry LocalOf(const Collider2D& c, ColliderShape::Kind kind,
                               const GameObject& bodyOwner);
  static ColliderShape WorldOf(const BodyRec& b, const LocalGeometry& g, ColliderShape::Kind kind);
  static void Shape(const LocalGeometry& g, ColliderShape::Kind kind, b2PolygonShape& poly,
                    b2CircleShape& circle, b2Shape*& out);
  void Attach(ShapeRec* s, BodyRec* b, const LocalGeometry& g, bool trigger, int layer);
  static void Reshape(ShapeRec* s, const LocalGeometry& g);

  // Takes a shape's fixture out; its pairs end without a report.
  void Detach(ShapeRec* s);
  void DropPairsOf(BodyRec* b);
  void DropPairs();
  void Purge();

  // ---- after a step ----

  // Moved bodies write their poses to their transforms; dynamic ones also their velocities.
  void WriteBack();

  // The shapes a kinematic shape may touch, by id: fixed shapes from the fixed tree, other
  // kinematic bodies' shapes by a plain pass (few; a pair is looked at from its older body).
  struct SweepQuery {
    Impl* self = nullptr;
    std::vector<ShapeRec*>* nearby = nullptr;
    std::vector<std::pair<uint32_t, b2Fixture*>> found;
    bool QueryCallback(int32_t proxy) {
      nearby->push_back(static_cast<ShapeRec*>(self->fixedTree.GetUserData(proxy)));
      return true;
    }
  };
  SweepQuery sweepQuery;
  uint32_t fixedVersion = 1;  // counts changes to the tree of fixed shapes
  // The fixed shapes a moving shape's box may touch, into sweepQuery.found.
  void FixedNear(ShapeRec* s, const b2AABB& box);
  struct Moving {
    BodyRec* body;
    b2Fixture* fixture;
    b2AABB box;
    int layer;
  };
  std::vector<Moving> moving;
  // Moving shapes whose boxes meet, as (index of the older body's shape, index of the other).
  std::vector<std::pair<uint32_t, uint32_t>> movingPairs;
  std::vector<uint32_t> byLayer[32];  // indices into `moving`, by the left edge of their boxes
  bool byLayerSorted[32] = {};

  // Finds `movingPairs`: per layer, a sweep along x, and only between layers that collide, so a
  // crowd of waves (which never meet each other) is not paired all against all.
  void PairMoving();
  void SweepLayers(const std::vector<uint32_t>& xs, const std::vector<uint32_t>& ys, bool same);
  void PairIfMeeting(uint32_t i, uint32_t j);
  void GroupByFirst();
  std::vector<uint32_t> pairStarts;
  std::vector<std::pair<uint32_t, uint32_t>> grouped;

  // Box2D pairs only shapes with a dynamic body on one side; kinematic bodies also touch
  // fixed shapes and each other, found here.
  void SweepKinematic();

  // Whether a box lies inside an unturned rectangle: a wave inside a floor zone, every frame,
  // needs no distance test.
  static bool Within(const b2AABB& box, b2Fixture* g);

  // The contact of two solid shapes: its points, normal from the first towards the second.
  static bool Collide(b2Fixture* fa, const b2Transform& xa, b2Fixture* fb, const b2Transform& xb,
                      b2WorldManifold& wm, int& count);

  // ---- reports ----

  bool Live(uint32_t id) const;
  static bool Live(const ShapeRec* s);
  bool Started(uint32_t id) const;
  void Deliver();

  // Ends a pair whose shape went away. Box2D still counts the pair touching, so a shape that
  // comes back before the next sync is rebuilt there and reports afresh.
  void Forget(std::unordered_map<uint64_t, Pair>::iterator it);
  void ErasePair(std::unordered_map<uint64_t, Pair>::iterator it);

  // Both sides, the older shape first; false when a shape went away on the way.
  bool ReportBoth(const Pair& p, Event ev);
  bool ReportSide(const Pair& p, uint32_t self, uint32_t other, Event ev);

  // ---- queries ----

  static bool LiveNow(const Collider2D* c);
  void Overlap(Vec2 point, float radius, uint32_t mask, bool triggers,
               std::vector<Collider2D*>& out);
  // The moving shapes a query's box meets, into `candidates`: every moving body looked at in
  // turn (the plain way), or those of the mask's layers by their index.
  void MovingNear(const b2AABB& box, uint32_t mask);
  void IndexMoving();

  // Moving shapes by their layer as the last sync took it, each layer's by the left edge of
  // their boxes: hundreds of zombies each ask for the player's layer every frame, among hundreds
  // of moving shapes. Made at the first query after a sync or a step, when the boxes and bodies
  // it holds may have changed.
  struct MovingBox {
    b2AABB box;
    ShapeRec* shape = nullptr;
  };
  std::vector<MovingBox> movingByLayer[32];
  float widestMoving[32] = {};  // the widest box along x in each layer's list
  uint32_t movingLayers = 0;    // the layers whose lists hold a shape
  uint32_t movingSorted = 0;    // the layers whose lists are sorted
  const std::vector<MovingBox>& MovingOn(int layer);
  bool movingIndexed = false;

  // ---- stepping ----

  void StepOnce(float h);

  // ---- kinematic bodies out of Box2D's step ----

  void SetLight(bool on);
  bool InBox2D(const BodyRec* b) const;
  // Takes a body into Box2D's step or out of it, as it takes part and as the world is light.
  void PlaceInBox2D(BodyRec* b);
  void StepLight(float h);
  // Moves a kinematic body by its velocity over one sub-step, exactly as Box2D's island does.
  void Integrate(BodyRec* b, float h);
  void TightBoxes(BodyRec* b);
  // A shape's box as the sweep and the queries see it: Box2D's while it steps the body.
  static const b2AABB& BoxOf(b2Fixture* f) {
    return f->GetBody()->IsEnabled() ? f->GetAABB(0) : RecOf(f)->box;
  }
};

using Impl = PhysicsWorld::Impl;

}  // namespace noctel
