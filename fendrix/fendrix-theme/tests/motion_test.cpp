// The easing curves.

#include <gtest/gtest.h>

#include "fendrix_theme/motion.hpp"

namespace easing = fendrix_theme::motion;

TEST(Easing, Curves) {
  EXPECT_EQ(easing::linear(-0.5f), 0.0f);
  EXPECT_EQ(easing::linear(2.0f), 1.0f);
  EXPECT_EQ(easing::linear(0.25f), 0.25f);
  EXPECT_EQ(easing::ease_out_cubic(0.0f), 0.0f);
  EXPECT_EQ(easing::ease_out_cubic(1.0f), 1.0f);
  EXPECT_EQ(easing::ease_out_cubic(1.5f), 1.0f);
  // Here u is 0.5 and its cube 0.125; these values are exact in binary floating point, so plain
  // equality holds.
  EXPECT_EQ(easing::ease_out_cubic(0.5f), 0.875f);
}
