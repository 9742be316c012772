#include "numerics/bessel_functions.hpp"

#include "platform/windows_standin.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numbers>

namespace torvi {
namespace {

// Arguments 0.01, 0.02, ..., 20 as single-precision values.
template <typename Check>
void over_arguments(Check check) {
  for (int i = 1; i <= 2000; ++i) check(static_cast<float>(i) * 0.01f);
}

// The single-precision recipe carries two errors of its own on top of the
// published approximations (about 1e-8): the phase ax - 3pi/4 rounded to
// single precision (half a spacing, 9.5e-7 above 16, times the amplitude
// sqrt(2/(pi x)) = 0.18 at x = 19.5: 1.7e-7), and the start index of the
// downward recurrence, which alone leaves 1.8e-7 in J2(2) in exact arithmetic.
// Hence 2e-7 rather than the 1.6e-7 seen on coarser grids.
constexpr double kAbsoluteJ = 2.0e-7;

TEST(BesselFunctions, FirstKindAgreesWithTheStandardLibrary) {
  for (std::int32_t n = 0; n <= 4; ++n) {
    over_arguments([n](float x) {
      EXPECT_NEAR(BESJN(n, x), std::cyl_bessel_j(n, static_cast<double>(x)), kAbsoluteJ)
          << "n " << n << " x " << x;
    });
  }
}

TEST(BesselFunctions, SecondKindAgreesWithTheStandardLibrary) {
  // Relative 1e-6 away from the zeros (|Y| >= 0.2); near them the absolute
  // error of the single-precision phase, as for J.
  for (std::int32_t n = 0; n <= 4; ++n) {
    over_arguments([n](float x) {
      const double want = std::cyl_neumann(n, static_cast<double>(x));
      if (std::abs(want) > std::numeric_limits<float>::max()) return;
      const double tolerance = std::abs(want) >= 0.2 ? 1e-6 * std::abs(want) : kAbsoluteJ;
      EXPECT_NEAR(BESYN(n, x), want, tolerance) << "n " << n << " x " << x;
    });
  }
}

TEST(BesselFunctions, HigherOrdersBelowTheirOrderAreRelativelyAccurate) {
  // Jn for x <= n comes from the downward recurrence with rescaling; its values
  // fall to 1e-25 and below (J20(1) = 3.87e-25) and must keep their digits.
  for (std::int32_t n = 5; n <= 30; ++n) {
    for (float x = 0.05f; x <= static_cast<float>(n) && x <= 20.0f; x += 0.05f) {
      const double want = std::cyl_bessel_j(n, static_cast<double>(x));
      if (want < 1e-30) continue;
      EXPECT_NEAR(BESJN(n, x), want, 1e-5 * want) << "n " << n << " x " << x;
    }
  }
}

TEST(BesselFunctions, WronskianOfNeighbouringOrders) {
  // J_{n+1} Y_n - J_n Y_{n+1} = 2/(pi x), wherever Y_{n+1} fits in a float.
  // Recurrences of up to 20 single-precision steps: relative 1e-5.
  for (std::int32_t n = 0; n < 20; ++n) {
    over_arguments([n](float x) {
      if (std::abs(std::cyl_neumann(n + 1, static_cast<double>(x))) > 1e37) return;
      const double w = static_cast<double>(BESJN(n + 1, x)) * BESYN(n, x) -
                       static_cast<double>(BESJN(n, x)) * BESYN(n + 1, x);
      const double want = 2.0 / (std::numbers::pi * x);
      EXPECT_NEAR(w, want, (n < 5 ? 1e-6 : 1e-5) * want) << "n " << n << " x " << x;
    });
  }
}

TEST(BesselFunctions, NegativeArgumentsFollowTheParityOfTheOrder) {
  for (std::int32_t n = 0; n <= 7; ++n) {
    for (const float x : {0.3f, 2.5f, 5.0f, 8.0f, 13.7f}) {
      const float sign = n % 2 == 0 ? 1.0f : -1.0f;
      EXPECT_EQ(BESJN(n, -x), sign * BESJN(n, x)) << "n " << n << " x " << x;
    }
  }
}

TEST(BesselFunctions, FixedValuesAtZeroAndForNegativeOrders) {
  EXPECT_EQ(BESJN(0, 0.0f), 1.0f);
  EXPECT_EQ(BESJN(1, 0.0f), 0.0f);
  EXPECT_EQ(BESJN(6, 0.0f), 0.0f);
  EXPECT_EQ(BESYN(0, 0.0f), -50.0f);
  EXPECT_EQ(BESYN(1, 0.0f), -1.0e15f);
  EXPECT_EQ(BESYN(9, 0.0f), -1.0e15f);
  for (const float x : {0.0f, 1.0f, 9.0f}) {
    EXPECT_EQ(BESJN(-1, x), 0.0f);
    EXPECT_EQ(BESYN(-3, x), 0.0f);
  }
}

TEST(BesselFunctions, SecondKindOverflowsToMinusInfinityNotNaN) {
  // Y40(0.1) is about -1e106: the upward recurrence overflows and stays there.
  EXPECT_EQ(BESYN(40, 0.1f), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(BESYN(200, 1.0f), -std::numeric_limits<float>::infinity());
}

TEST(BesselFunctions, OrderBelowTwoPausesAndGoesOn) {
  const auto& boxes = winsys::message_boxes();
  const std::size_t before = boxes.size();
  // With no step of recurrence to make, the first-order value comes back.
  EXPECT_EQ(BESSJ(1, 3.0f), BESSJ1(3.0f));
  EXPECT_EQ(BESSY(1, 3.0f), BESSY1(3.0f));
  ASSERT_EQ(boxes.size(), before + 2);
  EXPECT_EQ(boxes[before].text, "BAD ARGUMENT N IN BESSJ");
  EXPECT_EQ(boxes[before + 1].text, "BAD ARGUMENT N IN BESSY");
  // The dispatchers never get there.
  BESJN(0, 1.0f);
  BESJN(1, 1.0f);
  BESYN(0, 1.0f);
  BESYN(1, 1.0f);
  EXPECT_EQ(boxes.size(), before + 2);
}

}  // namespace
}  // namespace torvi
