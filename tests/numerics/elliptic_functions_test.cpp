#include "numerics/elliptic_functions.hpp"

#include "numerics/machine_constants.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace torvi {
namespace {

constexpr double kPi = std::numbers::pi;

double complete_first(double kp) {
  double K = -1.0;
  std::int32_t ierr = -9;
  CELK83(K, kp, ierr);
  EXPECT_EQ(ierr, 0) << "k' = " << kp;
  return K;
}

double complete_second(double kp) {
  double E = -1.0;
  std::int32_t ierr = -9;
  CELE83(E, kp, ierr);
  EXPECT_EQ(ierr, 0) << "k' = " << kp;
  return E;
}

struct Jacobi {
  double sn, cn, dn;
};

Jacobi jelfun(double u, double emc) {
  Jacobi j{};
  JELFUN(j.sn, j.cn, j.dn, u, emc);
  return j;
}

// Reference sn, cn, dn for 0 <= m < 1 from the incomplete integral of the
// first kind: the amplitude phi with F(phi | m) = u, found by bisection on
// [0, pi/2] after reducing u by whole half periods 2K (am(u + 2K) = am(u) + pi).
Jacobi reference(double u, double m) {
  const double k = std::sqrt(m);
  const double half_period = 2.0 * std::comp_ellint_1(k);
  const double periods = std::round(u / half_period);
  const double r = u - half_period * periods;
  double lo = 0.0;
  double hi = kPi / 2.0;
  for (int i = 0; i < 200; ++i) {
    const double mid = (lo + hi) / 2.0;
    (std::ellint_1(k, mid) < std::abs(r) ? lo : hi) = mid;
  }
  const double phi = std::copysign((lo + hi) / 2.0, r) + kPi * periods;
  const double s = std::sin(phi);
  return {s, std::cos(phi), std::sqrt(1.0 - m * s * s)};
}

TEST(CompleteEllipticIntegrals, PublishedValues) {
  // K and E for k' = 0.5 and 0.1 (m = 0.75 and 0.99).
  EXPECT_NEAR(complete_first(0.5), 2.156515647, 1e-9);
  EXPECT_NEAR(complete_second(0.5), 1.211056028, 1e-9);
  EXPECT_NEAR(complete_first(0.1), 3.695637363, 1e-9);
  EXPECT_NEAR(complete_second(0.1), 1.015993545, 1e-9);
}

TEST(CompleteEllipticIntegrals, AgreeWithTheStandardLibraryOverTheModulusRange) {
  for (double kp = 0.01; kp < 0.999; kp += 0.0137) {
    const double k = std::sqrt(1.0 - kp * kp);
    EXPECT_NEAR(complete_first(kp), std::comp_ellint_1(k), 1e-12 * std::comp_ellint_1(k)) << kp;
    EXPECT_NEAR(complete_second(kp), std::comp_ellint_2(k), 1e-12) << kp;
  }
}

TEST(CompleteEllipticIntegrals, SmallComplementaryModulusFollowsTheLogarithmicLimit) {
  // K = L + (k'^2/4)(L - 1) + (9k'^4/64)(L - 7/6) + O(k'^6 L),
  // E = 1 + (k'^2/2)(L - 1/2) + (3k'^4/16)(L - 13/12) + O(k'^6 L),
  // L = ln(4/k'); the standard library's modulus sqrt(1 - k'^2) loses the
  // digits here, the series does not.
  for (const double kp : {1e-3, 1e-5, 1e-8, 1e-12}) {
    const double L = std::log(4.0 / kp);
    const double q = kp * kp;
    EXPECT_NEAR(complete_first(kp), L + q / 4.0 * (L - 1.0) + 9.0 * q * q / 64.0 * (L - 7.0 / 6.0),
                1e-13 * L)
        << kp;
    EXPECT_NEAR(complete_second(kp), 1.0 + q / 2.0 * (L - 0.5) + 3.0 * q * q / 16.0 * (L - 13.0 / 12.0),
                1e-14)
        << kp;
  }
}

TEST(CompleteEllipticIntegrals, LimitsAndRefusals) {
  // k' = 0: K is infinite and stands as the large machine number.
  EXPECT_EQ(complete_first(0.0), static_cast<double>(R1MACH(2)));
  EXPECT_EQ(complete_first(0.0), std::ldexp(1.0, 127));
  // Just below 1 the mean is not iterated: K = pi/(1 + k').
  for (const double kp : {0.999999999, 0.9999999995}) EXPECT_EQ(complete_first(kp), kPi / (1.0 + kp));
  EXPECT_NEAR(complete_first(0.999999999), kPi / 2.0, 1e-9);
  // |k'| >= 1 is refused and the result left alone.
  for (const double kp : {1.0, 1.5, -1.0}) {
    double K = 123.0;
    std::int32_t ierr = 0;
    CELK83(K, kp, ierr);
    EXPECT_EQ(ierr, 1) << kp;
    EXPECT_EQ(K, 123.0) << kp;
  }
  // Only k'^2 enters K: a negative trial modulus gives the value of its magnitude.
  EXPECT_EQ(complete_first(-0.5), complete_first(0.5));

  // E: k' at or below 1e-35 (negative included) gives exactly 1; k' = 1 is m = 0.
  for (const double kp : {0.0, 1e-36, 1e-35, -0.3}) EXPECT_EQ(complete_second(kp), 1.0) << kp;
  EXPECT_NEAR(complete_second(1.0), kPi / 2.0, 1e-15);
}

TEST(JacobiEllipticFunctions, PublishedValues) {
  // (u, m) = (0.7, 0.5) and (1.3, 0.99); EMC = 1 - m.
  const Jacobi a = jelfun(0.7, 0.5);
  EXPECT_NEAR(a.sn, 0.6243400910, 1e-10);
  EXPECT_NEAR(a.cn, 0.7811526425, 1e-10);
  EXPECT_NEAR(a.dn, 0.8972734953, 1e-10);
  const Jacobi b = jelfun(1.3, 0.01);
  EXPECT_NEAR(b.sn, 0.8630381067, 1e-10);
  EXPECT_NEAR(b.cn, 0.5051388189, 1e-10);
  EXPECT_NEAR(b.dn, 0.5124583633, 1e-10);
}

TEST(JacobiEllipticFunctions, InvertTheIncompleteIntegral) {
  // Several periods both ways, from a near-circular to a near-hyperbolic modulus.
  for (const double m : {0.1, 0.5, 0.9, 0.99, 0.999999}) {
    for (double u = -9.0; u <= 9.0; u += 0.37) {
      const Jacobi got = jelfun(u, 1.0 - m);
      const Jacobi want = reference(u, m);
      EXPECT_NEAR(got.sn, want.sn, 1e-12) << "u " << u << " m " << m;
      EXPECT_NEAR(got.cn, want.cn, 1e-12) << "u " << u << " m " << m;
      EXPECT_NEAR(got.dn, want.dn, 1e-12) << "u " << u << " m " << m;
    }
  }
}

TEST(JacobiEllipticFunctions, CircularAndHyperbolicLimits) {
  for (const double u : {-4.0, -0.5, 0.0, 0.3, 1.2, 7.0}) {
    const Jacobi c = jelfun(u, 1.0);  // m = 0
    EXPECT_NEAR(c.sn, std::sin(u), 1e-15) << u;
    EXPECT_NEAR(c.cn, std::cos(u), 1e-15) << u;
    EXPECT_NEAR(c.dn, 1.0, 1e-15) << u;
  }
  for (const double u : {-30.0, -3.0, -0.5, 0.0, 0.5, 3.0, 30.0}) {
    const Jacobi h = jelfun(u, 0.0);  // m = 1
    EXPECT_NEAR(h.sn, std::tanh(u), 1e-15) << u;
    EXPECT_NEAR(h.cn, 1.0 / std::cosh(u), 1e-15 / std::cosh(u)) << u;
    EXPECT_EQ(h.dn, h.cn) << u;
  }
  // Far out e^U leaves the double range: the limits, never 0 times infinity.
  for (const double u : {-1e6, -800.0, 720.0, 800.0, 1e300}) {
    const Jacobi h = jelfun(u, 0.0);
    EXPECT_EQ(h.sn, std::copysign(1.0, u)) << u;
    EXPECT_EQ(h.cn, 0.0) << u;
    EXPECT_EQ(h.dn, 0.0) << u;
  }
}

TEST(JacobiEllipticFunctions, ParameterAboveOneByTheReciprocalModulus) {
  // sn(u|m) = sn(sqrt(m) u | 1/m)/sqrt(m), cn(u|m) = dn(sqrt(m) u | 1/m),
  // dn(u|m) = cn(sqrt(m) u | 1/m).
  for (const double m : {1.5, 4.0, 101.0}) {
    const double r = std::sqrt(m);
    for (double u = -2.0; u <= 2.0; u += 0.23) {
      const Jacobi got = jelfun(u, 1.0 - m);
      const Jacobi base = reference(r * u, 1.0 / m);
      EXPECT_NEAR(got.sn, base.sn / r, 1e-12) << "u " << u << " m " << m;
      EXPECT_NEAR(got.cn, base.dn, 1e-12) << "u " << u << " m " << m;
      EXPECT_NEAR(got.dn, base.cn, 1e-12) << "u " << u << " m " << m;
    }
  }
}

TEST(JacobiEllipticFunctions, IdentitiesAndDerivative) {
  // sn^2 + cn^2 = 1, dn^2 + m sn^2 = 1 and d(sn)/du = cn dn (central
  // differences, step 1e-5: truncation ~1e-10) on both sides of m = 1.
  constexpr double h = 1e-5;
  for (const double emc : {0.8, 0.3, 1e-6, -0.2, -3.0}) {
    const double m = 1.0 - emc;
    for (const double u : {-5.1, -1.7, -0.2, 0.45, 1.3, 2.9, 11.0}) {
      const Jacobi j = jelfun(u, emc);
      EXPECT_NEAR(j.sn * j.sn + j.cn * j.cn, 1.0, 1e-14) << u << " " << emc;
      EXPECT_NEAR(j.dn * j.dn + m * j.sn * j.sn, 1.0, 1e-13) << u << " " << emc;
      const double slope = (jelfun(u + h, emc).sn - jelfun(u - h, emc).sn) / (2.0 * h);
      EXPECT_NEAR(slope, j.cn * j.dn, 1e-8) << u << " " << emc;
    }
  }
}

TEST(JacobiEllipticFunctions, VanishingArgument) {
  // sn(u) = u, cn = dn = 1 to the last digit for |u| far below 1e-8 (a
  // subnormal u only to its own spacing); no division by a sine that is zero
  // or whose inverse overflows.
  for (const double emc : {0.5, 1e-3, -2.0}) {
    for (const double u : {0.0, 1e-20, -1e-150, 1e-310}) {
      const Jacobi j = jelfun(u, emc);
      EXPECT_NEAR(j.sn, u, 1e-15 * std::abs(u) + 1e-322) << u << " " << emc;
      EXPECT_EQ(j.cn, 1.0) << u << " " << emc;
      EXPECT_EQ(j.dn, 1.0) << u << " " << emc;
    }
  }
}

}  // namespace
}  // namespace torvi
