// The fifth-order Stokes wave against references of its own: published
// coefficient values and their deep-water limits, the coefficients written
// directly in cosh and sinh in double precision, the two equations solved by
// a Newton iteration in double, and the kinematics against finite
// differences of the velocity potential.
#include "analysis/waves/stokes_wave.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/areas/input_areas.hpp"
#include "analysis/waves/deterministic_setup.hpp"
#include "analysis/waves/particle_kinematics.hpp"
#include "analysis/waves/regular_wave_setup.hpp"
#include "analysis/waves/surface_elevation.hpp"
#include "wave_fixture.hpp"

namespace torvi {
namespace {

using test::has_line;
constexpr double kPi = std::numbers::pi;
constexpr double kG = 9.81;

// The coefficients as the ratios of polynomials in cosh and sinh of the
// theory's tables, in double precision (sound up to kd of about 20) or in
// long double, whose range holds the powers of cosh up to kd of several
// hundred.
template <typename Real>
struct Direct {
  Real A11, A13, A15, A22, A24, A33, A35, A44, A55;
  Real B22, B24, B33, B35, B44, B55, C1, C2;
};

template <typename Real>
Direct<Real> direct(Real kd) {
  const Real C = std::cosh(kd);
  const Real S = std::sinh(kd);
  auto P = [&](std::initializer_list<Real> c) {  // polynomial in C^2, highest power first
    Real v = 0.0;
    for (Real a : c) v = v * C * C + a;
    return v;
  };
  const Real six = 6.0 * C * C - 1.0;
  const Real eight = P({8.0, -11.0, 3.0});
  Direct<Real> r{};
  r.A11 = 1.0 / S;
  r.A13 = -C * C * (5.0 * C * C + 1.0) / (8.0 * std::pow(S, 5));
  r.A15 = -P({1184, -1440, -1992, 2641, -249, 18}) / (1536.0 * std::pow(S, 11));
  r.A22 = 3.0 / (8.0 * std::pow(S, 4));
  r.A24 = P({192, -424, -312, 480, -17}) / (768.0 * std::pow(S, 10));
  r.A33 = (13.0 - 4.0 * C * C) / (64.0 * std::pow(S, 7));
  r.A35 = P({512, 4224, -6800, -12808, 16704, -3154, 107}) / (4096.0 * std::pow(S, 13) * six);
  r.A44 = P({80, -816, 1338, -197}) / (1536.0 * std::pow(S, 10) * six);
  r.A55 = -P({2880, -72480, 324000, -432000, 163470, -16245}) /
          (61440.0 * std::pow(S, 11) * six * eight);
  r.B22 = C * (2.0 * C * C + 1.0) / (4.0 * std::pow(S, 3));
  r.B24 = C * P({272, -504, -192, 322, 21}) / (384.0 * std::pow(S, 9));
  r.B33 = 3.0 * (8.0 * std::pow(C, 6) + 1.0) / (64.0 * std::pow(S, 6));
  r.B35 =
      P({88128, -208224, 70848, 54000, -21816, 6264, -54, -81}) / (12288.0 * std::pow(S, 12) * six);
  r.B44 = C * P({768, -448, -48, 48, 106, -21}) / (384.0 * std::pow(S, 9) * six);
  r.B55 = P({192000, -262720, 83680, 20160, -7280, 7160, -1800, -1050, 225}) /
          (12288.0 * std::pow(S, 10) * six * eight);
  r.C1 = P({8, -8, 9}) / (8.0 * std::pow(S, 4));
  r.C2 = P({3840, -4096, -2592, -1008, 5944, -1830, 147}) / (512.0 * std::pow(S, 10) * six);
  return r;
}

std::array<double, 17> as_array(const Direct<double>& r) {
  return {r.A11, r.A13, r.A15, r.A22, r.A24, r.A33, r.A35, r.A44, r.A55,
          r.B22, r.B24, r.B33, r.B35, r.B44, r.B55, r.C1,  r.C2};
}

std::array<double, 17> as_array(const StokesCoefficients& c) {
  return {c.A11, c.A13, c.A15, c.A22, c.A24, c.A33, c.A35, c.A44, c.A55,
          c.B22, c.B24, c.B33, c.B35, c.B44, c.B55, c.C1,  c.C2};
}

TEST(StokesCoefficients, AgreeWithPublishedValuesAndTheDirectForms) {
  // Values at kd = 1 of the converted fifth-order coefficients; C2 = 9.329
  // holds only with -2592 h^2 in its numerator.
  const StokesCoefficients one = stokes_coefficients(1.0f);
  const std::array<std::pair<float, double>, 10> published = {{{one.C1, 2.313860111},
                                                               {one.C2, 9.329007560},
                                                               {one.B22, 1.369556525},
                                                               {one.B33, 1.939511736},
                                                               {one.B44, 3.129111485},
                                                               {one.B55, 5.555832007},
                                                               {one.A22, 0.1965994833},
                                                               {one.A33, 0.01754144331},
                                                               {one.A44, -0.005436596915},
                                                               {one.A55, -0.001762151573}}};
  for (const auto& [got, want] : published) EXPECT_NEAR(got / want, 1.0, 1e-5) << want;
  EXPECT_NEAR(one.tanh_kd, std::tanh(1.0), 1e-7);
  // Up to kd = 10, where the five harmonics are used (beyond, A55 ~ e^(-7 kd)
  // falls below the smallest single-precision number).
  for (const float kd : {0.3f, 0.5f, 1.0f, 2.0f, 4.0f, 8.0f, 10.0f}) {
    const auto got = as_array(stokes_coefficients(kd));
    const auto want = as_array(direct<double>(kd));
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_NEAR(got[i] / want[i], 1.0, 2e-5) << "kd " << kd << " coefficient " << i;
  }
}

TEST(StokesCoefficients, DeepWaterLimitsWithoutOverflow) {
  for (const float kd : {20.0f, 40.0f, 80.0f, 200.0f}) {
    const StokesCoefficients c = stokes_coefficients(kd);
    EXPECT_FLOAT_EQ(c.B22, 0.5f);
    EXPECT_FLOAT_EQ(c.B24, 272.0f / 384.0f);
    EXPECT_FLOAT_EQ(c.B33, 3.0f / 8.0f);
    EXPECT_FLOAT_EQ(c.B35, 88128.0f / 73728.0f);
    EXPECT_FLOAT_EQ(c.B44, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(c.B55, 192000.0f / 589824.0f);
    EXPECT_FLOAT_EQ(c.C1, 1.0f);
    EXPECT_FLOAT_EQ(c.C2, 1.25f);
    EXPECT_EQ(c.tanh_kd, 1.0f);
    for (const double v : as_array(c)) EXPECT_TRUE(std::isfinite(v)) << kd;
  }
  // The velocity harmonics n An sinh(nkd) tend to 1, -5/8, -37/48 (first),
  // 1 (second, lambda^4 term) and 1/4 (third, lambda^5 term).
  const double kd = 20.0;
  const StokesCoefficients c = stokes_coefficients(static_cast<float>(kd));
  EXPECT_NEAR(c.A11 * std::sinh(kd), 1.0, 1e-6);
  EXPECT_NEAR(c.A13 * std::sinh(kd), -5.0 / 8.0, 1e-6);
  EXPECT_NEAR(c.A15 * std::sinh(kd), -37.0 / 48.0, 1e-6);
  EXPECT_NEAR(2.0 * c.A24 * std::sinh(2.0 * kd), 1.0, 1e-6);
  EXPECT_NEAR(3.0 * c.A35 * std::sinh(3.0 * kd), 0.25, 1e-6);
}

TEST(StokesEquations, ResidualsAgainstTheirClosedForms) {
  const StokesWords words{8.0f, 30.0f, 9.81f, 10.0f};
  const double linear = 4.0 * kPi * kPi * 30.0 / (kG * 100.0);
  struct Case {
    float kd, e;
  };
  for (const Case& k : {Case{1.0f, 0.0f}, Case{1.0f, 0.1f}, Case{2.5f, 0.2f}, Case{0.6f, 0.05f}}) {
    std::array<float, 2> F{};
    STK5EQ(words, 2, std::array<float, 2>{k.kd, k.e}, F);
    const Direct<double> r = direct<double>(k.kd);
    const double e = k.e;
    const double f1 =
        (e + r.B33 * e * e * e + (r.B35 + r.B55) * std::pow(e, 5)) / k.kd - 8.0 / 60.0;
    const double f2 =
        k.kd * std::tanh(k.kd) * (1.0 + r.C1 * e * e + r.C2 * std::pow(e, 4)) - linear;
    EXPECT_NEAR(F[0], f1, 2e-6) << k.kd << " " << k.e;
    EXPECT_NEAR(F[1], f2, 2e-6) << k.kd << " " << k.e;
  }
  // Deep water: kd (1 + e^2 + 1.25 e^4) on the left of the dispersion.
  std::array<float, 2> F{};
  STK5EQ(words, 2, std::array<float, 2>{30.0f, 0.2f}, F);
  EXPECT_NEAR(F[1], 30.0 * (1.0 + 0.04 + 1.25 * 0.0016) - linear, 1e-5);
}

// The wave solved in long double by Newton's method on the direct forms,
// from the deep-water start values (kd0 = 4 pi^2 d / (g T^2), lambda0 =
// 2 pi^2 H / (g T^2)) or from the linear wave (kd tanh kd = kd0, lambda =
// k H / 2).
struct Reference {
  double kd = 0.0, lambda = 0.0, k = 0.0;
  std::array<double, 5> E{};  // harmonic amplitudes of k eta
  bool converged = false;
};

enum class Start { DeepWater, Linear };

Reference reference_wave(double d, double H, double T, Start start = Start::DeepWater) {
  using Long = long double;
  const Long kd0 = 4.0L * kPi * kPi * d / (kG * T * T);
  const Long half_height = H / (2.0L * d);
  auto residual = [&](Long kd, Long e) {
    const Direct<Long> r = direct(kd);
    return std::array<Long, 2>{
        (e + r.B33 * e * e * e + (r.B35 + r.B55) * std::pow(e, 5)) / kd - half_height,
        kd * std::tanh(kd) * (1.0L + r.C1 * e * e + r.C2 * std::pow(e, 4)) - kd0};
  };
  // Sizes of the two right sides, so that the damping weighs both alike.
  auto norm = [&](const std::array<Long, 2>& f) {
    return std::hypot(f[0] / half_height, f[1] / kd0);
  };
  Long x = kd0;
  Long y = 2.0L * kPi * kPi * H / (kG * T * T);
  if (start == Start::Linear) {
    for (int it = 0; it < 100; ++it)
      x -= (x * std::tanh(x) - kd0) / (std::tanh(x) + x / (std::cosh(x) * std::cosh(x)));
    y = x * half_height;
  }
  for (int it = 0; it < 200; ++it) {
    const auto f = residual(x, y);
    if (norm(f) < 1e-16L) break;
    const Long hx = 1e-9L * x, hy = 1e-9L * y;
    const auto fx = residual(x + hx, y);
    const auto fy = residual(x, y + hy);
    const Long a = (fx[0] - f[0]) / hx, b = (fy[0] - f[0]) / hy;
    const Long c = (fx[1] - f[1]) / hx, e = (fy[1] - f[1]) / hy;
    const Long det = a * e - b * c;
    const Long dx = (f[0] * e - b * f[1]) / det;
    const Long dy = (a * f[1] - c * f[0]) / det;
    // Damped: the step is halved until the residuals decrease.
    Long step = 1.0;
    while (step > 1e-6L) {
      const auto g = residual(x - step * dx, y - step * dy);
      if (x - step * dx > 0.0L && norm(g) < norm(f)) break;
      step /= 2.0L;
    }
    x -= step * dx;
    y -= step * dy;
  }
  Reference ref;
  ref.converged = norm(residual(x, y)) < 1e-12L;
  const Direct<Long> r = direct(x);
  ref.kd = static_cast<double>(x);
  ref.lambda = static_cast<double>(y);
  ref.k = ref.kd / d;
  ref.E = {static_cast<double>(y), static_cast<double>(r.B22 * y * y + r.B24 * std::pow(y, 4)),
           static_cast<double>(r.B33 * std::pow(y, 3) + r.B35 * std::pow(y, 5)),
           static_cast<double>(r.B44 * std::pow(y, 4)), static_cast<double>(r.B55 * std::pow(y, 5))};
  return ref;
}

// The profile check on the reference: 0, -2 or -3.
int reference_profile_flag(const Reference& ref) {
  auto slope = [&](double theta) {
    double s = 0.0;
    for (int n = 1; n <= 5; ++n) s -= n * ref.E[n - 1] * std::sin(n * theta);
    return s / ref.k;
  };
  const double Y = 0.5 * std::max(slope(kPi / 200.0), slope(199.0 * kPi / 200.0));
  if (Y >= 0.0) return -2;
  for (int j = 1; j < 200; ++j)
    if (slope(j * kPi / 200.0) >= Y) return -3;
  return 0;
}

class StokesWave : public test::WaveFixture {
 protected:
  void set_up(float d, float H, float T, std::int32_t i = 1) {
    SEADEF.DEPTH = d;
    set_wave(i, 5.0f, H, T);
    std::int32_t ierr = 0;
    STOK83(i, ierr);
    ASSERT_EQ(ierr, 0) << d << " " << H << " " << T;
  }
  static WavePoint point(float time, float heading = 0.0f) {
    WavePoint p;
    p.IWAVE = 1;
    p.IWTHE = 5;
    wave_point::load_coefficients(p);
    p.TIME = time;
    p.heading_cos = std::cos(heading);
    p.heading_sin = std::sin(heading);
    return p;
  }
  static float surface(float x, float time) {
    float zw = 0.0f;
    std::int32_t ierr = 0;
    WSUR84(point(time), {x, 0.0f, 0.0f}, zw, ierr);
    EXPECT_EQ(ierr, 0);
    return zw - SEADEF.DEPTH;
  }
};

TEST_F(StokesWave, SolvedExamples) {
  struct Case {
    float d, H, T;
    double L, lambda, kd, crest, trough;
  };
  for (const Case& c :
       {Case{30.0f, 8.0f, 10.0f, 141.8904, 0.1719915, 1.328459, 4.6182, 3.3818},
        Case{100.0f, 15.0f, 14.0f, 304.0685, 0.1531776, 2.066372, 8.1783, 6.8217}}) {
    set_up(c.d, c.H, c.T);
    EXPECT_NEAR(SEADEF.WACO(1, 1), c.L, 2e-5 * c.L) << c.d;
    EXPECT_NEAR(SEADEF.WACO(1, 2), c.lambda, 2e-6) << c.d;
    EXPECT_NEAR(2.0 * kPi * c.d / SEADEF.WACO(1, 1), c.kd, 2e-5) << c.d;
    EXPECT_NEAR(SEADEF.WCREST[0], c.crest, 2e-4) << c.d;
    EXPECT_NEAR(SEADEF.WTROUG[0], c.trough, 2e-4) << c.d;
  }
}

TEST_F(StokesWave, CrestDurationOfTheFirstExample) {
  set_up(30.0f, 8.0f, 10.0f);
  // The first zero of the surface after the crest, by bisection on the
  // reference wave: tc = theta0 / (k c) with c = L / T.
  const Reference ref = reference_wave(30.0, 8.0, 10.0);
  auto eta = [&](double th) {
    double s = 0.0;
    for (int n = 1; n <= 5; ++n) s += ref.E[n - 1] * std::cos(n * th);
    return s;
  };
  double lo = 0.0, hi = kPi;
  for (int i = 0; i < 100; ++i) ((eta(0.5 * (lo + hi)) > 0.0) ? lo : hi) = 0.5 * (lo + hi);
  const double TC_reference = 2.0 * lo / (2.0 * kPi) * 10.0;
  EXPECT_NEAR(TC_reference, 4.507, 5e-4);
  // The search of the durations stops within a thousandth of the crest
  // height of still water: about 3e-3 s here.
  float TC = 0.0f, TT = 0.0f;
  std::int32_t ierr = 0;
  T2CT2T(1, 10.0f, 5, 30.0f, 8.0f, TC, TT, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(TC, TC_reference, 5e-3);
  EXPECT_FLOAT_EQ(TC + TT, 10.0f);
}

TEST_F(StokesWave, SmallDeepWaterWaveIsNearlyLinear) {
  // H / L0 = 0.01, d / L0 = 1.
  const float L0 = static_cast<float>(kG * 100.0 / (2.0 * kPi));
  set_up(L0, 0.01f * L0, 10.0f);
  const double L = SEADEF.WACO(1, 1);
  const double lambda = SEADEF.WACO(1, 2);
  // Deep-water dispersion kd (1 + lambda^2 + 1.25 lambda^4) = kd0 = 2 pi, and
  // lambda = k H / 2 up to its third-order correction (3/8 lambda^3, 1e-5).
  EXPECT_NEAR(2.0 * kPi * L0 / L * (1.0 + lambda * lambda + 1.25 * std::pow(lambda, 4)), 2.0 * kPi,
              1e-4);
  EXPECT_NEAR(lambda, kPi * 0.01 * L0 / L, 2e-5);
  const std::array<double, 6> limits = {0.5,       272.0 / 384.0,      0.375, 88128.0 / 73728.0,
                                        1.0 / 3.0, 192000.0 / 589824.0};
  for (std::int32_t c = 4; c <= 9; ++c) EXPECT_NEAR(SEADEF.WACO(1, c), limits[c - 4], 1e-3) << c;
}

// The roots of the reference from both start points that pass the profile
// check.
std::vector<Reference> sound_roots(double d, double H, double T) {
  std::vector<Reference> roots;
  for (const Start start : {Start::DeepWater, Start::Linear}) {
    const Reference ref = reference_wave(d, H, T, start);
    if (ref.converged && reference_profile_flag(ref) == 0) roots.push_back(ref);
  }
  return roots;
}

// The stored wave reaches the asked height and meets the dispersion
// equation, both within 1e-5, and its root is a sound root of the reference.
void expect_solved(float d, float H, float T) {
  SCOPED_TRACE(testing::Message() << "d " << d << " H " << H << " T " << T);
  const double L = SEADEF.WACO(1, 1);
  const double lambda = SEADEF.WACO(1, 2);
  EXPECT_NEAR(SEADEF.WCREST[0] + SEADEF.WTROUG[0], H, 1e-5 * H);
  const long double kd = 2.0L * kPi * d / L;
  const Direct<long double> r = direct(kd);
  const long double kd0 = 4.0L * kPi * kPi * d / (kG * T * T);
  const long double l2 = lambda * lambda;
  EXPECT_NEAR(static_cast<double>(kd * std::tanh(kd) * (1.0L + r.C1 * l2 + r.C2 * l2 * l2) / kd0),
              1.0, 1e-5);
  const std::vector<Reference> roots = sound_roots(d, H, T);
  ASSERT_FALSE(roots.empty());
  bool found = false;
  for (const Reference& ref : roots)
    found = found || (std::fabs(static_cast<double>(kd) / ref.kd - 1.0) < 1e-5 &&
                      std::fabs(lambda / ref.lambda - 1.0) < 1e-5);
  EXPECT_TRUE(found) << "kd " << static_cast<double>(kd) << " lambda " << lambda << " reference kd "
                     << roots[0].kd << " lambda " << roots[0].lambda;
}

TEST_F(StokesWave, ReachesTheAskedHeightOverATable) {
  struct Case {
    float d, H, T;
  };
  for (const Case& c : {
           Case{300.0f, 0.3f, 12.0f},    // a low wave in deep water
           Case{874.686f, 1.0f, 8.0f},   // kd 55
           Case{30.0f, 0.1f, 8.0f},      // a low wave at finite depth
           Case{20.0f, 0.01f, 5.0f},     // a very low wave
           Case{1000.0f, 0.05f, 9.0f},   // very low, kd 50
           Case{238.5f, 1.0f, 4.0f},     // kd 60
           Case{10.0f, 1.0f, 8.0f},      // shallow
           Case{5.0f, 0.5f, 10.0f},      // shallow, kd 0.45
           Case{10.0f, 3.0f, 12.0f},     // steep in shallow water
           Case{30.0f, 8.0f, 10.0f},     // steep, kd 1.3
           Case{100.0f, 15.0f, 14.0f},   // steep, kd 2
           Case{200.0f, 10.0f, 8.0f},    // steep in deep water
           Case{50.0f, 3.0f, 7.0f},
       }) {
    set_up(c.d, c.H, c.T);
    expect_solved(c.d, c.H, c.T);
  }
  // No error lines of the solver for waves that are set up.
  for (const std::string& line : printed()) EXPECT_EQ(line.find("SNS01A"), std::string::npos) << line;
}

TEST_F(StokesWave, EveryDepthIntoDeepWaterIsAccepted) {
  // H 1, T 8 over the deep-water relative depths 30 to 70, where waves were
  // once accepted or refused from one depth to the next, and far beyond.
  const double L0 = kG * 64.0 / (2.0 * kPi);
  std::vector<int> depths;
  for (int kd0 = 30; kd0 <= 70; ++kd0) depths.push_back(kd0);
  for (const int kd0 : {100, 200, 400}) depths.push_back(kd0);
  for (const int kd0 : depths) {
    const auto d = static_cast<float>(kd0 * L0 / (2.0 * kPi));
    set_up(d, 1.0f, 8.0f);
    expect_solved(d, 1.0f, 8.0f);
  }
  for (const std::string& line : printed()) EXPECT_EQ(line.find("SNS01A"), std::string::npos) << line;
}

TEST_F(StokesWave, SecondRootWithABumpGivesWayToTheSoundOne) {
  // H 3, T 12, d 10: from the deep-water start values the equations lead to
  // a root near kd 0.386 whose profile rises in the trough; the sound root
  // lies at kd 0.531, reached from the linear wave.
  const Reference deep = reference_wave(10.0, 3.0, 12.0, Start::DeepWater);
  ASSERT_TRUE(deep.converged);
  EXPECT_NEAR(deep.kd, 0.386, 1e-3);
  EXPECT_NE(reference_profile_flag(deep), 0);
  const Reference linear = reference_wave(10.0, 3.0, 12.0, Start::Linear);
  ASSERT_TRUE(linear.converged);
  EXPECT_NEAR(linear.kd, 0.531, 1e-3);
  EXPECT_EQ(reference_profile_flag(linear), 0);
  set_up(10.0f, 3.0f, 12.0f);
  EXPECT_NEAR(2.0 * kPi * 10.0 / SEADEF.WACO(1, 1), linear.kd, 1e-5 * linear.kd);
  EXPECT_NEAR(SEADEF.WCREST[0] + SEADEF.WTROUG[0], 3.0, 3e-5);
}

// Velocity potential of the stored row in double precision: the five
// harmonics up to kd = 10, the three deep-water ones above.
double potential(double x, double z, double t) {
  const double L = SEADEF.WACO(1, 1), lambda = SEADEF.WACO(1, 2), c = SEADEF.WACO(1, 3);
  const double d = SEADEF.DEPTH;
  const double k = 2.0 * kPi / L;
  const double theta = k * (x - c * t);
  double phi = 0.0;
  if (k * d <= 10.0) {
    for (int n = 1; n <= 5; ++n)
      phi += SEADEF.WACO(1, 9 + n) * std::cosh(n * k * z) * std::sin(n * theta);
  } else {
    const std::array<double, 3> G = {
        lambda * (1.0 - 0.625 * lambda * lambda - 37.0 / 48.0 * std::pow(lambda, 4)),
        std::pow(lambda, 4), 0.25 * std::pow(lambda, 5)};
    for (int n = 1; n <= 3; ++n)
      phi += G[n - 1] / n * (std::exp(n * k * (z - d)) + std::exp(-n * k * (z + d))) *
             std::sin(n * theta);
  }
  return c / k * phi;
}

struct Particle {
  double u, w, dudt, dwdt;
};

Particle particle_by_differences(double x, double z, double t) {
  const double h = 1e-3;
  auto u = [&](double tt) { return (potential(x + h, z, tt) - potential(x - h, z, tt)) / (2 * h); };
  auto w = [&](double tt) { return (potential(x, z + h, tt) - potential(x, z - h, tt)) / (2 * h); };
  return {u(t), w(t), (u(t + h) - u(t - h)) / (2 * h), (w(t + h) - w(t - h)) / (2 * h)};
}

struct Wave {
  float d, H, T;
};
// Finite depth from shallow to kd about 4, and two deep-water waves.
constexpr std::array<Wave, 6> kWaves = {{{30.0f, 8.0f, 10.0f},
                                         {100.0f, 15.0f, 14.0f},
                                         {10.0f, 1.0f, 8.0f},
                                         {50.0f, 3.0f, 7.0f},
                                         {200.0f, 10.0f, 8.0f},
                                         {300.0f, 2.0f, 6.0f}}};

TEST_F(StokesWave, InvariantsOverATableOfWaves) {
  for (const Wave& wave : kWaves) {
    SCOPED_TRACE(testing::Message() << "d " << wave.d << " H " << wave.H << " T " << wave.T);
    set_up(wave.d, wave.H, wave.T);
    const Reference ref = reference_wave(wave.d, wave.H, wave.T);
    ASSERT_TRUE(ref.converged);
    const float L = SEADEF.WACO(1, 1);
    EXPECT_NEAR(L, 2.0 * kPi / ref.k, 1e-4 * L);
    EXPECT_NEAR(SEADEF.WACO(1, 3), L / wave.T, 2e-5 * L / wave.T);  // celerity
    const float crest = SEADEF.WCREST[0];
    const float trough = SEADEF.WTROUG[0];
    EXPECT_NEAR(crest + trough, wave.H, 1e-5 * wave.H);
    EXPECT_GT(crest, trough);
    EXPECT_NEAR(surface(0.0f, 0.0f), crest, 1e-5 * wave.H);
    EXPECT_NEAR(surface(0.5f * L, 0.0f), -trough, 1e-5 * wave.H);
    EXPECT_NEAR(surface(0.0f, wave.T), crest, 1e-4 * wave.H);  // one period later
    // Mean level over a wave length (the sum is exact for these harmonics).
    double mean = 0.0;
    for (int j = 0; j < 64; ++j) mean += surface(L * static_cast<float>(j) / 64.0f, 0.0f) / 64.0;
    EXPECT_NEAR(mean, 0.0, 1e-5 * wave.H);
    // Under crest and trough: no vertical velocity, no horizontal acceleration.
    const float d = wave.d;
    for (const float x : {0.0f, 0.5f * L}) {
      for (const float z : {0.0f, 0.5f * d, d}) {
        const WaveParticle p = stokes_kinematics(point(0.0f), {x, 0.0f, z});
        const WaveParticle q = stokes_kinematics(point(0.25f * wave.T), {0.0f, 0.0f, z});
        EXPECT_NEAR(p.w, 0.0, 1e-5 * std::fabs(q.w) + 1e-7);
        EXPECT_NEAR(p.dudt, 0.0, 1e-5 * std::fabs(q.dudt) + 1e-7);
      }
    }
  }
}

TEST_F(StokesWave, KinematicsAreTheDerivativesOfThePotential) {
  for (const Wave& wave : kWaves) {
    set_up(wave.d, wave.H, wave.T);
    const double L = SEADEF.WACO(1, 1);
    const double d = wave.d;
    // Scale: the crest velocity and its time derivative a quarter period on.
    const Particle crest = particle_by_differences(0.0, d + SEADEF.WCREST[0], 0.0);
    const Particle quarter = particle_by_differences(0.0, d, 0.25 * wave.T);
    const double vs = std::fabs(crest.u), as = std::fabs(quarter.dudt);
    for (const double xs : {0.0, 0.13, 0.37, 0.5, 0.81}) {
      for (const double zs : {0.05, 0.6, 1.0, 1.03}) {
        for (const double ts : {0.0, 0.21}) {
          const double x = xs * L, z = zs * d, t = ts * wave.T;
          SCOPED_TRACE(testing::Message() << "d " << d << " x " << x << " z " << z << " t " << t);
          const Particle want = particle_by_differences(x, z, t);
          // The same point with the wave heading 30 degrees off the x axis.
          const float beta = static_cast<float>(kPi / 6.0);
          const std::array<float, 3> P = {static_cast<float>(x * std::cos(beta)),
                                          static_cast<float>(x * std::sin(beta)),
                                          static_cast<float>(z)};
          const WaveParticle got = stokes_kinematics(point(static_cast<float>(t), beta), P);
          EXPECT_NEAR(got.u, want.u, 2e-5 * vs);
          EXPECT_NEAR(got.w, want.w, 2e-5 * vs);
          EXPECT_NEAR(got.dudt, want.dudt, 2e-5 * as);
          EXPECT_NEAR(got.dwdt, want.dwdt, 2e-5 * as);
        }
      }
    }
  }
}

TEST_F(StokesWave, CrestVelocityIsContinuousAcrossTheDeepWaterSwitch) {
  // T 4 s, H 2 m: lambda about 0.25, so a third harmonic of 1.5 lambda^5 in
  // place of lambda^5 / 4 would move the crest velocity by about 0.5 %. One
  // row, set up just below kd = 10, evaluated there with the five harmonics
  // and, with the depth moved just above kd = 10, with the deep-water form.
  set_up(40.0f, 2.0f, 4.0f);
  const float k0 = static_cast<float>(2.0 * kPi) / SEADEF.WACO(1, 1);
  set_up(9.999f / k0, 2.0f, 4.0f);
  const float k = static_cast<float>(2.0 * kPi) / SEADEF.WACO(1, 1);
  ASSERT_LT(k * SEADEF.DEPTH, 10.0f);
  const float crest = SEADEF.WCREST[0];
  const float below = stokes_kinematics(point(0.0f), {0.0f, 0.0f, SEADEF.DEPTH + crest}).u;
  SEADEF.DEPTH = 10.001f / k;
  ASSERT_GT(k * SEADEF.DEPTH, 10.0f);
  const float above = stokes_kinematics(point(0.0f), {0.0f, 0.0f, SEADEF.DEPTH + crest}).u;
  EXPECT_GT(below, 0.0f);
  EXPECT_NEAR(above / below, 1.0, 1e-4);
}

class StokesRefusal : public StokesWave {
 protected:
  // Sets up wave 1 over a row and crest filled with -7; the flag.
  std::int32_t refused(float H, float T) {
    SEADEF.DEPTH = 10.0f;
    set_wave(1, 5.0f, H, T);
    for (std::int32_t col = 1; col <= 14; ++col) SEADEF.WACO(1, col) = -7.0f;
    SEADEF.WCREST[0] = -7.0f;
    SEADEF.WTROUG[0] = -7.0f;
    std::int32_t ierr = 0;
    STOK83(1, ierr);
    for (std::int32_t col = 1; col <= 14; ++col) EXPECT_EQ(SEADEF.WACO(1, col), -7.0f);
    EXPECT_EQ(SEADEF.WCREST[0], -7.0f);
    EXPECT_EQ(SEADEF.WTROUG[0], -7.0f);
    return ierr;
  }
  void expect_lines(std::int32_t flag) {
    const auto lines = printed();
    for (const std::string& line :
         {std::string(" *** ERROR RETURN FROM STOK83."),
          "     ERROR FLAG =    " + std::to_string(flag),
          std::string("     WAVE PROFILE HAS EXTRA BUMP(S) IN THE THROUGH"),
          std::string("     NO FIFTH ORDER STOKES WAVE WITH THESE PROPERTIES EXISTS")})
      EXPECT_TRUE(has_line(lines, line)) << line;
  }
};

TEST_F(StokesRefusal, SecondaryCrestInTheTrough) {
  // d = 10, H = 3, T = 15: the solution in double precision rises between
  // crest and trough.
  const Reference ref = reference_wave(10.0, 3.0, 15.0);
  ASSERT_TRUE(ref.converged);
  ASSERT_EQ(reference_profile_flag(ref), -3);
  EXPECT_EQ(refused(3.0f, 15.0f), -3);
  expect_lines(-3);
}

TEST_F(StokesRefusal, VeryLongWaveInShallowWater) {
  // d = 10, H = 2, T = 30: the series has no sound solution; whichever way
  // the profile test catches it, the row is not written.
  const std::int32_t flag = refused(2.0f, 30.0f);
  EXPECT_TRUE(flag == -2 || flag == -3) << flag;
  expect_lines(flag);
}

TEST_F(StokesRefusal, NoSolutionIsReportedWithTheSolversMessage) {
  SEADEF.DEPTH = 10.0f;
  set_wave(1, 5.0f, 7.0f, 15.0f);
  std::int32_t ierr = 0;
  STOK83(1, ierr);
  EXPECT_EQ(ierr, -4);
  EXPECT_EQ(SEADEF.WACO(1, 1), 0.0f);
  const auto lines = printed();
  bool solver = false;
  for (const std::string& line : lines)
    solver = solver || line.rfind("     ERROR RETURN FROM SNS01A", 0) == 0;
  EXPECT_TRUE(solver);
  for (const char* line : {" *** ERROR RETURN FROM STOK83.", "     ERROR FLAG =    -4",
                           "     NO SOLUTION FOUND FOR EQUATION SYSTEM",
                           "     NO FIFTH ORDER STOKES WAVE WITH THESE PROPERTIES EXISTS"})
    EXPECT_TRUE(has_line(lines, line)) << line;
}

TEST_F(StokesWave, SeaStateTableShowsTheWave) {
  SEADEF.DEPTH = 30.0f;
  set_wave(1, 5.0f, 8.0f, 10.0f);
  std::int32_t ierr = 0;
  SEAD83(ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(SEADEF.TCREST[0], 4.507, 5e-3);
  // L 141.89, d/L 0.21143, H/L 0.056382, crest 30 + 4.6182, trough 30 - 3.3818.
  const std::string start = std::string("   1 STOKES 5TH   10.00") + std::string(9, ' ') +
                            "   8.000    " + "   141.9    " + "  0.2114    " + "    0.5638E-01" +
                            "   34.62    " + "   26.62    ";
  bool found = false;
  for (const std::string& line : printed()) found = found || line.rfind(start, 0) == 0;
  EXPECT_TRUE(found) << start;
}

}  // namespace
}  // namespace torvi

namespace torvi {
namespace {

// The Stokes branch of the kinematics at a point: the wave's own velocity and
// acceleration (from differences of the potential) split along a heading of
// 30 degrees, the vertical unchanged.
TEST_F(StokesWave, KinematicsAtAPointFollowTheHeading) {
  set_up(30.0f, 8.0f, 10.0f);
  RUNCTL.KINSCA = 1.0f;
  const double L = SEADEF.WACO(1, 1);
  const float beta = static_cast<float>(kPi / 6.0);
  const Particle scale = particle_by_differences(0.0, 30.0 + SEADEF.WCREST[0], 0.0);
  for (const double xs : {0.0, 0.3, 0.7}) {
    const double x = xs * L, z = 25.0, t = 1.7;
    const Particle want = particle_by_differences(x, z, t);
    WavePoint p = point(static_cast<float>(t), beta);
    std::int32_t ierr = 0;
    WKIN84(p, {static_cast<float>(x * std::cos(beta)), static_cast<float>(x * std::sin(beta)), 25.0f}, ierr);
    ASSERT_EQ(ierr, 0);
    const double tol = 2e-5 * std::fabs(scale.u);
    EXPECT_NEAR(p.WVEL[0], want.u * std::cos(beta), tol) << x;
    EXPECT_NEAR(p.WVEL[1], want.u * std::sin(beta), tol) << x;
    EXPECT_NEAR(p.WVEL[2], want.w, tol) << x;
    const double atol = 2e-5 * std::fabs(scale.u) * 2.0 * kPi / 10.0;
    EXPECT_NEAR(p.WACC[0], want.dudt * std::cos(beta), atol) << x;
    EXPECT_NEAR(p.WACC[1], want.dudt * std::sin(beta), atol) << x;
    EXPECT_NEAR(p.WACC[2], want.dwdt, atol) << x;
  }
}

}  // namespace
}  // namespace torvi
