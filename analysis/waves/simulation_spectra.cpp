/*
 * Builds the Pierson-Moskowitz and JONSWAP spectra of a simulated sea and reads a user spectrum
 * given point by point. SPECTR integrates both shapes by a midpoint sum and, for the JONSWAP type,
 * moves the peak period until its zero-crossing period matches TZ. It then scales the JONSWAP
 * ordinates so that their significant height equals HS. A tabulated spectrum is read by linear
 * interpolation, and its moments are integrated exactly segment by segment.
 */
#include "analysis/waves/simulation_spectra.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "analysis/common/print_forms.hpp"
#include "platform/conversions.hpp"

namespace torvi {

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;
// Ratio TP/TZ used both for the initial peak period and for each corrected one.
constexpr float kPeakOverZeroCrossing = 1.4077158f;
// Width of each midpoint-rule cell in rad/s; the first midpoint is 0.025.
constexpr float kStep = 0.05f;

struct Shape {
  float HS, TZ, TP, alpha, gamma, sigmaa, sigmab, g;

  float pm(float w) const {
    const float x = w * TZ / kTwoPi;
    // The PM ordinate written with HS and TZ through x = w TZ / 2 pi.
    return HS * HS * (TZ * 0.012665147f) * std::pow(x, -5.0f) * std::exp(-std::pow(x, -4.0f) / kPi);
  }
  float jw(float w) const {
    const float wp = kTwoPi / TP;
    float r = 1.0f;
    // At the peak the enhancement exponent is exactly 1.
    if (w != wp) {
      // SIGMAA applies below the peak frequency, SIGMAB above it.
      const float sigma = w < wp ? sigmaa : sigmab;
      const float u = (w * TP - kTwoPi) / (sigma * 8.885766f);
      r = std::exp(-(u * u));
    }
    return alpha * g * g * std::pow(w, -5.0f) * std::exp(-1.25f * std::pow(wp / w, 4.0f)) * std::pow(gamma, r);
  }
};

struct Moments {
  float HS_PM = 0.0f, TZ_PM = 0.0f, HS_JW = 0.0f, TZ_JW = 0.0f;
};

Moments integrate(const Shape& s, std::int32_t points) {
  float m0pm = 0.0f, m2pm = 0.0f, m0jw = 0.0f, m2jw = 0.0f;
  for (std::int32_t k = 0; k < points; ++k) {
    // TZ 10 gives 110 points, with midpoints from 0.025 to 5.475 rad/s.
    const float w = 0.025f + kStep * static_cast<float>(k);
    const float pm = s.pm(w) * kStep;
    const float jw = s.jw(w) * kStep;
    m0pm += pm;
    m2pm += w * w * pm;
    m0jw += jw;
    m2jw += w * w * jw;
  }
  // A Pierson-Moskowitz sea of HS 0 is a calm sea: its moments are 0 and the
  // period of their ratio is the given TZ, which shapes the spectrum.
  const float TZ_PM = m0pm > 0.0f ? kTwoPi * std::sqrt(m0pm / m2pm) : s.TZ;
  return {4.0f * std::sqrt(m0pm), TZ_PM, 4.0f * std::sqrt(m0jw), kTwoPi * std::sqrt(m0jw / m2jw)};
}

// The adjusted values go back through the references into the caller's variables.
void apply_defaults(float& SIGMAA, float& SIGMAB, float& GAMMA, float& ALPHA) {
  if (GAMMA < 0.001f) GAMMA = 3.3f;
  if (ALPHA < 0.0001f) ALPHA = 0.0081f;
  if (SIGMAA < 0.001f) SIGMAA = 0.07f;
  if (SIGMAB < 0.001f) SIGMAB = 0.09f;
}

// Moves the peak period until the JONSWAP zero-crossing period meets TZ.
Moments fit_peak_period(Shape& s, std::int32_t points, std::int32_t passes) {
  // The zero-crossing period whose TP is tried; it starts at the target TZ.
  float TZe = s.TZ;
  for (std::int32_t pass = 1;; ++pass) {
    const Moments m = integrate(s, points);
    // With one pass (types other than 2) the spectrum is integrated once and TP stays at 1.4077
    // TZ.
    if (pass >= passes) return m;
    const float D = s.TZ - m.TZ_JW;
    if (std::abs(D) <= 0.01f) return m;
    if (D < 0.0f) {
      // Moves halfway toward closing the gap. For TZ 8 and a computed 7.6, D is 0.4, TZe becomes
      // 8.2 and TP 11.54.
      TZe = TZe - std::abs(D) / 2.0f;
    } else {
      TZe = TZe + std::abs(D) / 2.0f;
      print_line(edit_line("(' SPECTR TSTRJW=',E12.4,' TSTRE =',E12.4,' TESTD =',E12.4)", {m.TZ_JW, TZe, D}));
    }
    // s is changed in place, so SPECTR evaluates and prints with the last TP tried.
    s.TP = kPeakOverZeroCrossing * TZe;
  }
}

void print_summary(std::int32_t ITYPE, const Shape& s, const Moments& m, float alpha_pm, float TP0,
                   float alpha_eff) {
  if (ITYPE == 1) {
    print_line("");
    print_line("    PIERSON-MOSKOWITZ (PM) SPECTRUM (COMPUTED) :");
    print_line("");
    print_line(edit_line("(7X,'HS    =',F8.2,'  TZ    =',F8.2,'  ALFA  =',F8.4,'  TP    =',F8.2)",
                         {m.HS_PM, m.TZ_PM, alpha_pm, TP0}));
    print_line("");
  } else if (ITYPE == 2) {
    print_line("");
    print_line("    JONSWAP (JW) SPECTRUM (COMPUTED) :");
    print_line("");
    print_line(edit_line("(7X,'HS    =',F8.2,'  TZ    =',F8.2,'  ALPHA =',F8.4,'  TP    =',F8.2)",
                         {s.HS, m.TZ_JW, alpha_eff, s.TP}));
    print_line(edit_line("(7X,'GAMMA =',F8.2,'  SIGMAA=',F8.4,'  SIGMAB=',F8.4)", {s.gamma, s.sigmaa, s.sigmab}));
    print_line("");
  }
}

}  // namespace

// For example, TZ 10 gives 110 points. TZ above 1100 gives fewer than one, which yields 0; so does
// a NaN, through the negated test.
std::int32_t spectrum_integration_points(float TZ) {
  if (!(TZ > 0.0f)) return 0;
  const float count = (11.0f / TZ) * 100.0f;
  return count < 1.0E6f ? static_cast<std::int32_t>(count) : 0;
}

void SPECTR(std::int32_t NC, float PRTAB, float HS, float TZ, float& SIGMAA, float& SIGMAB, float& GAMMA,
            float& ALPHA, std::int32_t ITYPE, float GRAV, std::span<const float> OMGCMP,
            std::span<float> SPCPM, std::span<float> SPCJW) {
  // A negative NC counts as 0; only as many components as every array holds are touched.
  const std::size_t count =
      std::min({static_cast<std::size_t>(std::max(NC, 0)), OMGCMP.size(), SPCPM.size(), SPCJW.size()});
  std::fill_n(SPCPM.begin(), count, 0.0f);
  std::fill_n(SPCJW.begin(), count, 0.0f);
  // The defaults are applied before the check on the point count, so even an unusable TZ updates
  // the caller's values.
  apply_defaults(SIGMAA, SIGMAB, GAMMA, ALPHA);
  const std::int32_t points = spectrum_integration_points(TZ);
  if (points <= 0) return;

  const float TP0 = kPeakOverZeroCrossing * TZ;
  const float wp0 = kTwoPi / TP0;
  // Used only in the printed summary; the PM ordinates come from pm().
  const float alpha_pm = 0.3125f * HS * HS * (wp0 * wp0 * wp0 * wp0) / (GRAV * GRAV);
  Shape s{HS, TZ, TP0, ALPHA, GAMMA, SIGMAA, SIGMAB, GRAV};
  const Moments m = fit_peak_period(s, points, ITYPE == 2 ? 200 : 1);

  // Scales the JONSWAP ordinates so that 4 sqrt(m0) equals HS. The PM ordinates are left unscaled,
  // and the printed ALPHA is multiplied by this factor.
  const float level = (HS / m.HS_JW) * (HS / m.HS_JW);
  for (std::size_t i = 0; i < count; ++i) {
    const float w = OMGCMP[i];
    if (w < 1.0E-6f) continue;
    SPCPM[i] = s.pm(w);
    SPCJW[i] = level * s.jw(w);
  }
  print_summary(ITYPE, s, m, alpha_pm, TP0, ALPHA * level);
  if (PRTAB != 0.0f) {
    for (int blank = 0; blank < 3; ++blank) print_line("");
    print_line("             OMEGA       PM         JW");
    print_line("");
    for (std::size_t i = 0; i < count; ++i)
      print_line(edit_line("(10X,3E12.4)", {OMGCMP[i], SPCPM[i], SPCJW[i]}));
  }
}

TabulatedSpectrum user_spectrum_table(std::span<const float> WAVFRQ, std::span<const float> WAVAMP) {
  if (WAVFRQ.size() < 3) return {};
  // Word 1 is converted to a count by itrunc_nudged; a negative count becomes 0.
  const auto count = static_cast<std::size_t>(std::max(itrunc_nudged(WAVFRQ[0], 0.1f), 0));
  const std::size_t n = std::min({count, WAVFRQ.size() - 3, WAVAMP.size()});
  return {WAVFRQ.subspan(3, n), WAVAMP.first(n)};
}

float tabulated_ordinate(const TabulatedSpectrum& table, float w) {
  const std::size_t n = std::min(table.omega.size(), table.S.size());
  // Uses the first segment with ascending ends whose closed interval holds w; segments that do not
  // ascend are skipped.
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const float lo = table.omega[i], hi = table.omega[i + 1];
    if (!(lo < hi) || w < lo || w > hi) continue;
    // Between points (1, 0.5) and (2, 1.5), w 1.5 gives 1.0.
    const float s = table.S[i] + (w - lo) * (table.S[i + 1] - table.S[i]) / (hi - lo);
    // The summary refuses negative ordinates; should one come through, it
    // carries no energy rather than an imaginary amplitude.
    return std::max(s, 0.0f);
  }
  return 0.0f;
}

void tabulated_ordinates(const TabulatedSpectrum& table, std::span<const float> OMGCMP, std::span<float> S) {
  const std::size_t count = std::min(OMGCMP.size(), S.size());
  for (std::size_t i = 0; i < count; ++i) S[i] = OMGCMP[i] < 1.0E-6f ? 0.0f : tabulated_ordinate(table, OMGCMP[i]);
}

SpectrumMoments tabulated_moments(const TabulatedSpectrum& table) {
  SpectrumMoments m;
  const std::size_t n = std::min(table.omega.size(), table.S.size());
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const double a = table.omega[i], b = table.omega[i + 1];
    const double sa = table.S[i], sb = table.S[i + 1];
    const double h = b - a;
    // The integrals of S and of w^2 S over a segment on which S is linear.
    m.m0 += h * (sa + sb) / 2.0;
    // For the segment 1..2 with S 1 at both ends this gives (11 + 17)/12 = 7/3, the exact integral
    // of w squared.
    m.m2 += h / 12.0 * (sa * (3.0 * a * a + 2.0 * a * b + b * b) + sb * (a * a + 2.0 * a * b + 3.0 * b * b));
  }
  // The same segment alone gives m0 1, HS 4 and TZ 2 pi sqrt(3/7), about 4.11.
  if (m.m0 > 0.0 && m.m2 > 0.0) {
    m.HS = static_cast<float>(4.0 * std::sqrt(m.m0));
    m.TZ = static_cast<float>(2.0 * std::numbers::pi * std::sqrt(m.m0 / m.m2));
  }
  return m;
}

}  // namespace torvi
