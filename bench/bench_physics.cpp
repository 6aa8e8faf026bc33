// One physics step (1/60 s) of 1,000 moving sonar waves among 2,000 fixed wall boxes: the walls
// fill 31 % of an 80 x 80 cell area at random; the waves are circles on dynamic bodies whose
// velocity is set again before every step, as their motor does. A wave that hits a wall gets
// the contact report and turns away from it, so the waves keep moving and meeting walls (waves
// do not meet waves, by the project's layer matrix). Also the same with every wave widening
// each frame, as they do in the game, which reshapes every wave's shape each step.
//
// Beside it, the same scene written straight on Box2D 2.4 with the same settings (sub-step,
// iterations, no sleeping, each wall a static body of its own, waves kept apart by their filter),
// as the baseline the engine's step is held against; and the step's cost as the waves grow.
//
// The game's own waves are kinematic bodies (no wave is pushed by anything), which Box2D never
// pairs with fixed shapes: the engine finds their hits itself. `BM_PhysicsStepGameWaves` is the
// scene with such waves; Box2D alone can report those hits only with dynamic waves, so the raw
// step above stays the baseline, and `BM_RawBox2DKinematicStep` shows what Box2D spends merely
// moving kinematic waves, reporting nothing.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ProjectSettings.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"

namespace {

using namespace noctel;

constexpr int kSide = 80;
constexpr int kWalls = 2000;
constexpr int kWaves = 1000;
constexpr double kFrame = 1.0 / 60.0;

class Wave : public Component {
 public:
  Rigidbody2D* rb = nullptr;
  Vec2 direction;
  void OnCollisionEnter2D(const Collision2D& c) override {
    Vec2 n = c.GetContact(0).normal;  // out of the wall
    float along = Vec2::Dot(direction, n);
    if (along < 0) direction -= n * (2 * along);
  }
};

// The walls' cells first, then one free cell per wave.
std::vector<int> Cells(std::mt19937& rng) {
  std::vector<int> cells(kSide * kSide);
  for (int i = 0; i < kSide * kSide; ++i) cells[static_cast<size_t>(i)] = i;
  std::shuffle(cells.begin(), cells.end(), rng);
  return cells;
}

struct Level {
  World world;
  std::vector<Wave*> waves;

  explicit Level(int count = kWaves, bool kinematic = false) {
    std::mt19937 rng(3);
    std::vector<int> cells = Cells(rng);
    int wall = LayerMask::NameToLayer("wall"), wave = LayerMask::NameToLayer("wave");
    for (int i = 0; i < kWalls; ++i) {
      GameObject* go = world.CreateObject("Wall");
      go->layer = wall;
      go->transform.localPosition = {static_cast<float>(cells[static_cast<size_t>(i)] % kSide),
                                     static_cast<float>(cells[static_cast<size_t>(i)] / kSide), 0};
      go->AddComponent<BoxCollider2D>();
    }
    std::uniform_real_distribution<float> angle(0, 2 * Mathf::PI);
    for (int i = 0; i < count; ++i) {
      // Past the free cells, waves share cells a little off their centres.
      int cell = cells[static_cast<size_t>(kWalls + i % (kSide * kSide - kWalls))];
      float off = static_cast<float>(i / (kSide * kSide - kWalls)) * 0.1f;
      GameObject* go = world.CreateObject("Wave");
      go->layer = wave;
      go->transform.localPosition = {static_cast<float>(cell % kSide) + off,
                                     static_cast<float>(cell / kSide), 0};
      auto* wave = go->AddComponent<Wave>();
      wave->rb = go->AddComponent<Rigidbody2D>();
      if (kinematic) wave->rb->bodyType = RigidbodyType2D::Kinematic;
      go->AddComponent<CircleCollider2D>()->radius = 0.2f;
      float a = angle(rng);
      wave->direction = Vec2{std::cos(a), std::sin(a)} * 4.f;
      waves.push_back(wave);
    }
    for (int i = 0; i < 60; ++i) Frame(false, true);  // starts, then a second of bouncing
  }

  void Frame(bool widen, bool whole = false) {
    for (Wave* w : waves) {
      w->rb->velocity = w->direction;
      if (widen) {
        Vec2& s = w->transform().localScale;
        s.x = s.x > 2.25f ? 1.f : s.x + 0.01f;
      }
    }
    if (whole)
      world.Step(kFrame);
    else
      PhysicsWorld::Of(&world)->Simulate(kFrame);
  }
};

void Run(benchmark::State& state, bool widen, int count = kWaves, bool kinematic = false) {
  Debug::SetStdout(false);
  ProjectSettings::Load(Application::assetsDir() / "project.json");
  Level level(count, kinematic);
  for (auto _ : state) level.Frame(widen);
  PhysicsWorld* physics = PhysicsWorld::Of(&level.world);
  state.counters["bodies"] = physics->bodyCount();
  state.counters["shapes"] = physics->shapeCount();
  state.counters["touching"] = static_cast<double>(physics->touchingPairs().size());
  double moving = 0;
  for (Wave* w : level.waves) moving += w->rb->velocity.magnitude() > 3.9f;
  state.counters["moving"] = moving;
}

void BM_PhysicsStep(benchmark::State& state) { Run(state, false); }
void BM_PhysicsStepWideningWaves(benchmark::State& state) { Run(state, true); }
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepWideningWaves)->Unit(benchmark::kMicrosecond);

// The step as the waves grow, among the same walls.
void BM_PhysicsStepWaves(benchmark::State& state) {
  Run(state, false, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_PhysicsStepWaves)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);

// The waves as the game makes them, kinematic, as they grow.
void BM_PhysicsStepGameWaves(benchmark::State& state) {
  Run(state, false, static_cast<int>(state.range(0)), true);
}
BENCHMARK(BM_PhysicsStepGameWaves)->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMicrosecond);

// The same scene on Box2D alone: what a step costs with nothing between the game and Box2D.
struct RawLevel : b2ContactListener {
  b2World world{b2Vec2(0, 0)};
  struct RawWave {
    b2Body* body;
    b2Vec2 direction;
  };
  std::vector<RawWave> waves;

  explicit RawLevel(b2BodyType waveType = b2_dynamicBody) {
    world.SetAllowSleeping(false);
    world.SetAutoClearForces(false);
    world.SetContinuousPhysics(false);
    world.SetContactListener(this);
    std::mt19937 rng(3);
    std::vector<int> cells = Cells(rng);
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    for (int i = 0; i < kWalls; ++i) {
      int cell = cells[static_cast<size_t>(i)];
      b2BodyDef def;
      def.position = {static_cast<float>(cell % kSide), static_cast<float>(cell / kSide)};
      b2Body* b = world.CreateBody(&def);
      b2FixtureDef fd;
      fd.shape = &box;
      fd.filter.categoryBits = 1;
      fd.filter.maskBits = 3;
      b->CreateFixture(&fd);
    }
    std::uniform_real_distribution<float> angle(0, 2 * Mathf::PI);
    b2CircleShape circle;
    circle.m_radius = 0.2f;
    waves.reserve(kWaves);
    for (int i = 0; i < kWaves; ++i) {
      int cell = cells[static_cast<size_t>(kWalls + i)];
      b2BodyDef def;
      def.type = waveType;
      def.position = {static_cast<float>(cell % kSide), static_cast<float>(cell / kSide)};
      b2Body* b = world.CreateBody(&def);
      b2FixtureDef fd;
      fd.shape = &circle;
      fd.density = 1;
      fd.friction = 0.4f;
      fd.filter.categoryBits = 2;
      fd.filter.maskBits = 1;  // waves never meet waves
      b->CreateFixture(&fd);
      float a = angle(rng);
      waves.push_back({b, 4.f * b2Vec2(std::cos(a), std::sin(a))});
      b->GetUserData().pointer = waves.size();
    }
    for (int i = 0; i < 60; ++i) Frame();
  }

  void BeginContact(b2Contact* c) override {
    b2WorldManifold wm;
    c->GetWorldManifold(&wm);
    for (b2Body* b : {c->GetFixtureA()->GetBody(), c->GetFixtureB()->GetBody()}) {
      if (!b->GetUserData().pointer) continue;
      RawWave& w = waves[b->GetUserData().pointer - 1];
      // The normal runs from A to B: out of the wall when the wave is B.
      b2Vec2 n = b == c->GetFixtureB()->GetBody() ? wm.normal : -wm.normal;
      float along = b2Dot(w.direction, n);
      if (along < 0) w.direction -= (2 * along) * n;
    }
  }

  void Frame() {
    for (RawWave& w : waves) w.body->SetLinearVelocity(w.direction);
    world.Step(static_cast<float>(kFrame), 8, 3);
  }
};

void BM_RawBox2DStep(benchmark::State& state) {
  RawLevel level;
  for (auto _ : state) level.Frame();
  state.counters["bodies"] = level.world.GetBodyCount();
  state.counters["touching"] = level.world.GetContactCount();
  double moving = 0;
  for (auto& w : level.waves) moving += w.body->GetLinearVelocity().Length() > 3.9f;
  state.counters["moving"] = moving;
}
BENCHMARK(BM_RawBox2DStep)->Unit(benchmark::kMicrosecond);

// Box2D moving the same waves as kinematic bodies: it pairs them with nothing, so no wave turns.
void BM_RawBox2DKinematicStep(benchmark::State& state) {
  RawLevel level(b2_kinematicBody);
  for (auto _ : state) level.Frame();
  state.counters["bodies"] = level.world.GetBodyCount();
  state.counters["touching"] = level.world.GetContactCount();
}
BENCHMARK(BM_RawBox2DKinematicStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
