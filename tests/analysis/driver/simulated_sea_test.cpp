// The simulated sea state: its input-summary sections and its preparation.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/areas/input_areas.hpp"
#include "analysis/areas/sea_state_areas.hpp"
#include "analysis/driver/simulated_sea_preparation.hpp"
#include "card_run.hpp"

namespace torvi {
namespace {

using test::CardRun;
using test::e10;
using test::has_line;
using test::layout;
using test::lines_starting;

// SEAS (6X,F4.0,8E10.2): ISFSAV, LISGEN, ISPECT, NELDIR, direction, length,
// seed, TCUT, TimeStep.
struct Seas {
  // The defaults are the card texts of one SEAS card: no saving, spectrum type 1, one direction, a
  // 3600 s series, TCUT 4 and TimeStep 0, which leaves the time step at the grid's own TCUT/2 = 2
  // s; each test overrides only the fields it exercises.
  std::string isfsav = "0.", lisgen = "0.", ispect = "1.", neldir = "1.", direction = "0.", length = "3600.",
              seed = "12345.", tcut = "4.", timestep = "0.";
  // The widths follow the format above: after the six skipped columns, a 4-column field for ISFSAV
  // and then eight 10-column fields in the order of the members.
  std::string text() const {
    return layout("SEAS", 6, {{4, isfsav}, {10, lisgen}, {10, ispect}, {10, neldir}, {10, direction},
                              {10, length}, {10, seed}, {10, tcut}, {10, timestep}});
  }
};

// Wraps the LOAD cards in a one-member model (two nodes 40 apart on the vertical axis, one member
// with a diameter card) with water depth 50, and closes the deck with END.
std::string input(const std::string& cards) {
  return "TORVI\nGEOM\n" + e10("NODE", {"1.", "0.", "0.", "0."}) + e10("NODE", {"2.", "0.", "0.", "40."}) +
         e10("MEMB", {"1.", "1.", "2.", "1."}) + e10("DIAM", {"1.", "1.0"}) + "LOAD\n" + e10("DPTH", {"50."}) +
         cards + "END\n";
}

// HS 4 and TZ 8, the height and period printed in the JONSWAP line.
const std::string kSpec = e10("SPEC", {"4.", "8."});
// Grid radius 100, printed as RADMAX and used as the radius of the point pattern in the
// preparation.
const std::string kGrid = e10("GRID", {"100."});
// A load simulation of 600 s in 0.25 s increments with no current table; the summary prints the
// 600 as the load simulation length.
const std::string kLoas = e10("LOAS", {"0.", "600.", "0.25", "0.", "0.", "0.", "0."});

// Runs the whole deck in a new CardRun and returns every printed line, so each call checks one
// complete input summary.
std::vector<std::string> drive(const std::string& cards) {
  CardRun run;
  return run.drive(input(cards));
}

// Collects the lines that carry the error prefix; an empty result is how these tests say a deck
// was accepted.
std::vector<std::string> errors(const std::vector<std::string>& lines) {
  return lines_starting(lines, "    *** ERROR:");
}

// True when at least one printed line begins with the prefix, for sections that must or must not
// appear.
bool has_prefix(const std::vector<std::string>& lines, const std::string& prefix) {
  return !lines_starting(lines, prefix).empty();
}

// ------------------------------------------------------------- summary

TEST(SimulatedSeaSummary, LengthIsAPowerOfTwoOfIncrementsWithinTheLimits) {
  struct Case {
    std::string length, timestep;
    std::string simlen;  // the SIMLEN line
    std::string error;   // the second line of the length error, or empty
  };
  // The simulation length is the series length 2^n times the increment; for the second case, 20000
  // / 2 = 10000 increments need 2^14 = 16384, so 32768 s is printed together with the maximum of
  // 8192 increments of 2 s; the third needs 262244 increments, one power above 2^18.
  const std::vector<Case> cases = {
      // dt 2, k 1800, n 10, 2048 < 3600 -> n 11.
      {"3600.", "0.", "    SIMLEN=    4096.000 (SECONDS)", ""},
      // n 14 > 13: the maximum is 8192 * TCUT/2.
      {"20000.", "0.", "    SIMLEN=   32768.000 (SECONDS)",
       "    MAXIMUM SIMULATION LENGTH WITH PRESENT SEASTATE IS:    16384.000"},
      // TimeStep 0.01: 2^18 steps cover 2621.44 s; one more second needs 2^19.
      {"2622.44", "0.01", "    SIMLEN=    5242.880 (SECONDS)",
       "    MAXIMUM SIMULATION LENGTH WITH PRESENT SEASTATE IS:     2621.440"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    Seas s;
    s.length = c.length;
    s.timestep = c.timestep;
    const auto lines = drive(s.text() + kSpec + kGrid + kLoas);
    EXPECT_TRUE(has_line(lines, c.simlen));
    // Without an error the default increment TCUT/2 = 4/2 is printed as DELTAT.
    if (c.error.empty()) {
      EXPECT_TRUE(errors(lines).empty());
      EXPECT_TRUE(has_line(lines, "    DELTAT=       2.000"));
    } else {
      EXPECT_TRUE(has_line(lines, "    *** ERROR: SIMULATION LENGTH TOO LONG ***"));
      EXPECT_TRUE(has_line(lines, c.error));
    }
  }
}

// A length of 4 s is only 2 increments of 2 s and a length of 0 has none; either is reported, the
// summary still prints the SEED line after it and the run ends with the input-error banner rather
// than stopping at once.
TEST(SimulatedSeaSummary, TooShortASeriesIsAnInputErrorNotAStop) {
  for (const std::string length : {"4.", "0."}) {  // 2 increments, and no length at all
    SCOPED_TRACE(length);
    Seas s;
    s.length = length;
    const auto lines = drive(s.text() + kSpec + kGrid + kLoas);
    EXPECT_TRUE(has_line(lines, "    *** ERROR: SIMULATION LENGTH TOO SHORT ***"));
    EXPECT_TRUE(has_line(lines, "    THE SIMULATION LENGTH MUST EXCEED:        4.000"));
    EXPECT_TRUE(has_line(lines, "    SEED=  12345"));  // the section goes on
    EXPECT_TRUE(has_prefix(lines, " I N P U T   E R R O R S   D E T E C T E D"));
  }
  // Just above 2 increments the series has 4 steps.
  Seas s;
  // 4.5 s is 2.25 increments, which rounds up to a series of 4 steps of 2 s, so SIMLEN is 8 s.
  s.length = "4.5";
  const auto lines = drive(s.text() + kSpec + kGrid + kLoas);
  EXPECT_TRUE(errors(lines).empty());
  EXPECT_TRUE(has_line(lines, "    SIMLEN=       8.000 (SECONDS)"));
}

TEST(SimulatedSeaSummary, SavingIsRefusedAndTheRestOfTheSectionSkipped) {
  Seas s;
  // ISFSAV 2 asks for saving or restoring, which is refused; the spectrum and length lines are
  // then skipped, while the LOAS block is still printed.
  s.isfsav = "2.";
  const auto lines = drive(s.text() + kSpec + kGrid + kLoas);
  EXPECT_TRUE(has_line(lines, "    *** ERROR: SAVING/RESTORING OF WAVE KINEMATICS DOES NOT WORK. USE ISFSAV=0.0"));
  EXPECT_FALSE(has_prefix(lines, "    WAVE SPECTRUM TYPE:"));
  EXPECT_FALSE(has_prefix(lines, "    SIMLEN="));
  EXPECT_TRUE(has_line(lines, "    THE LENGTH OF THE LOAD SIMULATION WILL BE      600.000 (SECONDS)"));
  // 7 is not one of the save codes, so it is rejected as meaningless.
  s.isfsav = "7.";
  EXPECT_TRUE(has_line(drive(s.text() + kSpec + kGrid + kLoas),
                       "    *** ERROR: THE VALUE OF ISFSAV IS MEANINGLESS ***"));
}

TEST(SimulatedSeaSummary, SpectraAndTheirCards) {
  Seas s;
  s.ispect = "2.";
  auto lines = drive(s.text() + kSpec + kGrid + kLoas);
  EXPECT_TRUE(has_line(lines, "    WAVE SPECTRUM TYPE:   JONSWAP WITH PARAMETERS:"));
  EXPECT_TRUE(has_line(lines, "    HS=       4.000  TZ=  8.00   SIGMAA=0.0700   SIGMAB=0.0900   GAMMA=3.3000"));
  // The printed JONSWAP parameters SIGMAA, SIGMAB and GAMMA are defaults; the third SPECTR word
  // read from the card stays 0.
  EXPECT_EQ(INPTAB.SPECTR[2], 0.0f);  // the printed defaults are not stored
  lines = drive(s.text() + kGrid + kLoas);
  EXPECT_TRUE(has_line(lines, "    *** ERROR: CARD TYPE SPECTR MUST BE USED WITH PRESENT VALUE OF ISPECT ***"));

  // A frequency range spread over NOMG = 20: 0.2 + j * 1.8/19.
  s.ispect = "3.";
  std::string amp;
  // Three AMP cards of seven ordinates give 21 values for the 20 frequencies, so the 20th ordinate
  // is the sixth of its card, 6, as the last printed pair shows.
  for (int c = 0; c < 3; ++c) amp += e10("AMP", {"1.", "2.", "3.", "4.", "5.", "6.", "7."});
  lines = drive(s.text() + e10("FRQ", {"20.", "0.2", "2.0"}) + amp + kGrid + kLoas);
  EXPECT_TRUE(errors(lines).empty());
  // FRQ[0..2] hold NOMG and the range, so the spread frequencies start at FRQ[3]: FRQ[4] is the
  // second, 0.2 + 1.8/19 ≈ 0.295, and FRQ[22] the 20th, 2.0.
  EXPECT_NEAR(INPTAB.FRQ[4], 0.2f + 1.8f / 19.0f, 1.0e-6f);
  EXPECT_NEAR(INPTAB.FRQ[22], 2.0f, 1.0e-6f);
  EXPECT_TRUE(has_line(lines, "       0.200       1.000"));
  EXPECT_TRUE(has_line(lines, "       0.295       2.000"));
  EXPECT_TRUE(has_line(lines, "       2.000       6.000"));
  // A single frequency and 61 frequencies are both rejected with the same message.
  for (const std::string nomg : {"1.", "61."}) {
    lines = drive(s.text() + e10("FRQ", {nomg, "0.2", "2.0"}) + amp + kGrid + kLoas);
    EXPECT_TRUE(has_line(lines,
                         "    *** ERROR: NUMBER OF ANGULAR FREQUENCIES NOMG IS MEANINGLESS FOR THIS PURPOSE ***"))
        << nomg;
  }
  lines = drive(s.text() + kGrid + kLoas);
  EXPECT_TRUE(has_line(lines, "    *** ERROR: CARD TYPES FRQ AND/OR AMP MUST BE USED WITH PRESENT VALUE OF ISPECT ***"));
}

// The sea is generated from the table, so a table it cannot be generated
// from is an input error that names the point at fault.
TEST(SimulatedSeaSummary, UserSpectrumTableIsCheckedPointByPoint) {
  Seas s;
  s.ispect = "3.";
  struct Case {
    std::vector<std::string> frq, amp;
    std::vector<std::string> error;  // none for a sound table
  };
  const std::string ascending =
      "    *** ERROR: THE ANGULAR FREQUENCIES OF THE SPECTRUM MUST BE ASCENDING AND NOT NEGATIVE ***";
  const std::string negative = "    *** ERROR: A SPECTRUM ORDINATE IS NEGATIVE ***";
  // The cases in turn: a sound list 0, 0.3, 0.9 with a zero ordinate at each end; a descent from
  // 0.5 to 0.3; two equal frequencies, refused as not ascending; a negative first frequency; a
  // negative second ordinate; and a range whose three ordinates are all zero.
  const std::vector<Case> cases{
      {{"3.", "0.", "0.", "0.", "0.3", "0.9"}, {"0.", "2.", "0."}, {}},
      {{"3.", "0.", "0.", "0.5", "0.3", "0.9"}, {"1.", "2.", "3."}, {ascending, "    OMEGA NO.  2 =  0.3000"}},
      {{"3.", "0.", "0.", "0.3", "0.3", "0.9"}, {"1.", "2.", "3."}, {ascending, "    OMEGA NO.  2 =  0.3000"}},
      {{"3.", "0.", "0.", "-0.1", "0.3", "0.9"}, {"1.", "2.", "3."}, {ascending, "    OMEGA NO.  1 = -0.1000"}},
      {{"3.", "0.", "0.", "0.1", "0.3", "0.9"}, {"1.", "-2.", "3."}, {negative, "    ORDINATE NO.  2 =  -2.000"}},
      {{"3.", "0.1", "0.9"},
       {"0.", "0.", "0."},
       {"    *** ERROR: THE USER SPECIFIED SPECTRUM HAS NO POSITIVE ORDINATE: THE SEA WOULD BE FLAT ***"}},
  };
  for (const Case& c : cases) {
    // The first FRQ card holds NOMG and the range; a list goes on the next.
    std::string frq = e10("FRQ", std::vector<std::string>(c.frq.begin(), c.frq.begin() + 3));
    // Only a list longer than the three words of the first card needs the second FRQ card, so the
    // all-zero case sends the range card alone.
    if (c.frq.size() > 3) frq += e10("FRQ", std::vector<std::string>(c.frq.begin() + 3, c.frq.end()));
    const auto lines = drive(s.text() + frq + e10("AMP", c.amp) + kGrid + kLoas);
    if (c.error.empty()) {
      EXPECT_TRUE(errors(lines).empty()) << c.frq[3];
      continue;
    }
    // Exactly one error line is expected, so a faulty table must not raise a second message
    // alongside the one that names the point.
    ASSERT_EQ(errors(lines), std::vector<std::string>{c.error[0]}) << c.frq[3];
    if (c.error.size() > 1) {
      EXPECT_TRUE(has_line(lines, c.error[1])) << c.error[1];
    }
  }
}

TEST(SimulatedSeaSummary, DirectionsGridSeedAndTcut) {
  Seas s;
  // Five directions need an ERG card, and a seed of 0 is rejected; together with the missing GRID
  // card this deck yields three separate errors in one summary.
  s.neldir = "5.";
  s.seed = "0.";
  auto lines = drive(s.text() + kSpec + kLoas);
  EXPECT_TRUE(has_line(lines, "    *** ERROR: CARD TYPE ERG MUST BE USED WITH PESENT VALUE OF NELDIR ***"));
  EXPECT_TRUE(has_line(lines, "    *** ERROR: CARD TYPE GRID MUST BE SPECIFIED WITH PRESENT VALUE OF ISFSAV ***"));
  EXPECT_TRUE(has_line(lines, "    *** ERROR: THE VALUE OF SEED IS MEANINGLESS ***"));
  lines = drive(s.text() + kSpec + e10("ERG", {"0.4", "0.2", "0.2", "0.1", "0.1"}) + kGrid + kLoas);
  // The five energy parts of the ERG card are printed with three decimals in the order given.
  EXPECT_TRUE(has_line(lines, "    EPART1=0.400   EPART2=0.200   EPART3=0.200   EPART4=0.100   EPART5=0.100"));
  EXPECT_TRUE(has_line(lines, "    RADMAX=     100.000"));
  s = Seas();
  // With TCUT 0 no increment can be derived, so the SIMLEN line is left out while TCUT and
  // TIMESTEP are still printed.
  s.tcut = "0.";
  lines = drive(s.text() + kSpec + kGrid + kLoas);
  EXPECT_TRUE(has_line(lines, "    *** ERROR: THE VALUE OF TCUT IS MEANINGLESS ***"));
  EXPECT_FALSE(has_prefix(lines, "    SIMLEN="));
  EXPECT_TRUE(has_line(lines, "    TCUT=       0.000"));
  EXPECT_TRUE(has_line(lines, "    TIMESTEP=       0.000"));
}

TEST(SimulatedSeaSummary, LoadSimulationBlock) {
  const Seas s;
  // Zero length and increment on LOAS take the values of the wave kinematics simulation; the
  // fourth word names current table 3, which no current profile defines.
  auto lines = drive(s.text() + kSpec + kGrid + e10("LOAS", {"0.", "0.", "0.", "3."}));
  EXPECT_TRUE(has_line(lines, "    THE LENGTH OF THE LOAD SIMULATION WILL BE EQUAL"));
  EXPECT_TRUE(has_line(lines, "    TO THE SIMULATION LENGTH FOR WAVE KINEMATICS."));
  EXPECT_TRUE(has_line(lines, "    THE TIME INCREMENT IN THE LOAD SIMULATION WILL BE EQUAL"));
  EXPECT_TRUE(has_line(lines, "    TO THE TIME INCREMENT IN THE SIMULATION OF WAVE KINEMATICS."));
  EXPECT_TRUE(has_line(lines, "    *** ERROR: NO SUCH CURRENT TABLE SPECIFIED, CURRENT TABLE NO.   3 ***"));
  // Without any LOAS card the load simulation is still requested, and the missing card is
  // reported.
  lines = drive(s.text() + kSpec + kGrid);
  EXPECT_TRUE(has_line(
      lines, "    *** ERROR: CARD TYPE LOASIM MUST BE SPECIFIED WHEN LOAD SIMULATIONS IS TO BE PERFORMED ***"));
}

// --------------------------------------------------------- preparation

class SimulatedSeaPreparation : public ::testing::Test {
 protected:
  // Fills the input areas directly, with no card reading: the same SEAS words as the Seas defaults
  // except a 1000 s length, SPEC 4 and 8, grid radius 100 and a load simulation of 600 s at 0.25
  // s. Tests call it again to start a second case, so areas it does not write, such as FRQ, are
  // cleared by hand.
  void SetUp() override {
    run_.open("");
    INPTAB.SEASIM = {0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1000.0f, 12345.0f, 4.0f, 0.0f};
    INPTAB.SPECTR = {4.0f, 8.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    INPTAB.GRID[0] = 100.0f;
    INPTAB.SIMLOA = {0.0f, 600.0f, 0.25f, 0.0f, 30.0f, 0.0f, 0.0f};
  }
  // Runs the preparation, keeps the printed lines for later checks and returns its error code, 0
  // on success and -1 for an undefined current table.
  std::int32_t prepare() {
    std::int32_t ierr = 0;
    SPRS81(ierr);
    lines_ = run_.finish();
    return ierr;
  }
  // Both take 1-based word numbers, as the word comments in the tests count them.
  float gen(std::int32_t w) { return SEADEF.WAVGEN()(w); }
  float sts(std::int32_t w) { return RUNCTL.SEASTS()(w); }

  CardRun run_;
  std::vector<std::string> lines_;
};

TEST_F(SimulatedSeaPreparation, SeriesExponentCoversTheLength) {
  // The exponent is the smallest power of two that reaches length / increment: 1000 / 2 = 500
  // needs 2^9 = 512, while 512 / 0.5 = 1024 is met exactly by 2^10; a zero length gives 0 and an
  // enormous one stops at 31.
  EXPECT_EQ(series_exponent(1000.0f, 2.0f, 0.6931472f), 9);  // m 500, p 8, 1000 > 512 -> 9
  EXPECT_EQ(series_exponent(512.0f, 0.5f, 0.6931472f), 10);  // m 1024, 512 not above 512
  EXPECT_EQ(series_exponent(0.0f, 2.0f, 0.6931472f), 0);
  EXPECT_EQ(series_exponent(1.0e30f, 2.0f, 0.6931472f), 31);  // counts beyond 2^30 stay bounded
  // The SetUp values, 1000 s at the default 2 s increment, give 500 increments and exponent 9 in
  // word 15.
  EXPECT_EQ(prepare(), 0);
  EXPECT_EQ(gen(15), 9.0f);
  EXPECT_EQ(RUNCTL.NSEAST, 1);
}

TEST_F(SimulatedSeaPreparation, WordsOfTheSeaAndTheLoadSimulation) {
  INPTAB.SEASIM[3] = 5.0f;
  INPTAB.ERG = {0.4f, 0.2f, 0.2f, 0.1f, 0.1f};
  INPTAB.SEASIM[8] = 0.5f;
  // 512 s at a TimeStep of 0.5 is 1024 increments, exponent 10 in word 15; words 16 to 20 take the
  // five energy parts and word 22 the TimeStep.
  INPTAB.SEASIM[5] = 512.0f;
  INPTAB.SIMLOA[0] = 20.0f;
  ASSERT_EQ(prepare(), 0);
  for (std::int32_t w = 1; w <= 8; ++w) EXPECT_EQ(gen(w), INPTAB.SEASIM[static_cast<std::size_t>(w - 1)]);
  EXPECT_EQ(gen(22), 0.5f);
  EXPECT_EQ(gen(15), 10.0f);
  EXPECT_EQ(gen(16), 0.4f);
  EXPECT_EQ(gen(20), 0.1f);
  EXPECT_EQ(gen(9), 4.0f);
  EXPECT_EQ(gen(10), 8.0f);
  EXPECT_EQ(sts(1), 30.0f);
  EXPECT_EQ(sts(2), 20.0f);
  EXPECT_EQ(sts(3), 4.0f);
  EXPECT_EQ(sts(5), 600.0f);
  EXPECT_EQ(sts(7), 0.25f);
  // 600 s of load simulation at 0.25 s is 2400 steps, also stored as word 6 of the sea-state
  // record.
  EXPECT_EQ(RUNCTL.NSTAT, 2400);
  EXPECT_EQ(RUNCTL.NSTAT0, 2400);
  EXPECT_EQ(sts(6), 2400.0f);
  // The pentagon of radius 100 from 200 degrees in steps of -72 degrees.
  const double pi = std::acos(-1.0);
  // Words 11 to 20 hold x, y pairs on the grid radius at 200, 128, 56, -16 and -88 degrees.
  for (int c = 0; c < 5; ++c) {
    const double a = (200.0 - 72.0 * c) * pi / 180.0;
    EXPECT_NEAR(sts(11 + 2 * c), 100.0 * std::cos(a), 1.0e-4) << c;
    EXPECT_NEAR(sts(12 + 2 * c), 100.0 * std::sin(a), 1.0e-4) << c;
  }
  EXPECT_NEAR(sts(19), 100.0 * std::cos(-88.0 * pi / 180.0), 1.0e-4);
}

TEST_F(SimulatedSeaPreparation, JonswapDefaultsAndNoStepsWithoutIncrement) {
  INPTAB.SEASIM[2] = 2.0f;
  INPTAB.SPECTR[3] = 0.1f;  // SIGMAB given
  // A zero load increment yields no steps, so the step count keeps its earlier 77 and word 6 stays
  // 0.
  INPTAB.SIMLOA[2] = 0.0f;
  RUNCTL.NSTAT = 77;
  ASSERT_EQ(prepare(), 0);
  // SIGMAA, the 0.0081 constant and GAMMA take their defaults, while the SIGMAB given on the card
  // is kept; word 16 is 1 with a single direction.
  EXPECT_EQ(gen(11), 0.07f);
  EXPECT_EQ(gen(12), 0.1f);
  EXPECT_EQ(gen(13), 0.0081f);
  EXPECT_EQ(gen(14), 3.3f);
  EXPECT_EQ(gen(16), 1.0f);
  EXPECT_EQ(RUNCTL.NSTAT, 77);
  EXPECT_EQ(sts(6), 0.0f);
}

TEST_F(SimulatedSeaPreparation, UserSpectrumFrequencies) {
  INPTAB.SEASIM[2] = 3.0f;
  INPTAB.FRQ[0] = 4.0f;
  INPTAB.FRQ[1] = 0.2f;
  INPTAB.FRQ[2] = 1.4f;
  // With a range given, this fourth word is not used as a frequency: the four frequencies are
  // spaced evenly, 0.4 apart, from 0.2 to 1.4.
  INPTAB.FRQ[3] = 9.0f;
  INPTAB.AMP[0] = 5.0f;
  ASSERT_EQ(prepare(), 0);
  const std::vector<float> spaced = {0.2f, 0.6f, 1.0f, 1.4f};
  for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(SIMCTL.WAVFRQ[3 + k], spaced[k], 1.0e-6f);
  EXPECT_EQ(SIMCTL.WAVAMP[0], 5.0f);
  EXPECT_EQ(sts(3), 0.0f);  // no HS and TZ for a user spectrum

  SetUp();
  INPTAB.SEASIM[2] = 3.0f;
  INPTAB.FRQ = {};
  // With no range in FRQ[1] and FRQ[2], the three listed frequencies are copied in order.
  INPTAB.FRQ[0] = 3.0f;
  INPTAB.FRQ[3] = 0.3f;
  INPTAB.FRQ[4] = 0.5f;
  INPTAB.FRQ[5] = 0.9f;
  ASSERT_EQ(prepare(), 0);
  EXPECT_EQ(SIMCTL.WAVFRQ[3], 0.3f);
  EXPECT_EQ(SIMCTL.WAVFRQ[4], 0.5f);
  EXPECT_EQ(SIMCTL.WAVFRQ[5], 0.9f);
}

// The sea of a user spectrum is the table's: its height and period are the
// table's own (4 sqrt(m0), 2 pi sqrt(m0/m2) of the broken line), whatever a
// SPEC card says.
TEST_F(SimulatedSeaPreparation, UserSpectrumGivesTheSeaTheHeightAndPeriodOfTheTable) {
  INPTAB.SEASIM[2] = 3.0f;
  // Frequencies 0.2 .. 1.4 as a range of 7, ordinates 0 2 5 3 1 0.5 0.
  INPTAB.FRQ[0] = 7.0f;
  INPTAB.FRQ[1] = 0.2f;
  INPTAB.FRQ[2] = 1.4f;
  const std::vector<float> S{0.0f, 2.0f, 5.0f, 3.0f, 1.0f, 0.5f, 0.0f};
  std::copy(S.begin(), S.end(), INPTAB.AMP.begin());
  ASSERT_EQ(prepare(), 0);
  // Trapezoids of width 0.2: m0 = 0.2 (1 + 3.5 + 4 + 2 + 0.75 + 0.25) = 2.3;
  // m2 segment by segment, h/12 [Sa (3a^2 + 2ab + b^2) + Sb (a^2 + 2ab + 3b^2)].
  const double m0 = 2.3;
  const double m2 = 0.2 / 12.0 *
                    (2.0 * 0.68 + (2.0 * 1.32 + 5.0 * 1.72) + (5.0 * 2.68 + 3.0 * 3.24) + (3.0 * 4.52 + 5.24) +
                     (6.84 + 0.5 * 7.72) + 0.5 * 9.64);
  // For this table, 4 × sqrt(2.3) gives a height of about 6.07, taken in place of the SPEC card's
  // 4.
  EXPECT_NEAR(gen(9), 4.0 * std::sqrt(m0), 2.0e-5);
  EXPECT_NEAR(gen(10), 2.0 * std::acos(-1.0) * std::sqrt(m0 / m2), 2.0e-5);
  EXPECT_EQ(sts(3), 0.0f);
  EXPECT_EQ(sts(4), 0.0f);
}

TEST_F(SimulatedSeaPreparation, SaveSwitchRules) {
  struct Case {
    float loacon, memcon;
    std::int32_t ilfsav;
    float loacon_out, memcon_out;
    std::int32_t ilfsav_out;
  };
  // Read by rows: LOACON and MEMCON of 1 are kept only while ILFSAV is 1, and are cleared
  // otherwise; ILFSAV itself drops to 0 when both switches are 0; the values 2 and 3 stay whatever
  // ILFSAV is.
  const std::vector<Case> cases = {{1, 1, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1}, {0, 0, 1, 0, 0, 0},
                                   {1, 0, 0, 0, 0, 0}, {2, 1, 0, 2, 0, 0}, {0, 3, 1, 0, 3, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.loacon << " " << c.memcon << " " << c.ilfsav);
    SetUp();
    INPTAB.SIMLOA[5] = c.loacon;
    INPTAB.SIMLOA[6] = c.memcon;
    ANCTRL.ILFSAV = c.ilfsav;
    ASSERT_EQ(prepare(), 0);
    EXPECT_EQ(sts(9), c.loacon_out);
    EXPECT_EQ(sts(10), c.memcon_out);
    EXPECT_EQ(ANCTRL.ILFSAV, c.ilfsav_out);
  }
}

TEST_F(SimulatedSeaPreparation, MemconThreeMarksMembersOfPositiveSeaStates) {
  INPTAB.SIMLOA[6] = 3.0f;
  MEMTAB.mprt_cards = 3;
  INPTAB.mprt_sea_state[0] = 1.0f;
  INPTAB.mprt_sea_state[1] = 0.0f;
  INPTAB.mprt_sea_state[2] = 2.0f;
  ASSERT_EQ(prepare(), 0);
  // With MEMCON 3, each print request naming a positive sea state is marked 1 and one naming sea
  // state 0 is marked 0.
  EXPECT_EQ(MEMTAB.XMPRT[0], 1.0f);
  EXPECT_EQ(MEMTAB.XMPRT[1], 0.0f);
  EXPECT_EQ(MEMTAB.XMPRT[2], 1.0f);
}

TEST_F(SimulatedSeaPreparation, CurrentTableByPosition) {
  CURPRF.tables = 2;
  CURPRF.numbers[0] = 5.0f;
  CURPRF.numbers[1] = 8.0f;
  INPTAB.SIMLOA[3] = 8.0f;
  ASSERT_EQ(prepare(), 0);
  // Word 8 holds the position of the table among those stored, not its number: table 8 is the
  // second.
  EXPECT_EQ(sts(8), 2.0f);
  SetUp();
  CURPRF.tables = 2;
  CURPRF.numbers[0] = 5.0f;
  CURPRF.numbers[1] = 8.0f;
  INPTAB.SIMLOA[3] = 6.0f;
  // Table 6 is not stored: the number is kept in word 8, the error is printed and -1 returned, yet
  // the later words, such as the grid points from word 11, are still written.
  EXPECT_EQ(prepare(), -1);
  EXPECT_EQ(sts(8), 6.0f);
  EXPECT_TRUE(has_line(lines_, "    *** ERROR:UNDEFINED CURRENT TABLE NUMBER ON LOASIM CARD"));
  EXPECT_EQ(sts(9), 0.0f);  // the remaining steps ran
  EXPECT_NE(sts(11), 0.0f);
}

}  // namespace
}  // namespace torvi
