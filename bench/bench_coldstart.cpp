// The game's windowed cold start against a bare SDL program, side by side in one run: each round
// starts the bare program (bench/bare_window) and the game (`noctel --frames 1`, a fresh profile),
// each from its launch to its exit after the first presented frame. Needs a display (run it under
// xvfb-run); a machine without a sound device shows that the game does not wait for one.
//   bench_coldstart [rounds] [another noctel binary, to compare a change side by side]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

double RunMs(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&fa);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY")) {
    std::fprintf(stderr, "bench_coldstart needs a display: run it under xvfb-run -a\n");
    return 2;
  }
  int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  auto dir = std::filesystem::canonical("/proc/self/exe").parent_path();
  std::string bare = (dir / "bare_window").string(), game = (dir / "noctel").string();
  auto profile =
      std::filesystem::temp_directory_path() / ("noctel-coldstart-" + std::to_string(getpid()));
  const std::string other = argc > 2 ? argv[2] : "";
  std::vector<double> bareMs, gameMs, otherMs;
  for (int i = 0; i < rounds + 1; ++i) {
    std::filesystem::remove_all(profile);
    double b = RunMs({bare});
    double g = RunMs({game, "--frames", "1", "--profile", profile.string()});
    std::filesystem::remove_all(profile);
    double o = other.empty() ? 0 : RunMs({other, "--frames", "1", "--profile", profile.string()});
    if (b < 0 || g < 0 || o < 0) {
      std::fprintf(stderr, "a run failed (bare %.0f, game %.0f, other %.0f)\n", b, g, o);
      return 1;
    }
    if (i == 0) continue;  // the first round fills the file cache
    bareMs.push_back(b);
    gameMs.push_back(g);
    otherMs.push_back(o);
  }
  std::filesystem::remove_all(profile);
  double mb = Median(bareMs), mg = Median(gameMs);
  std::printf("bare SDL window, one frame: median %.1f ms (min %.1f)\n", mb,
              *std::min_element(bareMs.begin(), bareMs.end()));
  std::printf("noctel, first frame:        median %.1f ms (min %.1f)\n", mg,
              *std::min_element(gameMs.begin(), gameMs.end()));
  std::printf("ratio %.2f (goal at most 1.15), %d rounds side by side\n", mg / mb, rounds);
  if (!other.empty())
    std::printf("%s, first frame: median %.1f ms (min %.1f), ratio %.2f\n", other.c_str(),
                Median(otherMs), *std::min_element(otherMs.begin(), otherMs.end()),
                Median(otherMs) / mb);
  return 0;
}
