#include "analysis/waves/stokes_wave.hpp"

#include <cmath>
#include <cstddef>

#include "analysis/areas/input_areas.hpp"
#include "analysis/common/print_forms.hpp"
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

// Phases of the profile check: j pi / 200, j = 1 .. 199.
constexpr std::int32_t kProfileDivisions = 200;

// Powers 0..n of a value, by repeated multiplication.
template <std::size_t N>
std::array<float, N + 1> powers(float v) {
  std::array<float, N + 1> p{};
  p[0] = 1.0f;
  for (std::size_t i = 1; i <= N; ++i) p[i] = p[i - 1] * v;
  return p;
}

}  // namespace

// Each coefficient of the theory is a polynomial in Ch^2 over a power of Sh;
// dividing numerator and denominator by the highest power of Ch leaves a
// polynomial in h = sech^2(kd) over powers of tanh(kd), times a power of
// sech(kd) where the numerator's degree falls short.
StokesCoefficients stokes_coefficients(float KD) {
  const float q = std::exp(-KD);
  const float s = 2.0f * q / (1.0f + q * q);
  const float tau = 1.0f - 2.0f * (q * q) / (1.0f + q * q);
  const auto h = powers<8>(s * s);
  const auto t = powers<13>(tau);
  const auto sp = powers<7>(s);
  const float six = 6.0f - h[1];
  const float eight = 8.0f - 11.0f * h[1] + 3.0f * h[2];
  StokesCoefficients c{};
  c.A11 = s / tau;
  c.A13 = -(5.0f + h[1]) * s / (8.0f * t[5]);
  c.A15 = -(1184.0f - 1440.0f * h[1] - 1992.0f * h[2] + 2641.0f * h[3] - 249.0f * h[4] +
            18.0f * h[5]) *
          s / (1536.0f * t[11]);
  c.A22 = 3.0f * h[2] / (8.0f * t[4]);
  c.A24 = (192.0f - 424.0f * h[1] - 312.0f * h[2] + 480.0f * h[3] - 17.0f * h[4]) * h[1] /
          (768.0f * t[10]);
  c.A33 = (13.0f * h[1] - 4.0f) * sp[5] / (64.0f * t[7]);
  c.A35 = (512.0f + 4224.0f * h[1] - 6800.0f * h[2] - 12808.0f * h[3] + 16704.0f * h[4] -
           3154.0f * h[5] + 107.0f * h[6]) *
          sp[3] / (4096.0f * t[13] * six);
  c.A44 = (80.0f - 816.0f * h[1] + 1338.0f * h[2] - 197.0f * h[3]) * h[3] / (1536.0f * t[10] * six);
  c.A55 = -(2880.0f - 72480.0f * h[1] + 324000.0f * h[2] - 432000.0f * h[3] + 163470.0f * h[4] -
            16245.0f * h[5]) *
          sp[7] / (61440.0f * t[11] * six * eight);
  c.B22 = (2.0f + h[1]) / (4.0f * t[3]);
  c.B24 = (272.0f - 504.0f * h[1] - 192.0f * h[2] + 322.0f * h[3] + 21.0f * h[4]) / (384.0f * t[9]);
  c.B33 = 3.0f * (8.0f + h[3]) / (64.0f * t[6]);
  c.B35 = (88128.0f - 208224.0f * h[1] + 70848.0f * h[2] + 54000.0f * h[3] - 21816.0f * h[4] +
           6264.0f * h[5] - 54.0f * h[6] - 81.0f * h[7]) /
          (12288.0f * t[12] * six);
  c.B44 = (768.0f - 448.0f * h[1] - 48.0f * h[2] + 48.0f * h[3] + 106.0f * h[4] - 21.0f * h[5]) /
          (384.0f * t[9] * six);
  c.B55 = (192000.0f - 262720.0f * h[1] + 83680.0f * h[2] + 20160.0f * h[3] - 7280.0f * h[4] +
           7160.0f * h[5] - 1800.0f * h[6] - 1050.0f * h[7] + 225.0f * h[8]) /
          (12288.0f * t[10] * six * eight);
  c.C1 = (1.0f - h[1] + 1.125f * h[2]) / t[4];
  c.C2 = (3840.0f - 4096.0f * h[1] - 2592.0f * h[2] - 1008.0f * h[3] + 5944.0f * h[4] -
          1830.0f * h[5] + 147.0f * h[6]) /
         (512.0f * t[10] * six);
  c.tanh_kd = tau;
  return c;
}

void STK5EQ(const StokesWords& words, std::int32_t N, std::span<const float> X,
            std::span<float> F) {
  (void)N;
  const float kd = X[0];
  const float e = X[1];
  const StokesCoefficients c = stokes_coefficients(kd);
  const float e2 = e * e;
  const float e3 = e2 * e;
  const float e5 = e3 * e2;
  F[0] = (e + c.B33 * e3 + (c.B35 + c.B55) * e5) / kd - words.STKH / (2.0f * words.STKD);
  F[1] = kd * c.tanh_kd * (1.0f + c.C1 * e2 + c.C2 * e2 * e2) -
         kFourPiSquared * words.STKD / (words.STKG * words.STKT * words.STKT);
}

namespace {

// A solved wave before it is stored: its row and the harmonic amplitudes of
// k times its surface.
struct StokesRow {
  std::array<float, 14> columns{};
  std::array<float, 5> E{};
  float k = 0.0f;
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

// kd and lambda of the wave, or a negative flag.
std::int32_t solve(const StokesWords& words, std::array<float, 2>& X) {
  const float gT2 = words.STKG * words.STKT * words.STKT;
  X = {kFourPiSquared * words.STKD / gT2, kTwoPiSquared * words.STKH / gT2};
  std::array<float, 2> F{};
  std::array<float, 4> AJINV{};
  std::array<float, 2 * kEquations * kEquations + 5 * kEquations> W{};
  std::int32_t status = 0;
  const SNS01A_Residuals residuals = [&words](std::int32_t N, std::span<const float> x,
                                              std::span<float> f) { STK5EQ(words, N, x, f); };
  SNS01A(kEquations, X, F, kEquations, AJINV, kDifferenceStep, kLargestStep, kAccuracy,
         kMostCalls, status, W, residuals, KELE.IW);
  if (status < 0) return -4;
  if (std::fabs(X[0]) < 1.0E-6f) return -1;
  return 0;
}

}  // namespace

void STOK83(std::int32_t IWAVE, std::int32_t& IERR) {
  trace_entering("STOK83", 4);
  if (debug_level_at_least(5)) print_block({edit_line("('    IWAVE=',I5)", {IWAVE})});
  const StokesWords words{SEADEF.WAVE(IWAVE, 2), SEADEF.DEPTH, ANCTRL.G, SEADEF.WAVE(IWAVE, 3)};
  std::array<float, 2> X{};
  std::int32_t flag = solve(words, X);
  StokesRow row;
  if (flag == 0) {
    row = stokes_row(X[0], X[1], words.STKD, words.STKG);
    flag = profile_check(row);
  }
  if (flag < 0) {
    IERR = flag;
    print_failure(IERR);
    return;
  }
  for (std::int32_t c = 1; c <= 14; ++c)
    SEADEF.WACO(IWAVE, c) = row.columns[static_cast<std::size_t>(c - 1)];
  const auto& E = row.E;
  const auto i = static_cast<std::size_t>(IWAVE - 1);
  SEADEF.WCREST[i] = (E[0] + E[1] + E[2] + E[3] + E[4]) / row.k;
  SEADEF.WTROUG[i] = (E[0] - E[1] + E[2] - E[3] + E[4]) / row.k;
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
  const std::int32_t i = point.IWAVE;
  const float L = SEADEF.WACO(i, 1);
  const float lambda = SEADEF.WACO(i, 2);
  const float theta = stokes_phase(point, P, L, SEADEF.WACO(i, 3));
  const auto l = powers<5>(lambda);
  const float sum = lambda * std::cos(theta) +
                    (SEADEF.WACO(i, 4) * l[2] + SEADEF.WACO(i, 5) * l[4]) * std::cos(2.0f * theta) +
                    (SEADEF.WACO(i, 6) * l[3] + SEADEF.WACO(i, 7) * l[5]) * std::cos(3.0f * theta) +
                    SEADEF.WACO(i, 8) * l[4] * std::cos(4.0f * theta) +
                    SEADEF.WACO(i, 9) * l[5] * std::cos(5.0f * theta);
  return L / kTwoPi * sum;
}

namespace {

// The five harmonics of the coefficient row.
WaveParticle finite_depth(std::int32_t i, float k, float c, float z, float theta) {
  float u = 0.0f;
  float w = 0.0f;
  float du = 0.0f;
  float dw = 0.0f;
  for (std::int32_t n = 1; n <= 5; ++n) {
    const auto nf = static_cast<float>(n);
    const float F = nf * SEADEF.WACO(i, 9 + n);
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
  const std::int32_t i = point.IWAVE;
  const float L = SEADEF.WACO(i, 1);
  const float c = SEADEF.WACO(i, 3);
  const float k = kTwoPi / L;
  const float d = SEADEF.DEPTH;
  const float theta = stokes_phase(point, P, L, c);
  if (k * d <= kDeepWater) return finite_depth(i, k, c, P[2], theta);
  return deep_water(SEADEF.WACO(i, 2), k, c, d, P[2], theta);
}

}  // namespace torvi
