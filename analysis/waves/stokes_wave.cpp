#include "analysis/waves/stokes_wave.hpp"

#include <cmath>
#include <cstddef>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
#include "analysis/waves/dispersion.hpp"
#include "dhs/control_area.hpp"
#include "numerics/nonlinear_solver.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kFourPiSquared = 39.47842f;
constexpr float kTwoPiSquared = 19.73921f;

// Above this kd the kinematics take the deep-water form.
constexpr float kDeepWater = 10.0f;

// Solver settings of the set-up.
constexpr std::int32_t kEquations = 2;
constexpr float kDifferenceStep = 1.0E-5f;
constexpr float kLargestStep = 1000.0f;
constexpr float kAccuracy = 1.0E-5f;
constexpr std::int32_t kMostCalls = 1000;

// The refinement of a root in double precision: its accuracy on the scaled
// residuals, its largest number of Newton steps, the relative difference
// step of its Jacobian and the smallest fraction of a step it tries.
constexpr double kRefinedAccuracy = 1.0E-10;
constexpr std::int32_t kRefineSteps = 50;
constexpr double kRefineDifference = 1.0E-7;
constexpr double kRefineSmallestFraction = 1.0E-10;

// The accuracy of a stored wave, relative: crest plus trough to the height,
// the dispersion equation to its right side.
constexpr float kStoredAccuracy = 1.0E-5f;

// Phases of the profile check: j pi / 200, j = 1 .. 199.
constexpr std::int32_t kProfileDivisions = 200;

// Powers 0..n of a value, by repeated multiplication.
template <std::size_t N, typename Real>
std::array<Real, N + 1> powers(Real v) {
  std::array<Real, N + 1> p{};
  p[0] = Real(1);
  for (std::size_t i = 1; i <= N; ++i) p[i] = p[i - 1] * v;
  return p;
}

// Each coefficient of the theory is a polynomial in Ch^2 over a power of Sh;
// dividing numerator and denominator by the highest power of Ch leaves a
// polynomial in h = sech^2(kd) over powers of tanh(kd), times a power of
// sech(kd) where the numerator's degree falls short. The same forms serve
// the single-precision set-up and its refinement in double precision.
template <typename Real>
BasicStokesCoefficients<Real> coefficients(Real KD) {
  using R = Real;
  const R q = std::exp(-KD);
  const R s = R(2) * q / (R(1) + q * q);
  const R tau = R(1) - R(2) * (q * q) / (R(1) + q * q);
  const auto h = powers<8>(s * s);
  const auto t = powers<13>(tau);
  const auto sp = powers<7>(s);
  const R six = R(6) - h[1];
  const R eight = R(8) - R(11) * h[1] + R(3) * h[2];
  BasicStokesCoefficients<Real> c{};
  c.A11 = s / tau;
  c.A13 = -(R(5) + h[1]) * s / (R(8) * t[5]);
  c.A15 = -(R(1184) - R(1440) * h[1] - R(1992) * h[2] + R(2641) * h[3] - R(249) * h[4] +
            R(18) * h[5]) *
          s / (R(1536) * t[11]);
  c.A22 = R(3) * h[2] / (R(8) * t[4]);
  c.A24 = (R(192) - R(424) * h[1] - R(312) * h[2] + R(480) * h[3] - R(17) * h[4]) * h[1] /
          (R(768) * t[10]);
  c.A33 = (R(13) * h[1] - R(4)) * sp[5] / (R(64) * t[7]);
  c.A35 = (R(512) + R(4224) * h[1] - R(6800) * h[2] - R(12808) * h[3] + R(16704) * h[4] -
           R(3154) * h[5] + R(107) * h[6]) *
          sp[3] / (R(4096) * t[13] * six);
  c.A44 = (R(80) - R(816) * h[1] + R(1338) * h[2] - R(197) * h[3]) * h[3] / (R(1536) * t[10] * six);
  c.A55 = -(R(2880) - R(72480) * h[1] + R(324000) * h[2] - R(432000) * h[3] + R(163470) * h[4] -
            R(16245) * h[5]) *
          sp[7] / (R(61440) * t[11] * six * eight);
  c.B22 = (R(2) + h[1]) / (R(4) * t[3]);
  c.B24 = (R(272) - R(504) * h[1] - R(192) * h[2] + R(322) * h[3] + R(21) * h[4]) / (R(384) * t[9]);
  c.B33 = R(3) * (R(8) + h[3]) / (R(64) * t[6]);
  c.B35 = (R(88128) - R(208224) * h[1] + R(70848) * h[2] + R(54000) * h[3] - R(21816) * h[4] +
           R(6264) * h[5] - R(54) * h[6] - R(81) * h[7]) /
          (R(12288) * t[12] * six);
  c.B44 = (R(768) - R(448) * h[1] - R(48) * h[2] + R(48) * h[3] + R(106) * h[4] - R(21) * h[5]) /
          (R(384) * t[9] * six);
  c.B55 = (R(192000) - R(262720) * h[1] + R(83680) * h[2] + R(20160) * h[3] - R(7280) * h[4] +
           R(7160) * h[5] - R(1800) * h[6] - R(1050) * h[7] + R(225) * h[8]) /
          (R(12288) * t[10] * six * eight);
  c.C1 = (R(1) - h[1] + R(1.125) * h[2]) / t[4];
  c.C2 = (R(3840) - R(4096) * h[1] - R(2592) * h[2] - R(1008) * h[3] + R(5944) * h[4] -
          R(1830) * h[5] + R(147) * h[6]) /
         (R(512) * t[10] * six);
  c.tanh_kd = tau;
  return c;
}

// The residuals of the height and dispersion equations at kd (not 0) and
// lambda.
template <typename Real>
std::array<Real, 2> residuals(const StokesWords& words, Real kd, Real e) {
  using R = Real;
  const BasicStokesCoefficients<Real> c = coefficients(kd);
  const R e2 = e * e;
  const R e3 = e2 * e;
  const R e5 = e3 * e2;
  const R H = words.STKH, d = words.STKD, g = words.STKG, T = words.STKT;
  return {(e + c.B33 * e3 + (c.B35 + c.B55) * e5) / kd - H / (R(2) * d),
          kd * c.tanh_kd * (R(1) + c.C1 * e2 + c.C2 * e2 * e2) -
              R(kFourPiSquared) * d / (g * T * T)};
}

}  // namespace

StokesCoefficients stokes_coefficients(float KD) { return coefficients(KD); }

void STK5EQ(const StokesWords& words, std::int32_t N, std::span<const float> X,
            std::span<float> F) {
  (void)N;
  const auto f = residuals(words, X[0], X[1]);
  F[0] = f[0];
  F[1] = f[1];
}

namespace {

// A solved wave before it is stored: its row and the harmonic amplitudes of
// k times its surface.
struct StokesRow {
  std::array<float, 14> columns{};
  std::array<float, 5> E{};
  float k = 0.0f;
  float crest = 0.0f;   // WCREST
  float trough = 0.0f;  // WTROUG
};

StokesRow stokes_row(float kd, float lambda, float d, float g) {
  StokesRow r;
  const StokesCoefficients c = stokes_coefficients(kd);
  const auto l = powers<5>(lambda);
  r.k = kd / d;
  r.columns = {kTwoPi / r.k,
               lambda,
               std::sqrt(g / r.k * c.tanh_kd * (1.0f + c.C1 * l[2] + c.C2 * l[4])),
               c.B22,
               c.B24,
               c.B33,
               c.B35,
               c.B44,
               c.B55,
               lambda * c.A11 + l[3] * c.A13 + l[5] * c.A15,
               l[2] * c.A22 + l[4] * c.A24,
               l[3] * c.A33 + l[5] * c.A35,
               l[4] * c.A44,
               l[5] * c.A55};
  r.E = {lambda, c.B22 * l[2] + c.B24 * l[4], c.B33 * l[3] + c.B35 * l[5], c.B44 * l[4],
         c.B55 * l[5]};
  const auto& E = r.E;
  r.crest = (E[0] + E[1] + E[2] + E[3] + E[4]) / r.k;
  r.trough = (E[0] - E[1] + E[2] - E[3] + E[4]) / r.k;
  return r;
}

// Slope of the surface with respect to the phase.
float profile_slope(const StokesRow& r, float theta) {
  float sum = 0.0f;
  for (std::size_t n = 1; n <= 5; ++n) {
    const float nf = static_cast<float>(n);
    sum += nf * r.E[n - 1] * std::sin(nf * theta);
  }
  return -sum / r.k;
}

// 0 when the surface falls all the way from crest to trough, else -2 (the
// slope next to crest or trough already rises) or -3 (a rise in between).
std::int32_t profile_check(const StokesRow& r) {
  const float step = 3.14159265f / static_cast<float>(kProfileDivisions);
  const float next_to_crest = profile_slope(r, step);
  const float next_to_trough = profile_slope(r, static_cast<float>(kProfileDivisions - 1) * step);
  const float Y = 0.5f * std::fmax(next_to_crest, next_to_trough);
  if (Y >= 0.0f) return -2;
  for (std::int32_t j = 1; j < kProfileDivisions; ++j)
    if (profile_slope(r, static_cast<float>(j) * step) >= Y) return -3;
  // A NaN slope passes none of the comparisons above: refuse it as well.
  if (!(Y < 0.0f)) return -2;
  return 0;
}

void print_failure(std::int32_t IERR) {
  LINCNT(-5);
  print_error_return("STOK83. ", IERR);
  switch (IERR) {
    case -1: print_block({"     WAVE NUMBER ZERO AFTER SOLVING EQUATION SYSTEM"}); break;
    case -4: print_block({"     NO SOLUTION FOUND FOR EQUATION SYSTEM "}); break;
    default: print_block({"     WAVE PROFILE HAS EXTRA BUMP(S) IN THE THROUGH "}); break;
  }
  print_block({"     NO FIFTH ORDER STOKES WAVE WITH THESE PROPERTIES EXISTS "});
}

// The equations solved in single precision from the start point X by the
// hybrid solver; X becomes its solution or the best point it found. Its
// messages go to UNIT (none for kSns01aQuiet).
void solve(const StokesWords& words, std::array<float, 2>& X, std::int32_t unit) {
  std::array<float, 2> F{};
  std::array<float, 4> AJINV{};
  std::array<float, 2 * kEquations * kEquations + 5 * kEquations> W{};
  std::int32_t status = 0;
  const SNS01A_Residuals calfun = [&words](std::int32_t N, std::span<const float> x,
                                           std::span<float> f) { STK5EQ(words, N, x, f); };
  SNS01A(kEquations, X, F, kEquations, AJINV, kDifferenceStep, kLargestStep, kAccuracy,
         kMostCalls, status, W, calfun, unit);
}

// The deep-water start values of the solution.
std::array<float, 2> deep_water_start(const StokesWords& words) {
  const float gT2 = words.STKG * words.STKT * words.STKT;
  return {kFourPiSquared * words.STKD / gT2, kTwoPiSquared * words.STKH / gT2};
}

// The start values of the retry: kd of the linear wave and lambda = k H / 2.
std::array<float, 2> linear_start(const StokesWords& words) {
  float k = 0.0f;
  std::int32_t steps = 0;
  WK508(kTwoPi / words.STKT, k, words.STKG, words.STKD, 1.0E-5f, steps);
  return {k * words.STKD, 0.5f * k * words.STKH};
}

// A size to divide by: |v|, or 1 where v is zero or not finite.
double scale_of(double v) {
  const double a = std::fabs(v);
  return (a > 0.0 && std::isfinite(a)) ? a : 1.0;
}

double norm2(const std::array<double, 2>& r) { return r[0] * r[0] + r[1] * r[1]; }

// The residuals in double precision, each divided by the size of its right
// side (H / 2d and 4 pi^2 d / (g T^2)): a low wave or deep water is then
// solved as closely as any other.
std::array<double, 2> scaled_residuals(const StokesWords& words, const std::array<double, 2>& x) {
  const auto f = residuals<double>(words, x[0], x[1]);
  const double H = words.STKH, d = words.STKD, g = words.STKG, T = words.STKT;
  return {f[0] / scale_of(H / (2.0 * d)),
          f[1] / scale_of(static_cast<double>(kFourPiSquared) * d / (g * T * T))};
}

// Refines the root near X (kd, lambda) in double precision: Newton steps on
// a difference Jacobian, each halved until the residuals fall with kd still
// positive. True when the scaled residuals reach kRefinedAccuracy.
bool refine(const StokesWords& words, std::array<double, 2>& X) {
  const double goal = kRefinedAccuracy * kRefinedAccuracy;
  std::array<double, 2> r = scaled_residuals(words, X);
  for (std::int32_t step = 0; step < kRefineSteps && norm2(r) > goal; ++step) {
    std::array<std::array<double, 2>, 2> J{};
    for (std::size_t j = 0; j < 2; ++j) {
      const double h = kRefineDifference * std::fmax(std::fabs(X[j]), 1.0E-3);
      std::array<double, 2> Xj = X;
      Xj[j] += h;
      const std::array<double, 2> rj = scaled_residuals(words, Xj);
      J[0][j] = (rj[0] - r[0]) / h;
      J[1][j] = (rj[1] - r[1]) / h;
    }
    const double det = J[0][0] * J[1][1] - J[0][1] * J[1][0];
    if (!(std::fabs(det) > 0.0) || !std::isfinite(det)) return false;
    const std::array<double, 2> delta = {(r[0] * J[1][1] - J[0][1] * r[1]) / det,
                                         (J[0][0] * r[1] - J[1][0] * r[0]) / det};
    for (double t = 1.0;; t *= 0.5) {
      if (t < kRefineSmallestFraction) return false;
      const std::array<double, 2> Y = {X[0] - t * delta[0], X[1] - t * delta[1]};
      if (!(Y[0] > 0.0)) continue;
      const std::array<double, 2> rY = scaled_residuals(words, Y);
      if (norm2(rY) < norm2(r)) {
        X = Y;
        r = rY;
        break;
      }
    }
  }
  return norm2(r) <= goal;
}

// Whether the wave of the row meets its equations as stored: crest plus
// trough equal to the height and the dispersion equation, each within
// kStoredAccuracy of its right side.
bool meets_equations(const StokesWords& words, float kd, float lambda, const StokesRow& row) {
  std::array<float, 2> F{};
  STK5EQ(words, kEquations, std::array<float, 2>{kd, lambda}, F);
  const float kd0 = deep_water_start(words)[0];
  return std::fabs(row.crest + row.trough - words.STKH) <= kStoredAccuracy * words.STKH &&
         std::fabs(F[1]) <= kStoredAccuracy * kd0;
}

// One try from the start point X: the equations solved as in single
// precision, the solver's point refined in double, and the wave judged.
// 0 with the wave's row, or the flag of its failure.
std::int32_t try_from(const StokesWords& words, std::array<float, 2> X, StokesRow& row) {
  solve(words, X, kSns01aQuiet);
  std::array<double, 2> x = {X[0], X[1]};
  if (!refine(words, x)) return -4;
  const auto kd = static_cast<float>(x[0]);
  const auto lambda = static_cast<float>(x[1]);
  if (std::fabs(kd) < 1.0E-6f) return -1;
  row = stokes_row(kd, lambda, words.STKD, words.STKG);
  if (!meets_equations(words, kd, lambda, row)) return -4;
  return profile_check(row);
}

// The wave from the deep-water start values first, else from the
// linear wave number, which reaches the root of a steep wave in shallow
// water where the deep-water start finds a second one with a bump in the
// trough. A failure of the retry holds only where the first try found no
// root at all.
std::int32_t find_wave(const StokesWords& words, StokesRow& row) {
  const std::int32_t first = try_from(words, deep_water_start(words), row);
  if (first == 0) return 0;
  const std::int32_t retry = try_from(words, linear_start(words), row);
  return (retry == 0 || first == -4) ? retry : first;
}

}  // namespace

void STOK83(std::int32_t IWAVE, std::int32_t& IERR) {
  trace_entering("STOK83", 4);
  if (debug_level_at_least(5)) print_block({edit_line("('    IWAVE=',I5)", {IWAVE})});
  const StokesWords words{SEADEF.WAVE(IWAVE, wave_column::kHeight), SEADEF.DEPTH, ANCTRL.G,
                          SEADEF.WAVE(IWAVE, wave_column::kPeriod)};
  StokesRow row;
  const std::int32_t flag = find_wave(words, row);
  if (flag < 0) {
    // The tries solve quietly, so that a wave found on the retry carries no
    // error lines; a refused one gets the solver's own message of the
    // deep-water start, which is solved once more for it.
    if (flag == -4) {
      std::array<float, 2> X = deep_water_start(words);
      solve(words, X, KELE.IW);
    }
    IERR = flag;
    print_failure(IERR);
    return;
  }
  for (std::int32_t c = 1; c <= waco_column::kStokesColumns; ++c)
    SEADEF.WACO(IWAVE, c) = row.columns[static_cast<std::size_t>(c - 1)];
  const auto i = static_cast<std::size_t>(IWAVE - 1);
  SEADEF.WCREST[i] = row.crest;
  SEADEF.WTROUG[i] = row.trough;
  trace_leaving("STOK83", 4);
}

namespace {

// The phase (2 pi / L)(x' - c t) of the point.
float stokes_phase(const WavePoint& point, const std::array<float, 3>& P, float L, float c) {
  const float x = P[0] * point.heading_cos + P[1] * point.heading_sin;
  return kTwoPi / L * (x - c * point.TIME);
}

}  // namespace

float stokes_elevation(const WavePoint& point, const std::array<float, 3>& P) {
  const float L = point.waco(waco_column::kLength);
  const float lambda = point.waco(waco_column::kStokesLambda);
  const float theta = stokes_phase(point, P, L, point.waco(waco_column::kStokesCelerity));
  const auto l = powers<5>(lambda);
  const float sum = lambda * std::cos(theta) +
                    (point.waco(waco_column::kStokesB22) * l[2] + point.waco(waco_column::kStokesB24) * l[4]) * std::cos(2.0f * theta) +
                    (point.waco(waco_column::kStokesB33) * l[3] + point.waco(waco_column::kStokesB35) * l[5]) * std::cos(3.0f * theta) +
                    point.waco(waco_column::kStokesB44) * l[4] * std::cos(4.0f * theta) +
                    point.waco(waco_column::kStokesB55) * l[5] * std::cos(5.0f * theta);
  return L / kTwoPi * sum;
}

namespace {

// The five harmonics of the coefficient row.
WaveParticle finite_depth(const WavePoint& point, float k, float c, float z, float theta) {
  float u = 0.0f;
  float w = 0.0f;
  float du = 0.0f;
  float dw = 0.0f;
  for (std::int32_t n = 1; n <= 5; ++n) {
    const auto nf = static_cast<float>(n);
    const float F = nf * point.waco(waco_column::stokes_velocity(n));
    const float ch = std::cosh(nf * k * z);
    const float sh = std::sinh(nf * k * z);
    const float cn = std::cos(nf * theta);
    const float sn = std::sin(nf * theta);
    u += F * ch * cn;
    w += F * sh * sn;
    du += nf * F * ch * sn;
    dw += nf * F * sh * cn;
  }
  return {c * u, c * w, k * c * c * du, -k * c * c * dw};
}

// The deep-water limits of the harmonics: n Fn sinh(nkd) tends to
// lambda (1 - 5/8 lambda^2 - 37/48 lambda^4), lambda^4 and lambda^5 / 4 for
// n = 1, 2, 3 and to 0 for n = 4, 5.
WaveParticle deep_water(float lambda, float k, float c, float d, float z, float theta) {
  const auto l = powers<5>(lambda);
  const std::array<float, 3> G = {lambda * (1.0f - 0.625f * l[2] - 37.0f / 48.0f * l[4]), l[4],
                                  0.25f * l[5]};
  float u = 0.0f;
  float w = 0.0f;
  float du = 0.0f;
  float dw = 0.0f;
  for (std::int32_t n = 1; n <= 3; ++n) {
    const auto nf = static_cast<float>(n);
    const float upper = std::exp(nf * k * (z - d));
    const float lower = std::exp(-nf * k * (z + d));
    const float Gn = G[static_cast<std::size_t>(n - 1)];
    const float cn = std::cos(nf * theta);
    const float sn = std::sin(nf * theta);
    u += Gn * (upper + lower) * cn;
    w += Gn * (upper - lower) * sn;
    du += nf * Gn * (upper + lower) * sn;
    dw += nf * Gn * (upper - lower) * cn;
  }
  return {c * u, c * w, k * c * c * du, -k * c * c * dw};
}

}  // namespace

WaveParticle stokes_kinematics(const WavePoint& point, const std::array<float, 3>& P) {
  const float L = point.waco(waco_column::kLength);
  const float c = point.waco(waco_column::kStokesCelerity);
  const float k = kTwoPi / L;
  const float d = SEADEF.DEPTH;
  const float theta = stokes_phase(point, P, L, c);
  if (k * d <= kDeepWater) return finite_depth(point, k, c, P[2], theta);
  return deep_water(point.waco(waco_column::kStokesLambda), k, c, d, P[2], theta);
}

}  // namespace torvi
