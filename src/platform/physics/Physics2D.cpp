/*
 * Passes queries and layer settings on to the current physics world. Without a world, queries find
 * nothing and syncing does nothing, but layer pairs are still stored in the project settings.
 * Those hold whether two layers collide, the opposite of `ignore`.
 */
#include "platform/physics/Physics2D.h"

#include "platform/ProjectSettings.h"
#include "platform/Services.h"
#include "platform/physics/PhysicsWorld.h"

namespace noctel {

// Gathers all hits before taking the first, so it costs as much as OverlapCircleAll.
Collider2D* Physics2D::OverlapCircle(Vec2 point, float radius, uint32_t layerMask) {
  PhysicsWorld* w = PhysicsWorld::Current();
  if (!w) return nullptr;
  std::vector<Collider2D*> found;
  w->OverlapCircleQuery(point, radius, layerMask, found);
  return found.empty() ? nullptr : found.front();
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 point, float radius, uint32_t layerMask) {
  std::vector<Collider2D*> found;
  if (PhysicsWorld* w = PhysicsWorld::Current())
    w->OverlapCircleQuery(point, radius, layerMask, found);
  return found;
}

void Physics2D::SyncTransforms() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->SyncTransforms();
}

void Physics2D::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  ProjectSettings::Get().SetLayersCollide(layer1, layer2, !ignore);
  // Shapes already in the world were filtered by the old matrix.
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->RefilterAll();
}

bool Physics2D::GetIgnoreLayerCollision(int layer1, int layer2) {
  return !ProjectSettings::Get().LayersCollide(layer1, layer2);
}

namespace {
// Back to its start state when each run's services go.
[[maybe_unused]] const bool kResetWithServices =
    Services::Register([] { Physics2D::queriesHitTriggers = true; });
}  // namespace

}  // namespace noctel
