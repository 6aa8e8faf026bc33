// Drawing one long wrapped text into its picture, as a label does the first time it shows it:
// the game's own line breaking, one line drawn at a time, against SDL_ttf's wrapped drawing,
// which measures each line on the whole rest of the text (the game's drawing before, kept here as
// the yardstick).
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/render/Font.h"

namespace {

constexpr int kPixelSize = 16, kWrap = 1000;

std::string Story(size_t length) {
  const std::string words =
      "The corridor is silent. Somewhere behind the door a floorboard creaks, and the echo comes "
      "back late from the far wall. ";
  std::string s;
  while (s.size() < length) s += words;
  s.resize(length);
  return s;
}

void BM_WrappedText(benchmark::State& state) {
  const auto font = noctel::Font::Find(noctel::Font::kDefault);
  const std::string text = Story(static_cast<size_t>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(noctel::Font::Rasterize(font, kPixelSize, text, kWrap));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WrappedText)
    ->RangeMultiplier(4)
    ->Range(1 << 6, 1 << 16)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// The lines alone, as a label's size is measured: no picture.
void BM_WrappedTextLines(benchmark::State& state) {
  const auto font = noctel::Font::Find(noctel::Font::kDefault);
  const std::string text = Story(static_cast<size_t>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(noctel::Font::Measure(font, kPixelSize, text, kWrap));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WrappedTextLines)
    ->RangeMultiplier(4)
    ->Range(1 << 6, 1 << 16)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_SdlWrappedText(benchmark::State& state) {
  TTF_Init();
  TTF_Font* f = TTF_OpenFont(noctel::Font::Find(noctel::Font::kDefault).c_str(), kPixelSize);
  const std::string text = Story(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {  // as the game drew texts before, into a sprite
    SDL_Surface* drawn =
        TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), {255, 255, 255, 255}, kWrap);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(drawn);
    std::vector<uint8_t> px(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h) * 4);
    for (int y = 0; y < rgba->h; ++y)
      std::memcpy(px.data() + static_cast<size_t>(y) * rgba->w * 4,
                  static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch,
                  static_cast<size_t>(rgba->w) * 4);
    benchmark::DoNotOptimize(noctel::Sprite::FromPixels("text", rgba->w, rgba->h, std::move(px)));
    SDL_FreeSurface(rgba);
  }
  TTF_CloseFont(f);
  TTF_Quit();
  state.SetComplexityN(state.range(0));
}
// Longer texts take SDL_ttf seconds each.
BENCHMARK(BM_SdlWrappedText)
    ->RangeMultiplier(4)
    ->Range(1 << 6, 1 << 14)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
