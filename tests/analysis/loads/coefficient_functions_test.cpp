// The closed-form coefficient rules against values worked by hand from their
// piecewise definitions.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "analysis/loads/coefficient_functions.hpp"

namespace torvi {
namespace {

TEST(SteadyDrag, RoughnessTable) {
  struct Case {
    double rr, cds;
  };
  const Case cases[] = {
      {0.0, 0.6},  {1e-6, 0.6},  {1e-5, 0.62}, {1e-4, 0.68},
      {1e-3, 0.79 + 0.3 * (3.0 - 2.699)},       // 0.88030
      {1e-2, 1.0 + 0.0927 * (4.0 - 3.398)},     // 1.05581
      {0.03, 1.1}, {0.5, 1.1},
  };
  for (const Case& c : cases) EXPECT_NEAR(CDSR84(c.rr), c.cds, 1e-5) << c.rr;
  EXPECT_NEAR(CDSR84(1e-3), 0.88030, 1e-5);
  EXPECT_NEAR(CDSR84(1e-2), 1.05581, 1e-5);
}

TEST(WakeFactor, BaseFactorBranches) {
  const double cds = 0.6;
  const double f12 = 1.5 - 0.024 * (12.0 / cds - 10.0);  // 1.26
  struct Case {
    double kc, f;
  };
  const Case cases[] = {
      {12.0, 1.26 - 0.008 * 0.0},          // r = 20
      {9.0 * 1.0 + 3.0, 1.26},             // same point by another sum
      {15.0, 1.26 - 0.008 * (25.0 - 20.0)},
      {30.0, 1.1 - 0.003 * (50.0 - 40.0)},
      {48.0, 1.04 - 0.001 * (80.0 - 60.0)},
      {60.0, 1.0},
      {5.0, f12 + 0.1 * (5.0 - 12.0)},
      {1.0, f12 - 1.0},
      {0.5, f12 - 1.0 - 2.0 * (0.5 - 0.75)},
  };
  for (const Case& c : cases) EXPECT_NEAR(WKAF84(c.kc, cds), c.f, 1e-12) << c.kc;
  // r between 10 and 20 with K >= 12: the first row.
  EXPECT_NEAR(WKAF84(12.0, 1.0), 1.5 - 0.024 * 2.0, 1e-12);
  // K >= 12 and r < 10 falls to the second row.
  EXPECT_NEAR(WKAF84(12.0, 1.5), 1.26 - 0.008 * (8.0 - 20.0), 1e-12);
}

TEST(WakeFactor, CurrentAndCrossFlowFactors) {
  const double f = WKAF84(10.0, 0.6);
  EXPECT_DOUBLE_EQ(WAKE84(10.0, 0.6, 0.5, 0.0, 5.0, 1.0), 1.0);          // phi = 0
  EXPECT_NEAR(WAKE84(10.0, 0.6, 0.0, 0.0, 5.0, 1.0), f, 1e-12);          // phi = 1, psi = 1
  EXPECT_NEAR(WAKE84(10.0, 0.6, 0.2, 0.0, 5.0, 1.0), (f - 1.0) * 0.5 + 1.0, 1e-12);
  EXPECT_NEAR(WAKE84(10.0, 0.6, -0.6, 0.0, 5.0, 1.0), (f - 1.0) * 1.0 + 1.0, 1e-12);  // 2.5(1-0.6)
  EXPECT_NEAR(WAKE84(10.0, 0.6, -1.0, 0.0, 5.0, 1.0), 1.0, 1e-12);  // phi reaches 0
  // B = UN TP / (CDS D) = 0.12 * 5 / 0.6 = 1: psi = 8/7 - 2/7.
  EXPECT_NEAR(WAKE84(10.0, 0.6, 0.0, 0.12, 5.0, 1.0), (f - 1.0) * (6.0 / 7.0) + 1.0, 1e-12);
  EXPECT_DOUBLE_EQ(WAKE84(10.0, 0.6, 0.0, 0.6, 5.0, 1.0), 1.0);  // B = 5 > 4
  EXPECT_DOUBLE_EQ(WAKE84(10.0, 0.6, -1.5, 0.0, 5.0, 1.0), 1.0);  // |M| > 1
}

TEST(InertiaByKc, Branches) {
  EXPECT_DOUBLE_EQ(CMKC84(2.9, 0.6), 2.0);
  EXPECT_NEAR(CMKC84(3.0, 1.1), std::max(2.0, 1.6 - 0.9 * (1.1 - 0.66)), 1e-12);
  EXPECT_NEAR(CMKC84(13.0, 0.66), 1.6, 1e-12);           // 2 - 0.44 = 1.56 < 1.6
  EXPECT_NEAR(CMKC84(8.0, 0.66), 2.0 - 0.044 * 5.0, 1e-12);
}

TEST(CoefficientFunctions, PipeWithoutCurrent) {
  // M = 0, theta = pi/2: KC = 2 UM TP / D = 2 * 2 * 5 / 1 = 20.
  const FunctionCoefficients f = FUNC84(0.0, "GPIPE", 0.0, 0.0, 0.0, 15.0, 2.0, 5.0, 1.0);
  EXPECT_NEAR(f.KC, 20.0, 1e-12);
  const double rw = WKAF84(20.0, 0.6);
  EXPECT_NEAR(f.RW[0], rw, 1e-12);
  EXPECT_NEAR(f.CD[0], 0.6 * rw, 1e-12);
  EXPECT_NEAR(f.CD[1], 0.6 * rw, 1e-12);
  EXPECT_NEAR(f.CM[0], 2.0 * CMKC84(20.0, 0.6) * 0.5, 1e-12);
  EXPECT_DOUBLE_EQ(f.DD[0], 1.0);
  EXPECT_DOUBLE_EQ(f.DI[1], 1.0);
}

TEST(CoefficientFunctions, CurrentChangesKc) {
  // M = 0.5: theta = atan2(sqrt(0.75), -0.5) = 2 pi / 3; KC = 20 * 1.5 * 4/3.
  const FunctionCoefficients f = FUNC84(0.0, "GPIPE", 1.0, 0.0, 0.0, 15.0, 2.0, 5.0, 1.0);
  EXPECT_NEAR(f.KC, 40.0, 1e-9);
  EXPECT_DOUBLE_EQ(f.RW[0], 1.0);  // M > 0.4: no amplification
}

TEST(CoefficientFunctions, OtherSectionUsesRoughPipeDragForInertia) {
  const double rr = 1e-2;
  const FunctionCoefficients f = FUNC84(rr, "BOX", 0.0, 0.0, 0.0, 15.0, 2.0, 5.0, 2.0);
  EXPECT_DOUBLE_EQ(f.CDS[0], 0.6);
  EXPECT_DOUBLE_EQ(f.CM0[0], 2.0);
  EXPECT_DOUBLE_EQ(f.DD[0], 2.0);  // factor 1 times D
  EXPECT_NEAR(f.KC, 10.0, 1e-12);
  EXPECT_NEAR(f.CM[0], 2.0 * CMKC84(10.0, CDSR84(rr)) * 0.5, 1e-12);
}

TEST(CoefficientFunctions, NoOrbitalVelocityAndNoWake) {
  // UM below 1e-5: M = 10, Rw = 1, KC = 100.
  const FunctionCoefficients calm = FUNC84(0.0, "GPIPE", 0.0, 0.0, 0.0, 15.0, 0.0, 5.0, 1.0);
  EXPECT_DOUBLE_EQ(calm.KC, 100.0);
  EXPECT_DOUBLE_EQ(calm.RW[0], 1.0);
  EXPECT_NEAR(calm.CM[0], 2.0 * CMKC84(100.0, 0.6) / 2.0, 1e-12);
  // WLIM = -1: no wake branch, CM = CM0 * CM0 / 2 = 2 for both section kinds.
  for (const char* sec : {"GPIPE", "PGB"}) {
    const FunctionCoefficients f = FUNC84(0.0, sec, 0.0, 0.0, 0.0, -1.0, 2.0, 5.0, 1.0);
    EXPECT_DOUBLE_EQ(f.KC, 0.0);
    EXPECT_DOUBLE_EQ(f.CM[0], 2.0);
    EXPECT_DOUBLE_EQ(f.CD[0], 0.6);
  }
}

}  // namespace
}  // namespace torvi
