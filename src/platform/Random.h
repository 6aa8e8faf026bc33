#pragma once
// The game's one source of chance: xoshiro256** seeded through splitmix64, so a seed gives the
// same draws on every machine and library version (the headless runner's --seed relies on it).
#include <cstdint>

namespace noctel {

class Random {
 public:
  // Reseeds the process-wide generator. Before any call the state is that of InitState(0).
  static void InitState(uint64_t seed);

  // An integer in [a, b); a when b <= a.
  static int Range(int a, int b);
  // A float between a and b, both ends included (either order).
  static float Range(float a, float b);
  // A float in [0, 1], both ends included.
  static float value();

  // The raw 64-bit output, for code that needs its own mapping.
  static uint64_t NextU64();
};

}  // namespace noctel
