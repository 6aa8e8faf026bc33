// One physics step (1/60 s) of 1,000 moving sonar waves among 2,000 fixed wall boxes: the walls
// fill 31 % of an 80 x 80 cell area at random; the waves are circles on dynamic bodies whose
// velocity is set again before every step, as their motor does. A wave that hits a wall gets
// the contact report and turns away from it, so the waves keep moving and meeting walls (waves
// do not meet waves, by the project's layer matrix). Also the same with every wave widening
// each frame, as they do in the game, which reshapes every wave's shape each step.
#include <benchmark/benchmark.h>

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

struct Level {
  World world;
  std::vector<Wave*> waves;

  Level() {
    std::mt19937 rng(3);
    std::vector<int> cells(kSide * kSide);
    for (int i = 0; i < kSide * kSide; ++i) cells[static_cast<size_t>(i)] = i;
    std::shuffle(cells.begin(), cells.end(), rng);
    int wall = LayerMask::NameToLayer("wall"), wave = LayerMask::NameToLayer("wave");
    for (int i = 0; i < kWalls; ++i) {
      GameObject* go = world.CreateObject("Wall");
      go->layer = wall;
      go->transform.localPosition = {static_cast<float>(cells[static_cast<size_t>(i)] % kSide),
                                     static_cast<float>(cells[static_cast<size_t>(i)] / kSide), 0};
      go->AddComponent<BoxCollider2D>();
    }
    std::uniform_real_distribution<float> angle(0, 2 * Mathf::PI);
    for (int i = 0; i < kWaves; ++i) {
      int cell = cells[static_cast<size_t>(kWalls + i)];
      GameObject* go = world.CreateObject("Wave");
      go->layer = wave;
      go->transform.localPosition = {static_cast<float>(cell % kSide),
                                     static_cast<float>(cell / kSide), 0};
      auto* wave = go->AddComponent<Wave>();
      wave->rb = go->AddComponent<Rigidbody2D>();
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

void Run(benchmark::State& state, bool widen) {
  Debug::SetStdout(false);
  ProjectSettings::Load(Application::assetsDir() / "project.json");
  Level level;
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

}  // namespace

BENCHMARK_MAIN();
