/*
 * Checks that R1MACH and D1MACH return the float and double constants for indices 1 to 5: smallest
 * normal, a largest value, half the epsilon, the epsilon, and log10 2. Any index outside 1 to 5
 * returns NaN.
 */
#include "numerics/machine_constants.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace torvi {
namespace {

TEST(R1mach, TableHoldsTheSinglePrecisionConstants) {
  using limits = std::numeric_limits<float>;
  EXPECT_EQ(R1MACH(1), limits::min());               // 2^-126
  EXPECT_EQ(R1MACH(1), std::ldexp(1.0f, -126));
  EXPECT_EQ(R1MACH(2), std::ldexp(1.0f, 127));       // not limits::max()
  EXPECT_LT(R1MACH(2), limits::max());
  EXPECT_EQ(R1MACH(3), std::ldexp(1.0f, -24));
  // 2^-24 is half the spacing of floats at 1.
  EXPECT_EQ(R1MACH(3), limits::epsilon() / 2.0f);
  EXPECT_EQ(R1MACH(4), limits::epsilon());           // 2^-23
  EXPECT_EQ(R1MACH(4), std::ldexp(1.0f, -23));
  // The table stores the decimal 0.30103, so the value is exact only against that literal and is
  // within 5e-6 of log10 2.
  EXPECT_EQ(R1MACH(5), 0.30103f);
  EXPECT_NEAR(R1MACH(5), std::log10(2.0), 5.0e-6);
}

TEST(D1mach, TableHoldsTheDoublePrecisionConstants) {
  EXPECT_EQ(D1MACH(1), std::ldexp(1.0, -1022));
  EXPECT_NEAR(D1MACH(1), 2.225073859e-308, 1e-317);
  EXPECT_NEAR(D1MACH(2) / 1.797693134e+308, 1.0, 1e-9);
  EXPECT_EQ(D1MACH(3), 1.1102230246251565e-16);      // 2^-53
  EXPECT_EQ(D1MACH(4), 2.220446049250313e-16);       // 2^-52
  // With round-to-nearest-even, 1 plus half the epsilon rounds back to 1, while adding the full
  // epsilon gives the next double.
  EXPECT_EQ(1.0 + D1MACH(4) / 2.0, 1.0);
  EXPECT_GT(1.0 + D1MACH(4), 1.0);
  EXPECT_NEAR(D1MACH(5), 0.30102999566398120, 1e-17);
}

TEST(Machine, IndexOutsideTheTableGivesNaN) {
  EXPECT_TRUE(std::isnan(R1MACH(0)));
  EXPECT_TRUE(std::isnan(R1MACH(6)));
  EXPECT_TRUE(std::isnan(R1MACH(-1)));
  EXPECT_TRUE(std::isnan(D1MACH(0)));
  EXPECT_TRUE(std::isnan(D1MACH(6)));
}

}  // namespace
}  // namespace torvi
