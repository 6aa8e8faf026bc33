// One frame of a busy scene: 10,000 objects with one component each doing trivial work in its
// frame callback, and 1,000 running routines.
#include <benchmark/benchmark.h>

#include "platform/GameObject.h"
#include "platform/Log.h"

namespace {

using namespace noctel;

class Spinner : public Component {
 public:
  float angle = 0;
  void Update() override { angle += 90.f * Time::deltaTime(); }
};

class Ticker : public Component {
 public:
  int ticks = 0;
  Routine Tick() {
    for (;;) {
      ++ticks;
      co_await NextFrame();
    }
  }
};

void BM_Frame(benchmark::State& state) {
  Debug::SetStdout(false);
  World world;
  for (int i = 0; i < 10000; ++i) {
    GameObject* go = world.CreateObject("obj");
    go->AddComponent<Spinner>();
    if (i % 10 == 0) {
      auto* t = go->AddComponent<Ticker>();
      t->StartCoroutine(t->Tick());
    }
  }
  world.Step(1.0 / 60.0);  // the starts
  for (auto _ : state) world.Step(1.0 / 60.0);
  state.counters["routines"] = static_cast<double>(world.runningRoutines());
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
