// The orbital velocity at time zero of each wave theory against references
// of its own: the linear-wave closed form, the fifth-order Stokes sums worked
// here from the coefficient formulas, and for the stream-function, cnoidal
// and NEWWAVE waves the largest velocity of a phase scan of their kinematics.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "analysis/areas/input_areas.hpp"
#include "analysis/areas/sea_state_areas.hpp"
#include "analysis/loads/orbital_velocity.hpp"
#include "analysis/waves/cnoidal_wave.hpp"
#include "analysis/waves/newwave_setup.hpp"
#include "analysis/waves/particle_kinematics.hpp"
#include "analysis/waves/stokes_wave.hpp"
#include "analysis/waves/stream_function_wave.hpp"
#include "analysis/waves/wave_fixture.hpp"

namespace torvi {
namespace {

constexpr double kPi = std::numbers::pi;

float orbital(const WavePoint& p, float x, float y, float z) {
  std::int32_t ierr = 0;
  float um = -1.0f;
  WUM084(p, {x, y, z}, um, ierr);
  EXPECT_EQ(ierr, 0);
  return um;
}

TEST(OrbitalVelocity, AiryCrestQuarterLengthAndCalm) {
  reset_input_areas();
  RUNCTL.KINSCA = 1.0f;
  const double d = 30.0, k = 0.05, g = 9.81;
  const double omega = std::sqrt(g * k * std::tanh(k * d));
  const double L = 2.0 * kPi / k;
  SEADEF.DEPTH = static_cast<float>(d);
  SEADEF.WACO(1, 1) = static_cast<float>(L);
  SEADEF.WACO(1, 2) = static_cast<float>(omega);
  SEADEF.WACO(1, 3) = static_cast<float>(k);
  SEADEF.WACO(1, 4) = 2.0f;
  SEADEF.WACO(1, 5) = static_cast<float>(std::sinh(k * d));
  WavePoint p;
  p.IWAVE = 1;
  p.IWTHE = 1;
  wave_point::load_coefficients(p);
  p.TIME = 3.0f;  // not used: the crest is at the origin
  EXPECT_NEAR(orbital(p, 0.0f, 0.0f, 20.0f), omega * 2.0 * std::cosh(k * 20.0) / std::sinh(k * d), 1e-5);
  // A point above the surface with option 1 is taken at still water.
  EXPECT_NEAR(orbital(p, 0.0f, 0.0f, 31.0f), omega * 2.0 * std::cosh(k * d) / std::sinh(k * d), 1e-5);
  EXPECT_NEAR(orbital(p, static_cast<float>(L / 4.0), 0.0f, 20.0f), 0.0f, 1e-5f);
  // The kinematics factors scale the result.
  p.kinematics_factor = 1.5f;
  EXPECT_NEAR(orbital(p, 0.0f, 0.0f, 20.0f), 1.5 * omega * 2.0 * std::cosh(k * 20.0) / std::sinh(k * d), 1e-5);
  // The wave is the row loaded into the point: a changed WACO amplitude
  // counts only once the point is loaded again.
  SEADEF.WACO(1, 4) = 1.0f;
  EXPECT_NEAR(orbital(p, 0.0f, 0.0f, 20.0f), 1.5 * omega * 2.0 * std::cosh(k * 20.0) / std::sinh(k * d), 1e-5);
  wave_point::load_coefficients(p);
  EXPECT_NEAR(orbital(p, 0.0f, 0.0f, 20.0f), 1.5 * omega * 1.0 * std::cosh(k * 20.0) / std::sinh(k * d), 1e-5);
  p.IWTHE = 9;
  EXPECT_FLOAT_EQ(orbital(p, 0.0f, 0.0f, 20.0f), 0.0f);
  reset_input_areas();
}

class TheoryOrbital : public test::WaveFixture {
 protected:
  void SetUp() override {
    WaveFixture::SetUp();
    ANCTRL.G = 9.81f;
    RUNCTL.KINSCA = 1.0f;
  }
  static WavePoint point(float theory, float H, float T) {
    WavePoint p;
    p.IWAVE = 1;
    p.IWTHE = static_cast<std::int32_t>(theory);
    p.H = H;
    p.T = T;
    wave_point::load_coefficients(p);
    return p;
  }
  // The horizontal velocity of the kinematics at (X, 0, Z) at time T, global
  // axes.
  static float u_at(WavePoint p, float x, float z, float t) {
    p.TIME = t;
    std::int32_t ierr = 0;
    WKIN84(p, {x, 0.0f, z}, ierr);
    EXPECT_EQ(ierr, 0);
    return p.WVEL[0];
  }
  // The largest and the smallest horizontal velocity at (0, 0, Z) over N
  // times from T0 to T1.
  static std::pair<float, float> scan(const WavePoint& p, float z, float t0, float t1, int n = 720) {
    float hi = -1e30f, lo = 1e30f;
    for (int j = 0; j <= n; ++j) {
      const float u = u_at(p, 0.0f, z, t0 + (t1 - t0) * static_cast<float>(j) / static_cast<float>(n));
      hi = std::max(hi, u), lo = std::min(lo, u);
    }
    return {hi, lo};
  }
  // A point along a 30-degree heading gives what the same distance gives on
  // heading 0; the sea state's and the input's factors scale the result
  // once each.
  static void expect_heading_and_factors(WavePoint p, float r, float z) {
    const float plain = orbital(p, r, 0.0f, z);
    p.heading_cos = std::cos(0.5235988f), p.heading_sin = std::sin(0.5235988f);
    EXPECT_NEAR(orbital(p, r * p.heading_cos, r * p.heading_sin, z), plain, 1e-4f * plain + 1e-6f);
    p.heading_cos = 1.0f, p.heading_sin = 0.0f;
    p.kinematics_factor = 1.5f;
    RUNCTL.KINSCA = 2.0f;
    EXPECT_NEAR(orbital(p, r, 0.0f, z), 3.0f * plain, 1e-5f * plain + 1e-6f);
    RUNCTL.KINSCA = 1.0f;
  }
};

// The Skjelbreia-Hendrickson velocity coefficients at kd in double; F_n of
// the fifth-order potential from the expansion parameter.
std::array<double, 5> stokes_F(double kd, double l) {
  const double C = std::cosh(kd), S = std::sinh(kd), C2 = C * C;
  auto P = [&](std::initializer_list<double> c) {  // polynomial in C^2, highest power first
    double v = 0.0;
    for (double a : c) v = v * C2 + a;
    return v;
  };
  const double six = 6.0 * C2 - 1.0, eight = P({8.0, -11.0, 3.0});
  const double A11 = 1.0 / S, A13 = -C2 * (5.0 * C2 + 1.0) / (8.0 * std::pow(S, 5));
  const double A15 = -P({1184, -1440, -1992, 2641, -249, 18}) / (1536.0 * std::pow(S, 11));
  const double A22 = 3.0 / (8.0 * std::pow(S, 4));
  const double A24 = P({192, -424, -312, 480, -17}) / (768.0 * std::pow(S, 10));
  const double A33 = (13.0 - 4.0 * C2) / (64.0 * std::pow(S, 7));
  const double A35 = P({512, 4224, -6800, -12808, 16704, -3154, 107}) / (4096.0 * std::pow(S, 13) * six);
  const double A44 = P({80, -816, 1338, -197}) / (1536.0 * std::pow(S, 10) * six);
  const double A55 =
      -P({2880, -72480, 324000, -432000, 163470, -16245}) / (61440.0 * std::pow(S, 11) * six * eight);
  return {l * A11 + std::pow(l, 3) * A13 + std::pow(l, 5) * A15, l * l * A22 + std::pow(l, 4) * A24,
          std::pow(l, 3) * A33 + std::pow(l, 5) * A35, std::pow(l, 4) * A44, std::pow(l, 5) * A55};
}

// Under the crest u = c sum n F_n cosh(n k z), with c = L/T; in finite depth
// and beyond kd = 10, where the routine switches to its three-term
// exponential form (whose third harmonic must be 0.25 lambda^5 to agree).
TEST_F(TheoryOrbital, StokesCrestVelocityAgainstTheCoefficientSums) {
  const struct {
    float d, H, T;
  } waves[] = {{30.0f, 8.0f, 10.0f}, {100.0f, 15.0f, 14.0f}, {60.0f, 2.5f, 4.0f}};
  for (const auto& w : waves) {
    SEADEF.DEPTH = w.d;
    set_wave(1, 5.0f, w.H, w.T);
    std::int32_t ierr = 0;
    STOK83(1, ierr);
    ASSERT_EQ(ierr, 0);
    const double L = SEADEF.WACO(1, 1), lambda = SEADEF.WACO(1, 2), k = 2.0 * kPi / L;
    const auto F = stokes_F(k * w.d, lambda);
    const WavePoint p = point(5.0f, w.H, w.T);
    for (float z : {w.d + SEADEF.WCREST[0], w.d, w.d - 2.0f, 0.5f * w.d}) {
      double u = 0.0;
      for (int n = 1; n <= 5; ++n) u += n * F[n - 1] * std::cosh(n * k * z);
      u *= L / w.T;
      EXPECT_NEAR(orbital(p, 0.0f, 0.0f, z), u, 2e-5 * u) << w.d << " " << w.T << " z " << z;
    }
    expect_heading_and_factors(p, static_cast<float>(L / 8.0), w.d - 1.0f);
  }
  EXPECT_GT(2.0 * kPi / SEADEF.WACO(1, 1) * 60.0, 10.0) << "the last wave is in the deep-water form";
}

// Stream function and cnoidal: the crest is at the origin at time zero, so
// the orbital velocity below the trough is the largest u of a phase scan at
// the origin, and half a length on, the magnitude of the smallest.
TEST_F(TheoryOrbital, StreamFunctionAndCnoidalAreTheLargestOfAPhaseScan) {
  const struct {
    const char* what;
    float theory, d, H, T;
    std::function<std::int32_t()> set_up;
  } waves[] = {
      {"stream function order 8", 6.08f, 40.0f, 6.0f, 9.0f,
       [] {
         RUNCTL.NSEAST = 1, RUNCTL.SEAST(1, 1) = 1.0f, RUNCTL.SEAST(1, 2) = 8.0f;
         std::int32_t e = 0;
         SSFN83(1, e);
         return e;
       }},
      {"cnoidal", 7.0f, 10.0f, 3.0f, 15.0f,
       [] {
         std::int32_t e = 0;
         CNOD83(1, e);
         return e;
       }},
  };
  for (const auto& w : waves) {
    SEADEF.DEPTH = w.d;
    set_wave(1, w.theory, w.H, w.T);
    ASSERT_EQ(w.set_up(), 0) << w.what;
    const float L = SEADEF.WACO(1, 1);
    const WavePoint p = point(w.theory, w.H, w.T);
    for (float z : {w.d - SEADEF.WTROUG[0] - 0.3f, 0.5f * w.d, 0.1f * w.d}) {
      const auto [hi, lo] = scan(p, z, 0.0f, w.T);
      EXPECT_NEAR(orbital(p, 0.0f, 0.0f, z), hi, 1e-4f * hi) << w.what << " z " << z;
      EXPECT_NEAR(orbital(p, 0.5f * L, 0.0f, z), -lo, 1e-4f * hi) << w.what << " z " << z;
    }
    expect_heading_and_factors(p, L / 8.0f, 0.5f * w.d);
  }
}

// NEWWAVE: every component is in phase at the focus at time zero, so the
// orbital velocity there is the largest u of a time scan at the focus.
TEST_F(TheoryOrbital, NewWaveIsTheLargestOfATimeScanAtTheFocus) {
  SEADEF.DEPTH = 60.0f;
  set_wave(1, 8.0f, 8.0f, 12.0f);
  MEMTAB.counters.neww = 1;
  DPTHTB.NEWW = {2.0f, 1.0f, 3.3f, 1.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  std::int32_t ierr = 0;
  EVAI83(1, ierr);
  ASSERT_EQ(ierr, 0);
  const WavePoint p = point(8.0f, 8.0f, 12.0f);
  for (float z : {59.0f, 45.0f, 20.0f}) {
    const auto [hi, lo] = scan(p, z, -12.0f, 12.0f, 2400);
    EXPECT_GT(hi, 0.0f);
    EXPECT_NEAR(orbital(p, 0.0f, 0.0f, z), hi, 1e-4f * hi) << "z " << z;
  }
  expect_heading_and_factors(p, 20.0f, 50.0f);
}

}  // namespace
}  // namespace torvi
