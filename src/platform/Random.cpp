#include "platform/Random.h"

#include <algorithm>

#include "platform/Services.h"

namespace noctel {
namespace {

uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

struct Xoshiro256 {
  uint64_t s[4];

  explicit Xoshiro256(uint64_t seed) { Seed(seed); }

  void Seed(uint64_t seed) {
    // splitmix64 never yields four zero words, the one state xoshiro cannot leave.
    for (uint64_t& word : s) word = SplitMix64(seed);
  }

  uint64_t Next() {
    const uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
  }
};

Xoshiro256& Generator() {
  static Xoshiro256 generator(0);
  return generator;
}

// Uniform in [0, n) without modulo bias: draws below 2^64 mod n are rejected, n > 0.
uint64_t Below(uint64_t n) {
  const uint64_t threshold = (0 - n) % n;
  uint64_t r = Generator().Next();
  while (r < threshold) r = Generator().Next();
  return r % n;
}

// 24 random bits over 2^24 - 1 steps, so both 0 and 1 can come out.
constexpr double kUnitSteps = static_cast<double>((1u << 24) - 1);

double UnitInclusive() { return static_cast<double>(Generator().Next() >> 40) / kUnitSteps; }

}  // namespace

void Random::InitState(uint64_t seed) { Generator().Seed(seed); }

int Random::Range(int a, int b) {
  if (b <= a) return a;
  const auto span = static_cast<uint64_t>(static_cast<int64_t>(b) - static_cast<int64_t>(a));
  return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>(Below(span)));
}

float Random::Range(float a, float b) {
  const double t = UnitInclusive();
  const double v = static_cast<double>(a) + (static_cast<double>(b) - static_cast<double>(a)) * t;
  // Rounding to float must not step outside the two ends.
  return std::clamp(static_cast<float>(v), std::min(a, b), std::max(a, b));
}

float Random::value() { return static_cast<float>(UnitInclusive()); }

uint64_t Random::NextU64() { return Generator().Next(); }

namespace {
// Back to its start state when each run's services go.
[[maybe_unused]] const bool kResetWithServices = Services::Register([] { Random::InitState(0); });
}  // namespace

}  // namespace noctel
