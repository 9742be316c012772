/*
 * EVAKIN with option 1 sets up a focused NewWave from a NewWaveCall and keeps its state in
 * wave_run.newwave. It then evaluates the elevation alone (option 2), or the elevation with
 * velocities and accelerations (option 3), at the XIN, TIN and ZJ of the call. The tests check the
 * crest height, the printed parameters, the derivatives and continuity, and stretching, and they
 * test SPINTP, SPMOMT and DOPWKN on their own. EVAI83 builds a sea-state row from the depth record
 * DPTHTB.NEWW, after which WSUR84 and WKIN84 evaluate the surface and the kinematics at points.
 * Each test runs the set-up before evaluating.
 */
#include "analysis/waves/newwave.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/areas/input_areas.hpp"
#include "analysis/areas/sea_state_areas.hpp"
#include "analysis/waves/newwave_setup.hpp"
#include "analysis/waves/particle_kinematics.hpp"
#include "analysis/waves/surface_elevation.hpp"
#include "analysis/waves/wave_run.hpp"
#include "wave_fixture.hpp"

namespace torvi {
namespace {

using test::WaveFixture;
using test::has_line;

constexpr float kG = 9.81f;

// The band runs from 0.35 / Tp to 3.5 / Tp Hz, which is 0.0292 to 0.292 Hz for Tp 12, over NF 100
// frequencies; EVAI83 produces the same limits in its set-up test.
NewWaveCall crest(std::int32_t spectrum, float gamma = 1.0f) {
  NewWaveCall c;
  c.NWSPEC = spectrum;
  c.GAMMA = gamma;
  c.NWDISP = 1;
  c.GRAV = kG;
  c.ACREST = 8.0f;
  c.TP = 12.0f;
  c.DEPTH = 60.0f;
  c.NF = 100;
  c.FMIN = 0.35f / 12.0f;
  c.FMAX = 3.5f / 12.0f;
  return c;
}

// The call is taken by value, so the point and time set here never reach the caller's copy; the
// evaluation uses the set-up already held in wave_run.newwave.
NewWaveResult at(NewWaveCall c, std::int32_t iopt, float x, float t, float zj, std::int32_t& ierr) {
  c.XIN = x;
  c.TIN = t;
  c.ZJ = zj;
  NewWaveResult r;
  EVAKIN(wave_run.newwave, iopt, c, r, ierr);
  return r;
}

class NewWave : public WaveFixture {};

// At x = OFFSET and t 0 the elevation must equal ACREST for every spectrum kind, and half a
// wavelength away it must be lower.
TEST_F(NewWave, CrestAtTheFocusEqualsTheAmplitudeForEverySpectrum) {
  const std::vector<float> omega{0.3f, 0.5f, 0.9f, 1.6f};
  const std::vector<float> dens{0.0f, 4.0f, 1.0f, 0.2f};
  for (const std::int32_t kind : {1, 2, 3}) {
    SCOPED_TRACE(kind);
    NewWaveCall c = crest(kind, 3.3f);
    c.XTAB = omega;
    c.YTAB = dens;
    c.OFFSET = 15.0f;
    c.XIN = 15.0f;
    NewWaveResult r;
    std::int32_t ierr = 0;
    EVAKIN(wave_run.newwave, 1, c, r, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_FLOAT_EQ(r.ETAN, 8.0f);
    EXPECT_LT(std::abs(at(c, 2, 15.0f + r.L / 2.0f, 0.0f, 0.0f, ierr).ETAN), 8.0f);
  }
}

TEST_F(NewWave, PeriodAndHeightFromThePeakPeriodArePrinted) {
  for (const float gamma : {1.0f, 3.3f}) {
    NewWaveCall c = crest(gamma == 1.0f ? 1 : 2, gamma);
    NewWaveResult r;
    std::int32_t ierr = 0;
    EVAKIN(wave_run.newwave, 1, c, r, ierr);
    // Worked numbers for gamma 1: TZ ≈ 8.52 s gives 10800 / TZ ≈ 1267 waves, sqrt(ln 1267 / 2) ≈
    // 1.89, and so HS ≈ 16 / 1.89 ≈ 8.47 m.
    EXPECT_NEAR(r.TZ / 12.0f, gamma == 1.0f ? 0.710375 : 0.777424, 1e-5);
    // The most probable largest crest of three hours is A under Rayleigh.
    EXPECT_NEAR(wave_run.newwave.HS, 2.0 * 8.0 / std::sqrt(std::log(10800.0 / r.TZ) / 2.0), 1e-5);
    EXPECT_NEAR(wave_run.newwave.RMZERO, wave_run.newwave.HS * wave_run.newwave.HS / 16.0, 1e-5);
    // L and the celerity belong to the zero-upcrossing wave.
    const double k = 2.0 * 3.14159265 / r.L;
    EXPECT_NEAR(std::pow(2.0 * 3.14159265 / r.TZ, 2), kG * k * std::tanh(k * 60.0), 1e-4);
  }
  const auto lines = printed();
  EXPECT_TRUE(has_line(lines, "         NEWWAVE PARAMETERS :"));
  const auto hs = std::find_if(lines.begin(), lines.end(),
                               [](const std::string& l) { return l.starts_with("            SIGNIFICANT WAVE HEIGHT : HS ="); });
  ASSERT_NE(hs, lines.end());
}

TEST_F(NewWave, AccelerationsAreTimeDerivativesAndTheFlowHasNoDivergence) {
  NewWaveCall c = crest(2, 3.3f);
  c.SALPHA = 0.0f;  // SF = 1
  NewWaveResult r;
  std::int32_t ierr = 0;
  EVAKIN(wave_run.newwave, 1, c, r, ierr);
  // Central differences with dt 0.01 and dx 0.05 check that ACCX and ACCZ are local time
  // derivatives at a fixed point and that du/dx + dw/dz vanishes.
  const float dt = 0.01f;
  const float dx = 0.05f;
  for (const float t : {-3.0f, 0.7f, 4.0f}) {
    const float x = 20.0f;
    const float z = -10.0f;  // below the stretching depth 0: not stretched
    const NewWaveResult p = at(c, 3, x, t, z, ierr);
    const NewWaveResult a = at(c, 3, x, t + dt, z, ierr);
    const NewWaveResult b = at(c, 3, x, t - dt, z, ierr);
    EXPECT_NEAR(p.ACCX, (a.VELX - b.VELX) / (2.0f * dt), 2e-3);
    EXPECT_NEAR(p.ACCZ, (a.VELZ - b.VELZ) / (2.0f * dt), 2e-3);
    const NewWaveResult e = at(c, 3, x + dx, t, z, ierr);
    const NewWaveResult w = at(c, 3, x - dx, t, z, ierr);
    const NewWaveResult up = at(c, 3, x, t, z + dx, ierr);
    const NewWaveResult dn = at(c, 3, x, t, z - dx, ierr);
    EXPECT_NEAR((e.VELX - w.VELX) / (2.0f * dx) + (up.VELZ - dn.VELZ) / (2.0f * dx), 0.0, 2e-3);
  }
  EXPECT_EQ(ierr, 0);
}

TEST_F(NewWave, StretchingAndExtrapolationAboveStillWater) {
  NewWaveCall c = crest(1);
  c.DELTA = 1.0f;  // no stretching: z = ZJ
  NewWaveResult r;
  std::int32_t ierr = 0;
  EVAKIN(wave_run.newwave, 1, c, r, ierr);
  // The transfer factors are continuous through still water.
  EXPECT_NEAR(at(c, 3, 0.0f, 0.0f, 1e-3f, ierr).VELX, at(c, 3, 0.0f, 0.0f, -1e-3f, ierr).VELX, 1e-3);
  // The velocities without stretching at still water, 10 m down and 25 m down serve as the
  // references for the stretched wave.
  const float u_still = at(c, 3, 0.0f, 0.0f, 0.0f, ierr).VELX;
  const float u_10 = at(c, 3, 0.0f, 0.0f, -10.0f, ierr).VELX;
  const float u_25 = at(c, 3, 0.0f, 0.0f, -25.0f, ierr).VELX;
  // DELTA 0 with DS 20 maps the crest (8) onto still water and -6 under it
  // onto (-6 + 20) 20 / 28 - 20 = -10.
  c.DELTA = 0.0f;
  c.DS = 20.0f;
  EVAKIN(wave_run.newwave, 1, c, r, ierr);
  EXPECT_NEAR(at(c, 3, 0.0f, 0.0f, 8.0f, ierr).VELX, u_still, 1e-5 * u_still);
  EXPECT_NEAR(at(c, 3, 0.0f, 0.0f, -6.0f, ierr).VELX, u_10, 1e-5 * u_10);
  // Below the stretching depth nothing changes.
  EXPECT_EQ(at(c, 3, 0.0f, 0.0f, -25.0f, ierr).VELX, u_25);
  // IOPT 2 computes the elevation only.
  c.ZJ = 0.0f;
  NewWaveResult only;
  // The 99 left in VELX proves that option 2 writes no velocity.
  only.VELX = 99.0f;
  EVAKIN(wave_run.newwave, 2, c, only, ierr);
  EXPECT_EQ(only.VELX, 99.0f);
  EXPECT_FLOAT_EQ(only.ETAN, 8.0f);
  EXPECT_EQ(c.DS, 20.0f);  // written back from the set-up
}

TEST_F(NewWave, UserTableOntoTheGrid) {
  // Grid points 2 and 3 lie inside the table's 1.5 .. 3.5 and take the linear values 2.5 and 3.5.
  // Points 4 and 5 lie beyond it and become 0, and every starting 9 is overwritten.
  std::vector<float> S(6, 9.0f);
  SPINTP(std::vector<float>{1.5f, 3.5f}, std::vector<float>{2.0f, 4.0f},
         std::vector<float>{0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f}, S);
  EXPECT_EQ(S, (std::vector<float>{0.0f, 2.0f, 2.5f, 3.5f, 0.0f, 0.0f}));
  SPINTP(std::vector<float>{7.0f, 8.0f}, std::vector<float>{2.0f, 4.0f},
         std::vector<float>{0.0f, 1.0f, 2.0f}, S);
  EXPECT_EQ(S[0] + S[1] + S[2], 0.0f);  // beyond the grid: zero
}

TEST_F(NewWave, MomentsOfZeroAndFlatSpectra) {
  std::vector<float> w;
  for (int i = 0; i <= 2000; ++i) w.push_back(2.0f * static_cast<float>(i) / 2000.0f);
  const SpectralMoments zero = SPMOMT(w, w, std::vector<float>(w.size(), 0.0f));
  EXPECT_EQ(zero.HS + zero.TZ + zero.EPS, 0.0f);
  // On 0 .. 2 rad/s a flat 0.25 gives m0 0.5, m2 2/3 and m4 1.6. So TZ = 2 pi sqrt(0.75) ≈ 5.44 s,
  // and sqrt(1 - m2^2 / (m0 m4)) = sqrt(1 - 0.444 / 0.8) = 2/3, the expected EPS.
  const SpectralMoments flat = SPMOMT(w, w, std::vector<float>(w.size(), 0.25f));
  EXPECT_NEAR(flat.M0, 0.5, 1e-5);
  EXPECT_NEAR(flat.HS, 4.0 * std::sqrt(0.5), 1e-4);
  EXPECT_NEAR(flat.EPS, 2.0 / 3.0, 1e-3);
  EXPECT_NEAR(flat.TZ, 2.0 * 3.14159265 * std::sqrt(0.5 / (0.25 * 8.0 / 3.0)), 1e-3);
}

TEST_F(NewWave, DopplerShiftedWaveNumbers) {
  float sigma = 0.0f, k = 0.0f;
  // A zero current is refused with sigma and k both set to -1. For currents in either direction, k
  // solves sqrt(g k tanh(kd)) + k us = omega, and sigma = omega - k us.
  EXPECT_FALSE(DOPWKN(1.0f, kG, 50.0f, 0.0f, sigma, k));
  EXPECT_EQ(sigma, -1.0f);
  EXPECT_EQ(k, -1.0f);
  for (const float us : {1.5f, -0.8f}) {
    ASSERT_TRUE(DOPWKN(1.0f, kG, 50.0f, us, sigma, k));
    EXPECT_NEAR(std::sqrt(kG * k * std::tanh(k * 50.0f)) + k * us, 1.0, 2e-6);
    EXPECT_NEAR(sigma, 1.0 - k * us, 2e-6);
  }
  // Deep water blocks the wave of omega on a current below -g / (4 omega).
  const float omega = 2.0f * 3.14159265f * 3.5f / 12.0f;
  EXPECT_FALSE(DOPWKN(omega, kG, 500.0f, -1.1f * kG / (4.0f * omega), sigma, k));
}

// The fixture gives one wave in 60 m with a single NEWWAVE card and a depth record. In that
// record, word 0 selects the spectrum, and the tests use word 6 as the current and word 7 as the
// common phase shift in degrees.
class NewWaveSetUp : public WaveFixture {
 protected:
  void SetUp() override {
    WaveFixture::SetUp();
    ANCTRL.G = kG;
    SEADEF.DEPTH = 60.0f;
    set_wave(1, 8.0f, 8.0f, 12.0f);
    MEMTAB.counters.neww = 1;
    RUNCTL.KINSCA = 1.0f;
    DPTHTB.NEWW = {2.0f, 1.0f, 3.3f, 1.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  }
};

TEST_F(NewWaveSetUp, FillsTheRowAndTheDepthEvaluator) {
  std::int32_t ierr = 0;
  EVAI83(1, ierr);
  ASSERT_EQ(ierr, 0);
  // The frequency grid spans 0.35 / 12 to 3.5 / 12 Hz, the same band as crest(), and WACO column 4
  // receives the 8 m crest.
  EXPECT_NEAR(wave_run.newwave.f[0], 0.0291667, 1e-6);
  EXPECT_NEAR(wave_run.newwave.f[99], 0.291667, 1e-6);
  EXPECT_NEAR(SEADEF.WAVE(1, 3), 0.777424f * 12.0f, 1.2e-4);  // TZ, not Tp
  EXPECT_FLOAT_EQ(SEADEF.WACO(1, 4), 8.0f);
  EXPECT_EQ(SEADEF.WCREST[0], SEADEF.WTROUG[0]);
  EXPECT_EQ(SEADEF.WACO(1, 2), 0.0f);
  EXPECT_GT(SEADEF.WACO(1, 1), 0.0f);
  EXPECT_EQ(DPTHTB.NEWW[3], 1.0f);  // the input record is never written
  EXPECT_EQ(wave_run.newwave.DS, 8.0f);  // DS/A times A
  // The kinematic levels run from -60 at the bed to -0 at still water, and the variance grows
  // upwards.
  EXPECT_EQ(wave_run.newwave.kinbuf.ZLEV[0], -60.0f);
  EXPECT_TRUE(std::signbit(wave_run.newwave.kinbuf.ZLEV[100]));
  EXPECT_GT(wave_run.newwave.kinbuf.KINM0[100], wave_run.newwave.kinbuf.KINM0[50]);

  // The points of the depth: WSUR84 and WKIN84 evaluate the evaluator.
  WavePoint point;
  point.IWAVE = 1;
  point.IWTHE = 8;
  point.H = 8.0f;
  point.heading_cos = 0.0f;
  point.heading_sin = 1.0f;
  float zw = 0.0f;
  WSUR84(point, {0.0f, 0.0f, 30.0f}, zw, ierr);
  // zw counts up from the bed: the 60 m depth plus the 8 m crest gives 68, and the 180 degree
  // shift below gives 60 - 8 = 52.
  EXPECT_FLOAT_EQ(zw, 68.0f);
  WKIN84(point, {0.0f, 0.0f, 60.0f}, ierr);
  EXPECT_EQ(ierr, 0);
  // With heading cosine 0 and sine 1, the whole horizontal velocity goes into WVEL[1].
  EXPECT_EQ(point.WVEL[0], 0.0f);
  EXPECT_GT(point.WVEL[1], 0.0f);  // along the heading under the crest
  // The common phase shift of 180 degrees turns the crest into a trough.
  DPTHTB.NEWW[7] = 180.0f;
  WSUR84(point, {0.0f, 0.0f, 30.0f}, zw, ierr);
  EXPECT_NEAR(zw, 52.0f, 1e-4);
}

TEST_F(NewWaveSetUp, DeepWaterMomentAtStillWaterIsTheBandVariance) {
  SEADEF.DEPTH = 3000.0f;
  DPTHTB.NEWW[0] = 1.0f;
  DPTHTB.NEWW[2] = 1.0f;
  std::int32_t ierr = 0;
  EVAI83(1, ierr);
  ASSERT_EQ(ierr, 0);
  // Pierson-Moskowitz: the variance above t = omega / omega_p is
  // (HS^2 / 16)(1 - exp(-1.25 / t^4)); the band ends at 3.5 / Tp Hz.
  const double wp = 4.4610615 / SEADEF.WAVE(1, 3);
  const double t = 2.0 * 3.14159265 * 3.5 / 12.0 / wp;
  const double m0 = wave_run.newwave.HS * wave_run.newwave.HS / 16.0 * std::exp(-1.25 / std::pow(t, 4));
  EXPECT_NEAR(wave_run.newwave.kinbuf.KINM0[100], m0, 2e-3 * m0);
}

TEST_F(NewWaveSetUp, UserSpectrumFromTheTable) {
  // OMEG and DENS both lead with their count 3. The grid then spans 0.3 to 1.2 rad/s converted to
  // Hz, and S starts at the first density, 1.0.
  DPTHTB.NEWW[0] = 3.0f;
  DPTHTB.OMEG = {3.0f, 0.3f, 0.5f, 1.2f};
  DPTHTB.DENS = {3.0f, 1.0f, 5.0f, 0.5f};
  std::int32_t ierr = 0;
  EVAI83(1, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_NEAR(wave_run.newwave.f[0], 0.3 / 6.2831855, 1e-7);
  EXPECT_NEAR(wave_run.newwave.f[99], 1.2 / 6.2831855, 1e-7);
  EXPECT_EQ(wave_run.newwave.S[0], 1.0f);
  EXPECT_FLOAT_EQ(SEADEF.WACO(1, 4), 8.0f);
}

TEST_F(NewWaveSetUp, RefusalsWriteNothing) {
  struct Case {
    std::int32_t wave;
    std::int32_t cards;
    float us;
    std::int32_t flag;
    std::string line;
  };
  // Two waves, a missing NEWWAVE card, and a current of -1.5 m/s in 500 m are refused with flags
  // -2, -3 and -1 respectively.
  const std::vector<Case> cases{
      {2, 1, 0.0f, -2, "     ONLY ONE WAVE MAY BE SPECIFIED WHEN THIS WAVE THEORY IS USED"},
      {1, 0, 0.0f, -3, "     THE CARD TYPE NEWWAVE MUST BE GIVEN IN THE INPUT DECK WHEN THE NEWWAVE THEORY IS USED"},
      // An opposing current beyond the blocking limit of the highest
      // component (deep water, 0.29 Hz: about -1.34 m/s).
      {1, 1, -1.5f, -1, "     ERROR CALCULATING WAVE PARAMETERS"}};
  for (const Case& c : cases) {
    set_wave(2, 8.0f, 8.0f, 12.0f);
    MEMTAB.counters.neww = c.cards;
    DPTHTB.NEWW[6] = c.us;
    SEADEF.DEPTH = 500.0f;
    std::int32_t ierr = 0;
    EVAI83(c.wave, ierr);
    EXPECT_EQ(ierr, c.flag);
    // Each refusal leaves the stored period at 12 and the first WACO column at zero.
    EXPECT_EQ(SEADEF.WAVE(c.wave, 3), 12.0f);
    EXPECT_EQ(SEADEF.WACO(c.wave, 1), 0.0f);
  }
  const auto lines = printed();
  for (const Case& c : cases) EXPECT_TRUE(has_line(lines, c.line)) << c.line;
  EXPECT_TRUE(has_line(lines, " *** ERROR RETURN FROM EVAI83"));
  // The frequency whose Doppler shift failed is named.
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& l) { return l.starts_with(" NO DOPPLER-SHIFTED WAVE NUMBER"); }),
            lines.end());
}

}  // namespace
}  // namespace torvi
