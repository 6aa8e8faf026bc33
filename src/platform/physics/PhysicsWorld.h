#pragma once
// The physics of one world, on Box2D: it keeps a body for every Rigidbody2D and for every object
// whose shapes have none, steps them in the frame's physics phase and reports triggers and
// contacts to the components concerned.
//
// Each frame's time is cut into equal sub-steps of at most `maxSubStep`. Every sub-step first
// takes what scripts changed (transforms, velocities, shapes switched on or off, layers,
// trigger flags), then steps, then writes moved bodies back to their transforms, then reports.
//
// Reports go to the enabled, started components of the shape's object and, when the shape's
// body sits on an ancestor, of that object too; each names the other shape. A pair is reported
// once both shapes have started. A shape that is switched off, deactivated or destroyed, or that
// changes its body, trigger flag or layer, leaves its pairs without a report; one that comes back
// reports afresh. A report whose shape goes away during an earlier report of the same pair is
// not delivered.
//
// Triggers and contacts need a moving body on one side: shapes without bodies (and static
// bodies) never report to each other. Kinematic bodies report with everything.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/World.h"
#include "platform/physics/Collider2D.h"

namespace noctel {

class Rigidbody2D;

class PhysicsWorld : public WorldSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  static PhysicsWorld* Of(World* world);
  static PhysicsWorld* Current() { return Of(World::current()); }

  float maxSubStep = 1.f / 60.f;
  int velocityIterations = 8;
  int positionIterations = 3;
  // Off, dynamic bodies are tested where each sub-step leaves them, so a body covering more than
  // a wall's thickness in one sub-step can pass through it; on, they are swept against static
  // shapes and stop at the first one, at a cost.
  bool continuousPhysics = false;
  // The plain way, which the quick ways are checked against: on, Box2D steps kinematic bodies even
  // while no dynamic body takes part (then nothing can push them, and the engine moves them
  // itself, as Box2D would); moving shapes are paired all against all instead of by a sweep per
  // layer; and each moving shape asks the tree of fixed shapes afresh every step instead of
  // keeping those nearby until it leaves them; and overlap queries look at every moving body and
  // the tree of fixed shapes instead of the shapes of their mask's layers. The two agree to the bit
  // while no dynamic body takes part; once one does, Box2D may pair it with kinematic bodies in
  // another order, so its contacts can differ in the last bits.
  bool plainReference = false;

  void OnPhysics(double dt) override;
  // The same as the frame's physics phase, for tools and measures.
  void Simulate(double dt) { OnPhysics(dt); }
  void SyncTransforms();

  // Every shape overlapping the circle, in creation order. Shapes are looked for among those
  // that were on the mask's layers when the physics last took their layers (a moving shape's at
  // each step): one a script moves onto such a layer since is found once the physics takes it,
  // as its pairs are.
  void OverlapCircle(Vec2 point, float radius, uint32_t layerMask, bool includeTriggers,
                     std::vector<Collider2D*>& out);
  // The same, recorded for the debug view.
  void OverlapCircleQuery(Vec2 point, float radius, uint32_t layerMask,
                          std::vector<Collider2D*>& out);
  void RefilterAll();

  // ---- debug view ----
  struct QueryRecord {
    Vec2 center;
    float radius = 0;
    uint32_t layerMask = 0;
    int hits = 0;
  };
  struct ContactRecord {
    Collider2D* a = nullptr;  // the older shape
    Collider2D* b = nullptr;
    bool trigger = false;
  };
  // Overlap queries asked since the last physics step (at most the latest 256).
  const std::vector<QueryRecord>& recentQueries() const;
  // Pairs reported as entered or touching and not yet left.
  std::vector<ContactRecord> touchingPairs() const;
  int bodyCount() const;   // bodies in the simulation
  int shapeCount() const;  // shapes in the simulation

  // What the physics has done since the world was made, counted by the operation: a measure of
  // work that does not depend on the machine, so that a test can hold a load to a straight line.
  struct Work {
    uint64_t bodiesMade = 0;
    uint64_t shapesMade = 0;    // fixtures made, first or again
    uint64_t shapesSynced = 0;  // shapes looked at by the sub-steps' syncs
    uint64_t fixedTreeChanges = 0;
    uint64_t recordsSwept = 0;  // body and shape records looked at while clearing the dead out
    uint64_t pairsScanned = 0;  // touching pairs looked at while ending those of gone shapes
    uint64_t quickSteps = 0;    // Box2D steps of no time, made to empty its list of moved shapes
  };
  const Work& work() const;

  // ---- used by the components ----
  void Register(Collider2D* c);
  void Unregister(Collider2D* c);
  void Register(Rigidbody2D* rb);
  void Unregister(Rigidbody2D* rb);
  void Changed(Collider2D* c);  // switched on or off

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace noctel
