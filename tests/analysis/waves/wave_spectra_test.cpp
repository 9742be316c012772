/*
 * Tests the spectrum routine WAVESP, the quadrature band GAUS and the velocity spectra PRTVSP
 * against closed forms and against trapezoidal areas on fine grids. Each test starts from the
 * fixture's reset of the wave run, so the JONSWAP moments cached in wave_run.jonswap start empty.
 * The helper spectrum() makes one WAVESP call with the wind speed set to 0 and g 9.81, and area()
 * integrates its ordinates. velocity_spectra() does the same for PRTVSP.
 */
#include "analysis/waves/wave_spectra.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "analysis/waves/dispersion.hpp"
#include "analysis/waves/wave_run.hpp"
#include "dhs/control_area.hpp"
#include "wave_fixture.hpp"

namespace torvi {
namespace {

using test::WaveFixture;
using test::has_line;

constexpr double kPi = 3.14159265358979323846;
constexpr float kG = 9.81f;

struct Spectrum {
  std::vector<float> omega, S;
  float HS = 0.0f, TZ = 0.0f, ALPHA = 0.0f, WP = 0.0f;
  std::int32_t IERR = 0;
};

Spectrum spectrum(std::int32_t type, std::vector<float> omega, float HS, float TZ, float gamma = 1.0f,
                  float sa = 0.07f, float sb = 0.09f) {
  // S starts at -5, a value no spectrum ordinate takes, so any entry WAVESP leaves unwritten stays
  // visible; the unknown-type and tenth-of-peak tests rely on this.
  Spectrum s{omega, std::vector<float>(omega.size(), -5.0f), HS, TZ};
  // HS and TZ go in for the height-and-period types, while ALPHA and WP come back from every type.
  WAVESP(type, static_cast<std::int32_t>(omega.size()), s.omega, s.S, s.HS, s.TZ, s.ALPHA, s.WP, 0.0f,
         gamma, sa, sb, kG, s.IERR);
  return s;
}

// A fine grid of angular frequencies and the trapezoidal area under S.
std::vector<float> grid(double from, double to, int n) {
  std::vector<float> w;
  // n + 1 points from FROM to TO inclusive; grid(0, 12, 60000) has a step of 2e-4.
  for (int i = 0; i <= n; ++i) w.push_back(static_cast<float>(from + (to - from) * i / n));
  return w;
}
double area(const Spectrum& s) {
  // This is the trapezoid rule on the given nodes, and a spectrum of fewer than two points has
  // area 0.
  double a = 0.0;
  for (std::size_t i = 1; i < s.S.size(); ++i)
    a += 0.5 * (s.S[i] + s.S[i - 1]) * (static_cast<double>(s.omega[i]) - s.omega[i - 1]);
  return a;
}

class Spectra : public WaveFixture {};

TEST_F(Spectra, PiersonMoskowitzHasItsClosedFormAndVarianceHsSquaredOver16) {
  const Spectrum s = spectrum(kPiersonMoskowitz, grid(0.0, 12.0, 60000), 4.0f, 8.0f);
  const double wp = 4.4610615 / 8.0;
  EXPECT_FLOAT_EQ(s.WP, static_cast<float>(wp));
  EXPECT_NEAR(s.ALPHA, 0.3125 * 16.0 * std::pow(wp, 4) / (kG * kG), 1e-9);
  // With HS 4 the expected variance is 16 / 16 = 1.
  EXPECT_NEAR(area(s), 1.0, 2e-4);  // HS^2 / 16
  for (const double w : {0.3, 0.56, 1.0, 2.5}) {
    const Spectrum one = spectrum(kPiersonMoskowitz, {static_cast<float>(w)}, 4.0f, 8.0f);
    // The tolerance is relative with a floor of 1e-3, so ordinates near zero, as at w 0.3, are
    // held to an absolute 1e-8.
    EXPECT_NEAR(one.S[0], 0.3125 * 16.0 * std::pow(wp, 4) / std::pow(w, 5) * std::exp(-1.25 * std::pow(wp / w, 4)),
                1e-5 * std::max(1e-3, static_cast<double>(one.S[0])));
  }
}

TEST_F(Spectra, OrdinatesBelowATenthOfThePeakAreZeroForEveryType) {
  for (const std::int32_t type : {kPiersonMoskowitz, kJonswap}) {
    // An empty grid still returns WP, which then places the cut-off.
    const Spectrum probe = spectrum(type, {}, 4.0f, 8.0f, 3.3f);
    const float tenth = 0.1f * probe.WP;
    // The three points are 0, the float just below a tenth of the peak, and the tenth itself, so
    // the cut-off is checked on both sides of the boundary.
    const Spectrum s = spectrum(type, {0.0f, std::nextafter(tenth, 0.0f), tenth}, 4.0f, 8.0f, 3.3f);
    EXPECT_EQ(s.S[0], 0.0f);
    EXPECT_EQ(s.S[1], 0.0f);
    // The check only shows that WAVESP wrote this entry.
    EXPECT_NE(s.S[2], -5.0f);  // the formula value (tiny, e^-12500 underflows)
  }
}

TEST_F(Spectra, JonswapMomentsPeakAndVariance) {
  // The 60-point rule on 0.6..4 with the closed-form tails.
  Spectrum s = spectrum(kJonswap, {}, 4.0f, 8.0f, 3.3f);  // NOMG 0 still gives the parameters
  EXPECT_NEAR(wave_run.jonswap.M0, 0.304813, 1e-6);
  EXPECT_NEAR(wave_run.jonswap.M2, 0.504490, 1e-6);
  // Tp is 2 pi / WP, so this is the ratio of peak to zero-crossing period.
  EXPECT_NEAR(2.0 * kPi / (s.WP * 8.0), 1.2865, 1e-4);  // Tp / Tz
  // The variance of the ordinates is HS^2 / 16 to the accuracy of the rule
  // (the exact moments differ by about 6e-4).
  s = spectrum(kJonswap, grid(0.0, 12.0, 60000), 4.0f, 8.0f, 3.3f);
  EXPECT_NEAR(area(s), 1.0, 1e-3);
  // gamma 1 is the Pierson-Moskowitz shape on its own peak.
  const Spectrum j = spectrum(kJonswap, {0.4f, 0.7f, 1.3f}, 4.0f, 8.0f, 1.0f);
  EXPECT_NEAR(wave_run.jonswap.M0, 0.199987, 1e-6);
  EXPECT_NEAR(wave_run.jonswap.M2, 0.396328, 1e-6);
  for (std::size_t i = 0; i < j.S.size(); ++i) {
    const double w = j.omega[i];
    // With gamma 1 each ordinate must equal ALPHA g^2 / w^5 exp(-1.25 (WP/w)^4).
    EXPECT_NEAR(j.S[i], j.ALPHA * kG * kG / std::pow(w, 5) * std::exp(-1.25 * std::pow(j.WP / w, 4)), 1e-6 * j.S[i]);
  }
}

TEST_F(Spectra, JonswapCacheIsReusedWithinTheToleranceAndItsKeyRewritten) {
  spectrum(kJonswap, {}, 4.0f, 8.0f, 3.3f, 0.07f, 0.09f);
  const double m0 = wave_run.jonswap.M0;
  // A change of 1e-6 in sigmab keeps the cached M0 bit for bit but stores the new sigmab as the
  // key, and a change of 1e-4 forces recomputation, so the reuse tolerance lies between the two.
  spectrum(kJonswap, {}, 4.0f, 8.0f, 3.3f, 0.07f, 0.09f + 1e-6f);
  EXPECT_EQ(wave_run.jonswap.M0, m0);
  EXPECT_EQ(wave_run.jonswap.sigmab, 0.09f + 1e-6f);
  spectrum(kJonswap, {}, 4.0f, 8.0f, 3.3f, 0.07f, 0.09f + 1e-4f);
  const double recomputed = wave_run.jonswap.M0;
  EXPECT_NE(recomputed, m0);
  // ... and the recomputed value is that of a fresh cache.
  wave_run.jonswap.reset();
  spectrum(kJonswap, {}, 4.0f, 8.0f, 3.3f, 0.07f, 0.09f + 1e-4f);
  EXPECT_EQ(wave_run.jonswap.M0, recomputed);
}

TEST_F(Spectra, PeakParametersGiveBackHeightAndPeriod) {
  const Spectrum j = spectrum(kJonswap, {}, 4.0f, 8.0f, 3.3f);
  float HS = 0.0f, TZ = 0.0f, ALPHA = j.ALPHA, WP = j.WP;
  std::int32_t ierr = 0;
  // The inverse type takes ALPHA and WP and returns HS and TZ, with NOMG 0 and empty arrays, and
  // must return the inputs of the first call.
  WAVESP(kJonswapFromPeak, 0, {}, {}, HS, TZ, ALPHA, WP, 0.0f, 3.3f, 0.07f, 0.09f, kG, ierr);
  EXPECT_NEAR(HS, 4.0f, 1e-5);
  EXPECT_NEAR(TZ, 8.0f, 1e-5);
  EXPECT_EQ(ierr, 0);
}

TEST_F(Spectra, WindSpectrumIsConsistentWithItsHeightAndPeriod) {
  const float U = 20.0f;
  // S starts empty and is then zeroed, and HS, TZ, ALPHA and WP are outputs of the wind type.
  Spectrum s{grid(0.0, 8.0, 80000), {}};
  s.S.assign(s.omega.size(), 0.0f);
  std::int32_t ierr = 0;
  WAVESP(kPiersonMoskowitzFromWind, static_cast<std::int32_t>(s.omega.size()), s.omega, s.S, s.HS, s.TZ,
         s.ALPHA, s.WP, U, 0.0f, 0.0f, 0.0f, kG, ierr);
  // WP scales with g/U and HS with U^2/g; for U 20, WP is about 0.430 and HS about 8.53, so the
  // area should be about 4.55.
  EXPECT_NEAR(s.WP, 0.87716323 * kG / U, 1e-6);
  EXPECT_NEAR(s.HS, 0.20924576 * U * U / kG, 1e-5);
  EXPECT_NEAR(area(s), s.HS * s.HS / 16.0, 1e-3 * s.HS * s.HS / 16.0);
  // TZ from the moment ratio of the shape: M2 / M0 = sqrt(1.25 pi).
  EXPECT_NEAR(s.TZ, 2.0 * kPi / (std::sqrt(std::sqrt(1.25 * kPi)) * s.WP), 1e-4);
}

TEST_F(Spectra, UnknownTypeTouchesNothing) {
  // Type 3 is not a known type: IERR is -1, the -5 ordinates, the input HS and ALPHA stay as they
  // were.
  Spectrum s = spectrum(3, {0.5f, 1.0f}, 4.0f, 8.0f);
  EXPECT_EQ(s.IERR, -1);
  EXPECT_EQ(s.S, (std::vector<float>{-5.0f, -5.0f}));
  EXPECT_EQ(s.HS, 4.0f);
  EXPECT_EQ(s.ALPHA, 0.0f);
}

TEST_F(Spectra, QuadratureBandWeightsAndIntegral) {
  std::vector<float> omg(120), wgt(120);
  std::int32_t ierr = 0;
  GAUS(120, 8.0f, omg, wgt, ierr);
  ASSERT_EQ(ierr, 0);
  // wa is 2 pi / (1.4 TZ), about 0.561 for TZ 8, and the band runs from 0.6 wa to 6 wa, about
  // 0.337 to 3.37.
  const double wa = 6.2831855 / (1.4 * 8.0);
  double sum = 0.0;
  for (std::size_t i = 0; i < omg.size(); ++i) {
    EXPECT_GT(omg[i], 0.6 * wa);
    EXPECT_LT(omg[i], 6.0 * wa);
    if (i > 0) {
      EXPECT_GT(omg[i], omg[i - 1]);
    }
    sum += wgt[i];
  }
  // The weights add up to the band width, 6 wa - 0.6 wa = 5.4 wa, about 3.03.
  EXPECT_NEAR(sum, 5.4 * wa, 1e-5);
  // The Pierson-Moskowitz band integral misses about 0.1 % of HS^2 / 16.
  const Spectrum s = spectrum(kPiersonMoskowitz, omg, 4.0f, 8.0f);
  double band = 0.0;
  for (std::size_t i = 0; i < omg.size(); ++i) band += wgt[i] * s.S[i];
  // With HS 4 the full variance is 1, and the band recovers 0.998977 of it.
  EXPECT_NEAR(band, 0.998977, 2e-6);
  // The two-point rule: the nodes +-1/sqrt(3) mapped onto the band.
  std::vector<float> two(2), w2(2);
  GAUS(2, 8.0f, two, w2, ierr);
  // The two-point rule has its centre at 3.3 wa and a half width of 2.7 wa; its nodes are centre
  // -/+ 2.7 wa / sqrt(3), and each weight is the half width.
  EXPECT_NEAR(two[0], 3.3 * wa - 2.7 * wa / std::sqrt(3.0), 1e-6);
  EXPECT_NEAR(w2[1], 2.7 * wa, 1e-6);
}

TEST_F(Spectra, QuadratureRefusalsPrintTheirBlocks) {
  // The arrays are prefilled with 7, so the checks after each refusal show that GAUS wrote
  // nothing.
  std::vector<float> omg(3, 7.0f), wgt(3, 7.0f);
  std::int32_t ierr = 0;
  GAUS(3, 0.0f, omg, wgt, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(omg[0], 7.0f);
  ierr = 0;
  // 121 nodes is one above the limit of 120 that the printed message names.
  GAUS(121, 8.0f, omg, wgt, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(wgt[2], 7.0f);
  // Both refusals print into one file, so the checks find both messages along with the heading and
  // trailing lines of the error block.
  const auto lines = printed();
  EXPECT_TRUE(has_line(lines, " **ERROR IN SUBROUTINE GAUS**:"));
  EXPECT_TRUE(has_line(lines, "   TZ IS GIVEN EQUAL ZERO WHICH IS NOT ALLOWED"));
  EXPECT_TRUE(has_line(lines, "   NOMG ARE TOO BIG,IT CAN NOT BEE GRATER THAN=120"));
  EXPECT_TRUE(has_line(lines, "   ELSE NPARAM IN SUBROUTINE ALBE MUST BEE CHANGED"));
  EXPECT_TRUE(has_line(lines, " *** ERROR RETURN FROM GAUS"));
  EXPECT_TRUE(has_line(lines, "    WITH INPUT PARAMETERS:"));
  EXPECT_TRUE(has_line(lines, " LEAVING SUBROUTINE GAUS"));
  EXPECT_TRUE(has_line(lines, "    INTERNAL PARAMETERS GAUS:"));
}

struct Velocities {
  std::vector<float> HP, VP, H, V;
};
Velocities velocity_spectra(const std::vector<float>& w, const std::vector<float>& k, float d, float z,
                            const std::vector<float>& S) {
  const std::size_t n = w.size();
  Velocities v{std::vector<float>(n), std::vector<float>(n), std::vector<float>(n), std::vector<float>(n)};
  // Z is measured from the bed, so Z = D is still water; HP and VP are the spectra and H and V the
  // transfer functions.
  PRTVSP(static_cast<std::int32_t>(n), w, k, d, z, kG, S, v.HP, v.VP, v.H, v.V, 0);
  return v;
}

TEST_F(Spectra, VelocitySpectraFollowTheLinearTransferFunctions) {
  const std::vector<float> w{0.4f, 0.8f};
  std::vector<float> k(2);
  std::int32_t steps = 0;
  // WK508 solves each wave number to 1e-6 at depth 30, and steps receives its iteration count.
  for (std::size_t i = 0; i < 2; ++i) WK508(w[i], k[i], kG, 30.0f, 1e-6f, steps);
  const std::vector<float> S{2.0f, 0.5f};
  const Velocities top = velocity_spectra(w, k, 30.0f, 30.0f, S);
  EXPECT_EQ(velocity_spectra(w, k, 30.0f, 35.0f, S).HP, top.HP);  // above still water: clipped
  const Velocities bed = velocity_spectra(w, k, 30.0f, 0.0f, S);
  const Velocities mid = velocity_spectra(w, k, 30.0f, 12.0f, S);
  for (std::size_t i = 0; i < 2; ++i) {
    const double kd = 30.0 * k[i];
    // At z = d, H is w cosh(kd)/sinh(kd) = w/tanh(kd) and V is w; at the bed V is 0 and H is
    // w/sinh(kd); HP and VP are S times the square of the transfer function.
    EXPECT_NEAR(top.H[i], w[i] / std::tanh(kd), 1e-5);
    EXPECT_NEAR(top.V[i], w[i], 1e-5);
    EXPECT_EQ(bed.V[i], 0.0f);
    EXPECT_NEAR(bed.H[i], w[i] / std::sinh(kd), 1e-6);
    EXPECT_NEAR(mid.HP[i], S[i] * std::pow(w[i] * std::cosh(k[i] * 12.0) / std::sinh(kd), 2), 1e-5);
    EXPECT_NEAR(mid.VP[i], S[i] * std::pow(w[i] * std::sinh(k[i] * 12.0) / std::sinh(kd), 2), 1e-5);
  }
  // Deep water (kd >= 20): H = V = omega e^(k zeta).
  const Velocities deep = velocity_spectra({2.0f}, {2.0f * 2.0f / kG}, 100.0f, 99.0f, {1.0f});
  EXPECT_EQ(deep.H[0], deep.V[0]);
  EXPECT_NEAR(deep.H[0], 2.0 * std::exp(-4.0 / kG), 1e-6);
}

TEST_F(Spectra, DeepWaterVelocityMomentAtStillWater) {
  // The band integral of omega^2 S at the still water level in deep water.
  std::vector<float> omg(120), wgt(120), k(120);
  std::int32_t ierr = 0;
  // The band is the one for TZ 8, and a depth of 2000 puts every node in deep water.
  GAUS(120, 8.0f, omg, wgt, ierr);
  const Spectrum s = spectrum(kPiersonMoskowitz, omg, 4.0f, 8.0f);
  std::int32_t steps = 0;
  for (std::size_t i = 0; i < 120; ++i) WK508(omg[i], k[i], kG, 2000.0f, 1e-5f, steps);
  const Velocities v = velocity_spectra(omg, k, 2000.0f, 2000.0f, s.S);
  double hp = 0.0, vp = 0.0;
  for (std::size_t i = 0; i < 120; ++i) {
    hp += wgt[i] * v.HP[i];
    vp += wgt[i] * v.VP[i];
  }
  // At still water in deep water H = V = omega, so both band integrals equal the integral of
  // omega^2 S and must agree.
  EXPECT_NEAR(hp, 0.594869, 2e-6);
  EXPECT_NEAR(vp, 0.594869, 2e-6);
}

}  // namespace
}  // namespace torvi
