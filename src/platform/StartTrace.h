#pragma once
// Timestamps of the steps of a start, for the cold start bench: each step a line
// "step microseconds" on the monotonic clock, appended to the file NOCTEL_START_TRACE names.
// Without that variable a mark costs one test of a flag.
#include <cstdint>

namespace noctel {

class StartTrace {
 public:
  static void Mark(const char* step);
  // Microseconds on the clock the marks use, the one a launcher reads as it starts the game.
  static int64_t NowMicroseconds();
};

}  // namespace noctel
