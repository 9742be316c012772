// The total load summary on step totals set by hand: the step lines, the
// signed base shear and overturning moment and their extremes worked out on
// paper, the blocks chosen by the design-load code, the phases left in SEAST,
// the added mass and the centre of buoyancy.
#include "analysis/loads/output/total_load_summary.hpp"

#include <gtest/gtest.h>

#include "analysis/areas/sea_state_areas.hpp"
#include "dhs/md_files.hpp"
#include "dhs/md_transfers.hpp"
#include "load_phase_fixture.hpp"

namespace torvi {
namespace {

// Runs the summary on four step totals set by hand at phases 0, 90, 180 and 270 for one sea state;
// each test changes SEAST columns, flags or totals before it calls summary().
class TotalLoadSummary : public test::LoadPhaseTest {
 protected:
  void SetUp() override {
    LoadPhaseTest::SetUp();
    RUNCTL.NSEAST = 1;
    SEADEF.WAVE(1, 1) = 1.0f;  // Airy
    SEADEF.WAVE(1, 3) = 8.0f;
    SEADEF.WACO(1, 1) = 96.05398f;
    sea_state(1, 4.0f);
    // Steps at 0, 90, 180 and 270 degrees, heading 0.
    set_step(0, 100.0f, 0.0f, 10.0f);
    set_step(1, -300.0f, 0.0f, 20.0f);
    set_step(2, 200.0f, 0.0f, -5.0f);
    set_step(3, 0.0f, 50.0f, 20.0f);  // across the heading: signed shear 0
  }
  // Column 7 is 4, matching the four steps that SetUp sets, and column 13 takes the design-load
  // code that picks the printed blocks; SetUp uses code 4.
  void sea_state(std::int32_t i, float code) {
    RUNCTL.SEAST(i, 1) = 1.0f;
    RUNCTL.SEAST(i, 4) = 1.0f;
    RUNCTL.SEAST(i, 5) = 0.0f;
    RUNCTL.SEAST(i, 6) = 90.0f;
    RUNCTL.SEAST(i, 7) = 4.0f;
    RUNCTL.SEAST(i, 13) = code;
  }
  // Rows 0, 1 and 4 of step_totals are LX, LY and MY, as the printed line for step 2 shows (LX
  // -300, MY 20); the other rows print as 0.
  void set_step(std::size_t j, float fx, float fy, float my) {
    auto& t = phase_.totals.step_totals;
    t[0][j] = fx, t[1][j] = fy, t[4][j] = my;
  }
  // Calls SUML84 on the fixture's phase and the test's extremes and returns its error flag, which
  // is 0 on success.
  std::int32_t summary() {
    std::int32_t ierr = 0;
    SUML84(phase_, extremes_, ierr);
    return ierr;
  }
  // Lines printed after the first SKIP lines.
  bool printed_since(std::size_t skip, const std::string& line) const {
    // The start is clamped to the number of printed lines, so a SKIP past the end searches an
    // empty range and gives false.
    const auto all = printed();
    return std::find(all.begin() + static_cast<std::ptrdiff_t>(std::min(skip, all.size())), all.end(), line) != all.end();
  }
  // Filled by SUML84 for each sea state; index 0 is sea state 1 (max_shear 300 and min_moment -5
  // in the first test).
  SeaStateExtremes extremes_;
};

TEST_F(TotalLoadSummary, StepLinesExtremesAndPhases) {
  ASSERT_EQ(summary(), 0);
  EXPECT_TRUE(printed_line(" T O T A L   L O A D   S U M M A R Y :"));
  EXPECT_TRUE(printed_line("    SEASTATE NO   1"));
  EXPECT_TRUE(printed_line("       STEP    PHASE      LX             LY             LZ             MX             MY             MZ"));
  // Printed step 2 is step index 1 at phase 90, set by set_step(1, -300, 0, 20).
  EXPECT_TRUE(printed_line("          2     90.0     -3.0000E+02     0.0000E+00     0.0000E+00     0.0000E+00     2.0000E+01     0.0000E+00"));
  // Magnitudes: shear 100, 300, 200, 50 -> 300 at 90; signed -300 at 90.
  // Moments 10, 20, -5, 20 -> 20 at 90 (the tie at 270 keeps the earlier); -5 at 180.
  EXPECT_TRUE(printed_line("       MAXIMUM BASE SHEAR         = 3.0000E+02  AT PHASE =   90.0"));
  EXPECT_TRUE(printed_line("       MAXIMUM OVERTURNING MOMENT = 2.0000E+01  AT PHASE =   90.0"));
  EXPECT_TRUE(printed_line("       MINIMUM BASE SHEAR         =-3.0000E+02  AT PHASE =   90.0"));
  EXPECT_TRUE(printed_line("       MINIMUM OVERTURNING MOMENT =-5.0000E+00  AT PHASE =  180.0"));
  // The largest shear magnitude (300) and the smallest signed shear (-300) both fall at 90, so the
  // shear warning prints; the moment extremes fall at 90 and 180, so the moment warning does not.
  EXPECT_TRUE(printed_line(" *** WARNING: MAXIMUM AND MINIMUM BASE SHEAR FORCE ARE FOUND AT THE SAME PHASE ANGLE."));
  EXPECT_FALSE(printed_line(" *** WARNING: MAXIMUM AND MINIMUM OVER TURNING MOMENT ARE FOUND AT THE SAME PHASE ANGLE."));
  // Sign convention table: step 2 points against the heading (180 degrees);
  // step 4 lies across it, so its signed shear is 0, not NaN; the moments
  // (0, MY) point along y (90 degrees).
  EXPECT_TRUE(printed_line("          2     90.0     -3.0000E+02           180.0                2.0000E+01               90.0"));
  EXPECT_TRUE(printed_line("          4    270.0      0.0000E+00            90.0                2.0000E+01               90.0"));
  // The extreme phases are written back into SEAST: 90 in columns 14, 15 and 18, and 180 in column
  // 19, which is the phase of the minimum moment.
  EXPECT_FLOAT_EQ(RUNCTL.SEAST(1, 14), 90.0f);
  EXPECT_FLOAT_EQ(RUNCTL.SEAST(1, 15), 90.0f);
  EXPECT_FLOAT_EQ(RUNCTL.SEAST(1, 18), 90.0f);
  EXPECT_FLOAT_EQ(RUNCTL.SEAST(1, 19), 180.0f);
  EXPECT_FLOAT_EQ(extremes_.max_shear[0], 300.0f);
  EXPECT_FLOAT_EQ(extremes_.min_moment[0], -5.0f);
  EXPECT_TRUE(printed_line("    SUMMARY OF MINIMUM BASE SHEAR AND OVERTURNING MOMENT:"));
  // Code 4 from SetUp prints both the maximum and the minimum blocks; this row holds sea state 1's
  // minimum signed shear and minimum moment.
  EXPECT_TRUE(printed_line("          1        -3.0000E+02    -5.0000E+00"));
}

TEST_F(TotalLoadSummary, BlocksByDesignCode) {
  struct Case {
    float code;
    bool maximum, minimum;
  };
  // Codes 0 and 3 print only the maximum block; code 6 also prints the minimum block and its
  // summary; code 7 prints neither.
  for (const Case c : {Case{0.0f, true, false}, Case{3.0f, true, false}, Case{6.0f, true, true}, Case{7.0f, false, false}}) {
    SCOPED_TRACE(c.code);
    // Counting the printed lines first lets each case check only what its own call printed.
    const std::size_t skip = printed().size();
    RUNCTL.SEAST(1, 13) = c.code;
    // Reset to -1 so that the check below shows the phase is written again on this pass, even when
    // no block prints.
    RUNCTL.SEAST(1, 14) = -1.0f;
    ASSERT_EQ(summary(), 0);
    EXPECT_EQ(printed_since(skip, "       MAXIMUM BASE SHEAR         = 3.0000E+02  AT PHASE =   90.0"), c.maximum);
    EXPECT_EQ(printed_since(skip, "       MINIMUM BASE SHEAR         =-3.0000E+02  AT PHASE =   90.0"), c.minimum);
    EXPECT_EQ(printed_since(skip, "    SUMMARY OF MINIMUM BASE SHEAR AND OVERTURNING MOMENT:"), c.minimum);
    EXPECT_FLOAT_EQ(RUNCTL.SEAST(1, 14), 90.0f);  // stored for every code
  }
}

TEST_F(TotalLoadSummary, GustSeaStateMovesTheStepIndexOnByThree) {
  RUNCTL.NSEAST = 2;
  // Column 7 = 1 gives each sea state a single step; columns 16 and 17 of sea state 1 mark it as
  // the gust sea state of the test's name.
  RUNCTL.SEAST(1, 7) = 1.0f;
  RUNCTL.SEAST(1, 16) = 1.0f;
  RUNCTL.SEAST(1, 17) = 1.0f;
  sea_state(2, 0.0f);
  RUNCTL.SEAST(2, 7) = 1.0f;
  // Sea state 1 uses step total 1 and skips 2 and 3; sea state 2 reads 4.
  ASSERT_EQ(summary(), 0);
  // Sea state 1 reads step 1: shear |(100, 0)| = 100 and moment 10. Sea state 2 reads step 4:
  // shear |(0, 50)| = 50 and moment 20.
  EXPECT_TRUE(printed_line("          1         1.0000E+02     1.0000E+01"));
  EXPECT_TRUE(printed_line("          2         5.0000E+01     2.0000E+01"));
}

TEST_F(TotalLoadSummary, AddedMassAndCentreOfBuoyancy) {
  ANCTRL.IMASS = 1;
  auto& m = phase_.totals.added_mass;
  // Twelve added-mass entries, 1 to 12; the Y row prints entries 2, 5, 8 and 11, every third one
  // starting from the second.
  for (std::size_t i = 0; i < 12; ++i) m[i] = static_cast<float>(i + 1);
  // The centre prints the last three buoyancy values divided by the first: 2/2 = 1, 4/2 = 2 and
  // 30/2 = 15.
  phase_.totals.buoyancy = {2.0f, 2.0f, 4.0f, 30.0f};
  ASSERT_EQ(summary(), 0);
  EXPECT_TRUE(printed_line(" T O T A L     A D D E D    M A S S :"));
  EXPECT_TRUE(printed_line("   Y     2.0000E+00     5.0000E+00     8.0000E+00     1.1000E+01"));
  EXPECT_TRUE(printed_line("   X= 1.0000E+00   Y= 2.0000E+00   Z= 1.5000E+01"));
  const std::size_t skip = printed().size();
  // With every buoyancy value zero, the centre gives way to the no-buoyancy message.
  phase_.totals.buoyancy = {};
  ASSERT_EQ(summary(), 0);
  EXPECT_TRUE(printed_since(skip, "   NO PART OF THE STRUCTURE BETWEEN MUDLINE AND SWL CONTRIBUTES TO BUOYANCY"));
}

TEST_F(TotalLoadSummary, FrequencyDomainHarmonicAndConstantParts) {
  // LOADFS 2 prints a heading block, with BETA from SEAST column 8, and a period block; the
  // harmonic parts come from transfer and the constant parts from step_totals.
  ANCTRL.LOADFS = 2;
  RUNCTL.SEAST(1, 8) = 30.0f;
  RUNCTL.SEAST(1, 7) = 1.0f;
  SIMCTL.WAVFRQ[0] = 1.0f;
  // The period block prints OMEGA 0.5, the value of WAVFRQ[3], not that of WAVFRQ[0].
  SIMCTL.WAVFRQ[3] = 0.5f;
  SEADEF.WAVNUM[0] = 0.05f;
  auto& t = phase_.totals;
  t.transfer[0][0] = {1.5f, -2.5f};
  t.transfer[3][0] = {1.0e5f, 2.0e5f};
  t.step_totals[0][0] = 100.0f;
  t.step_totals[3][0] = -7.0f;  // MY of pair 1 is 10 from the set-up
  ASSERT_EQ(summary(), 0);
  EXPECT_TRUE(printed_line("    HEADING NO. 1   BETA= 30.0"));
  // T = 2 pi / 0.5 = 12.566, L = 2 pi / 0.05 = 125.664.
  EXPECT_TRUE(printed_line("       PERIOD NO. 1   T=12.57   OMEGA=0.5000   WAVE LENGTH =     125.664"));
  EXPECT_TRUE(printed_line("             REAL        IMAG                         REAL        IMAG"));
  // The X row holds transfer[0][0], step_totals[0][0], transfer[3][0] and step_totals[3][0]; in
  // the Y row only the last column is set, step_totals[4][0] = 10 from SetUp.
  EXPECT_TRUE(printed_line("       X  1.5000E+00 -2.5000E+00    1.0000E+02     1.0000E+05  2.0000E+05   -7.0000E+00"));
  EXPECT_TRUE(printed_line("       Y  0.0000E+00  0.0000E+00    0.0000E+00     0.0000E+00  0.0000E+00    1.0000E+01"));
  EXPECT_FALSE(printed_line("    SUMMARY OF MAXIMUM BASE SHEAR AND OVERTURNING MOMENT:"));
}

class TimeDomainSummary : public TotalLoadSummary {
 protected:
  void SetUp() override {
    TotalLoadSummary::SetUp();
    // LOADFS 3 reads the steps from the load history on work file 7 rather than from step_totals.
    ANCTRL.LOADFS = 3;
    std::int32_t sectors = 1;
    std::array<char, 8> status{};
    assign_text(status, "SCRATCH");
    // Opens work file 7 as a scratch file; KELE.IERR 0 confirms both this open and the write
    // below.
    MAOP02(7, sectors, 15, "        ", status);
    ASSERT_EQ(KELE.IERR, 0);
    // Three steps from word 11 on: shear 5, 3, 5 (the tie keeps the first);
    // moments 0, 13, 12.
    const std::array<float, 18> history{3, 4, 1, 0, 0, 0, 0, 3, 0, 5, 12, 0, -5, 0, 0, 12, 0, 0};
    // The 18 words are three steps of six components, LX to MZ, written from word 11, the same
    // base that is set in total_history_base.
    std::int32_t ipt = 11;
    MAWS02(7, ipt, 18, history);
    ASSERT_EQ(KELE.IERR, 0);
    phase_.simulation.total_history_base = 11;
    phase_.loads.NSTEP = 3;
    // Step times are T0 + (step - 1) DELTAT, giving 10.0, 10.5 and 11.0; the moment is |(MX, MY)|,
    // so step 2 gives |(5, 12)| = 13.
    phase_.loads.T0 = 10.0f;
    phase_.loads.DELTAT = 0.5f;
  }
};

TEST_F(TimeDomainSummary, StepsFromTheLoadHistoryAndTheirMaxima) {
  ASSERT_EQ(summary(), 0);
  EXPECT_TRUE(printed_line("       STEP    TIME       LX             LY             LZ             MX             MY             MZ"));
  EXPECT_TRUE(printed_line("          2     10.5      0.0000E+00     3.0000E+00     0.0000E+00     5.0000E+00     1.2000E+01     0.0000E+00"));
  EXPECT_TRUE(printed_line("       MAXIMUM BASE SHEAR         = 5.0000E+00  AT TIME =    10.0"));
  EXPECT_TRUE(printed_line("       MAXIMUM OVERTURNING MOMENT = 1.3000E+01  AT TIME =    10.5"));
  EXPECT_TRUE(printed_line(" C E N T R E   O F   B U O Y A N C Y :"));
}

TEST_F(TimeDomainSummary, FailedReadEndsTheSummary) {
  // Unit 9 was never opened, so the history read fails, SUML84 returns -1 and stops before the
  // centre of buoyancy.
  phase_.simulation.history_file = 9;  // no such work file
  EXPECT_EQ(summary(), -1);
  EXPECT_TRUE(printed_line(" *** ERROR RETURN FROM SUML84"));
  EXPECT_FALSE(printed_line(" C E N T R E   O F   B U O Y A N C Y :"));
}

}  // namespace
}  // namespace torvi
