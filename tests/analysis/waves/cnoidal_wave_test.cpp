// The cnoidal wave: the set-up against a solved example and against the
// celerity relation evaluated with the standard library's elliptic integrals,
// the surface and its slopes against numerical differentiation, the
// kinematics against closed forms under crest and trough, continuity and
// finite differences along the particle path, and the refusals.
#include "analysis/waves/cnoidal_wave.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/areas/input_areas.hpp"
#include "analysis/waves/regular_wave_setup.hpp"
#include "analysis/waves/surface_elevation.hpp"
#include "dhs/control_area.hpp"
#include "numerics/elliptic_functions.hpp"
#include "wave_fixture.hpp"

namespace torvi {
namespace {

using test::has_line;

constexpr double kPi = std::numbers::pi;

struct Wave {
  float d, H, T;
};

class CnoidalWave : public test::WaveFixture {
 protected:
  // Sets up wave 1 and returns the flag.
  static std::int32_t set_up(const Wave& w) {
    SEADEF.DEPTH = w.d;
    set_wave(1, 7.0f, w.H, w.T);
    std::int32_t ierr = 0;
    CNOD83(1, ierr);
    return ierr;
  }

  static WavePoint point_of(const Wave& w, float time, float heading_deg = 0.0f) {
    WavePoint p;
    p.IWAVE = 1;
    p.IWTHE = 7;
    wave_point::load_coefficients(p);
    p.H = w.H;
    p.T = w.T;
    p.TIME = time;
    p.heading_cos = static_cast<float>(std::cos(heading_deg * kPi / 180.0));
    p.heading_sin = static_cast<float>(std::sin(heading_deg * kPi / 180.0));
    return p;
  }

  struct Kin {
    float zs;
    std::array<float, 3> v, a;
  };
  static Kin kinematics(const Wave& w, float x, float z, float time) {
    Kin k{};
    cnoidal_kinematics(point_of(w, time), {x, 0.0f, z}, k.zs, k.v, k.a);
    return k;
  }
};

// Waves of Ursell numbers from about 10 to several hundred.
const std::vector<Wave> kWaves = {
    {10.0f, 3.0f, 15.0f}, {5.0f, 1.0f, 12.0f}, {20.0f, 4.0f, 20.0f}, {3.0f, 1.5f, 8.0f}, {15.0f, 2.0f, 25.0f}};

TEST_F(CnoidalWave, SolvedExample) {
  // d 10, H 3, T 15, g 9.81: k' = 0.1063680 (m1 = 0.011314152), K = 3.634621,
  // L = 152.3797, trough depth 0.815330, crest 2.184670.
  SEADEF.WACO(1, 6) = 55.0f;
  ASSERT_EQ(set_up({10.0f, 3.0f, 15.0f}), 0);
  EXPECT_NEAR(SEADEF.WACO(1, 1), 152.3797, 2e-3);
  EXPECT_NEAR(SEADEF.WACO(1, 2), 0.815330, 2e-6);
  EXPECT_NEAR(SEADEF.WACO(1, 3), 0.011314152, 2e-8);
  EXPECT_NEAR(SEADEF.WACO(1, 4), 3.634621, 2e-6);
  EXPECT_NEAR(SEADEF.WACO(1, 5), 10.0 - 0.815330, 2e-6);
  EXPECT_EQ(SEADEF.WACO(1, 6), 55.0f);  // only the cnoidal columns written
  EXPECT_NEAR(SEADEF.WCREST[0], 2.184670, 2e-6);
  EXPECT_NEAR(SEADEF.WTROUG[0], 0.815330, 2e-6);
  // The surface at a point: crest over x' = 0 at t = 0, trough half a period later.
  const Wave w{10.0f, 3.0f, 15.0f};
  float ZW = 0.0f;
  std::int32_t ierr = 0;
  WSUR84(point_of(w, 0.0f), {0.0f, 0.0f, 5.0f}, ZW, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(ZW, 12.184670, 2e-5);
  WSUR84(point_of(w, 7.5f), {0.0f, 0.0f, 5.0f}, ZW, ierr);
  EXPECT_NEAR(ZW, 10.0 - 0.815330, 2e-5);
  EXPECT_EQ(ierr, 0);
  EXPECT_TRUE(printed().empty());
}

TEST_F(CnoidalWave, SetUpSatisfiesTheCelerityRelation) {
  // With m = 1 - k'^2 and K, E from the standard library:
  //   L = K sqrt(16 d^3 m/(3H)),  (L/T)^2 = g d [1 + (H/(m d))(2 - m - 3E/K)],
  //   trough depth w = (H/m)(E/K - 1 + m), crest = H - w.
  for (const Wave& w : kWaves) {
    ASSERT_EQ(set_up(w), 0) << w.d << " " << w.H << " " << w.T;
    const double m = 1.0 - SEADEF.WACO(1, 3);
    const double K = std::comp_ellint_1(std::sqrt(m));
    const double E = std::comp_ellint_2(std::sqrt(m));
    const double d = w.d;
    const double H = w.H;
    const double L = SEADEF.WACO(1, 1);
    EXPECT_NEAR(SEADEF.WACO(1, 4), K, 1e-6 * K) << w.d;
    EXPECT_NEAR(L, K * std::sqrt(16.0 * d * d * d * m / (3.0 * H)), 1e-5 * L) << w.d;
    const double c2 = 9.81 * d * (1.0 + H / (m * d) * (2.0 - m - 3.0 * E / K));
    EXPECT_NEAR(L / w.T, std::sqrt(c2), 1e-5 * std::sqrt(c2)) << w.d;
    const double trough = H / m * (E / K - 1.0 + m);
    EXPECT_NEAR(SEADEF.WACO(1, 2), trough, 1e-5 * H) << w.d;
    EXPECT_NEAR(SEADEF.WACO(1, 5), d - trough, 1e-5 * d) << w.d;
    EXPECT_NEAR(SEADEF.WCREST[0], H - trough, 1e-5 * H) << w.d;
    EXPECT_NEAR(SEADEF.WCREST[0] + SEADEF.WTROUG[0], H, 2e-7 * H) << w.d;
  }
}

TEST_F(CnoidalWave, MeanLevelIsStillWaterAndCrestDurationFollowsTheAmplitude) {
  for (const Wave& w : kWaves) {
    ASSERT_EQ(set_up(w), 0);
    // Mean of the surface over one period (periodic trapezoid rule).
    constexpr int kSteps = 400;
    double sum = 0.0;
    for (int i = 0; i < kSteps; ++i) {
      const float t = w.T * static_cast<float>(i) / kSteps;
      sum += cnoidal_elevation(point_of(w, t), {0.0f, 0.0f, 0.0f});
    }
    EXPECT_NEAR(sum / kSteps, 0.0, 2e-6 * w.H) << w.d << " " << w.H << " " << w.T;
    // Surface above still water while cn^2(2Kt/T) > w/H: with cn = cos(am),
    // the crest lasts T F(acos(sqrt(w/H)) | m)/K.
    const double m = 1.0 - SEADEF.WACO(1, 3);
    const double phi = std::acos(std::sqrt(SEADEF.WTROUG[0] / w.H));
    const double crest_time = w.T * std::ellint_1(std::sqrt(m), phi) / std::comp_ellint_1(std::sqrt(m));
    float TC = 0.0f;
    float TT = 0.0f;
    std::int32_t ierr = 0;
    T2CT2T(1, w.T, 7, w.d, w.H, TC, TT, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_NEAR(TC, crest_time, 2e-3 * w.T) << w.d;
    EXPECT_NEAR(TC + TT, w.T, 2e-3 * w.T) << w.d;
  }
}

TEST(CnoidalSlopes, AgreeWithNumericalDifferentiation) {
  // Each slope against the central difference of the one before, the first
  // against the surface H cn^2(2Kx/L | m) itself.
  for (const double m : {0.3, 0.9, 0.99, 0.99999}) {
    CnoidalWords W;
    W.CNHGT = 2.0;
    W.CNPARC = 1.0 - m;
    W.CNKEL = std::comp_ellint_1(std::sqrt(m));
    W.CNLEN = 100.0;
    auto at = [&W](double x) {
      JELFUN(W.ELFSN, W.ELFCN, W.ELFDN, 2.0 * W.CNKEL * x / W.CNLEN, W.CNPARC);
      const CnoidalSlopes s = cnoidal_slopes(W);
      return std::array<double, 5>{W.CNHGT * W.ELFCN * W.ELFCN, s.eta_x, s.eta_xx, s.eta_xxx, s.eta_xxxx};
    };
    const double kappa = W.CNKEL / W.CNLEN;
    const double h = 1e-4 / kappa;
    for (const double x : {0.0, 3.7, 11.0, 23.0, 50.0, 71.5}) {
      const auto here = at(x);
      const auto ahead = at(x + h);
      const auto behind = at(x - h);
      for (std::size_t n = 1; n <= 4; ++n) {
        const double scale = W.CNHGT * std::pow(kappa, static_cast<double>(n)) * std::pow(4.0, static_cast<double>(n));
        const double numeric = (ahead[n - 1] - behind[n - 1]) / (2.0 * h);
        EXPECT_NEAR(here[n], numeric, 1e-6 * scale) << "order " << n << " m " << m << " x " << x;
      }
    }
  }
}

TEST_F(CnoidalWave, NoVerticalMotionAndNoHorizontalAccelerationUnderCrestAndTrough) {
  for (const Wave& w : kWaves) {
    ASSERT_EQ(set_up(w), 0);
    const double D = w.d;
    const double q = std::sqrt(9.81 * D);
    const double kappa = SEADEF.WACO(1, 4) / SEADEF.WACO(1, 1);
    const double m = 1.0 - SEADEF.WACO(1, 3);
    for (const double fraction : {0.05, 0.5, 0.9, 1.0}) {
      const float z = static_cast<float>(fraction * D);
      // Crest: sn = 0, cn = dn = 1, eta_xx = -8 H kappa^2.
      const Kin crest = kinematics(w, 0.0f, z, 0.0f);
      const double e = SEADEF.WCREST[0] / D;
      const double P = D / 3.0 - z * z / (2.0 * D);
      const double u_crest = q * (e - e * e / 4.0 - 8.0 * w.H * kappa * kappa * P);
      EXPECT_NEAR(crest.zs, D + SEADEF.WCREST[0], 1e-5 * D);
      EXPECT_NEAR(crest.v[0], u_crest, 1e-5 * std::abs(u_crest)) << w.d << " z " << z;
      EXPECT_EQ(crest.v[1], 0.0f);
      EXPECT_EQ(crest.v[2], 0.0f);
      EXPECT_EQ(crest.a[0], 0.0f);
      // Trough: sn = 1, cn = 0, dn^2 = 1 - m, eta_xx = 8 H kappa^2 (1 - m); a
      // point above the trough surface is taken at the surface.
      const Kin trough = kinematics(w, 0.0f, z, w.T / 2.0f);
      const double zt = std::min(static_cast<double>(z), D - SEADEF.WTROUG[0]);
      const double Pt = D / 3.0 - zt * zt / (2.0 * D);
      const double et = -SEADEF.WTROUG[0] / D;
      const double u_trough = q * (et - et * et / 4.0 + 8.0 * w.H * kappa * kappa * (1.0 - m) * Pt);
      const double scale = std::abs(u_crest);
      EXPECT_NEAR(trough.v[0], u_trough, 1e-5 * scale) << w.d << " z " << z;
      EXPECT_NEAR(trough.v[2], 0.0f, 1e-5 * scale);
      EXPECT_NEAR(trough.a[0], 0.0f, 1e-5 * std::abs(crest.a[2]) + 1e-6);
    }
  }
}

TEST_F(CnoidalWave, VerticalVelocityKeepsTheWaterContinuous) {
  // w(z) = -integral over 0..z of du/dx; u is quadratic in z, so Simpson's
  // rule on the central differences in x is exact up to the differencing.
  const Wave w{10.0f, 3.0f, 15.0f};
  ASSERT_EQ(set_up(w), 0);
  const float L = SEADEF.WACO(1, 1);
  constexpr float h = 0.25f;
  for (const float x : {0.07f * L, 0.2f * L, 0.35f * L, 0.6f * L, 0.81f * L}) {
    auto u_x = [&](float z) {
      return (kinematics(w, x + h, z, 0.0f).v[0] - kinematics(w, x - h, z, 0.0f).v[0]) / (2.0 * h);
    };
    for (const float z : {2.0f, 6.0f, 9.0f}) {
      const double integral = z / 6.0 * (u_x(0.0f) + 4.0 * u_x(z / 2.0f) + u_x(z));
      const Kin k = kinematics(w, x, z, 0.0f);
      EXPECT_NEAR(k.v[2], -integral, 2e-4 * 0.3) << "x " << x << " z " << z;
    }
  }
}

TEST_F(CnoidalWave, AccelerationsAreTheDerivativesAlongTheParticlePath) {
  // a_x = du/dt following the particle. a_z keeps the vertical convective
  // factor D + z^2/(2D) in place of dw/dz = -q(G eta_x + (D - 3z^2/(2D)) eta_xxx/3):
  // it falls short of dw/dt by (2/3) w q z^2 eta_xxx / D.
  for (const Wave& w : kWaves) {
    ASSERT_EQ(set_up(w), 0);
    const float L = SEADEF.WACO(1, 1);
    const double D = w.d;
    const double q = std::sqrt(9.81 * D);
    constexpr float dt = 0.0025f;
    for (const float x : {0.04f * L, 0.15f * L, 0.3f * L, 0.7f * L, 0.93f * L}) {
      for (const float zf : {0.3f, 0.8f}) {
        const float z = zf * w.d;
        const Kin k = kinematics(w, x, z, 0.0f);
        const double eta_xxx = cnoidal_slopes(WAVCUR.cnoidal).eta_xxx;
        const Kin ahead = kinematics(w, x + k.v[0] * dt, z + k.v[2] * dt, dt);
        const Kin behind = kinematics(w, x - k.v[0] * dt, z - k.v[2] * dt, -dt);
        const double du = (ahead.v[0] - behind.v[0]) / (2.0 * dt);
        const double dw = (ahead.v[2] - behind.v[2]) / (2.0 * dt);
        const double variant = 2.0 / 3.0 * k.v[2] * q * z * z * eta_xxx / D;
        const double scale = std::abs(k.v[0]) * 2.0 * kPi / w.T + 1e-3;
        EXPECT_NEAR(k.a[0], du, 2e-3 * scale) << w.d << " x " << x << " z " << z;
        EXPECT_NEAR(k.a[2], dw - variant, 2e-3 * scale) << w.d << " x " << x << " z " << z;
      }
    }
  }
}

TEST_F(CnoidalWave, HeadingAndPointsAboveTheSurface) {
  const Wave w{5.0f, 1.0f, 12.0f};
  ASSERT_EQ(set_up(w), 0);
  // Along a heading of 30 degrees: x' = x cos + y sin; u is split along the
  // heading, w and a_z are those of the wave travelling along x.
  const float c = static_cast<float>(std::cos(kPi / 6.0));
  const float s = static_cast<float>(std::sin(kPi / 6.0));
  float zs = 0.0f;
  std::array<float, 3> v{}, a{};
  cnoidal_kinematics(point_of(w, 1.3f, 30.0f), {8.0f * c, 8.0f * s, 3.0f}, zs, v, a);
  const Kin along = kinematics(w, 8.0f, 3.0f, 1.3f);
  EXPECT_NEAR(v[0], along.v[0] * c, 1e-5);
  EXPECT_NEAR(v[1], along.v[0] * s, 1e-5);
  EXPECT_NEAR(v[2], along.v[2], 1e-5);
  EXPECT_NEAR(a[0], along.a[0] * c, 1e-5);
  EXPECT_NEAR(a[1], along.a[0] * s, 1e-5);
  EXPECT_NEAR(a[2], along.a[2], 1e-5);
  // A point above the instantaneous surface gets the kinematics at the surface.
  const Kin surface = kinematics(w, 8.0f, along.zs, 1.3f);
  const Kin above = kinematics(w, 8.0f, along.zs + 2.0f, 1.3f);
  EXPECT_EQ(above.v, surface.v);
  EXPECT_EQ(above.a, surface.a);
  EXPECT_EQ(above.zs, along.zs);
}

TEST_F(CnoidalWave, WavesWithoutACnoidalSolutionAreRefused) {
  // A short low wave in shallow water (Ursell number far below one) drives
  // the modulus past 1; a zero height has no residual to solve; a period so
  // long that the modulus leaves the double range has no length.
  const std::vector<Wave> refused = {{2.0f, 0.05f, 1.0f}, {2.0f, 0.0f, 10.0f}, {1.0f, 0.01f, 1.0e7f}};
  for (const Wave& w : refused) {
    SEADEF.WACO(1, 1) = 77.0f;
    SEADEF.WCREST[0] = 1.5f;
    EXPECT_EQ(set_up(w), -2) << w.H << " " << w.T;
    EXPECT_EQ(SEADEF.WACO(1, 1), 77.0f);
    EXPECT_EQ(SEADEF.WCREST[0], 1.5f);
  }
  const auto lines = printed();
  EXPECT_EQ(test::count_of(lines, " *** ERROR RETURN FROM CNOD83"), refused.size());
  EXPECT_EQ(test::count_of(lines, "     ERROR FLAG =    -2"), refused.size());
  EXPECT_EQ(test::count_of(lines, "     NO CNOIDAL WAVE EXISTS WITH THESE PROPERTIES"), refused.size());
}

TEST_F(CnoidalWave, NotesAtANegativeDebugLevel) {
  KELE.IPSW08 = -1;
  ASSERT_EQ(set_up({10.0f, 3.0f, 15.0f}), 0);
  // 7 sqrt(10/9.81) = 7.0675.
  EXPECT_TRUE(has_line(printed(), " CNOD83: ESTIMATED MIN PERIOD FOR THIS DEPTH (SEC) =   7.07"));
}

// The Newton iteration on constructed residuals.
struct Scripted {
  std::vector<std::array<double, 2>> script;  // F and DF of each call
  std::size_t calls = 0;
  void operator()(double, double& F, double& DF) {
    const auto& r = script[std::min(calls, script.size() - 1)];
    ++calls;
    F = r[0];
    DF = r[1];
  }
};

// Steps of relative size 0.01 with a shrinking residual for N calls, then a
// step of relative size 1e-5.
Scripted converging_at(std::size_t n) {
  Scripted s;
  for (std::size_t i = 1; i < n; ++i) s.script.push_back({-0.1 / static_cast<double>(i), 10.0 / static_cast<double>(i)});
  s.script.push_back({-1e-7, 0.01});
  return s;
}

TEST(CnoidalModulusIteration, StepCountSignsAndLimits) {
  struct Case {
    const char* what;
    Scripted residual;
    std::int32_t status;
    std::size_t calls;
  };
  const double nan = std::nan("");
  std::vector<Case> cases = {
      {"converges on the 21st evaluation", converging_at(21), 0, 21},
      {"21 steps without convergence", converging_at(22), -3, 21},
      {"step beyond 1", {{{-1.0, 1.0}}}, -2, 1},
      {"residual grows", {{{-0.1, 10.0}, {-0.2, 10.0}}}, -2, 2},
      {"residual not a number", {{{nan, 1.0}}}, -2, 1},
      {"slope zero", {{{-0.1, 0.0}}}, -2, 1},
      {"positive residual for every modulus", {{{1.0, 1.0}}}, -2, 0},
  };
  for (Case& c : cases) {
    double kappa = 0.5;
    std::vector<double> notes;
    Scripted& r = c.residual;
    const std::int32_t status = solve_complementary_modulus(
        [&r](double x, double& F, double& DF) { r(x, F, DF); }, kappa, [&](double k) { notes.push_back(k); });
    EXPECT_EQ(status, c.status) << c.what;
    if (c.calls > 0) {
      EXPECT_EQ(r.calls, c.calls) << c.what;
    }
    EXPECT_TRUE(notes.empty()) << c.what;
  }
}

TEST(CnoidalModulusIteration, NegativeTrialGoesOnWithItsMagnitude) {
  // From 0.5 the first step lands at -0.1; the iteration goes on from 0.1,
  // where the residual vanishes.
  double kappa = 0.5;
  std::vector<double> notes;
  std::vector<double> trials;
  const std::int32_t status = solve_complementary_modulus(
      [&](double x, double& F, double& DF) {
        trials.push_back(x);
        F = trials.size() == 1 ? -0.3 : 0.0;
        DF = trials.size() == 1 ? -0.5 : 1.0;
      },
      kappa, [&](double k) { notes.push_back(k); });
  EXPECT_EQ(status, 0);
  EXPECT_DOUBLE_EQ(kappa, 0.1);
  ASSERT_EQ(trials.size(), 2u);
  EXPECT_DOUBLE_EQ(trials[1], 0.1);
  EXPECT_EQ(notes, std::vector<double>{trials[1]});
}

TEST(CnoidalModulusIteration, PositiveResidualDividesTheModulusByTen) {
  double kappa = 0.5;
  std::vector<double> trials;
  const std::int32_t status = solve_complementary_modulus(
      [&](double x, double& F, double& DF) {
        trials.push_back(x);
        F = x > 0.01 ? 1.0e-3 : 0.0;
        DF = 1.0;
      },
      kappa, [](double) {});
  EXPECT_EQ(status, 0);
  ASSERT_EQ(trials.size(), 3u);
  EXPECT_DOUBLE_EQ(trials[1], 0.05);
  EXPECT_DOUBLE_EQ(trials[2], 0.005);
  EXPECT_DOUBLE_EQ(kappa, 0.005);
}

}  // namespace
}  // namespace torvi
