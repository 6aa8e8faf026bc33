// The least a windowed SDL program does before its first frame is seen: open a window the game's
// size with the game's renderer, present one cleared frame, and quit. The yardstick for the
// game's cold start (bench_coldstart). Like the game, it writes the moments of its steps to the
// file NOCTEL_START_TRACE names, so that both are timed to the same end: the first present.
#include <SDL.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

void Mark(const char* step) {
  static const int fd = [] {
    const char* file = std::getenv("NOCTEL_START_TRACE");
    return file && *file ? open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
  }();
  if (fd < 0) return;
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  char line[96];
  const int n = std::snprintf(line, sizeof line, "%s %lld\n", step,
                              static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000);
  if (n > 0 && write(fd, line, static_cast<size_t>(n)) < 0) return;
}

}  // namespace

int main(int, char**) {
  Mark("main");
  // SDL's own choice of video driver as the game makes it: with only an X display, no Wayland
  // probe, which would cost this yardstick time the game does not spend.
  if (std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
  Mark("video");
  SDL_Window* w = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                   SDL_WINDOW_SHOWN);
  if (!w) return 1;
  Mark("window");
  SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
  Mark("renderer");
  SDL_PumpEvents();
  SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  SDL_RenderClear(r);
  SDL_RenderPresent(r);
  Mark("present");
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  Mark("exit");
  return 0;
}
