// The residual of the wave length on a current: the effective current of a
// uniform profile is the current itself, a piecewise-linear profile matches a
// numerical quadrature of its weighted integral, and short waves in deep
// water do not overflow.
#include "numerics/current_wave_length.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "numerics/root_finder.hpp"

namespace torvi {
namespace {

ApparentPeriodWords profile(double D, std::initializer_list<std::pair<double, double>> points) {
  ApparentPeriodWords W;
  W.APHDEP = D;
  W.APHGRV = 9.81;
  W.APHPER = 10.0;
  std::size_t i = 0;
  for (const auto& [z, u] : points) {
    W.APHZ[i] = z;
    W.APHU[i] = u;
    ++i;
  }
  W.APHNPT = static_cast<double>(i);
  return W;
}

// (m/sinh mD) times the integral of the piecewise-linear profile weighted by
// cosh(mz), by composite Simpson's rule on each segment.
double weighted_by_quadrature(const ApparentPeriodWords& W, double L) {
  const double m = 4.0 * std::numbers::pi / L;
  double sum = 0.0;
  const int n = static_cast<int>(W.APHNPT);
  for (int s = 0; s + 1 < n; ++s) {
    const double z0 = W.APHZ[s], z1 = W.APHZ[s + 1];
    const double u0 = W.APHU[s], u1 = W.APHU[s + 1];
    const int parts = 2000;
    const double h = (z1 - z0) / parts;
    auto f = [&](double z) { return (u0 + (u1 - u0) * (z - z0) / (z1 - z0)) * std::cosh(m * z); };
    double segment = f(z0) + f(z1);
    for (int j = 1; j < parts; ++j) segment += (j % 2 == 1 ? 4.0 : 2.0) * f(z0 + j * h);
    sum += segment * h / 3.0;
  }
  return m / std::sinh(m * W.APHDEP) * sum;
}

TEST(EffectiveCurrent, UniformProfileGivesTheCurrentForEveryLength) {
  const ApparentPeriodWords W = profile(30.0, {{0.0, 1.25}, {12.0, 1.25}, {30.0, 1.25}});
  for (double L : {5.0, 40.0, 150.0, 1000.0, 20000.0})
    EXPECT_NEAR(effective_current(W, L), 1.25, 1e-12 * 1.25 + 1e-9) << L;
}

TEST(EffectiveCurrent, PiecewiseLinearProfileMatchesQuadrature) {
  const ApparentPeriodWords W =
      profile(40.0, {{0.0, 0.1}, {10.0, 0.4}, {25.0, 0.5}, {40.0, 1.2}});
  for (double L : {30.0, 80.0, 200.0, 600.0})
    EXPECT_NEAR(effective_current(W, L), weighted_by_quadrature(W, L), 1e-9) << L;
}

TEST(EffectiveCurrent, ShortWavesInDeepWaterStayFiniteAndSeeTheSurface) {
  // mD = 4 pi 1000 / 0.5: plain sinh and cosh would overflow long before.
  const ApparentPeriodWords W = profile(1000.0, {{0.0, 0.0}, {1000.0, 2.0}});
  const double ue = effective_current(W, 0.5);
  ASSERT_TRUE(std::isfinite(ue));
  // Only a thin layer under the surface counts: U(D) - slope/m.
  const double m = 4.0 * std::numbers::pi / 0.5;
  EXPECT_NEAR(ue, 2.0 - 0.002 / m, 1e-12);
}

TEST(Aprs83, RootIsTheDopplerShiftedLengthAndNoCurrentTheLinearOne) {
  // No current (one point): L = g T^2 tanh(2 pi d/L)/(2 pi), 121.2369 m for
  // T 10 s in 20 m.
  ApparentPeriodWords W = profile(20.0, {{0.0, 0.7}});
  auto residual = [&W](double L) { return APRS83(W, L); };
  EXPECT_NEAR(ZEROIN(60.0, 300.0, residual, 1e-9), 121.236907, 1e-5);
  // Uniform current U: at the root, 2 pi/T = sqrt(g k tanh kd) + k U.
  W = profile(20.0, {{0.0, 1.0}, {20.0, 1.0}});
  const double L = ZEROIN(60.0, 300.0, residual, 1e-10);
  const double k = 2.0 * std::numbers::pi / L;
  EXPECT_NEAR(std::sqrt(9.81 * k * std::tanh(k * 20.0)) + k * 1.0, 2.0 * std::numbers::pi / 10.0,
              1e-10);
}

}  // namespace
}  // namespace torvi
