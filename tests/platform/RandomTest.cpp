/*
 * Checks the seeded generator for fixed sequences, range limits and an even spread. Random keeps
 * one state for the whole process, so each test seeds it first, and an extra draw would shift
 * every later result. The fixed seeds also make the statistical checks repeatable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <vector>

#include "platform/Random.h"

namespace noctel {
namespace {

// Fixed outputs: the seed must give these on every machine, so a run replays exactly.
TEST(Random, SeedGivesTheSameSequenceEverywhere) {
  Random::InitState(42);
  EXPECT_EQ(Random::NextU64(), 1546998764402558742ULL);
  EXPECT_EQ(Random::NextU64(), 6990951692964543102ULL);
  EXPECT_EQ(Random::NextU64(), 12544586762248559009ULL);

  // Seeding again restarts the sequence, so these draws don't depend on how many were made above.
  Random::InitState(42);
  std::vector<int> ints;
  for (int i = 0; i < 8; ++i) ints.push_back(Random::Range(0, 30));
  EXPECT_EQ(ints, (std::vector<int>{12, 12, 29, 23, 16, 24, 4, 27}));

  Random::InitState(42);
  EXPECT_FLOAT_EQ(Random::Range(0.3f, 0.7f), 0.333545208f);
  EXPECT_FLOAT_EQ(Random::Range(0.3f, 0.7f), 0.451592088f);

  Random::InitState(43);
  EXPECT_NE(Random::NextU64(), 1546998764402558742ULL);
}

TEST(Random, IntegerRangeExcludesTheUpperEnd) {
  // For a below b the results run from a to b - 1; when b is equal or lower, the result is a, so
  // (7, 3) gives 7.
  struct Case {
    int a, b;
    int lo, hi;  // expected inclusive bounds
    // Set where 3000 draws are plenty to hit each value; the widest such case, 6 to 29, has 24. It
    // is false for the full range, whose size wouldn't fit the int arithmetic below either.
    bool everyValue;
  };
  const Case cases[] = {
      {0, 1, 0, 0, true},
      {-3, 3, -3, 2, true},
      {6, 30, 6, 29, true},
      {5, 5, 5, 5, true},
      {7, 3, 7, 7, true},
      {INT_MAX - 1, INT_MAX, INT_MAX - 1, INT_MAX - 1, true},
      {INT_MIN, INT_MIN + 2, INT_MIN, INT_MIN + 1, true},
      {INT_MIN, INT_MAX, INT_MIN, INT_MAX - 1, false},
  };
  Random::InitState(7);
  for (const Case& c : cases) {
    std::map<int, int> seen;
    for (int i = 0; i < 3000; ++i) {
      const int v = Random::Range(c.a, c.b);
      ASSERT_GE(v, c.lo) << c.a << ".." << c.b;
      ASSERT_LE(v, c.hi) << c.a << ".." << c.b;
      ++seen[v];
    }
    if (c.everyValue) {
      EXPECT_EQ(seen.size(), static_cast<size_t>(c.hi - c.lo + 1)) << c.a << ".." << c.b;
    }
  }
}

TEST(Random, IntegerRangeIsEven) {
  Random::InitState(11);
  int counts[6] = {};
  // Each value is expected 10,000 times with a standard deviation of about 91, so a tolerance of
  // 500 leaves room for chance but not for a real bias.
  for (int i = 0; i < 60000; ++i) ++counts[Random::Range(0, 6)];
  for (int n : counts) EXPECT_NEAR(n, 10000, 500);
}

TEST(Random, FloatRangeIncludesBothEnds) {
  struct Case {
    float a, b;
  };
  const Case cases[] = {{0.3f, 0.7f}, {2.f, 2.f}, {5.f, 1.f}, {-1e30f, 1e30f}, {0.1f, 0.2f}};
  Random::InitState(3);
  for (const Case& c : cases) {
    // The ends may come in either order: (5, 1) covers the same interval as (1, 5).
    const float lo = std::min(c.a, c.b);
    const float hi = std::max(c.a, c.b);
    for (int i = 0; i < 2000; ++i) {
      const float v = Random::Range(c.a, c.b);
      ASSERT_GE(v, lo);
      ASSERT_LE(v, hi);
    }
  }
  double sum = 0;
  for (int i = 0; i < 20000; ++i) {
    const float v = Random::value();
    ASSERT_GE(v, 0.f);
    ASSERT_LE(v, 1.f);
    sum += v;
  }
  // The mean of 20,000 even draws strays by about 0.002, so 0.01 is roughly five times that.
  EXPECT_NEAR(sum / 20000, 0.5, 0.01);
}

}  // namespace
}  // namespace noctel
