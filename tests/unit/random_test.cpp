#include <gtest/gtest.h>

#include "math/random.h"

TEST(NextRandom, FollowsTheLinearCongruentialSequenceFromOne) {
  SetRandomState(1);
  // state 1 -> 1 * 214013 + 2531011 = 2745024, bits 16..30 = 41
  EXPECT_EQ(41, NextRandom());
  EXPECT_EQ(18467, NextRandom());
  EXPECT_EQ(6334, NextRandom());
}
