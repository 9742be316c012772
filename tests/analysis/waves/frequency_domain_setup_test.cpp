/*
 * EQINIT turns a sea spectrum and a depth into velocity-variance tables at 101 levels from bed to
 * still water. SEAF83 uses the run's frequency table to write wave numbers, and depending on
 * LINMET either calls EQINIT or fills the WACOAI coefficient table. The tests compare the results
 * with a closed form and with Simpson integrals of a Pierson-Moskowitz spectrum times
 * linear-theory transfer functions. They read the refusal and debug output through the fixture's
 * printed().
 */
#include "analysis/waves/frequency_domain_setup.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "analysis/areas/input_areas.hpp"
#include "dhs/control_area.hpp"
#include "wave_fixture.hpp"
#include "common/linear_wave.hpp"

namespace torvi {
namespace {

using test::WaveFixture;
using test::has_line;

constexpr double kPi = 3.14159265358979323846;
constexpr double kG = 9.81;

// Pierson-Moskowitz ordinate from HS and TZ: 0.3125 HS^2 wp^4 w^-5 exp(-1.25 (wp/w)^4).
double pm(double w, double HS, double TZ) {
  const double wp = 4.4610615 / TZ;
  return 0.3125 * HS * HS * std::pow(wp, 4) / std::pow(w, 5) * std::exp(-1.25 * std::pow(wp / w, 4));
}

// The variance of the horizontal (or vertical) particle velocity at height z
// above the bed by linear theory, integrated by Simpson's rule over the band
// 0.6 wa .. 6 wa, wa = 2 pi / (1.4 TZ).
double velocity_variance(double HS, double TZ, double d, double z, bool horizontal) {
  // With TZ 8, wa = 2 pi / 11.2 ≈ 0.561 rad/s, so the band runs from about 0.337 to 3.37 rad/s,
  // the same limits as the closed form in the deep-water test.
  const double wa = 2.0 * kPi / (1.4 * TZ);
  const double a = 0.6 * wa;
  const double b = 6.0 * wa;
  // Composite Simpson's rule needs an even number of intervals so that the weights run 1, 4, 2,
  // ..., 2, 4, 1.
  const int n = 20000;
  const double h = (b - a) / n;
  double sum = 0.0;
  for (int i = 0; i <= n; ++i) {
    const double w = a + i * h;
    const double k = test::linear_wave_number(w, d);
    // zeta is the height above still water, clipped at 0 so that points above the surface take the
    // surface value; depth 30 with z 15 gives zeta -15.
    const double zeta = std::min(0.0, z - d);
    double transfer;
    // Past kd 20 the hyperbolic ratio is replaced by its deep-water limit exp(k zeta), which is
    // the same for both components.
    if (k * d > 20.0) {
      transfer = w * std::exp(k * zeta);
    } else {
      // At the bed zeta + d is 0, so the vertical transfer and its variance vanish while the
      // horizontal one keeps cosh(0) / sinh(kd).
      transfer = w * (horizontal ? std::cosh(k * (zeta + d)) : std::sinh(k * (zeta + d))) / std::sinh(k * d);
    }
    const double f = pm(w, HS, TZ) * transfer * transfer;
    sum += f * (i == 0 || i == n ? 1.0 : (i % 2 ? 4.0 : 2.0));
  }
  return sum * h / 3.0;
}

using FrequencyDomainSetup = WaveFixture;

TEST_F(FrequencyDomainSetup, DeepWaterMomentsAtStillWaterAndBed) {
  std::int32_t ierr = 0;
  // These arguments match the reference integrals with HS 4, TZ 8 and g 9.81. The levels run from
  // Z 0 at the bed to Z 2000 in steps of depth / 100, so index 50 sits at 1000.
  EQINIT(1, 4.0f, 8.0f, 0.0f, 0.0f, 0.0f, 9.81f, 2000.0f, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(EQRES.RNZ, 101.0f);
  EXPECT_EQ(EQRES.Z[0], 0.0f);
  EXPECT_FLOAT_EQ(EQRES.Z[100], 2000.0f);
  EXPECT_FLOAT_EQ(EQRES.Z[50], 1000.0f);
  // The band moment of omega^2 S: in closed form with u = omega^-2,
  // 0.3125 HS^2 wp^4 / 2 * integral of exp(-1.25 wp^4 u^2) du.
  const double wp = 4.4610615 / 8.0;
  const double wa = 2.0 * kPi / (1.4 * 8.0);
  const double c = std::sqrt(1.25) * wp * wp;
  // The integral of exp(-c^2 u^2) between u = (6 wa)^-2 and (0.6 wa)^-2 is sqrt(pi) / (2c) times
  // the difference of erf(c u) at the two ends.
  const double closed = 0.3125 * 16.0 * std::pow(wp, 4) / 2.0 * std::sqrt(kPi) / (2.0 * c) *
                        (std::erf(c / std::pow(0.6 * wa, 2)) - std::erf(c / std::pow(6.0 * wa, 2)));
  EXPECT_NEAR(closed, 0.594869, 2e-6);
  // At still water in 2000 m every band component is deep, so both transfers reduce to omega and
  // both moments equal the band moment; at the bed, 2000 m down, they are negligible.
  EXPECT_NEAR(EQRES.HPVMO[100], 0.594869, 2e-6);
  EXPECT_NEAR(EQRES.VPVMO[100], 0.594869, 2e-6);
  EXPECT_LT(EQRES.HPVMO[0], 1e-20f);
  EXPECT_LT(EQRES.VPVMO[0], 1e-20f);
}

TEST_F(FrequencyDomainSetup, MomentsFollowLinearTheoryThroughTheColumn) {
  // z = (level - 1) depth / 100, so depth 80 at level 76 gives z = 60, which is 20 m below still
  // water, and level 1 is the bed.
  const struct {
    float depth;
    int level;  // 1 the bed, 101 still water
  } cases[] = {{2000.0f, 100}, {2000.0f, 99}, {30.0f, 101}, {30.0f, 51}, {30.0f, 1}, {80.0f, 76}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "depth " << c.depth << " level " << c.level);
    std::int32_t ierr = 0;
    EQINIT(1, 4.0f, 8.0f, 0.0f, 0.0f, 0.0f, 9.81f, c.depth, ierr);
    ASSERT_EQ(ierr, 0);
    const double z = (c.level - 1) * c.depth / 100.0;
    const double h = velocity_variance(4.0, 8.0, c.depth, z, true);
    const double v = velocity_variance(4.0, 8.0, c.depth, z, false);
    EXPECT_NEAR(EQRES.HPVMO[static_cast<std::size_t>(c.level - 1)], h, 2e-4 * h + 1e-9);
    // The vertical tolerance scales with the horizontal value because at the bed v is zero.
    EXPECT_NEAR(EQRES.VPVMO[static_cast<std::size_t>(c.level - 1)], v, 2e-4 * std::max(v, h) + 1e-9);
  }
}

TEST_F(FrequencyDomainSetup, RefusalsPrintTheErrorBlockAndKeepTheMoments) {
  const struct {
    std::int32_t type;
    float TZ;
    const char* refusal;  // a line of the refusal before the error block, or ""
  } cases[] = {{3, 8.0f, ""}, {11, 8.0f, ""}, {1, 0.0f, "   TZ IS GIVEN EQUAL ZERO WHICH IS NOT ALLOWED"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    TearDown();
    SetUp();
    // The sentinel 7 shows that a refusal leaves the moment table as it was, while RNZ stays 0.
    EQRES.HPVMO[100] = 7.0f;
    std::int32_t ierr = 0;
    EQINIT(c.type, 4.0f, c.TZ, 3.3f, 0.07f, 0.09f, 9.81f, 100.0f, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(EQRES.HPVMO[100], 7.0f);
    EXPECT_EQ(EQRES.RNZ, 0.0f);
    const auto lines = printed();
    if (*c.refusal) {
      EXPECT_TRUE(has_line(lines, c.refusal));
    }
    EXPECT_TRUE(has_line(lines, " *** ERROR RETURN FROM EQINIT"));
    EXPECT_TRUE(has_line(lines, "     ERROR FLAG =    -1"));
    EXPECT_TRUE(has_line(lines, "    WITH INPUT PARAMETERS:"));
    EXPECT_TRUE(has_line(lines, "         I  OMG(I)    WEIGHT(I)"));
    EXPECT_TRUE(has_line(lines, " LEAVING SUBROUTINE EQINIT"));
    EXPECT_TRUE(has_line(lines, "         I  Z(I)       HPVMO(I)  VPVMO(I)"));
    EXPECT_TRUE(has_line(lines, "    INTERNAL PARAMETERS EQINIT:"));
    EXPECT_FALSE(has_line(lines, " ENTERING SUBROUTINE EQINIT"));
  }
}

// The frequency table of a run: NFRQ angular frequencies for the periods
// given, amplitudes 1.
void set_periods(const std::vector<float>& periods) {
  // Word 0 holds the count and the frequencies start at word 3. Amplitudes are 0.5 (i + 1), so
  // periods 4, 10 and 20 give omegas 1.571, 0.628 and 0.314 with amplitudes 0.5, 1.0 and 1.5.
  SIMCTL.WAVFRQ[0] = static_cast<float>(periods.size());
  for (std::size_t i = 0; i < periods.size(); ++i) {
    SIMCTL.WAVFRQ[i + 3] = static_cast<float>(2.0 * kPi / periods[i]);
    SIMCTL.WAVAMP[i] = 0.5f * static_cast<float>(i + 1);
  }
}

// Words 9, 10, 11, 12 and 14 carry the same values as the direct EQINIT call in the second-depth
// test: 4, 8, 0.07, 0.09 and 3.3.
void set_spectrum(float type) {
  auto gen = SEADEF.WAVGEN();
  gen(3) = type;
  gen(9) = 4.0f;
  gen(10) = 8.0f;
  gen(11) = 0.07f;
  gen(12) = 0.09f;
  gen(13) = 0.0081f;
  gen(14) = 3.3f;
}

// With LINMET 0 only the three wave numbers are written: the fourth slot stays 0, EQRES stays
// empty and the -3 placed in WACOAI survives.
TEST_F(FrequencyDomainSetup, WaveNumbersOnlyWithoutALinearisationStep) {
  set_periods({4.0f, 10.0f, 20.0f});
  SEADEF.DEPTH = 40.0f;
  ANCTRL.LINMET = 0;
  SEADEF.WACOAI(1, 2) = -3.0f;
  std::int32_t ierr = 0;
  SEAF83(ierr);
  EXPECT_EQ(ierr, 0);
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_NEAR(SEADEF.WAVNUM[i], test::linear_wave_number(SIMCTL.WAVFRQ[i + 3], 40.0), 2e-5 * SEADEF.WAVNUM[i]);
  EXPECT_EQ(SEADEF.WAVNUM[3], 0.0f);
  EXPECT_EQ(EQRES.RNZ, 0.0f);
  EXPECT_EQ(SEADEF.WACOAI(1, 2), -3.0f);
}

TEST_F(FrequencyDomainSetup, AiryComponentsOnlyWithBothCoefficientTables) {
  // 300 m with periods down to 2 s: the short waves are deep (kd > 10) and
  // store the deep-water mark 0 in place of sinh(kd), so nothing overflows.
  set_periods({2.0f, 6.0f, 12.0f, 20.0f});
  SEADEF.DEPTH = 300.0f;
  ANCTRL.LINMET = 2;
  SEADEF.WACOAI(1, 1) = 123.0f;
  std::int32_t ierr = 0;
  // With only the CDRG cards present the coefficient table is left alone. It is filled once the
  // CMAS cards exist too, and column 1 is never written.
  INPCTL.CDRG.cards = 1;
  SEAF83(ierr);
  EXPECT_EQ(SEADEF.WACOAI(1, 2), 0.0f) << "no CMAS table: left as it was";
  CTABS.CMAS.cards = 1;
  SEAF83(ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(SEADEF.WACOAI(1, 1), 123.0f);
  for (std::int32_t i = 1; i <= 4; ++i) {
    const double k = test::linear_wave_number(SIMCTL.WAVFRQ[static_cast<std::size_t>(i + 2)], 300.0);
    EXPECT_EQ(SEADEF.WACOAI(i, 2), SIMCTL.WAVFRQ[static_cast<std::size_t>(i + 2)]);
    EXPECT_NEAR(SEADEF.WACOAI(i, 3), k, 2e-5 * k);
    EXPECT_EQ(SEADEF.WACOAI(i, 4), 0.5f * static_cast<float>(i));
    // The 2 s wave has k ≈ 1.006 and kd ≈ 302, so column 5 holds 0; the 20 s wave has kd near 3
    // and a positive sinh.
    const double expected = k * 300.0 > 10.0 ? 0.0 : std::sinh(k * 300.0);
    EXPECT_NEAR(SEADEF.WACOAI(i, 5), expected, 1e-4 * expected);
    for (std::int32_t c = 2; c <= 5; ++c) EXPECT_TRUE(std::isfinite(SEADEF.WACOAI(i, c)));
  }
  EXPECT_GT(SEADEF.WACOAI(4, 5), 0.0f) << "the 20 s wave is not deep in 300 m";
  EXPECT_EQ(SEADEF.WACOAI(1, 5), 0.0f);
}

// With LINMET 1, SEAF83 hands the WAVGEN words to EQINIT. Running two depths in turn must leave
// the words unchanged and must match a direct EQINIT call at the second depth.
TEST_F(FrequencyDomainSetup, SecondDepthReadsTheSpectrumWordsUnchanged) {
  set_periods({5.0f, 8.0f, 11.0f});
  set_spectrum(2.0f);
  ANCTRL.LINMET = 1;
  std::vector<float> words(SEADEF.WAVGEN().words.begin(), SEADEF.WAVGEN().words.end());
  std::int32_t ierr = 0;
  SEADEF.DEPTH = 25.0f;
  SEAF83(ierr);
  SEADEF.DEPTH = 150.0f;
  SEAF83(ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(std::vector<float>(SEADEF.WAVGEN().words.begin(), SEADEF.WAVGEN().words.end()), words);
  // EQRES is copied, reset and recomputed so that the arrays are compared element by element
  // against one fresh call.
  const auto second = EQRES;
  EQRES.reset();
  EQINIT(2, 4.0f, 8.0f, 3.3f, 0.07f, 0.09f, 9.81f, 150.0f, ierr);
  EXPECT_EQ(second.HPVMO, EQRES.HPVMO);
  EXPECT_EQ(second.VPVMO, EQRES.VPVMO);
  EXPECT_FLOAT_EQ(second.Z[100], 150.0f);
  EXPECT_NEAR(SEADEF.WAVNUM[2], test::linear_wave_number(SIMCTL.WAVFRQ[5], 150.0), 2e-5 * SEADEF.WAVNUM[2]);
}

TEST_F(FrequencyDomainSetup, FailedLinearisationComputesNoWaveNumbers) {
  set_periods({5.0f, 8.0f});
  // EQINIT refuses spectrum type 3, so SEAF83 returns -1 before any wave number is written and
  // skips its leaving block.
  set_spectrum(3.0f);
  SEADEF.DEPTH = 60.0f;
  ANCTRL.LINMET = 1;
  std::int32_t ierr = 0;
  SEAF83(ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(SEADEF.WAVNUM[0], 0.0f);
  const auto lines = printed();
  EXPECT_TRUE(has_line(lines, " *** ERROR RETURN FROM EQINIT"));
  EXPECT_TRUE(has_line(lines, " *** ERROR RETURN FROM SEAF83"));
  EXPECT_FALSE(has_line(lines, " LEAVING SUBROUTINE SEAF83"));
}

TEST_F(FrequencyDomainSetup, DebugPrintOfTheTables) {
  set_periods({5.0f, 8.0f});
  SEADEF.DEPTH = 60.0f;
  // With IPSW08 at 5 the entry and exit blocks list the common areas; periods 5 and 8 put 1.257
  // and 0.785 into words 3 and 4, counted from 0.
  KELE.IPSW08 = 5;
  std::int32_t ierr = 0;
  SEAF83(ierr);
  const auto lines = printed();
  EXPECT_TRUE(has_line(lines, " ENTERING SUBROUTINE SEAF83"));
  EXPECT_TRUE(has_line(lines, "    WITH COMMON INPUT PARAMETERS:"));
  // 33 words: 2.0 and zeros, ten to a line, four lines.
  EXPECT_TRUE(has_line(lines, "    WAVFRQ: 2.000E+00 0.000E+00 0.000E+00 1.257E+00 7.854E-01 0.000E+00 0.000E+00"
                              " 0.000E+00 0.000E+00 0.000E+00"));
  EXPECT_TRUE(has_line(lines, "            0.000E+00 0.000E+00 0.000E+00"));
  EXPECT_TRUE(has_line(lines, " LEAVING SUBROUTINE SEAF83"));
  EXPECT_TRUE(has_line(lines, "    WITH COMMON OUTPUT PARAMETERS:"));
}

}  // namespace
}  // namespace torvi
