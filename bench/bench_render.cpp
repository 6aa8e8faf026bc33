// The cost of one rendered frame of a level-sized scene: building its draw list (every frame,
// headless too) and drawing it with the software renderer (headless screenshots, and the window
// where no accelerated renderer is found).
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/render/Camera.h"
#include "platform/render/Light2D.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/render/SdlCanvas.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace noctel {
namespace {

// A 24 x 24 room of wall and floor tiles (576 sprites, about 130 in view), a player with a glow,
// and a line of text.
struct Level {
  World world;
  Level() {
    Screen::SetSize(540, 960);
    GameObject* cam = world.CreateObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform.localPosition = {0, 0, -10};
    cam->AddComponent<Camera>()->orthographicSize = 6.5f;
    for (int y = -12; y < 12; ++y)
      for (int x = -12; x < 12; ++x) {
        GameObject* tile = world.CreateObject("Tile");
        tile->transform.localPosition = {static_cast<float>(x), static_cast<float>(y), 1};
        bool wall = x == -12 || y == -12 || x == 11 || y == 11 || (x * 7 + y * 3) % 11 == 0;
        tile->AddComponent<SpriteRenderer>()->sprite.name = wall ? "wall" : "floor";
      }
    GameObject* player = world.CreateObject("Player");
    player->AddComponent<SpriteRenderer>()->sprite.name = "player";
    player->AddComponent<Light2D>()->radius = 2.5f;
    GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* label = world.CreateObject("Label");
    label->transform.SetParent(&canvas->transform, false);
    label->AddComponent<RectTransform>()->SetSizeDelta({900, 150});
    label->AddComponent<Text>()->text = "Souls: 1000";
    world.Step(1.0 / 60);
  }
};

void BuildFrame(benchmark::State& state) {
  Level level;
  auto* rs = level.world.GetSystem<RenderSystem>();
  size_t commands = 0;
  for (auto _ : state) {
    DrawList list = rs->BuildFrame();
    commands = list.commands.size();
    benchmark::DoNotOptimize(list);
  }
  state.counters["commands"] = static_cast<double>(commands);
}
BENCHMARK(BuildFrame)->Unit(benchmark::kMicrosecond);

void SoftwareDraw(benchmark::State& state) {
  Level level;
  DrawList list = level.world.GetSystem<RenderSystem>()->BuildFrame();
  std::string error;
  auto canvas = MakeOffscreenCanvas(540, 960, error);
  if (!canvas) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) canvas->Draw(list);
}
BENCHMARK(SoftwareDraw)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace noctel

BENCHMARK_MAIN();
