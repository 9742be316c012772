/*
 * Builds wave spectrum ordinates, a frequency quadrature rule and velocity response spectra.
 * WAVESP gives Pierson-Moskowitz ordinates from height and period or from wind, and JONSWAP
 * ordinates from HS and TZ or from ALPHA and OMEGAP, filling in whichever parameters were not
 * given. GAUS places a Gauss-Legendre rule on a frequency band set by TZ, and PRTVSP turns a
 * spectrum into horizontal and vertical velocity spectra at a height Z. Every loop runs over NOMG
 * entries cut down to the shortest span it touches. The normalised JONSWAP moments are kept in
 * wave_run.jonswap and are recomputed only when gamma or a width changes.
 */
#include "analysis/waves/wave_spectra.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "analysis/common/print_forms.hpp"
#include "analysis/waves/wave_run.hpp"
#include "numerics/gauss_quadrature.hpp"
#include "runtime/dates.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr std::int32_t kMaxQuadrature = 120;

// The count of entries that every span can hold, at most N.
std::size_t usable(std::int32_t N, std::initializer_list<std::size_t> sizes) {
  // NOMG at or below 0 gives 0; NOMG 10 with spans of 8 and 12 gives 8.
  std::size_t n = N > 0 ? static_cast<std::size_t>(N) : 0;
  for (const std::size_t s : sizes) n = std::min(n, s);
  return n;
}

float pow4(float x) { return x * x * x * x; }
float pow5(float x) { return x * x * x * x * x; }

// Pierson-Moskowitz ordinates: F exp(-1.25 / t^4) / t^5, 0 below a tenth of
// the peak.
void pierson_moskowitz_from_heights(std::size_t n, std::span<const float> OMG, std::span<float> S,
                                    float HS, float TZ, float& ALPHA, float& OMEGAP, float g) {
  // TZ = 8 gives wp ≈ 0.5576 rad/s; ALPHA is then derived from HS and wp.
  const float wp = 4.4610615f / TZ;
  const float F = 0.3125f * HS * HS / wp;
  ALPHA = 0.3125f * HS * HS * pow4(wp) / (g * g);
  OMEGAP = wp;
  for (std::size_t i = 0; i < n; ++i) {
    const float t = OMG[i] / wp;
    // The cut below t = 0.1 also covers omega 0, where pow5 is 0 and the quotient would not be
    // finite.
    S[i] = t < 0.1f ? 0.0f : F * std::exp(-1.25f / pow4(t)) / pow5(t);
  }
}

void pierson_moskowitz_from_wind(std::size_t n, std::span<const float> OMG, std::span<float> S,
                                 float& HS, float& TZ, float& ALPHA, float& OMEGAP, float U, float g) {
  const float wp = 0.87716323f * g / U;
  OMEGAP = wp;
  // HS follows from the wind speed alone, and ALPHA is the fixed 0.0081 used in the ordinates
  // below.
  HS = 2.0f * U * U / g * 0.10462288f;
  ALPHA = 0.0081f;
  // TZ = 2 pi sqrt(M0 / M2) / omega_p with M2 / M0 = 1.9816637 for the
  // Pierson-Moskowitz shape.
  TZ = kTwoPi / (std::sqrt(1.9816637f) * wp);
  for (std::size_t i = 0; i < n; ++i) {
    const float w = OMG[i];
    const float t = w / wp;
    S[i] = t < 0.1f ? 0.0f : 0.0081f * g * g / pow5(w) * std::exp(-1.25f / pow4(t));
  }
}

// The normalised JONSWAP moments by the 60-point rule on 0.6 <= t <= 4 and
// the closed-form tails above t = 4 (where the enhancement is taken as 1).
void jonswap_moments(float GAMMA, float SIGMAA, float SIGMAB, double& M0, double& M2) {
  constexpr std::int32_t n = 60;
  std::array<double, n> b{};
  std::array<double, n> x{};
  std::array<double, n> w{};
  // 60 Legendre nodes on [-1, 1]; t = 2.3 + 1.7x maps them onto [0.6, 4], and the factor 1.7 of
  // the sums below is the map's Jacobian.
  GAUSSQ(1, n, 0.0, 0.0, 0, {0.0, 0.0}, b, x, w);
  // ln gamma is rounded through float so that the moments use the same value as jonswap_ordinates.
  const double lng = static_cast<float>(std::log(static_cast<double>(GAMMA)));
  double s0 = 0.0;
  double s2 = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = 2.3 + 1.7 * x[i];
    const double sigma = t < 1.0 ? SIGMAA : SIGMAB;
    const double r = std::exp(-(t - 1.0) * (t - 1.0) / (2.0 * sigma * sigma));
    const double E = std::exp(r * lng - 1.25 / (t * t * t * t));
    s0 += w[i] * E / (t * t * t * t * t);
    s2 += w[i] * E / (t * t * t);
  }
  // The M0 tail is 0.2 (1 - exp(-1.25 / 4^4)), the closed integral of exp(-1.25/t^4)/t^5 above t =
  // 4, and the M2 tail is a fixed constant; nothing is added below t = 0.6.
  M0 = 1.7 * s0 + 0.2 * (1.0 - std::exp(-0.0048828125));
  M2 = 1.7 * s2 + 0.031199211876810296;
}

void refresh_jonswap_moments(float GAMMA, float SIGMAA, float SIGMAB) {
  JonswapMoments& c = wave_run.jonswap;
  // A cached value is reused only when all three parameters lie within 1e-5 of the stored ones.
  const bool same = c.filled && std::abs(GAMMA - c.gamma) < 1.0E-5f &&
                    std::abs(SIGMAA - c.sigmaa) < 1.0E-5f && std::abs(SIGMAB - c.sigmab) < 1.0E-5f;
  if (!same) {
    jonswap_moments(GAMMA, SIGMAA, SIGMAB, c.M0, c.M2);
    c.filled = true;
  }
  c.gamma = GAMMA;
  c.sigmaa = SIGMAA;
  c.sigmab = SIGMAB;
}

// JONSWAP ordinates: ln gamma in single precision, the peak-enhancement
// exponential in double, the rest in single precision.
void jonswap_ordinates(std::size_t n, std::span<const float> OMG, std::span<float> S, float ALPHA,
                       float wp, float GAMMA, float SIGMAA, float SIGMAB, float g) {
  const float lng = std::log(GAMMA);
  for (std::size_t i = 0; i < n; ++i) {
    const float w = OMG[i];
    const float t = w / wp;
    if (t < 0.1f) {
      S[i] = 0.0f;
      continue;
    }
    const double sigma = t < 1.0f ? SIGMAA : SIGMAB;
    const double dt = static_cast<double>(t) - 1.0;
    const double r = std::exp(-dt * dt / (2.0 * sigma * sigma));
    // ln gamma times r is formed in double and then rounded, and the rest of the exponent is in
    // float.
    const float exponent = static_cast<float>(lng * r) - 1.25f / pow4(t);
    S[i] = std::exp(exponent) * ALPHA * g * g / pow5(w);
  }
}

void jonswap(std::int32_t ISPT, std::size_t n, std::span<const float> OMG, std::span<float> S,
             float& HS, float& TZ, float& ALPHA, float& OMEGAP, float GAMMA, float SIGMAA,
             float SIGMAB, float g) {
  refresh_jonswap_moments(GAMMA, SIGMAA, SIGMAB);
  const double M0 = wave_run.jonswap.M0;
  const double M2 = wave_run.jonswap.M2;
  const double G = g;
  if (ISPT == kJonswap) {
    const double tz = TZ;
    // With HS = 4 sqrt(m0) and m0 = ALPHA g^2 M0 / wp^4, the peak from TZ gives ALPHA = (pi^2 HS /
    // (g TZ^2))^2 M0 / M2^2, with 9.869605 being pi^2.
    OMEGAP = static_cast<float>(std::sqrt(M0 / M2) * 6.2831855f / tz);
    const double q = 9.869605f * static_cast<double>(HS) / (G * tz * tz);
    ALPHA = static_cast<float>(q * q * M0 / (M2 * M2));
  } else {
    const double wp = OMEGAP;
    // Conversely, from ALPHA and OMEGAP: TZ = 2 pi sqrt(M0/M2) / wp and HS = 4 g sqrt(ALPHA M0) /
    // wp^2.
    TZ = static_cast<float>(std::sqrt(M0 / M2) * 6.2831855f / wp);
    HS = static_cast<float>(4.0 * G * std::sqrt(static_cast<double>(ALPHA) * M0) / (wp * wp));
  }
  // The ordinates use ALPHA and OMEGAP as just derived or as given.
  jonswap_ordinates(n, OMG, S, ALPHA, OMEGAP, GAMMA, SIGMAA, SIGMAB, g);
}

}  // namespace

void WAVESP(std::int32_t ISPT, std::int32_t NOMG, std::span<const float> OMG, std::span<float> S,
            float& HS, float& TZ, float& ALPHA, float& OMEGAP, float U, float GAMMA, float SIGMAA,
            float SIGMAB, float GRAV, std::int32_t& IERR) {
  TIMBGN(115, "WAVESP");
  const std::size_t n = usable(NOMG, {OMG.size(), S.size()});
  switch (ISPT) {
    case kPiersonMoskowitz: pierson_moskowitz_from_heights(n, OMG, S, HS, TZ, ALPHA, OMEGAP, GRAV); break;
    case kPiersonMoskowitzFromWind: pierson_moskowitz_from_wind(n, OMG, S, HS, TZ, ALPHA, OMEGAP, U, GRAV); break;
    case kJonswap:
    case kJonswapFromPeak:
      jonswap(ISPT, n, OMG, S, HS, TZ, ALPHA, OMEGAP, GAMMA, SIGMAA, SIGMAB, GRAV);
      break;
    // An unknown ISPT sets IERR to -1 and leaves S and the parameters untouched; on success IERR
    // is not reset.
    default: IERR = -1; break;
  }
  TIMEND(115, "WAVESP");
}

namespace {

void print_gaus_outputs(std::size_t n, std::span<const float> OMG, std::span<const float> WEIGHT) {
  LINCNT(-2);
  print_block({"", "    I OMG(I)    WEIGHT(I)"});
  for (std::size_t i = 0; i < n; ++i) {
    LINCNT(-1);
    print_block({edit_line("(1X,I4,1P2E12.4)", {static_cast<std::int32_t>(i + 1), OMG[i], WEIGHT[i]})});
  }
}

void print_leaving(std::string_view name) {
  LINCNT(-2);
  print_block({"", " LEAVING SUBROUTINE " + std::string(name)});
}

void print_internal(std::string_view name) {
  LINCNT(-1);
  print_block({"    INTERNAL PARAMETERS " + std::string(name) + ":"});
}

void gaus_refusal(std::initializer_list<std::string_view> lines) {
  LINCNT(-static_cast<std::int32_t>(lines.size() + 2));
  print_block({"", " **ERROR IN SUBROUTINE GAUS**:"});
  for (const std::string_view line : lines) print_block({line});
}

// The rule on the band; false after a refusal.
bool gaus_rule(std::int32_t NOMG, float TZ, std::span<float> OMG, std::span<float> WEIGHT) {
  // TZ divides the band's centre below, so 0 is refused.
  if (TZ == 0.0f) {
    gaus_refusal({"   TZ IS GIVEN EQUAL ZERO WHICH IS NOT ALLOWED"});
    return false;
  }
  // The work arrays below hold 120 nodes, so a larger NOMG is refused before any of them is used.
  if (NOMG > kMaxQuadrature) {
    gaus_refusal({edit_line("('   NOMG ARE TOO BIG,IT CAN NOT BEE GRATER THAN=',I3)", {kMaxQuadrature}),
                  "   ELSE NPARAM IN SUBROUTINE ALBE MUST BEE CHANGED"});
    return false;
  }
  const std::size_t n = usable(NOMG, {OMG.size(), WEIGHT.size()});
  // No usable entries gives an empty rule without an error.
  if (n == 0) return true;
  // TZ = 10 gives wa ≈ 0.4488, so the band runs from about 0.269 to 2.693 rad/s.
  const float wa = 6.2831855f / (1.4f * TZ);
  const double a = 0.6f * wa;
  const double b = 6.0f * wa;
  std::array<double, kMaxQuadrature> work{};
  std::array<double, kMaxQuadrature> x{};
  std::array<double, kMaxQuadrature> w{};
  const auto count = static_cast<std::int32_t>(n);
  GAUSSQ(1, count, 0.0, 0.0, 0, {0.0, 0.0}, std::span(work).first(n), std::span(x).first(n),
         std::span(w).first(n));
  for (std::size_t i = 0; i < n; ++i) {
    // The affine map from [-1, 1] onto [a, b]; scaling the weights by (b - a)/2 makes them sum to
    // the band width.
    OMG[i] = static_cast<float>(x[i] * (b - a) / 2.0 + (a + b) / 2.0);
    WEIGHT[i] = static_cast<float>(w[i] * (b - a) / 2.0);
  }
  return true;
}

}  // namespace

void GAUS(std::int32_t NOMG, float TZ, std::span<float> OMG, std::span<float> WEIGHT,
          std::int32_t& IERR) {
  trace_entering("GAUS", 5);
  if (debug_level_at_least(6)) {
    LINCNT(-1);
    print_block({edit_line("('    NOMG=',I3,'   TZ=',1PE10.3)", {NOMG, TZ})});
  }
  // IERR is set only on a refusal and never cleared, so a negative IERR passed in also takes the
  // error path.
  if (!gaus_rule(NOMG, TZ, OMG, WEIGHT)) IERR = -1;
  // The printed count is capped at 120, as the rule is, even when NOMG was refused for exceeding
  // it.
  const std::size_t shown = usable(std::min(NOMG, kMaxQuadrature), {OMG.size(), WEIGHT.size()});
  if (IERR < 0) {
    LINCNT(-4);
    print_error_return("GAUS", IERR);
    print_block({"    WITH INPUT PARAMETERS:"});
    print_leaving("GAUS");
    print_gaus_outputs(shown, OMG, WEIGHT);
    print_internal("GAUS");
    return;
  }
  trace_leaving("GAUS", 5);
  if (debug_level_at_least(7)) print_gaus_outputs(shown, OMG, WEIGHT);
  if (debug_level_at_least(8)) print_internal("GAUS");
}

namespace {

void print_prtvsp_inputs(std::size_t n, std::int32_t NOMG, std::span<const float> OMG,
                         std::span<const float> WK, float DEPTH, float Z, float GRAV,
                         std::span<const float> S) {
  LINCNT(-3);
  print_block({edit_line("('    NOMG=',I3,'   DEPTH=',1PE10.3,'   Z=',1PE10.3,'   GRAV=',1PE10.3)",
                         {NOMG, DEPTH, Z, GRAV}),
               "         I OMG(I)    WK(I)     S(I) "});
  for (std::size_t i = 0; i < n; ++i) {
    LINCNT(-1);
    print_block({edit_line("(1X,I9,1P3E10.3)", {static_cast<std::int32_t>(i + 1), OMG[i], WK[i], S[i]})});
  }
}

void print_prtvsp_outputs(std::size_t n, std::span<const float> HPVSP, std::span<const float> VPVSP) {
  LINCNT(-1);
  print_block({"         I  HPVSP(I)  VPVSP(I)"});
  for (std::size_t i = 0; i < n; ++i) {
    LINCNT(-1);
    print_block({edit_line("(1X,I9,1P2E10.3)", {static_cast<std::int32_t>(i + 1), HPVSP[i], VPVSP[i]})});
  }
}

}  // namespace

void PRTVSP(std::int32_t NOMG, std::span<const float> OMG, std::span<const float> WK, float DEPTH,
            float Z, float GRAV, std::span<const float> S, std::span<float> HPVSP,
            std::span<float> VPVSP, std::span<float> H, std::span<float> V, std::int32_t IERR) {
  trace_entering("PRTVSP", 5);
  const std::size_t n =
      usable(NOMG, {OMG.size(), WK.size(), S.size(), HPVSP.size(), VPVSP.size(), H.size(), V.size()});
  if (debug_level_at_least(6)) print_prtvsp_inputs(n, NOMG, OMG, WK, DEPTH, Z, GRAV, S);
  // zeta + DEPTH equals min(Z, DEPTH), so a point above still water is taken at the surface.
  const float zeta = std::min(0.0f, Z - DEPTH);
  for (std::size_t i = 0; i < n; ++i) {
    const float k = WK[i];
    const float w = OMG[i];
    const float kd = DEPTH * k;
    // For kd of 20 or more, the cosh and sinh ratios equal exp(k zeta) to float precision, and H
    // and V coincide.
    if (kd >= 20.0f) {
      H[i] = w * std::exp(k * zeta);
      V[i] = H[i];
    } else {
      const float sh = std::sinh(kd);
      H[i] = w * std::cosh(k * (zeta + DEPTH)) / sh;
      V[i] = w * std::sinh(k * (zeta + DEPTH)) / sh;
    }
    // Each response spectrum is S times its squared transfer function.
    HPVSP[i] = S[i] * H[i] * H[i];
    VPVSP[i] = S[i] * V[i] * V[i];
  }
  // IERR arrives by value and PRTVSP never sets it, so only the caller's value selects this
  // report.
  if (IERR < 0) {
    LINCNT(-3);
    print_error_return("PRTVSP", IERR);
    print_leaving("PRTVSP");
    print_prtvsp_outputs(n, HPVSP, VPVSP);
    print_internal("PRTVSP");
    return;
  }
  trace_leaving("PRTVSP", 5);
  if (debug_level_at_least(7)) print_prtvsp_outputs(n, HPVSP, VPVSP);
  if (debug_level_at_least(8)) print_internal("PRTVSP");
}

}  // namespace torvi
