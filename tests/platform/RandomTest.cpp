/*
 * Checks that seeded sources repeat, that bounded draws stay in range, and that a scoped source
 * becomes the current one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/Random.h"

namespace {

TEST(Random, SeededSourceRepeatsItsSequence) {
  platform::SeededRandom a(42), b(42);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(a.Next32(), b.Next32());
}

TEST(Random, BelowStaysInRangeAndCoversIt) {
  platform::SeededRandom source(7);
  std::vector<int> seen(5, 0);
  for (int i = 0; i < 1000; ++i) {
    const uint32_t n = source.Below(5);
    ASSERT_LT(n, 5u);
    ++seen[n];
  }
  // 1000 draws over 5 values average 200 each, so 100 leaves wide slack.
  for (int count : seen) EXPECT_GT(count, 100);
  EXPECT_EQ(source.Below(0), 0u);
}

TEST(Random, ScopedSourceIsTheCurrentOne) {
  platform::SeededRandom source(1);
  platform::ScopedRandom scoped(source);
  EXPECT_EQ(&platform::CurrentRandom(), &source);
}

}  // namespace
