// The phases of a water depth: what the depth preparation restores, the
// dispatch and error lines of the sea-state set-up, the pass words and the
// error exit of the load phase, and whole runs over one and two depths.
#include "analysis/driver/depth_phases.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/areas/input_areas.hpp"
#include "analysis/driver/analysis_driver.hpp"
#include "card_run.hpp"
#include "dhs/control_area.hpp"
#include "toolkit/geometry.hpp"

namespace torvi {
namespace {

using test::card;
using test::CardRun;
using test::has_line;
using test::last_printed;
using test::lines_starting;

const std::string kDepthBanner = "                                           *   W A T E R   D E P T H :";

TEST(DepthPhases, SecondDepthRestoresSteppingPeriodsAndStopsAddedMass) {
  CardRun run;
  run.open("");
  ANCTRL.LOADFS = 1;
  ANCTRL.IMASS = 1;
  ANCTRL.IDAMP = 1;
  ANCTRL.api_switch = 1;
  ANCTRL.api_doppler_option = 0;
  RUNCTL.NSEAST = 2;
  RUNCTL.NSTAT0 = 24;
  RUNCTL.NSTAT = 99;
  for (std::int32_t i = 1; i <= 2; ++i)
    for (std::int32_t c = 4; c <= 7; ++c) {
      RUNCTL.SEAST(i, c) = -1.0f;
      RUNCTL.SEAST(i, c + 19) = static_cast<float>(10 * i + c);
    }
  SEADEF.NWAVE = 2;
  SEADEF.WAVE(1, 3) = 9.5f;  // apparent period of a wave on current table 1
  SEADEF.WAVE(1, 4) = 1.0f;
  SEADEF.WAVE(1, 6) = 10.0f;
  SEADEF.WAVE(2, 3) = 8.0f;  // no current: its period stays
  SEADEF.WAVE(2, 6) = 3.0f;

  std::int32_t ierr = -7;
  DPTHTB.IDEPTH = 1;
  DPIN92(ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(ANCTRL.IMASS, 1);  // the first depth changes nothing
  EXPECT_EQ(RUNCTL.NSTAT, 99);
  EXPECT_EQ(SEADEF.WAVE(1, 3), 9.5f);

  DPTHTB.IDEPTH = 2;
  DPIN92(ierr);
  EXPECT_EQ(ANCTRL.IMASS, 0);
  EXPECT_EQ(ANCTRL.IDAMP, 0);
  EXPECT_EQ(RUNCTL.NSTAT, 24);
  for (std::int32_t i = 1; i <= 2; ++i)
    for (std::int32_t c = 4; c <= 7; ++c) EXPECT_EQ(RUNCTL.SEAST(i, c), static_cast<float>(10 * i + c));
  EXPECT_EQ(SEADEF.WAVE(1, 3), 10.0f);
  EXPECT_EQ(SEADEF.WAVE(2, 3), 8.0f);

  // Without the Doppler rule the periods stay; added mass is cleared at the
  // second depth only.
  ANCTRL.api_doppler_option = 1;
  ANCTRL.IMASS = 1;
  SEADEF.WAVE(1, 3) = 9.5f;
  DPTHTB.IDEPTH = 3;
  DPIN92(ierr);
  EXPECT_EQ(SEADEF.WAVE(1, 3), 9.5f);
  EXPECT_EQ(ANCTRL.IMASS, 1);
  run.finish();
}

TEST(DepthPhases, FailedSetUpGivesTheErrorReturnOfTheSeaStatePhase) {
  CardRun run;
  run.open("");
  KELE.IPSW08 = 3;
  ANCTRL.LOADFS = 2;
  // Statistical linearisation against a spectrum type that has no HS and TZ
  // form: the frequency-domain set-up fails.
  ANCTRL.LINMET = 1;
  SEADEF.DEPTH = 100.0f;
  SEADEF.WAVGEN()(3) = 3.0f;
  SEADEF.WAVGEN()(9) = 4.0f;
  SEADEF.WAVGEN()(10) = 8.0f;
  std::int32_t ierr = 0;
  WAVE93(ierr);
  EXPECT_EQ(ierr, -1);
  const auto lines = run.finish();
  EXPECT_TRUE(has_line(lines, " ENTERING SUBROUTINE WAVE93"));
  EXPECT_TRUE(has_line(lines, "    IMODE=         0 LOADFS=         2"));
  EXPECT_TRUE(has_line(lines, " *** ERROR RETURN FROM SEAF83"));
  EXPECT_TRUE(has_line(lines, " *** ERROR RETURN FROM WAVE93"));
  EXPECT_TRUE(has_line(lines, " LEAVING SUBROUTINE WAVE93"));
}

TEST(DepthPhases, PassWordsOfTheLoadPhase) {
  const struct {
    std::int32_t ilfsav, extreme;
    std::int32_t lfpass, prpass;  // as the last pass left them
  } cases[] = {
      {0, 0, 0, 1},  // one pass, no loads files
      {1, 0, 1, 1},  // one pass that writes the loads files
      {1, 1, 1, 0},  // a second pass after the extreme phases writes them
      {0, 1, 0, 0},
  };
  for (const auto& c : cases) {
    CardRun run;
    run.open("");
    ANCTRL.ILFSAV = c.ilfsav;
    ANCTRL.extreme_phase_switch = c.extreme;
    std::int32_t ierr = 0;
    LOAD94(ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(ANCTRL.LFPASS, c.lfpass) << c.ilfsav << " " << c.extreme;
    EXPECT_EQ(ANCTRL.PRPASS, c.prpass) << c.ilfsav << " " << c.extreme;
    EXPECT_TRUE(has_line(run.finish(), " W A V E / C U R R E N T   L O A D I N G :"));
  }
}

TEST(DepthPhases, LoadPhaseTakesTheModelTypesAndReportsAFailedLookup) {
  CardRun run;
  run.open("");
  KELE.IPSW08 = 4;
  ANCTRL.IMODE = 1;
  GEOMOD.NSTYPE = 3;
  std::int32_t ierr = 0;
  LOAD94(ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(WAVDEF.NTYPE, 3);
  KELE.IERR = -4;  // the data handling system failed
  LOAD94(ierr);
  EXPECT_EQ(ierr, -1);
  const auto lines = run.finish();
  EXPECT_TRUE(has_line(lines, "    IMODE=  1 ILFSAV=  0 LOADFS= 0 LFILE= 0 NCOND=    0"));
  EXPECT_TRUE(has_line(lines, " *** ERROR RETURN FROM LOAD94"));
  EXPECT_TRUE(has_line(lines, "     ERROR FLAG =    -1"));
  EXPECT_EQ(lines_starting(lines, "    NTYPE=    3 NWCD3=         0 NWMDL=         0").size(), 3u);
  EXPECT_TRUE(has_line(lines, "    IERR =    -1"));
}

TEST(DepthPhases, TwoDepthsOfTheBatchExampleGiveTwoBannersAndTwoWaveTables) {
  std::string input = test::read_file(TORVI_EXAMPLES_DIR "/batch/TORVI.INP");
  const std::size_t dpth = input.find("DPTH");
  input.insert(input.find('\n', dpth) + 1, card("DPTH", {"60."}));
  // Several depths need formatted loads files.
  input.insert(input.find('\n') + 1, "FWAV" + std::string(46, ' ') + "FORMATTED\n");
  CardRun run;
  const auto lines = run.drive(input);
  EXPECT_EQ(lines_starting(lines, kDepthBanner).size(), 2u);
  EXPECT_TRUE(has_line(lines, kDepthBanner + "      50.000   *"));
  EXPECT_TRUE(has_line(lines, kDepthBanner + "      60.000   *"));
  EXPECT_EQ(lines_starting(lines, " D E T E R M I N I S T I C   W A V E").size(), 2u);
  // Each depth has its own crest elevation above the bed: d + H/2.
  const auto waves = lines_starting(lines, "   1    AIRY      12.00");
  ASSERT_EQ(waves.size(), 2u);
  EXPECT_NE(waves[0].find(" 55.00 "), std::string::npos);
  EXPECT_NE(waves[1].find(" 65.00 "), std::string::npos);
  EXPECT_EQ(last_printed(lines), " P R O G R A M   N O R M A L   E N D");
  EXPECT_EQ(analysis_outcome(), RunOutcome::Normal);
}

}  // namespace
}  // namespace torvi
