// The game's windowed cold start against a bare SDL program, side by side in one run: each round
// starts the bare program (bench/bare_window) and the game (`noctel --frames 1`, a fresh profile).
// Both are timed the same way, from the launch to the moment their first frame's present
// returns (the game's is the black frame it shows as soon as its window opens): each program
// writes that moment, on the monotonic clock, to the start trace file (NOCTEL_START_TRACE) the
// bench gives it. The time to the first drawn frame (the game's logo) and to the process's exit
// are shown beside it, and the game's steps on the way, from the same trace.
// Needs a display (run it under xvfb-run); a machine without a sound device shows that the game
// does not wait for one.
//   bench_coldstart [rounds] [another noctel binary, to compare a change side by side]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/StartTrace.h"

extern char** environ;

namespace {

using noctel::StartTrace;

// One program's start: its trace's steps, in the order written, as milliseconds after launch.
struct Run {
  bool ok = false;
  double exitMs = 0;
  std::vector<std::pair<std::string, double>> steps;
  double At(const std::string& step) const {
    for (auto& [name, ms] : steps)
      if (name == step) return ms;
    return -1;
  }
};

Run Launch(std::vector<std::string> args, const std::filesystem::path& trace) {
  std::filesystem::remove(trace);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("NOCTEL_START_TRACE=", 0) != 0) env.push_back(*e);
  env.push_back("NOCTEL_START_TRACE=" + trace.string());
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  Run run;
  const int64_t start = StartTrace::NowMicroseconds();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (spawned != 0) return run;
  int status = 0;
  waitpid(pid, &status, 0);
  run.exitMs = static_cast<double>(StartTrace::NowMicroseconds() - start) / 1000.0;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  std::ifstream in(trace);
  std::string name;
  for (std::string line; std::getline(in, line);) {
    const auto space = line.rfind(' ');
    if (space == std::string::npos) continue;
    const double at = static_cast<double>(std::atoll(line.c_str() + space + 1) - start) / 1000.0;
    run.steps.emplace_back(line.substr(0, space), at);
  }
  return run;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

double Fastest(const std::vector<double>& v) {
  return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

std::string Load() {
  std::ifstream in("/proc/loadavg");
  std::string a, b, c;
  in >> a >> b >> c;
  return a + " " + b + " " + c;
}

// The figures of one program over the rounds.
// The first present is the window's black frame where the program shows one ("blank"), else
// its first drawn frame ("present"); the drawn frame is timed as well.
struct Series {
  std::vector<double> present, drawn, exit;
  void Add(const Run& r) {
    const double first = r.At("blank") >= 0 ? r.At("blank") : r.At("present");
    if (first >= 0) present.push_back(first);
    if (r.At("present") >= 0) drawn.push_back(r.At("present"));
    exit.push_back(r.exitMs);
  }
  void Print(const char* what) const {
    if (!present.empty())
      std::printf(
          "%-28s to the first present: median %6.1f ms (fastest %6.1f); to the first drawn "
          "frame: %6.1f ms; to exit: %6.1f ms\n",
          what, Median(present), Fastest(present), Median(drawn), Median(exit));
    else
      std::printf("%-28s to exit (no trace):   median %6.1f ms (fastest %6.1f)\n", what,
                  Median(exit), Fastest(exit));
  }
};

// Each step's own time (from the step before it), median over the rounds, in trace order.
void PrintSteps(const char* what, const std::vector<Run>& runs) {
  std::vector<std::string> order;
  std::map<std::string, std::vector<double>> spans;
  for (const Run& r : runs) {
    double before = 0;
    for (auto& [name, at] : r.steps) {
      if (!spans.count(name)) order.push_back(name);
      spans[name].push_back(at - before);
      before = at;
    }
    spans["(process end)"].push_back(r.exitMs - before);
  }
  order.push_back("(process end)");
  std::printf("%s, each step from the one before (median over the rounds):\n", what);
  for (auto& name : order) std::printf("  %-18s %6.1f ms\n", name.c_str(), Median(spans[name]));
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
  const auto scratch =
      std::filesystem::temp_directory_path() / ("noctel-coldstart-" + std::to_string(getpid()));
  const auto profile = scratch / "profile", trace = scratch / "trace";
  std::filesystem::create_directories(scratch);
  const std::string other = argc > 2 ? argv[2] : "";
  const std::string loadBefore = Load();
  Series bareS, gameS, otherS;
  std::vector<Run> bareRuns, gameRuns, otherRuns;
  const int programs = other.empty() ? 2 : 3;
  for (int i = 0; i < rounds + 1; ++i) {
    Run b, g, o;
    o.ok = true;
    // Each round starts with the next program: whichever runs first or last in a round (after
    // a pause, right after another start) is not always the same one.
    for (int k = 0; k < programs; ++k) {
      std::filesystem::remove_all(profile);
      switch ((i + k) % programs) {
        case 0:
          b = Launch({bare}, trace);
          break;
        case 1:
          g = Launch({game, "--frames", "1", "--profile", profile.string()}, trace);
          break;
        default:
          o = Launch({other, "--frames", "1", "--profile", profile.string()}, trace);
      }
    }
    std::filesystem::remove_all(profile);
    if (!b.ok || !g.ok || !o.ok || b.At("present") < 0 || g.At("present") < 0) {
      std::fprintf(stderr, "a run failed or wrote no first present (bare %d, game %d, other %d)\n",
                   b.ok, g.ok, o.ok);
      std::filesystem::remove_all(scratch);
      return 1;
    }
    if (i == 0) continue;  // the first round fills the file cache
    bareS.Add(b);
    gameS.Add(g);
    bareRuns.push_back(b);
    gameRuns.push_back(g);
    if (!other.empty()) otherS.Add(o);
    if (!other.empty() && o.At("present") >= 0) otherRuns.push_back(o);
  }
  std::filesystem::remove_all(scratch);
  std::printf("%d rounds side by side; load average %s before, %s after\n", rounds,
              loadBefore.c_str(), Load().c_str());
  bareS.Print("bare SDL window, one frame");
  gameS.Print("noctel, first frame");
  std::printf(
      "ratio to the first present %.2f (goal at most 1.15); to the first drawn frame %.2f; to "
      "exit %.2f\n",
      Median(gameS.present) / Median(bareS.present), Median(gameS.drawn) / Median(bareS.drawn),
      Median(gameS.exit) / Median(bareS.exit));
  if (!other.empty()) {
    otherS.Print(other.c_str());
    if (!otherS.present.empty())
      std::printf("  its ratio to the first present %.2f\n",
                  Median(otherS.present) / Median(bareS.present));
    std::printf("  its ratio to exit %.2f\n", Median(otherS.exit) / Median(bareS.exit));
  }
  PrintSteps("the bare program", bareRuns);
  PrintSteps("the game", gameRuns);
  if (!otherRuns.empty()) PrintSteps(other.c_str(), otherRuns);
  return 0;
}
