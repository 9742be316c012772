// Diffraction loads on a large vertical cylinder against the closed form of
// the linear diffraction force per unit length,
//   F = 4 rho g A cosh(k(d+z))/(k cosh kd) (J1' + i Y1')/(J1'^2 + Y1'^2),
// evaluated here in double with the standard library's Bessel functions and
// a wave number by bisection; against the worked table of forces, the
// slender-cylinder inertia limit (coefficient 2), the depth integrals in
// closed form and the inclination messages.
#include "analysis/loads/diffraction/large_cylinder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <complex>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "common/analysis_print.hpp"
#include "dhs/control_area.hpp"
#include "platform/units.hpp"
#include "runtime/print_pages.hpp"
#include "runtime/runtime_state.hpp"

namespace torvi {
namespace {

using cd = std::complex<double>;

// Bisection on g k tanh(kd) = omega^2: the left side grows with k, so a k that falls short raises
// lo and any other raises hi; 200 halvings of [1e-12, 100] narrow the bracket below double
// resolution.
double wave_number(double T, double g, double d) {
  const double omega = 2.0 * std::numbers::pi / T;
  double lo = 1.0e-12;
  double hi = 100.0;
  for (int i = 0; i < 200; ++i) {
    const double k = 0.5 * (lo + hi);
    (g * k * std::tanh(k * d) < omega * omega ? lo : hi) = k;
  }
  return 0.5 * (lo + hi);
}

// The derivatives of J1 and Y1 come from the identity C1' = (C0 - C2)/2; the force is per unit
// amplitude, so A = 1.
cd closed_form(double d, double R, double T, double z, double rho = 1025.0, double g = 9.81) {
  const double k = wave_number(T, g, d);
  const double x = k * R;
  const double dj = 0.5 * (std::cyl_bessel_j(0.0, x) - std::cyl_bessel_j(2.0, x));
  const double dy = 0.5 * (std::cyl_neumann(0.0, x) - std::cyl_neumann(2.0, x));
  return 4.0 * rho * g * std::cosh(k * (d + z)) / (k * std::cosh(k * d)) * cd(dj, dy) / (dj * dj + dy * dy);
}

// A fresh LargeCylinderState is used for each call. The cylinder's diameter is 2R, its lower end
// at -d, and 0 is passed in the slot that the debug test sets to 8.
cd wacyls(float d, float R, float T, float z, float rho = 1025.0f, float g = 9.81f) {
  float fr = 0.0f;
  float fi = 0.0f;
  LargeCylinderState kept;
  WACYLS(kept, 1, 1.0f, T, d, 2.0f * R, -d, 0.0f, z, 0.0f, rho, g, 0, fr, fi);
  return {fr, fi};
}

class LargeCylinder : public test::AnalysisPrintTest {};

TEST_F(LargeCylinder, ForceIntensityAgreesWithTheWorkedTableAndTheClosedForm) {
  const struct {
    float d, R, T, z;
    double fre, fim;  // worked closed-form values, rho 1025, g 9.81, A 1
  } cases[] = {
      {30.0f, 0.5f, 10.0f, 0.0f, 0.2977, 723.476},
      {30.0f, 5.0f, 6.0f, -10.0f, 12180.11, 55737.53},
      {50.0f, 10.0f, 8.0f, 0.0f, 94557.32, 363417.2},
      {25.0f, 3.0f, 9.0f, -20.0f, 0.0, 0.0},
  };
  for (const auto& c : cases) {
    const cd ref = closed_form(c.d, c.R, c.T, c.z);
    // A case whose tabulated value is zero is checked only against the closed form, not against
    // the table.
    if (c.fim != 0.0) {
      EXPECT_LE(std::abs(ref - cd(c.fre, c.fim)), 2e-6 * std::abs(ref)) << c.R;
    }
    const cd f = wacyls(c.d, c.R, c.T, c.z);
    // The 10 degree Simpson rule and the short constants leave about 1e-4.
    EXPECT_LE(std::abs(f - ref), 2e-4 * std::abs(ref)) << c.d << ' ' << c.R << ' ' << c.T;
    EXPECT_NEAR(std::abs(f), std::abs(ref), 2e-4 * std::abs(ref));
  }
}

TEST_F(LargeCylinder, SlenderCylinderCarriesTheInertiaForceWithCoefficientTwo) {
  // rho g pi R^2 k 2A cosh(k(d+z))/cosh(kd), in quadrature with the surface.
  const double d = 40.0, R = 0.2, T = 12.0, z = -5.0;
  // For small kR, Y1' is about 2/(pi x^2) and dominates J1', so the closed form tends to i 2 pi
  // rho g k R^2 cosh(k(d+z))/cosh(kd): all imaginary, with coefficient 2.
  const double k = wave_number(T, 9.81, d);
  const double inertia = 1025.0 * 9.81 * std::numbers::pi * R * R * k * 2.0 * std::cosh(k * (d + z)) / std::cosh(k * d);
  const cd f = wacyls(40.0f, 0.2f, 12.0f, -5.0f);
  EXPECT_NEAR(f.imag(), inertia, 2e-3 * inertia);
  EXPECT_LT(std::abs(f.real()), 2e-3 * inertia);
}

TEST_F(LargeCylinder, DepthIntegralsInClosedForm) {
  // Finite depth: D 30, K 0.1 from -30 to -5.
  float fi = 0.0f, mi = 0.0f, arm = 0.0f;
  // The flag starts at -9, so the checks below prove that DIN508 wrote it.
  std::int32_t flag = -9;
  DIN508(1, -30.0f, -5.0f, 30.0f, 0.1f, fi, mi, arm, flag);
  auto g = [](double z) { return std::cosh(0.1 * (30.0 + z)) / std::cosh(3.0); };
  double FI = 0.0, MI = 0.0;
  // Midpoint rule over the 25 m band in steps of 0.00125 m; MI takes the moment about the band's
  // lower end at -30, hence z + 30.
  const int n = 20000;
  for (int i = 0; i < n; ++i) {  // midpoint rule
    const double z = -30.0 + (i + 0.5) * 25.0 / n;
    FI += g(z) * 25.0 / n;
    MI += (z + 30.0) * g(z) * 25.0 / n;
  }
  EXPECT_EQ(flag, 1);
  EXPECT_NEAR(fi, FI, 1e-5 * FI);
  EXPECT_NEAR(mi, MI, 1e-5 * MI);
  EXPECT_NEAR(arm, MI / FI, 1e-5 * MI / FI);
  // Deep water: e^{Kz}.
  DIN508(1, -10.0f, 0.0f, 500.0f, 0.1f, fi, mi, arm, flag);
  EXPECT_EQ(flag, 0);
  // With K 0.1, the integral of e^{Kz} from -10 to 0 is (1 - e^-1)/0.1, about 6.32. Its moment
  // about -10 is 10/K - (1 - e^-1)/K^2, about 100 - 63.2 = 36.8.
  EXPECT_NEAR(fi, (1.0 - std::exp(-1.0)) / 0.1, 1e-5);
  EXPECT_NEAR(mi, 10.0 / 0.1 - (1.0 - std::exp(-1.0)) / 0.01, 1e-4);
  // An exponent above 35 stops.
  DIN508(1, -10.0f, 30.0f, 30.0f, 0.6f, fi, mi, arm, flag);
  EXPECT_EQ(flag, 2);
  EXPECT_EQ(fi, 0.0f);
  EXPECT_EQ(arm, 0.0f);
  // A band of no height has no arm (no NaN).
  DIN508(1, -5.0f, -5.0f, 30.0f, 0.1f, fi, mi, arm, flag);
  EXPECT_EQ(arm, 0.0f);
}

TEST_F(LargeCylinder, ModulusAndPhase) {
  float a = 0.0f, p = 0.0f, re = -3.0f, im = 4.0f;
  // Mode 1 turns rectangular into polar form: (-3, 4) gives modulus 5 and a phase of atan2(4, -3),
  // about 2.214 rad, in the second quadrant.
  PHA508(1, a, p, re, im);
  EXPECT_FLOAT_EQ(a, 5.0f);
  EXPECT_FLOAT_EQ(p, static_cast<float>(std::atan2(4.0, -3.0)));
  // A zero number must give phase 0.
  re = im = 0.0f;
  PHA508(1, a, p, re, im);
  EXPECT_EQ(p, 0.0f);
  a = 2.0f;
  p = std::numbers::pi_v<float> / 6.0f;
  // Mode 2 turns polar into rectangular form: modulus 2 at 30 degrees gives (sqrt 3, 1).
  PHA508(2, a, p, re, im);
  EXPECT_NEAR(re, std::sqrt(3.0f), 1e-6f);
  EXPECT_NEAR(im, 1.0f, 1e-6f);
}

TEST_F(LargeCylinder, InclinationMessagesAndTheStopBeyondThirtyDegrees) {
  const float deg = std::numbers::pi_v<float> / 180.0f;
  const struct {
    float from_vertical;
    const char* message;
    std::int32_t ierr;
  } cases[] = {
      {4.0f, nullptr, 0},
      {10.0f, "     INCLINATION IS GREATER THAN  5 DEGREES -   RESULTS MUST BE INTERPRETED WITH CARE", 0},
      {20.0f, "     INCLINATION IS GREATER THAN  15 DEGREES -   RESULTS MAY BE SEVERELY WRONG", 0},
      {40.0f, "     INCLINATION IS GREATER THAN 30 DEGREES -   TORVI RUN IS STOPPED", -4},
  };
  for (const auto& c : cases) {
    // Setting up and tearing down again for each case makes every case's printed lines start
    // empty, so the empty check for 4 degrees holds.
    SetUp();
    std::int32_t ierr = 0;
    // The angle is passed from the horizontal in radians, 90 minus the angle from vertical. The
    // cases fall in the bands below 5, over 5, over 15 and over 30 degrees; only the last returns
    // -4.
    check_large_cylinder_inclination(3, 2, 117, (90.0f - c.from_vertical) * deg, ierr);
    EXPECT_EQ(ierr, c.ierr);
    const auto lines = printed();
    if (c.message == nullptr) {
      EXPECT_TRUE(lines.empty());
      continue;
    }
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.message), lines.end()) << c.from_vertical;
    char angle[16];
    // The printed angle field is %10.3f, e.g. 10 becomes "    10.000".
    std::snprintf(angle, sizeof angle, "%10.3f", c.from_vertical);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        std::string("      STYPE=    3 INDEX=    2 MEMBER=  117  INCLINATION ANGLE =") + angle),
              lines.end());
    if (c.ierr != 0) {
      EXPECT_NE(std::find(lines.begin(), lines.end(), " *** ERROR RETURN FROM MLOF84"), lines.end());
    }
    TearDown();
  }
}

TEST_F(LargeCylinder, DebugSwitchPrintsTheOutputAndThePressureTable) {
  float fr = 0.0f, fi = 0.0f;
  LargeCylinderState kept;
  // A cylinder of diameter 20 standing on the sea bed at -50 in water of depth 50, with period 8
  // and the debug switch set to 8.
  WACYLS(kept, 1, 1.0f, 8.0f, 50.0f, 20.0f, -50.0f, 0.0f, 0.0f, 0.0f, 1025.0f, 9.81f, 8, fr, fi);
  const auto lines = printed();
  for (const char* line : {" LEAVING WACYLS 1", " WACYLS - CYLINDER ON SEABOTTOM", " WACYLS - WACYLS OUTPUT VARIABLES",
                           "       FIREW        FIIMW   (TORVI PHASE CONVENTION)", "WA508 - BES508 VARIABLES",
                           " THE FORCE INTENSITY 19 TIME"})
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

}  // namespace
}  // namespace torvi
