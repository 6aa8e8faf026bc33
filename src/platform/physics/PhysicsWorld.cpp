/*
 * Cuts a frame's time into equal sub-steps and runs each through Impl: take in the scene's
 * changes, step, sweep kinematic bodies, write poses back, then report. The public methods are
 * thin: they pass registrations and overlap queries to Impl, or read its records for the debug
 * view. The query log is shared between them: overlap queries append to it and OnPhysics empties
 * it.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/Physics2D.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody2D.h"

namespace noctel {

void Impl::StepOnce(float h) {
  Sync();
  if (light) {
    StepLight(h);
  } else {
    world.SetContinuousPhysics(owner->continuousPhysics);
    world.Step(h, owner->velocityIterations, owner->positionIterations);
    // A full Box2D step has taken in the shapes newly entered in its broad phase, so none are left
    // waiting.
    flush = false;
  }
  movingIndexed = false;  // the boxes moved
  SweepKinematic();
  WriteBack();
  // Reports run component code, so they come last, when the transforms already hold this step's
  // poses.
  Deliver();
}

// ---- PhysicsWorld ----

namespace {
// The comma expression registers the factory during static initialization and then yields true for
// the constant.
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
  // Written as a negation so that NaN returns too; the query log is cleared even then.
  if (!(dt > 0)) return;
  double step = maxSubStep > 0 ? maxSubStep : dt;
  // With steps of 1/60, a dt of 0.04 gives 2.4, so 3 sub-steps of about 0.0133. The 1e-9 keeps
  // rounding just above a whole number from adding a sub-step, and the max keeps n from being 0.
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
  // Hundreds of zombies ask every frame: the oldest records leave in batches, not one by one.
  auto& q = impl_->queries;
  // At 512 records this keeps the newest 255, and the push below makes 256.
  if (q.size() >= 2 * kMaxQueryRecords) q.erase(q.begin(), q.end() - (kMaxQueryRecords - 1));
  q.push_back({point, radius, layerMask, static_cast<int>(out.size())});
}

void PhysicsWorld::RefilterAll() { impl_->refilter = true; }

const std::vector<PhysicsWorld::QueryRecord>& PhysicsWorld::recentQueries() const {
  auto& q = impl_->queries;
  // The log may hold up to 512 between trims, so the limit of 256 is enforced on reading.
  if (q.size() > kMaxQueryRecords) q.erase(q.begin(), q.end() - kMaxQueryRecords);
  return q;
}

std::vector<PhysicsWorld::ContactRecord> PhysicsWorld::touchingPairs() const {
  std::vector<std::pair<uint64_t, ContactRecord>> found;
  for (auto& [key, p] : impl_->pairs) {
    if (!p.reported || !impl_->Live(p.a) || !impl_->Live(p.b)) continue;
    found.push_back(
        {key, {impl_->shapeById.at(p.a)->collider, impl_->shapeById.at(p.b)->collider, p.trigger}});
  }
  // The map has no useful order; keys carry the smaller id in their high half, so pairs sort by
  // older shape first.
  std::sort(found.begin(), found.end(), [](auto& x, auto& y) { return x.first < y.first; });
  std::vector<ContactRecord> out;
  for (auto& f : found) out.push_back(f.second);
  return out;
}

const PhysicsWorld::Work& PhysicsWorld::work() const { return impl_->work; }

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
void PhysicsWorld::Changed(Collider2D* c) {
  if (c->physics_ == this) impl_->Unsettle(c->shapeId_);
}
void PhysicsWorld::Register(Rigidbody2D* rb) {
  if (!rb->physics_) impl_->AddBody(rb);
}
void PhysicsWorld::Unregister(Rigidbody2D* rb) {
  if (rb->physics_ == this) impl_->RemoveBody(rb);
}

}  // namespace noctel
