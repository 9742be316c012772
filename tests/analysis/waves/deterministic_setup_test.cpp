// The set-up of all waves of a depth: breaking warnings and the table going
// on, calm sea, a theory that refuses the wave, and the apparent period on a
// current against an independent bisection.
#include "analysis/waves/deterministic_setup.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <numbers>
#include <string>

#include "analysis/areas/input_areas.hpp"
#include "wave_checks.hpp"
#include "wave_fixture.hpp"

namespace torvi {
namespace {

using test::has_line;
using test::count_of;

const std::string kFirstHead =
    "                 WAVE     WAVE                           DEPTH TO    WAVE HEIGHT TO    WAVE"
    "       WAVE      HALF WAVE   HALF WAVE";

class DeterministicSetup : public test::WaveFixture {};

TEST_F(DeterministicSetup, FailedWavesPrintTheirBlocksAndTheTableGoesOn) {
  SEADEF.DEPTH = 10.0f;
  set_wave(1, 1.0f, 5.0f, 3.0f);    // above 0.142 L0 = 1.995 (deep water)
  set_wave(2, 1.0f, 8.0f, 10.0f);   // above 0.78 d = 7.8 (shallow water)
  set_wave(3, 1.0f, 6.3f, 5.45f);   // within both, above 0.142 L = 5.958 (finite depth)
  set_wave(4, 1.0f, 2.0f, 10.0f);   // a sound wave
  set_wave(5, 3.0f, 1.0f, 8.0f);    // no such theory
  set_wave(6, 9.0f, 0.0f, 0.0f);    // calm sea
  set_wave(7, 5.0f, 3.0f, 15.0f);   // a Stokes wave with a bump in its trough
  SEADEF.WCREST[5] = 4.0f;          // left from an earlier depth
  std::int32_t ierr = 0;
  SEAD83(ierr);
  EXPECT_EQ(ierr, -1);
  const auto lines = printed();
  EXPECT_EQ(count_of(lines, " *** WARNING FROM SEAD83"), 5u);
  EXPECT_EQ(count_of(lines, kFirstHead), 6u);  // the heading, then again after each block
  for (const char* line :
       {"     WAVE HEIGTH    5.000     EXCCEDS HEIGHT OF BREAKING WAVE    1.995",
        "     WHICH IS  0.142 TIMES WAVE LENGTH (DEEP WATER)",
        "     WAVE HEIGTH    8.000     EXCCEDS HEIGHT OF BREAKING WAVE    7.800",
        "     WHICH IS  0.78  TIMES WATER DEPTH (SHALLOW WATER)",
        "     WAVE HEIGTH    6.300     EXCCEDS HEIGHT OF BREAKING WAVE    5.958",
        "     WHICH IS  0.142 TIMES WAVE LENGTH (FINITE WATER DEPTH)",
        "     UNKNOWN THEORY FLAG, ITHEO=    3", "     ERROR FLAG =    -5",
        "        WAVE INDEX  : IWAVE =     5", "        THEORY FLAG : ITHEO=     3",
        "        WAVE PERIOD : T     =    8.000", "   6  CALM SEA", " *** ERROR RETURN FROM STOK83.",
        " *** ERROR RETURN FROM SEAD83", "     NUMBER OF WAVES WITH ERROR =     5"})
    EXPECT_TRUE(has_line(lines, line)) << line;
  // Waves 3 (printed before its check) and 4 have table lines; 1 and 2 none.
  std::size_t wave_lines = 0;
  for (const std::string& line : lines)
    if (line.rfind("   3    AIRY   ", 0) == 0 || line.rfind("   4    AIRY   ", 0) == 0) ++wave_lines;
  EXPECT_EQ(wave_lines, 2u);
  EXPECT_EQ(SEADEF.WCREST[5], 0.0f);
  EXPECT_EQ(SEADEF.TCREST[5], 0.0f);
  // The largest crest: wave 3's set-up stays in place, 6.3/2.
  EXPECT_FLOAT_EQ(SIMCTL.CRSTMX, 3.15f);
  // Without an API card nothing touches the actual-period column.
  for (std::int32_t i = 1; i <= 7; ++i) EXPECT_EQ(SEADEF.WAVE(i, 6), 0.0f);
}

// One Airy wave on a uniform current of a speed table.
class ApparentPeriodSetup : public test::WaveFixture {
 protected:
  void current_table(float bottom, float speed) {
    CURPRF.tables = 1;
    CURPRF.numbers[0] = 4.0f;
    CURPRF.modes[0] = 1.0f;
    CURPRF.levels[0] = 2;
    CURPRF.profile(1, 1, 1) = bottom;
    CURPRF.profile(1, 1, 5) = speed;
    CURPRF.profile(1, 2, 1) = SEADEF.DEPTH;
    CURPRF.profile(1, 2, 5) = speed;
  }
  void SetUp() override {
    test::WaveFixture::SetUp();
    SEADEF.DEPTH = 20.0f;
    ANCTRL.api_switch = 1;
    ANCTRL.api_doppler_option = 0;
  }
};

TEST_F(ApparentPeriodSetup, ApparentPeriodSolvesTheDopplerRelationAndDurationsKeepThePeriod) {
  current_table(0.0f, 1.0f);
  set_wave(1, 1.0f, 2.0f, 10.0f, 1.0f, 0.0f);
  std::int32_t ierr = 0;
  SEAD83(ierr);
  EXPECT_EQ(ierr, 0);
  const double k = test::wave_number_on_current(10.0, 9.81, 20.0, 1.0);
  const double tapp = test::still_water_period(k, 9.81, 20.0);
  EXPECT_NEAR(SEADEF.WAVE(1, 3), tapp, 1e-5);
  EXPECT_EQ(SEADEF.WAVE(1, 6), 10.0f);
  // The second set-up with the apparent period gives the length on the current.
  EXPECT_NEAR(SEADEF.WACO(1, 1) / (2.0 * std::numbers::pi / k), 1.0, 1e-5);
  EXPECT_FLOAT_EQ(SEADEF.TCREST[0] + SEADEF.TTROUG[0], 10.0f);
  char start[40];
  std::snprintf(start, sizeof start, "   1    AIRY      10.00%8.2f ", tapp);
  bool found = false;
  for (const std::string& line : printed()) found = found || line.rfind(start, 0) == 0;
  EXPECT_TRUE(found) << start;
}

TEST_F(ApparentPeriodSetup, DopplerSwitchOffAndCalmSeaSkipTheApparentPeriod) {
  current_table(0.0f, 1.0f);
  set_wave(1, 9.0f, 0.0f, 0.0f, 1.0f, 0.0f);  // calm sea naming the current
  set_wave(2, 1.0f, 2.0f, 10.0f, 1.0f, 0.0f);
  ANCTRL.api_doppler_option = 1;
  std::int32_t ierr = 0;
  SEAD83(ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(SEADEF.WAVE(2, 3), 10.0f);
  EXPECT_EQ(SEADEF.WAVE(2, 6), 0.0f);
  ANCTRL.api_doppler_option = 0;
  SEADEF.WAVE(2, 1) = 9.0f;
  SEAD83(ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(SEADEF.WAVE(1, 3), 0.0f);
  EXPECT_EQ(SEADEF.WAVE(1, 6), 0.0f);
  const auto lines = printed();
  // Without the apparent period its field is 9 blanks.
  bool found = false;
  for (const std::string& line : lines)
    found = found || line.rfind("   2    AIRY      10.00            2.000       121.2", 0) == 0;
  EXPECT_TRUE(found);
  EXPECT_EQ(count_of(lines, "   1  CALM SEA"), 2u);
}

TEST_F(ApparentPeriodSetup, CurrentTableThatMissesTheBedFailsTheWave) {
  current_table(0.5f, 1.0f);  // 0.5 m above the bed
  set_wave(1, 1.0f, 2.0f, 10.0f, 1.0f, 0.0f);
  std::int32_t ierr = 0;
  SEAD83(ierr);
  EXPECT_EQ(ierr, -1);
  const auto lines = printed();
  for (const char* line : {"     ERROR FLAG =    -8",
                           "     ERROR RETURN FROM SUBROUTINE INLCUR, IER = -2",
                           "     ERROR IN SPECIFICATION OF CURRENT NO   1"})
    EXPECT_TRUE(has_line(lines, line)) << line;
}

TEST_F(ApparentPeriodSetup, BlockedWaveHasNoApparentPeriod) {
  // A 5 s wave against 3 m/s: no length on the current exists. L0 = 39.03.
  current_table(0.0f, -3.0f);
  set_wave(1, 1.0f, 1.0f, 5.0f, 1.0f, 0.0f);
  std::int32_t ierr = 0;
  SEAD83(ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(SEADEF.WAVE(1, 3), 5.0f);
  EXPECT_TRUE(has_line(printed(), "     NOT ABLE TO CALCULATE APPARENT WAVE PERIOD USING CURRENT TABLE"
                                  " WITH INDEX  1, AND WAVELENGTH    39.03"));
}

}  // namespace
}  // namespace torvi
