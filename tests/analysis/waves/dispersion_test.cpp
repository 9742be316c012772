// Linear dispersion against the root of omega^2 = g k tanh(kd) in double
// precision and published lengths; the fixed answers; the angle
// table with its pinned axes.
#include "analysis/waves/dispersion.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "common/linear_wave.hpp"

namespace torvi {
namespace {

TEST(Wk508, WorkedExampleRisesToTheRootInFourSteps) {
  const float omega = 6.2831855f / 10.0f;
  float k = 0.0f;
  std::int32_t count = -1;
  WK508(omega, k, 9.81f, 20.0f, 1.0E-5f, count);
  EXPECT_EQ(count, 4);
  EXPECT_NEAR(k, 0.05182568, 2e-7);
  EXPECT_NEAR(k, test::linear_wave_number(2.0 * std::numbers::pi / 10.0, 20.0), 2e-7);
}

// Linear wave lengths with g = 9.81 (published to 4 decimals), from the
// shallow to the nearly deep range.
TEST(Wk508, LengthsAgreeWithTheDispersionRelation) {
  struct Case {
    float T, d;
    double length;
  };
  for (const Case c : {Case{10.0f, 30.0f, 137.2949}, Case{14.0f, 100.0f, 297.2203},
                       Case{15.0f, 10.0f, 144.1282}, Case{4.0f, 30.0f, 0.0}}) {
    float k = 0.0f;
    std::int32_t count = 0;
    WK508(6.2831855f / c.T, k, 9.81f, c.d, 1.0E-5f, count);
    const double reference = test::linear_wave_number(2.0 * std::numbers::pi / c.T, c.d);
    EXPECT_NEAR(k / reference, 1.0, 1.5e-5) << "T " << c.T << " d " << c.d;
    if (c.length > 0.0) {
      EXPECT_NEAR(2.0 * std::numbers::pi / k, c.length, 2e-5 * c.length);
    }
    EXPECT_GT(count, 0);
    EXPECT_LT(count, 50);
  }
}

TEST(Wk508, FixedAnswersAndTheToleranceFloor) {
  float k = 0.0f;
  std::int32_t count = 0;
  // Still water and no gravity: 1.0E-6 with count 1000, whatever the depth.
  for (float d : {-5.0f, 0.0f, 20.0f}) {
    WK508(0.0f, k, 9.81f, d, 1.0E-5f, count);
    EXPECT_EQ(k, 1.0E-6f);
    EXPECT_EQ(count, 1000);
  }
  WK508(1.0f, k, 0.0f, 20.0f, 1.0E-5f, count);
  EXPECT_EQ(count, 1000);
  // Deep water assumed: no depth, or k0 d = 20 exactly (omega 2, g 4: k0 = 1).
  for (float d : {0.0f, -3.0f, 20.0f, 500.0f}) {
    WK508(2.0f, k, 4.0f, d, 1.0E-5f, count);
    EXPECT_EQ(k, 1.0f) << d;
    EXPECT_EQ(count, 0) << d;
  }
  WK508(2.0f, k, 4.0f, 19.9f, 1.0E-5f, count);
  EXPECT_GT(count, 0);
  // A tolerance below 1.0E-5 (0 included) is raised to it.
  float k_floor = 0.0f;
  std::int32_t count_floor = 0;
  WK508(0.5f, k, 9.81f, 15.0f, 0.0f, count);
  WK508(0.5f, k_floor, 9.81f, 15.0f, 1.0E-5f, count_floor);
  EXPECT_EQ(k, k_floor);
  EXPECT_EQ(count, count_floor);
  // A coarser tolerance stops earlier.
  WK508(0.5f, k, 9.81f, 15.0f, 1.0E-2f, count);
  EXPECT_LT(count, count_floor);
}

TEST(Atanxy, AxesArePinnedAndTheRestIsAtan2) {
  struct Case {
    float y, x, angle;
  };
  const float pi = 3.1415927f;
  for (const Case c : {Case{0.0f, 0.0f, 0.0f}, Case{-0.0f, 0.0f, 0.0f}, Case{2.0f, 0.0f, 1.5707964f},
                       Case{-2.0f, 0.0f, -1.5707964f}, Case{-1.0f, 0.0f, -1.5707964f},
                       Case{0.0f, 3.0f, 0.0f}, Case{-0.0f, 3.0f, 0.0f}, Case{0.0f, -1.0f, pi},
                       Case{-0.0f, -1.0f, pi},
                       Case{1.0f, 1.0f, static_cast<float>(std::numbers::pi / 4.0)},
                       Case{-1.0f, -1.0f, static_cast<float>(-3.0 * std::numbers::pi / 4.0)},
                       Case{1.0f, -std::sqrt(3.0f), static_cast<float>(5.0 * std::numbers::pi / 6.0)}}) {
    EXPECT_FLOAT_EQ(ATANXY(c.y, c.x), c.angle) << c.y << ", " << c.x;
  }
}

}  // namespace
}  // namespace torvi
