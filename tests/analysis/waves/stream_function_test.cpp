// The stream-function wave: the linear solver and the linear length against
// closed forms, the set-up against the linear limit, and solved waves checked
// from their stored row alone (a surface found by bisection, Bernoulli's
// constant, mean level, height) and against finite differences of the stream
// function; the refusals with their lines.
#include "analysis/waves/stream_function_wave.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/areas/input_areas.hpp"
#include "analysis/waves/deterministic_setup.hpp"
#include "analysis/waves/surface_elevation.hpp"
#include "common/linear_wave.hpp"
#include "dhs/control_area.hpp"
#include "wave_fixture.hpp"

namespace torvi {
namespace {

using test::has_line;
using test::count_of;

constexpr double kPi = std::numbers::pi;

// A solved wave read back from its WACO row, evaluated in plain double
// arithmetic: psi is the stream function in the fixed frame without the
// uniform part, u = dpsi/dZ, w = -dpsi/dx.
struct StoredWave {
  double L = 0.0, T = 0.0, D = 0.0, g = 9.81, Q = 0.0;
  std::vector<double> a;  // a[n - 1] = a_n

  static StoredWave of(std::int32_t row, double T) {
    StoredWave s;
    s.L = SEADEF.WACO(row, 1);
    s.T = T;
    s.D = SEADEF.DEPTH;
    const int N = static_cast<int>(SEADEF.WACO(row, 2) + 0.1f) - 1;
    for (int n = 1; n <= N; ++n) s.a.push_back(SEADEF.WACO(row, n + 3));
    s.Q = SEADEF.WACO(row, N + 4);
    return s;
  }
  double K() const { return 2.0 * kPi / L; }
  double c() const { return L / T; }
  double psi(double x, double Z) const {
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
      const double n = static_cast<double>(i + 1);
      sum -= a[i] * std::sinh(n * K() * Z) * std::cos(n * K() * x);
    }
    return sum;
  }
  double u(double x, double Z) const {
    const double h = 1.0e-4;
    return (psi(x, Z + h) - psi(x, Z - h)) / (2.0 * h);
  }
  double w(double x, double Z) const {
    const double h = 1.0e-4;
    return -(psi(x + h, Z) - psi(x - h, Z)) / (2.0 * h);
  }
  // The surface function: zero on the free surface.
  double F(double x, double eta) const { return -c() * eta + psi(x, D + eta) + Q; }
  double surface(double x, double H) const {
    double lo = -H;
    double hi = H;
    const double flo = F(x, lo);
    for (int i = 0; i < 200; ++i) {
      const double mid = 0.5 * (lo + hi);
      ((F(x, mid) > 0.0) == (flo > 0.0) ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
  }
  double bernoulli(double x, double eta) const {
    const double U = u(x, D + eta) - c();
    const double W = w(x, D + eta);
    return eta + (U * U + W * W) / (2.0 * g);
  }
};

// The surface of a stored wave at 64 phases over a period, by bisection.
struct SurfaceChecks {
  double height = 0.0, mean = 0.0, bernoulli_rms = 0.0, crest = 0.0, trough = 0.0;
};

SurfaceChecks check_surface(const StoredWave& s, double H) {
  SurfaceChecks r;
  constexpr int kPoints = 64;
  std::vector<double> eta(kPoints), R(kPoints);
  double Rmean = 0.0;
  for (int i = 0; i < kPoints; ++i) {
    const double x = s.L * i / kPoints;
    eta[i] = s.surface(x, H);
    R[i] = s.bernoulli(x, eta[i]);
    r.mean += eta[i] / kPoints;
    Rmean += R[i] / kPoints;
  }
  for (double v : R) r.bernoulli_rms += (v - Rmean) * (v - Rmean) / kPoints;
  r.bernoulli_rms = std::sqrt(r.bernoulli_rms);
  r.crest = eta[0];
  r.trough = -eta[kPoints / 2];
  r.height = r.crest + r.trough;
  return r;
}

class StreamFunction : public test::WaveFixture {
 protected:
  // Sets up wave 1 as a stream-function wave of order N.
  std::int32_t set_up(float H, float T, float d, std::int32_t N) {
    SEADEF.DEPTH = d;
    set_wave(1, 6.0f + static_cast<float>(N) / 100.0f, H, T);
    RUNCTL.NSEAST = 1;
    RUNCTL.SEAST(1, 1) = 1.0f;
    RUNCTL.SEAST(1, 2) = static_cast<float>(N);
    std::int32_t ierr = 99;
    SSFN83(1, ierr);
    return ierr;
  }

  static WavePoint point_of(float H, float T, float time, float heading = 0.0f) {
    WavePoint p;
    p.IWAVE = 1;
    p.IWTHE = 6;
    wave_point::load_coefficients(p);
    p.H = H;
    p.T = T;
    p.TIME = time;
    p.heading_cos = std::cos(heading);
    p.heading_sin = std::sin(heading);
    return p;
  }

  // The last RMS error of the dynamic surface condition that the fit traced.
  static double reported_rms(const std::vector<std::string>& lines) {
    const std::string tag = " CFF   : RMS ERROR IN DFSBC = ";
    double last = -1.0;
    for (const std::string& line : lines)
      if (line.rfind(tag, 0) == 0) last = std::stod(line.substr(tag.size()));
    return last;
  }
};

TEST(StreamFunctionNumerics, LinearLengthSolvesTheDispersionRelation) {
  struct Case {
    float T, d;
  };
  std::int32_t ierr = 1;
  for (const Case c : {Case{10.0f, 20.0f}, Case{8.0f, 300.0f}, Case{15.0f, 5.0f}, Case{4.0f, 1.0f}}) {
    const double k = test::linear_wave_number(2.0 * kPi / c.T, c.d);
    EXPECT_NEAR(SFWLEN(c.T, c.d, 9.81f, ierr), 2.0 * kPi / k, 2e-5 * 2.0 * kPi / k) << c.T << " " << c.d;
    EXPECT_EQ(ierr, 0);
  }
  EXPECT_NEAR(SFWLEN(10.0f, 20.0f, 9.81f, ierr), 121.2369, 3e-3);
  // A period of 1.0E-10 s is deep water in any depth: g T^2 / (2 pi).
  EXPECT_NEAR(SFWLEN(1.0E-10f, 50.0f, 9.81f, ierr), 1.56131E-20, 1E-25);
  EXPECT_EQ(ierr, 0);
}

// No length where a step is not a finite number: a period whose square
// underflows (the deep-water length 0 or a denormal, so 2 pi d / L and the
// hyperbolic functions overflow), or a long period in water so shallow that
// the first step lands on a length whose cosh overflows; and no length for
// a period or depth that is not positive.
TEST(StreamFunctionNumerics, LinearLengthFailsOnAStepThatIsNotANumber) {
  struct Case {
    float T, d;
  };
  for (const Case c : {Case{1.0E-20f, 50.0f}, Case{1.0E-45f, 50.0f}, Case{1.0E-30f, 0.5f},
                       Case{300.0f, 0.001f}, Case{0.0f, 20.0f}, Case{10.0f, -1.0f}}) {
    std::int32_t ierr = 0;
    EXPECT_EQ(SFWLEN(c.T, c.d, 9.81f, ierr), 0.0f) << c.T << " " << c.d;
    EXPECT_EQ(ierr, -1) << c.T << " " << c.d;
  }
}

// Where no length exists the steps may stay finite and never settle: with a
// gravity that is not positive the length and L0 tanh(2 pi d / L) have
// opposite signs, so no step is smaller than the length and the iteration
// swings between two lengths. Only the step limit ends it (in a child
// process, which an alarm stops should it go on for ever).
TEST(StreamFunctionNumericsDeathTest, LinearLengthGivesUpOnStepsThatNeverSettle) {
  EXPECT_EXIT(
      {
        ::alarm(60);
        std::int32_t ierr = 0;
        const float length = SFWLEN(10.0f, 20.0f, -9.81f, ierr);
        std::_Exit(length == 0.0f && ierr == -1 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(StreamFunctionNumerics, EliminationWithRowExchangesAndSingularMatrix) {
  // A zero first pivot forces an exchange; x = (1, -2, 3).
  std::vector<double> A = {0.0, 2.0, 1.0, 1.0, 1.0, -1.0, 2.0, 3.0, 4.0};  // by columns
  std::vector<double> B = {0.0 * 1 + 1.0 * -2 + 2.0 * 3, 2.0 * 1 + 1.0 * -2 + 3.0 * 3,
                           1.0 * 1 - 1.0 * -2 + 4.0 * 3};
  std::int32_t ising = 7;
  CFFSLV(A, B, 3, ising);
  EXPECT_EQ(ising, 0);
  EXPECT_NEAR(B[0], 1.0, 1e-12);
  EXPECT_NEAR(B[1], -2.0, 1e-12);
  EXPECT_NEAR(B[2], 3.0, 1e-12);
  std::vector<double> S = {1.0, 2.0, 2.0, 4.0};
  std::vector<double> b = {1.0, 1.0};
  CFFSLV(S, b, 2, ising);
  EXPECT_EQ(ising, 1);
}

TEST(StreamFunctionNumerics, SurfacePointIterationAgainstBisection) {
  StreamFunctionBlock block;
  block.SFORDR = 1;
  block.T = 10.0f;
  block.D = 20.0f;
  block.coef(1) = 121.2369f;
  block.set_phase(1, 0.0f);
  // Q = 0 and a_1 = 0: the still surface satisfies F = 0 at once.
  float eta = 0.0f;
  std::int32_t its = 0;
  std::int32_t flag = 0;
  SFETAN(block, 1, eta, its, flag, 0.0f);
  EXPECT_EQ(its, 1);
  EXPECT_EQ(eta, 0.0f);
  // A linear wave of amplitude 1 m: eta solves -c eta - a1 sinh(K(D + eta)) = 0.
  const double K = 2.0 * kPi / 121.2369;
  const double c = 12.12369;
  const double a1 = -1.0 * c / std::sinh(K * 20.0);
  block.coef(2) = static_cast<float>(a1);
  block.set_phase(1, 0.7f);
  auto F = [&](double e) { return -c * e - a1 * std::sinh(K * (20.0 + e)) * std::cos(0.7); };
  double lo = -2.0, hi = 2.0;
  for (int i = 0; i < 200; ++i) {
    const double m = 0.5 * (lo + hi);
    ((F(m) > 0.0) == (F(lo) > 0.0) ? lo : hi) = m;
  }
  eta = 0.5f;
  SFETAN(block, 1, eta, its, flag, 0.0f);
  EXPECT_EQ(flag, 0);
  EXPECT_NEAR(eta, lo, 1e-3 * std::fabs(lo));
}

TEST_F(StreamFunction, SmallWaveIsTheLinearWave) {
  ASSERT_EQ(set_up(0.1f, 10.0f, 20.0f, 8), 0);
  const double k = test::linear_wave_number(2.0 * kPi / 10.0, 20.0);
  const double L = 2.0 * kPi / k;
  EXPECT_NEAR(SEADEF.WACO(1, 1), L, 1e-3 * L);
  EXPECT_EQ(SEADEF.WACO(1, 3), SEADEF.WACO(1, 1));
  EXPECT_EQ(SEADEF.WACO(1, 2), 9.0f);
  const double a1 = -(0.1 / 2.0) * (L / 10.0) / std::sinh(k * 20.0);
  EXPECT_NEAR(SEADEF.WACO(1, 4), a1, 0.01 * std::fabs(a1));
  EXPECT_NEAR(SEADEF.WCREST[0] + SEADEF.WTROUG[0], 0.1, 1e-4);
}

// H/gT^2 = 0.01, d/gT^2 = 0.05 at order 8, and the same steepness at order
// 24 in water so deep that the order-24 surface value sits in column 28 and
// single-precision cosh(nKZ) of the highest harmonics would overflow.
struct SolvedCase {
  float d_over_gT2;
  std::int32_t N;
};

class SolvedWave : public StreamFunction, public ::testing::WithParamInterface<SolvedCase> {};

TEST_P(SolvedWave, StoredRowAloneGivesTheFittedSurface) {
  const float T = 10.0f;
  const float gT2 = 9.81f * T * T;
  const float H = 0.01f * gT2;
  const float d = GetParam().d_over_gT2 * gT2;
  KELE.IPSW08 = -1;  // traces of the fit
  ASSERT_EQ(set_up(H, T, d, GetParam().N), 0);
  const StoredWave s = StoredWave::of(1, T);
  ASSERT_EQ(s.a.size(), static_cast<std::size_t>(GetParam().N));
  const SurfaceChecks r = check_surface(s, H);
  const double rms = reported_rms(printed());
  ASSERT_GT(rms, 0.0);
  EXPECT_LT(r.bernoulli_rms, 2.0 * rms + 1e-4 * H);
  EXPECT_LT(rms, 2e-3 * H);  // the fit has converged
  EXPECT_NEAR(r.mean, 0.0, 2e-3 * H);
  EXPECT_NEAR(r.height, H, 2e-3 * H);
  EXPECT_NEAR(SEADEF.WCREST[0], r.crest, 1e-3 * H);
  EXPECT_NEAR(SEADEF.WTROUG[0], r.trough, 1e-3 * H);
  EXPECT_GT(r.crest, r.trough);  // a nonlinear crest rides higher
  // The surface value matters: without it the surface would shift by Q/c.
  EXPECT_GT(std::fabs(s.Q) / s.c(), 1e-3 * H);

  // Under crest and trough: no vertical velocity, no horizontal acceleration.
  for (const float time : {0.0f, T / 2.0f}) {
    std::array<float, 3> V{}, A{};
    float ZS = 0.0f;
    for (const float z : {0.5f * d, d}) {
      stream_function_kinematics(point_of(H, T, time), {0.0f, 0.0f, z}, V, A, ZS);
      const double scale = H * 2.0 * kPi / T;
      EXPECT_NEAR(V[2], 0.0, 1e-5 * scale) << time << " " << z;
      EXPECT_NEAR(A[0], 0.0, 1e-5 * scale * 2.0 * kPi / T) << time << " " << z;
    }
  }
}

TEST_F(StreamFunction, KinematicsAgainstFiniteDifferences) {
  const float T = 10.0f;
  const float H = 9.81f;
  const float d = 49.05f;
  ASSERT_EQ(set_up(H, T, d, 8), 0);
  const StoredWave s = StoredWave::of(1, T);
  const float heading = 0.5235988f;  // 30 degrees
  const float cb = std::cos(heading);
  const float sb = std::sin(heading);
  const float along = 0.3f * static_cast<float>(s.L);
  const float time = 1.7f;
  const float z = d - 6.0f;  // below the trough at every phase
  auto kin = [&](float dx, float dt, float dz) {
    std::array<float, 3> V{}, A{};
    float ZS = 0.0f;
    const float x = along + dx;
    stream_function_kinematics(point_of(H, T, time + dt, heading), {x * cb, x * sb, z + dz}, V, A, ZS);
    return std::array<std::array<float, 3>, 2>{V, A};
  };
  const auto here = kin(0.0f, 0.0f, 0.0f);
  const double x = along - s.c() * time;
  const double u = s.u(x, z);
  const double w = s.w(x, z);
  EXPECT_NEAR(here[0][0], u * cb, 2e-4 * std::fabs(u));
  EXPECT_NEAR(here[0][1], u * sb, 2e-4 * std::fabs(u));
  EXPECT_NEAR(here[0][2], w, 2e-4 * std::fabs(w));
  // Total accelerations: du/dt + u du/dx + w du/dz from the kinematics itself.
  const float h = 0.05f;
  auto horizontal = [&](const std::array<std::array<float, 3>, 2>& k) { return k[0][0] / cb; };
  auto diff = [&](float dx, float dt, float dz, auto f) {
    return (f(kin(dx, dt, dz)) - f(kin(-dx, -dt, -dz))) / (2.0 * h);
  };
  auto vertical = [](const std::array<std::array<float, 3>, 2>& k) { return k[0][2]; };
  const double ax = diff(0, h, 0, horizontal) + u * diff(h, 0, 0, horizontal) + w * diff(0, 0, h, horizontal);
  const double az = diff(0, h, 0, vertical) + u * diff(h, 0, 0, vertical) + w * diff(0, 0, h, vertical);
  const double scale = 0.5 * H * std::pow(2.0 * kPi / T, 2);
  EXPECT_NEAR(here[1][0], ax * cb, 2e-3 * scale);
  EXPECT_NEAR(here[1][1], ax * sb, 2e-3 * scale);
  EXPECT_NEAR(here[1][2], az, 2e-3 * scale);

  // Above the instantaneous surface: the values at the surface.
  std::array<float, 3> V1{}, A1{}, V2{}, A2{};
  float ZS = 0.0f;
  const std::array<float, 3> above{along * cb, along * sb, d + 20.0f};
  stream_function_kinematics(point_of(H, T, time, heading), above, V1, A1, ZS);
  EXPECT_NEAR(ZS - d, s.surface(x, H), 1e-3 * H);
  stream_function_kinematics(point_of(H, T, time, heading), {above[0], above[1], ZS}, V2, A2, ZS);
  EXPECT_EQ(V1, V2);
  EXPECT_EQ(A1, A2);
}

TEST_F(StreamFunction, SurfaceAbovePointTravelsWithTheWave) {
  const float T = 10.0f;
  const float H = 9.81f;
  const float d = 49.05f;
  ASSERT_EQ(set_up(H, T, d, 8), 0);
  const StoredWave s = StoredWave::of(1, T);
  auto zw = [&](float x, float time) {
    float ZW = -1.0f;
    std::int32_t ierr = 0;
    WSUR84(point_of(H, T, time), {x, 0.0f, 0.0f}, ZW, ierr);
    EXPECT_EQ(ierr, 0);
    return ZW;
  };
  EXPECT_NEAR(zw(0.0f, 0.0f), d + SEADEF.WCREST[0], 1e-4 * d);
  EXPECT_NEAR(zw(0.0f, T / 2.0f), d - SEADEF.WTROUG[0], 1e-4 * d);
  EXPECT_NEAR(zw(0.0f, T), d + SEADEF.WCREST[0], 1e-4 * d);
  for (const float x : {13.0f, 40.0f, 97.0f}) {
    EXPECT_NEAR(zw(x, 0.0f), d + s.surface(x, H), 1e-3 * H) << x;
    EXPECT_NEAR(zw(x + static_cast<float>(s.c()) * 2.5f, 2.5f), zw(x, 0.0f), 1e-3 * H) << x;
  }
}

TEST_F(StreamFunction, WaveAboveTheBreakingHeightIsRefused) {
  // d/gT^2 = 0.2: Hb/gT^2 = (0.873/32.185) tanh(5.7514596) = 0.02712202.
  const float T = 10.0f;
  const float gT2 = 9.81f * T * T;
  const double Hb = gT2 * (0.873 / 32.185) * std::tanh(28.757298 * 0.2);
  const float H = static_cast<float>(Hb + gT2 * (0.00031070373 + 0.0002));
  EXPECT_EQ(set_up(H, T, 0.2f * gT2, 8), -2);
  EXPECT_EQ(SEADEF.WACO(1, 1), 0.0f);  // no row written
  char wave[40], breaking[60];
  std::snprintf(wave, sizeof wave, "     WAVE HT OF %6.2f EXCEEDS", H);
  std::snprintf(breaking, sizeof breaking, "     BREAKING HEIGHT OF APPROXIMATELY %8.2f", Hb);
  const auto lines = printed();
  EXPECT_TRUE(has_line(lines, " *** ERROR RETURN FROM SSFN83"));
  EXPECT_TRUE(has_line(lines, "     ERROR FLAG =    -2"));
  EXPECT_TRUE(has_line(lines, wave));
  EXPECT_TRUE(has_line(lines, breaking));
  EXPECT_TRUE(has_line(lines, "     CHECK YOUR INPUT PARAMETERS"));
}

// A wave below the breaking height whose linear length cannot be found (a
// period of 10000 s in 1 m of water: the first step of the linear solver
// lands on a length of 0) is refused with its own flag and line, and no fit
// is tried from a start length of 0.
TEST_F(StreamFunction, WaveWithoutALinearLengthIsRefused) {
  EXPECT_EQ(set_up(0.1f, 10000.0f, 1.0f, 8), -3);
  EXPECT_EQ(SEADEF.WACO(1, 1), 0.0f);  // no row written
  const auto lines = printed();
  EXPECT_TRUE(has_line(lines, " *** ERROR RETURN FROM SSFN83"));
  EXPECT_TRUE(has_line(lines, "     ERROR FLAG =    -3"));
  EXPECT_TRUE(has_line(lines, "     NO LINEAR WAVE LENGTH FOR PERIOD  0.1000E+05 IN DEPTH   1.000"));
}

TEST_F(StreamFunction, DivergingFitRestartsUntilTheDampingIsExhausted) {
  // H/gT^2 = 0.1, d/gT^2 = 0.05: far beyond any stream-function wave.
  // Damping in single precision: 0.5 errs at the sixth reduction, 0.3 at the
  // fourth.
  struct Case {
    float damping;
    std::size_t restarts;
  };
  KELE.IPSW08 = -1;
  for (const Case c : {Case{0.5f, 5}, Case{0.3f, 3}}) {
    StreamFunctionBlock block;
    block.SFORDR = 8;
    block.SFNTRM = 9;
    block.T = 10.0f;
    block.H = 98.1f;
    block.D = 49.05f;
    block.SFDAMP = c.damping;
    std::int32_t ierr = 0;
    EXPECT_FALSE(fit_stream_wave(block, SFWLEN(10.0f, 49.05f, 9.81f, ierr)));
    EXPECT_LE(block.SFDAMP, 0.0f);
  }
  const auto lines = printed();
  EXPECT_EQ(count_of(lines, " STREAM: SOLUTION DIVERGING -- PROGRAM RESTARTING WITH MORE DAMPING"), 8u);
  EXPECT_EQ(count_of(lines, " *** ERROR RETURN FROM STREAM"), 2u);
  EXPECT_EQ(count_of(lines, "     ERROR FLAG =    -2"), 2u);
  EXPECT_EQ(count_of(lines, "     CONVERGENCE IMPOSSIBLE -- CHECK INPUT ***"), 2u);
}

TEST_F(StreamFunction, DepthSetUpTimesTheHalfWaves) {
  // No sea state names the wave: the order comes from its theory field (6.08).
  SEADEF.DEPTH = 20.0f;
  set_wave(1, 6.08f, 2.0f, 10.0f);
  std::int32_t ierr = 0;
  SEAD83(ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(SEADEF.WACO(1, 2), 9.0f);
  EXPECT_NEAR(SEADEF.TCREST[0] + SEADEF.TTROUG[0], 10.0f, 1e-3f);
  EXPECT_LT(SEADEF.TCREST[0], SEADEF.TTROUG[0]);  // a peaked crest passes faster
  EXPECT_NEAR(SEADEF.WCREST[0] + SEADEF.WTROUG[0], 2.0f, 2e-3f);
}

INSTANTIATE_TEST_SUITE_P(Waves, SolvedWave,
                         ::testing::Values(SolvedCase{0.05f, 8}, SolvedCase{0.15f, 24}));

}  // namespace
}  // namespace torvi
