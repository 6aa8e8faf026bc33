#include "platform/StartTrace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace noctel {

namespace {

// The trace file, opened at the first mark; -1 when no trace is asked for.
int TraceFd() {
  static const int fd = [] {
    const char* file = std::getenv("NOCTEL_START_TRACE");
    if (!file || !*file) return -1;
    return ::open(file, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  }();
  return fd;
}

// The first step of all: the program is loaded and its libraries linked, before any other
// static start of the game runs.
struct LoadedMark {
  LoadedMark() { StartTrace::Mark("loaded"); }
} const kLoaded __attribute__((init_priority(101)));

}  // namespace

int64_t StartTrace::NowMicroseconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

void StartTrace::Mark(const char* step) {
  const int fd = TraceFd();
  if (fd < 0) return;
  char line[128];
  const int n = std::snprintf(line, sizeof line, "%s %lld\n", step,
                              static_cast<long long>(NowMicroseconds()));
  if (n > 0) {
    ssize_t ignored = ::write(fd, line, static_cast<size_t>(n));
    (void)ignored;
  }
}

}  // namespace noctel
