// The tank's scattered wave and the current around it. References from
// outside the code: the plane potential flow past a circle worked by hand,
// Bessel and Hankel values of the standard library in double precision, the
// no-flux condition on the tank wall, the scattered horizontal velocity as
// the gradient of the scattered potential, and the undisturbed Airy field.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

#include "analysis/areas/input_areas.hpp"
#include "analysis/waves/current_and_wind.hpp"
#include "analysis/waves/particle_kinematics.hpp"
#include "analysis/waves/regular_wave_setup.hpp"
#include "analysis/waves/surface_elevation.hpp"
#include "analysis/waves/tank_current.hpp"
#include "analysis/waves/tank_scattering.hpp"
#include "analysis/waves/wave_run.hpp"
#include "wave_fixture.hpp"

namespace torvi {
namespace {

using test::has_line;
using cd = std::complex<double>;

// Jn, Yn and their derivatives in double precision.
double jn(int n, double x) { return std::cyl_bessel_j(static_cast<double>(n), x); }
double yn(int n, double x) { return std::cyl_neumann(static_cast<double>(n), x); }
double djn(int n, double x) { return n == 0 ? -jn(1, x) : 0.5 * (jn(n - 1, x) - jn(n + 1, x)); }
double dyn(int n, double x) { return n == 0 ? -yn(1, x) : 0.5 * (yn(n - 1, x) - yn(n + 1, x)); }
cd minus_i_power(int n) { return std::pow(cd(0.0, -1.0), n); }
// -eps_n (-i)^n Jn'(kA)/Hn'(kA), Hn = Jn - i Yn.
cd q_reference(int n, double ka) {
  return -(n == 0 ? 1.0 : 2.0) * minus_i_power(n) * djn(n, ka) / cd(djn(n, ka), -dyn(n, ka));
}

TEST(TankFlow, PotentialFlowPastTheCircle) {
  // Tank of radius 2 at (10, -4), stream along x unless said otherwise.
  const float pi = std::numbers::pi_v<float>;
  const struct {
    float x, y, alpha, rvx, rvy;
  } cases[] = {
      {10.0f, -2.0f, 0.0f, 2.0f, 0.0f},    // side of the wall
      {10.0f, 0.0f, 0.0f, 1.25f, 0.0f},    // twice the radius at the side
      {8.0f, -4.0f, 0.0f, 0.0f, 0.0f},     // upstream on the wall
      {12.0f, -4.0f, 0.0f, 0.0f, 0.0f},    // downstream on the wall
      {12.0f, -2.0f, 0.0f, 1.0f, -0.5f},   // at (A, A)
      {10.0f, -4.0f, 0.0f, 0.0f, 0.0f},    // the centre is inside
      {11.0f, -4.5f, 0.0f, 0.0f, 0.0f},    // inside
      // stream at 90 degrees: the side of the wall is on the x axis
      {12.0f, -4.0f, 0.5f * pi, 0.0f, 2.0f},
  };
  for (const auto& c : cases) {
    float a = 2.0f;
    float rvx = -9.0f;
    float rvy = -9.0f;
    FLOW(c.x, c.y, 10.0f, -4.0f, a, c.alpha, rvx, rvy, 6, 0);
    EXPECT_NEAR(rvx, c.rvx, 2e-6f) << c.x << ' ' << c.y;
    EXPECT_NEAR(rvy, c.rvy, 2e-6f) << c.x << ' ' << c.y;
  }
  // Far away the undisturbed direction; on the wall no normal flow.
  float a = 2.0f;
  float rvx = 0.0f;
  float rvy = 0.0f;
  const float alpha = 0.6f;
  FLOW(10.0f + 3000.0f, -4.0f - 2000.0f, 10.0f, -4.0f, a, alpha, rvx, rvy, 6, 0);
  EXPECT_NEAR(rvx, std::cos(alpha), 1e-6f);
  EXPECT_NEAR(rvy, std::sin(alpha), 1e-6f);
  for (int j = 0; j < 12; ++j) {
    const float phi = 0.5236f * static_cast<float>(j) + 0.1f;
    FLOW(10.0f + 2.0f * std::cos(phi), -4.0f + 2.0f * std::sin(phi), 10.0f, -4.0f, a, alpha, rvx, rvy, 6, 0);
    EXPECT_NEAR(rvx * std::cos(phi) + rvy * std::sin(phi), 0.0f, 2e-6f) << phi;
  }
  // A radius that is not positive becomes 1 and is written back.
  a = -3.0f;
  FLOW(10.0f, -2.5f, 10.0f, -4.0f, a, 0.0f, rvx, rvy, 6, 0);
  EXPECT_EQ(a, 1.0f);
  EXPECT_NEAR(rvx, 1.0f + 1.0f / 2.25f, 1e-6f);
}

TEST(TankSeries, HankelValuesAndDerivativesAgreeWithTheStandardLibrary) {
  for (const float x : {0.3f, 1.04f, 2.5f, 7.9f, 12.0f, 40.0f}) {
    TankSeries hn;
    TankSeries dhn;
    HANKEL(12, hn, dhn, x);
    for (int n = 0; n <= 12; ++n) {
      const cd h(jn(n, x), -yn(n, x));
      const cd dh(djn(n, x), -dyn(n, x));
      // Jn of the function of integer order is good to about 1.6e-7 absolute.
      EXPECT_LE(std::abs(cd(hn[n]) - h), 2e-6 * std::abs(h) + 3e-7) << n << ' ' << x;
      EXPECT_LE(std::abs(cd(dhn[n]) - dh), 2e-6 * std::abs(dh) + 3e-7) << n << ' ' << x;
    }
  }
  // Fixed values at x = 0.
  TankReals bj;
  TankReals by;
  BESJAR(4, bj, 0.0f);
  BESYAR(4, by, 0.0f);
  EXPECT_EQ(bj[0], 1.0f);
  EXPECT_EQ(bj[1], 0.0f);
  EXPECT_EQ(by[0], -50.0f);
  EXPECT_EQ(by[1], -1.0e15f);
  EXPECT_EQ(by[4], -1.0e15f);
  EXPECT_EQ(DBESJ(1, 0.0f), 0.5f);
  EXPECT_EQ(DBESJ(2, 0.0f), 0.0f);
  EXPECT_EQ(DBESY(0, 0.0f), 1.0e15f);
}

class Tank : public test::WaveFixture {};

TEST_F(Tank, CoefficientsAgreeWithTheClosedFormAndTrailingZerosAreTrimmed) {
  for (const float ka : {0.4f, 1.0f, 3.0f}) {
    std::int32_t n = 20;
    TankSeries hn;
    TankSeries dhn;
    TankSeries qn;
    HANKEL(n, hn, dhn, ka);
    QNCOF(n, qn, dhn, 6, 0);
    ASSERT_GT(n, 2);
    ASSERT_LE(n, 20);
    EXPECT_NE(qn[n], std::complex<float>(0.0f, 0.0f));
    for (int m = 0; m <= n; ++m) {
      const cd ref = q_reference(m, ka);
      EXPECT_LE(std::abs(cd(qn[m]) - ref), 2e-5 * std::abs(ref) + 1e-30) << m << ' ' << ka;
    }
    // Orders above the lowered N are below the smallest single-precision
    // number (they round to zero).
    for (int m = n + 1; m <= 20; ++m) EXPECT_LT(std::abs(q_reference(m, ka)), 1e-44) << m << ' ' << ka;
  }
  // Q0 has no factor 2, Q1 has it with the phase -i: at kA 1, Q0 and Q1/(-2i)
  // are J'/H' of their orders.
  std::int32_t n = 1;
  TankSeries hn;
  TankSeries dhn;
  TankSeries qn;
  HANKEL(n, hn, dhn, 1.0f);
  QNCOF(n, qn, dhn, 6, 0);
  const cd q1 = cd(qn[1]) / cd(0.0, 2.0);
  EXPECT_NEAR(q1.real(), (djn(1, 1.0) / cd(djn(1, 1.0), -dyn(1, 1.0))).real(), 1e-6);
  EXPECT_TRUE(printed().empty());
}

TEST_F(Tank, CoefficientsThatAreNotFiniteEndTheSeriesWithOneWarning) {
  // kA 0.05 with the highest order 50: the second-kind values of the top
  // orders leave the single-precision range.
  std::int32_t n = 50;
  TankSeries hn;
  TankSeries dhn;
  TankSeries qn;
  HANKEL(n, hn, dhn, 0.05f);
  QNCOF(n, qn, dhn, 6, 0);
  EXPECT_LT(n, 50);
  EXPECT_GE(n, 1);
  for (const auto& q : qn) EXPECT_TRUE(std::isfinite(q.real()) && std::isfinite(q.imag()));
  // The same wave again: no second warning.
  std::int32_t again = 50;
  QNCOF(again, qn, dhn, 6, 0);
  EXPECT_EQ(again, n);
  std::complex<float> fx, fy, fz;
  SCAT(3.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.05f, 0.2f, qn, fx, fy, fz, n, 6, 0);
  for (const auto& f : {fx, fy, fz}) EXPECT_TRUE(std::isfinite(f.real()) && std::isfinite(f.imag()));
  const auto lines = printed();
  std::size_t warnings = 0;
  for (const auto& line : lines) warnings += line.starts_with(" *** WARNING : SCATTERING COEFFICIENT OF ORDER");
  EXPECT_EQ(warnings, 1u);
}

TEST_F(Tank, ScatteredFactorsAreThePotentialAndItsGradient) {
  // Tank of radius 8 at (5, -3), k 0.09, heading 0.4 rad.
  const float A = 8.0f, k = 0.09f, beta = 0.4f, cx = 5.0f, cy = -3.0f;
  std::int32_t n = 20;
  TankSeries hn;
  TankSeries dhn;
  TankSeries qn;
  HANKEL(n, hn, dhn, k * A);
  QNCOF(n, qn, dhn, 6, 0);
  auto factors = [&](float x, float y) {
    std::array<std::complex<float>, 3> f;
    SCAT(x, y, cx, cy, A, k, beta, qn, f[0], f[1], f[2], n, 6, 0);
    return f;
  };
  const struct {
    float x, y;
  } points[] = {{20.0f, 4.0f}, {-10.0f, -1.0f}, {5.0f, 12.0f}, {40.0f, -30.0f}};
  for (const auto& p : points) {
    // SCTVZ = i e^{-ik xc'} sum Qn Hn(kr) cos n theta, in double.
    const double dx = p.x - cx, dy = p.y - cy;
    const double xt = dx * std::cos(beta) + dy * std::sin(beta);
    const double yt = -dx * std::sin(beta) + dy * std::cos(beta);
    const double r = std::hypot(xt, yt), theta = std::atan2(yt, xt);
    cd sum = 0.0;
    for (int m = 0; m <= 20; ++m) sum += q_reference(m, k * A) * cd(jn(m, k * r), -yn(m, k * r)) * std::cos(m * theta);
    const double wkcr = k * (cx * std::cos(beta) + cy * std::sin(beta));
    const cd fz = cd(0.0, 1.0) * std::exp(cd(0.0, -wkcr)) * sum;
    const auto f = factors(p.x, p.y);
    EXPECT_LE(std::abs(cd(f[2]) - fz), 1e-5 * std::abs(fz)) << p.x << ' ' << p.y;
    // The horizontal factors are (1/k) grad SCTVZ.
    const float h = 0.05f;
    const auto gx = (cd(factors(p.x + h, p.y)[2]) - cd(factors(p.x - h, p.y)[2])) / (2.0 * h * k);
    const auto gy = (cd(factors(p.x, p.y + h)[2]) - cd(factors(p.x, p.y - h)[2])) / (2.0 * h * k);
    EXPECT_LE(std::abs(cd(f[0]) - gx), 2e-3 * std::abs(fz)) << p.x << ' ' << p.y;
    EXPECT_LE(std::abs(cd(f[1]) - gy), 2e-3 * std::abs(fz)) << p.x << ' ' << p.y;
  }
  // On the wall the full series, inside nothing, far away it dies out.
  const auto wall = factors(cx, cy + A);
  EXPECT_GT(std::abs(wall[2]), 0.1f);
  for (const auto& f : factors(cx + 7.9f, cy)) EXPECT_EQ(f, std::complex<float>(0.0f, 0.0f));
  for (const auto& f : factors(cx + 3.0e5f, cy + 1.0e5f)) EXPECT_LT(std::abs(f), 0.01f);
}

class TankWave : public test::WaveFixture {
 protected:
  // Airy wave H 2, T 10 in 20 m of water, heading BETA; a tank of diameter
  // 40 at (30, -10) with the highest order 20 and the wave option OPT.
  WavePoint wave(float beta, std::int32_t opt) {
    wave_run.tank_warning = {};
    SEADEF.DEPTH = 20.0f;
    RUNCTL.KINSCA = 1.0f;
    set_wave(1, 1.0f, 2.0f, 10.0f);
    std::int32_t ierr = 0;
    AIRY83(1, ierr);
    EXPECT_EQ(ierr, 0);
    WAVDEF.ITANK = 1;
    WAVDEF.TNKX = 30.0f;
    WAVDEF.TNKY = -10.0f;
    WAVDEF.TNKDIA = 40.0f;
    WAVDEF.MAXQ = 20;
    WAVDEF.WAVOPT = opt;
    WavePoint point;
    point.IWAVE = 1;
    point.IWTHE = 1;
    point.IAIRY = 2;
    point.H = 2.0f;
    point.T = 10.0f;
    point.heading_angle = beta;
    point.heading_cos = std::cos(beta);
    point.heading_sin = std::sin(beta);
    wave_point::load_coefficients(point);
    return point;
  }
  static std::array<float, 3> velocity(WavePoint& point, std::array<float, 3> P) {
    std::int32_t ierr = 0;
    WKIN84(point, P, ierr);
    EXPECT_EQ(ierr, 0);
    return point.WVEL;
  }
  static float surface(const WavePoint& point, std::array<float, 3> P) {
    std::int32_t ierr = 0;
    float zw = 0.0f;
    WSUR84(point, P, zw, ierr);
    EXPECT_EQ(ierr, 0);
    return zw;
  }
};

TEST_F(TankWave, NoFlowThroughTheWallAtAnyAngleOrTime) {
  for (const float t : {0.0f, 1.7f, 6.2f}) {
    WavePoint point = wave(0.3f, 0);
    point.TIME = t;
    float largest = 0.0f;
    for (int j = 0; j < 36; ++j) {
      const float phi = static_cast<float>(j) * 0.17453292f;
      const float r = 20.0f * 1.000001f;
      const std::array<float, 3> P{30.0f + r * std::cos(phi), -10.0f + r * std::sin(phi), 12.0f};
      WAVDEF.WAVOPT = 0;
      const auto v = velocity(point, P);
      WAVDEF.WAVOPT = 1;
      const auto s = velocity(point, P);
      const float radial = v[0] * std::cos(phi) + v[1] * std::sin(phi);
      largest = std::max(largest, std::abs(s[0] * std::cos(phi) + s[1] * std::sin(phi)));
      EXPECT_NEAR(radial, 0.0f, 2e-5f) << t << ' ' << j;
    }
    // The scattered wave alone is not still: it cancels the incident one.
    EXPECT_GT(largest, 0.1f);
  }
}

TEST_F(TankWave, IncidentOptionIsExactlyAiryAndTheScatteredWaveDiesOutFarAway) {
  const std::array<float, 3> P{55.0f, 7.0f, 15.0f};
  WavePoint plain = wave(0.3f, 0);
  WAVDEF.ITANK = 0;
  plain.TIME = 2.3f;
  const auto v0 = velocity(plain, P);
  const auto a0 = plain.WACC;
  const float z0 = surface(plain, P);
  WavePoint incident = wave(0.3f, 2);
  incident.TIME = 2.3f;
  EXPECT_EQ(velocity(incident, P), v0);
  EXPECT_EQ(incident.WACC, a0);
  EXPECT_EQ(surface(incident, P), z0);
  // Scattered alone, far from the tank: little left of a velocity amplitude
  // of about 0.6 m/s.
  WavePoint far = wave(0.3f, 1);
  far.TIME = 2.3f;
  for (float v : velocity(far, {30.0f + 2.0e5f, -10.0f + 1.0e5f, 15.0f})) EXPECT_LT(std::abs(v), 0.01f);
  EXPECT_NEAR(surface(far, {30.0f + 2.0e5f, -10.0f + 1.0e5f, 15.0f}), 20.0f, 0.02f);
  EXPECT_TRUE(printed().empty());
}

TEST_F(TankWave, VerticalVelocityAtStillWaterIsTheRateOfTheDisturbedSurface) {
  for (const std::int32_t opt : {0, 1}) {
    WavePoint point = wave(-0.7f, opt);
    const std::array<float, 3> P{52.0f, -25.0f, 20.0f};
    for (const float t : {0.4f, 3.3f}) {
      const float dt = 0.01f;
      point.TIME = t + dt;
      const float up = surface(point, P);
      point.TIME = t - dt;
      const float down = surface(point, P);
      point.TIME = t;
      const float w = velocity(point, P)[2];
      EXPECT_NEAR(w, (up - down) / (2.0f * dt), 2e-3f) << opt << ' ' << t;
      // and the vertical acceleration is the rate of that velocity
      point.TIME = t + dt;
      const float w_up = velocity(point, P)[2];
      point.TIME = t - dt;
      const float w_down = velocity(point, P)[2];
      point.TIME = t;
      velocity(point, P);
      EXPECT_NEAR(point.WACC[2], (w_up - w_down) / (2.0f * dt), 2e-3f) << opt << ' ' << t;
    }
  }
}

TEST_F(TankWave, DebugSwitchPrintsTheBlocksOfTheKinematics) {
  WavePoint point = wave(0.0f, 0);
  WAVDEF.PRSW = 8;
  velocity(point, {60.0f, 0.0f, 10.0f});
  velocity(point, {30.0f, -10.0f, 10.0f});  // the centre: inside
  const auto lines = printed();
  for (const char* line : {" Final Results in WKIN84:", "    Incoming Wave Velocity, x-y-z-p Direction:",
                           "    Scattered Wave Velocity, x-y-z-p Direction:",
                           "    Resulting Wave Velocity, x-y-z-p Direction:", "     Entering Subroutine QNCOF:",
                           "     Entering Subroutine SCAT.", "     Sums of Diffracted Wave Components:",
                           " Point inside the tank.", "     Exit from Subroutine SCAT."})
    EXPECT_TRUE(has_line(lines, line)) << line;
}

TEST_F(TankWave, CurrentIsTurnedAroundTheTank) {
  // A uniform current of 1.5 m/s along y from a component table; the tank of
  // radius 20 at (30, -10).
  wave(0.0f, 2);
  CURPRF.tables = 1;
  CURPRF.modes[0] = -1.0f;
  CURPRF.levels[0] = 2;
  for (int l = 1; l <= 2; ++l) {
    CURPRF.profile(1, l, 1) = l == 1 ? 0.0f : 20.0f;
    CURPRF.profile(1, l, 2) = 0.0f;
    CURPRF.profile(1, l, 3) = 1.5f;
    CURPRF.profile(1, l, 4) = 0.1f;
  }
  auto current = [](float x, float y) {
    std::array<float, 3> vc{};
    std::int32_t ierr = 0;
    CKIN84(WavePoint{}, 0.0f, {x, y, 10.0f}, 1, 1, vc, ierr);
    EXPECT_EQ(ierr, 0);
    return vc;
  };
  struct Case {
    std::int32_t option;
    float x, y;
    std::array<float, 3> expected;
  };
  // The stream runs along y: the sides of the wall lie on the x axis.
  const Case cases[] = {
      {0, 50.0f, -10.0f, {0.0f, 3.0f, 0.1f}},           // side: twice the speed
      {0, 70.0f, -10.0f, {0.0f, 1.5f * 1.25f, 0.1f}},   // twice the radius
      {0, 30.0f, -30.0f, {0.0f, 0.0f, 0.1f}},           // upstream wall
      {0, 35.0f, -10.0f, {0.0f, 0.0f, 0.1f}},           // inside
      {1, 50.0f, -10.0f, {0.0f, 1.5f, 0.1f}},           // the change alone
      {1, 35.0f, -10.0f, {0.0f, -1.5f, 0.1f}},
      {2, 50.0f, -10.0f, {0.0f, 1.5f, 0.1f}},           // undisturbed
      {3, 50.0f, -10.0f, {0.0f, 1.5f, 0.1f}},
  };
  for (const auto& c : cases) {
    WAVDEF.CUROPT = c.option;
    const auto vc = current(c.x, c.y);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(vc[i], c.expected[i], 2e-6f) << c.option << ' ' << c.x << ' ' << i;
  }
  WAVDEF.CUROPT = 1;
  const auto far = current(30.0f + 3.0e4f, -10.0f + 1.0e4f);
  EXPECT_NEAR(far[0], 0.0f, 1e-4f);
  EXPECT_NEAR(far[1], 0.0f, 1e-4f);
}

}  // namespace
}  // namespace torvi
