// One frame of the first level with the player walking and 30 waves in flight. The player takes a
// route that keeps it alive: out of the hall, through the south door into the store room, then to
// and fro there, out of the hall zombie's hearing; the counters say whether it is still alive.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "BenchProfile.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/ProjectSettings.h"
#include "platform/Random.h"
#include "platform/SceneFile.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/Screen.h"
#include "player/Life.h"
#include "player/PlayerMotor.h"
#include "senses/waveMotor.h"

namespace noctel {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr size_t kWaves = 30;  // as in play; LevelFrameWaves takes more

struct FirstLevel {
  BenchProfile run{"level"};
  World world;
  std::vector<Ref<GameObject>> waves;
  int frame = 0;
  int steps = 0;
  size_t inFlight = kWaves;

  FirstLevel() {
    world.LoadScene("Lvl1");
    world.Step(kFrame);
  }

  // A swipe every 20 frames along the route, and 30 waves in the air.
  void Frame() {
    PlayerMotor* motor = PlayerMotor::playerMotor.get();
    if (motor && frame % 20 == 0) {
      // From (3, 5): two cells east along the hall, three south through the door to (5, 2), then
      // two west and two east for ever.
      static constexpr char kWay[] = "RRDDD";
      static constexpr char kLoop[] = "LLRR";
      char move = steps < 5 ? kWay[steps] : kLoop[(steps - 5) % 4];
      if (move == 'R') motor->GoRight();
      if (move == 'L') motor->GoLeft();
      if (move == 'D') motor->GoDown();
      ++steps;
    }
    std::erase_if(waves, [](const Ref<GameObject>& w) { return !w; });
    if (motor)
      for (size_t i = waves.size(); i < inFlight; ++i) {
        Vec3 at = motor->transform().position();
        float angle = static_cast<float>(i) * 12.f;
        GameObject* w = Instantiate(PrefabRef{"SonarWave"}, at, angle - 90);
        if (auto* m = w ? w->GetComponent<waveMotor>() : nullptr) {
          float rad = angle * 3.1415927f / 180;
          m->direction = Vec2{std::cos(rad), std::sin(rad)} * 4.f;
          m->move = true;
        }
        waves.push_back(w);
      }
    world.Step(kFrame);
    ++frame;
  }
};

void LevelFrame(benchmark::State& state) {
  FirstLevel level;
  for (int i = 0; i < 120; ++i) level.Frame();  // the walk and the waves under way
  size_t objects = 0;
  for (auto _ : state) {
    level.Frame();
    objects = level.world.objects().size();
  }
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["waves"] = static_cast<double>(level.waves.size());
  PlayerMotor* motor = PlayerMotor::playerMotor.get();
  Life* life = motor ? motor->GetComponent<Life>() : nullptr;
  state.counters["alive"] = life && !life->dead ? 1 : 0;
  if (motor) {  // on the loop, between (3, 2) and (5, 2)
    state.counters["x"] = motor->transform().position().x;
    state.counters["y"] = motor->transform().position().y;
  }
  state.counters["frames"] = level.frame;
}
BENCHMARK(LevelFrame)->Unit(benchmark::kMicrosecond);

// The same frame with 300 and 3,000 waves in flight: the cost of waves should grow in line.
void LevelFrameWaves(benchmark::State& state) {
  FirstLevel level;
  level.inFlight = static_cast<size_t>(state.range(0));
  for (int i = 0; i < 120; ++i) level.Frame();
  for (auto _ : state) level.Frame();
  state.counters["waves"] = static_cast<double>(level.waves.size());
}
BENCHMARK(LevelFrameWaves)->Arg(30)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

// The same frame a fixed number of times, for counting instructions under callgrind.
void LevelFrameFixed(benchmark::State& state) {
  FirstLevel level;
  for (int i = 0; i < 120; ++i) level.Frame();
  for (auto _ : state) level.Frame();
}
BENCHMARK(LevelFrameFixed)->Iterations(600)->Unit(benchmark::kMicrosecond);

// Making one sonar wave from its template and waking it, as every click does three times.
void SpawnWave(benchmark::State& state) {
  FirstLevel level;
  std::vector<GameObject*> made;
  for (auto _ : state) {
    made.push_back(Instantiate(PrefabRef{"SonarWave"}, {0, 0, 0}, 0));
    if (made.size() == 64) {
      state.PauseTiming();
      for (GameObject* w : made) Destroy(w);
      made.clear();
      level.world.Step(kFrame);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(SpawnWave)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace noctel

BENCHMARK_MAIN();
