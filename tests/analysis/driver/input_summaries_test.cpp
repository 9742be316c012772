// The execution, structure and load-and-environment summaries: their checks,
// the input changes they make, the page conventions, the checks that a
// skipped summary leaves in force, and the summary pages of the minimal input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "analysis/areas/input_areas.hpp"
#include "analysis/areas/wave_theory.hpp"
#include "card_run.hpp"
#include "common/test_support.hpp"
#include "platform/fixed_text.hpp"

namespace torvi {
namespace {

using test::CardRun;
using test::e10;
using test::has_line;
using test::last_printed;
using test::layout;
using test::lines_starting;
using test::sea;
using test::seao;

// The last printed line of every run that found input errors. Tests compare last_printed against
// it to show that a summary check counted as an input error.
const std::string kBanner = " I N P U T   E R R O R S   D E T E C T E D";

// A complete small structure and one depth: the summaries find nothing wrong.
std::string structure() {
  // The member's fourth value, 1., names diameter category 1, which the DIAM card defines with
  // diameter 1.0, and both of its end nodes exist. The structure tests below build their own GEOM
  // sections, each breaking one of these references.
  return "GEOM\n" + e10("NODE", {"1.", "0.", "0.", "0."}) + e10("NODE", {"2.", "0.", "0.", "40."}) +
         e10("MEMB", {"1.", "1.", "2.", "1."}) + e10("DIAM", {"1.", "1.0"});
}
// Appends a LOAD section that opens with one DPTH card of 50. The no-depth test uses structure()
// alone. A further DPTH card in LOAD_CARDS gives the run two depths.
std::string with_depth(const std::string& load_cards) {
  return structure() + "LOAD\n" + e10("DPTH", {"50."}) + load_cards;
}
// TORV holds the cards that go straight after the TORVI line, ahead of the GEOM and LOAD sections
// in REST; here these are DBUG, MODE, CONS, LONO, OPTI and FMOD. END closes the input.
std::string run_input(const std::string& torv, const std::string& rest) {
  return "TORVI\n" + torv + rest + "END\n";
}

// A run of the whole program on INPUT, from the state at program start.
std::vector<std::string> drive(const std::string& input) {
  // Each call makes a fresh CardRun. The areas the tests read afterwards, such as INPTAB, DPTHTB,
  // WAVDEF and ANCTRL, hold what the most recent drive left in them.
  CardRun run;
  return run.drive(input);
}

// Only lines that open with four blanks and '*** ERROR:' count, which is the form of the summary
// checks. Card errors ('*** ERROR CARD NO' at other indents) and errors that open with a single
// blank are left out, so those are checked with has_line.
std::vector<std::string> summary_errors(const std::vector<std::string>& lines) {
  return lines_starting(lines, "    *** ERROR:");
}

// Returns the index of the first line equal to LINE, or lines.size() when there is none. Callers
// that index with the result first assert that it is below the size.
std::size_t position_of(const std::vector<std::string>& lines, const std::string& line) {
  return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

// A numbered SEA card: sea-state number, theory, H, T, then the time stepping.
std::string numbered_sea(const std::string& number, const std::string& theory, const std::string& steps) {
  // Non-calm theories reject a steps value of 0. For example, sea state 5 with 1.1 and 0. draws
  // 'NSTEP CAN NOT BE ZERO', while sea state 6 with 9. and 0. draws nothing.
  return layout("SEA", 5, {{5, ""}, {5, number}, {5, theory}, {10, "5."}, {10, "10."}, {10, "0."},
                           {10, "0."}, {10, "1."}, {10, steps}});
}

// WIND (5X,F5.0,5F10.0,2F5.0): index, velocity, angle, gust, level, exponent,
// period ratio, formula.
std::string wind(const std::string& index, const std::string& level, const std::string& exponent,
                 const std::string& ratio, const std::string& formula) {
  // Velocity 30., angle 0. and gust factor 1. are fixed, so the printed wind rows read 30.000
  // 0.000 1.000 unless the formula prints dashes in place of a value.
  return layout("WIND", 5, {{5, index}, {10, "30."}, {10, "0."}, {10, "1."}, {10, level}, {10, exponent},
                            {5, ratio}, {5, formula}});
}

TEST(WaveTheoryField, OneReadingForEveryReader) {
  // T is the code and INDEX its theory. AIRY and ORDER are the expected option and stream order,
  // and SOUND says whether the code names exactly one theory.
  struct Case {
    float t;
    std::int32_t index, airy, order;
    bool sound;
  };
  const Case cases[] = {
      {1.1f, 1, 1, 0, true},  {1.2f, 1, 2, 0, true},   {1.3f, 1, 3, 0, true},  {1.0f, 1, 0, 0, true},
      {6.0f, 6, 0, 8, true},  {6.12f, 6, 0, 12, true}, {6.24f, 6, 0, 24, true}, {6.25f, 6, 0, 25, false},
      {5.0f, 5, 0, 0, true},  {5.6f, 5, 0, 0, false},  {1.5f, 1, 5, 0, false}, {3.0f, 3, 0, 0, true},
      {9.0f, 9, 0, 0, true},  {9.7f, 9, 0, 0, true},   {7.95f, 7, 0, 0, false}, {0.9999f, 1, 10, 0, true},
      {6.05f, 6, 0, 5, true}, {6.125f, 6, 0, 13, false},
  };
  for (const Case& c : cases) {
    const WaveTheory w = decode_wave_theory(c.t);
    EXPECT_EQ(w.index, c.index) << c.t;
    // The Airy option is compared only for index 1; no rule is checked for it under other
    // theories.
    if (c.index == 1) {
      EXPECT_EQ(w.airy_option, c.airy) << c.t;
    }
    EXPECT_EQ(w.stream_order, c.order) << c.t;
    EXPECT_EQ(w.sound, c.sound) << c.t;
  }
}

TEST(SeaStateSummary, AiryOptionsNamesAndStretchValues) {
  std::string cards;
  // Sea states 1 to 5 get Airy options 1, 2, 3 and 0, then theory 3, each with four steps.
  const char* theories[] = {"1.1", "1.2", "1.3", "1.0", "3.0"};
  for (int n = 0; n < 5; ++n) cards += numbered_sea(std::to_string(n + 1) + ".", theories[n], "4.");
  // The SEAO stretching values are replaced for the Airy rows.
  for (int n = 1; n <= 5; ++n) cards += seao({std::to_string(n) + ".", "", "", "", "", "0.5"});
  const auto lines = drive(run_input("", with_depth(cards)));
  EXPECT_TRUE(summary_errors(lines).empty());
  // A9 puts the eight question marks after one blank.
  const char* names[] = {"AIRY CONS", "AIRY EXPO", "AIRY STRE", "AIRY ????", " ????????"};
  for (int n = 0; n < 5; ++n)
    EXPECT_EQ(lines_starting(lines, "     " + std::to_string(n + 1) + "  " + names[n]).size(), 1u) << names[n];
  // Every SEAO card gave 0.5. Even so, options 1, 2 and 0 end with -1 and option 3 ends with 0.0;
  // only the non-Airy row keeps 0.5.
  const float stretch[] = {-1.0f, -1.0f, 0.0f, -1.0f, 0.5f};
  for (int n = 0; n < 5; ++n) EXPECT_EQ(INPTAB.SEA(n + 1, 13), stretch[n]) << n;
  // The second table prints the replaced values.
  EXPECT_EQ(lines_starting(lines, "     3       0  1.000            0").size(), 1u);
}

TEST(SeaStateSummary, TheoryFieldsReadAsTwoTheoriesAndStreamOrders) {
  // Rows 1 and 2 (5.6, 1.5) name no single theory, and row 3 asks for order 25. Row 4 at order 24
  // is accepted. Row 5 is Airy with zero steps, and row 6 is a calm sea with zero steps, which
  // passes.
  const std::string cards = numbered_sea("1.", "5.6", "4.") + numbered_sea("2.", "1.5", "4.") +
                            numbered_sea("3.", "6.25", "4.") + numbered_sea("4.", "6.24", "4.") +
                            numbered_sea("5.", "1.1", "0.") + numbered_sea("6.", "9.", "0.");
  const auto lines = drive(run_input("", with_depth(cards)));
  const std::vector<std::string> expected = {
      "    *** ERROR: THE WAVE THEORY CODE   5.6000 OF SEASTATE NO.   1 DOES NOT NAME ONE WAVE THEORY ***",
      "    *** ERROR: THE WAVE THEORY CODE   1.5000 OF SEASTATE NO.   2 DOES NOT NAME ONE WAVE THEORY ***",
      "    *** ERROR: STREAM FUNCTION WAVE THEORY OF ORDER  25 EXCEEDS MAXIMUM VALUE OF ORDER  24 ***",
      "    *** ERROR: NSTEP CAN NOT BE ZERO ***",
  };
  // The errors come in the order of the sea states that cause them, and rows 4 and 6 add none.
  EXPECT_EQ(summary_errors(lines), expected);
  // Row 4 prints under its stream-order name, so the limit of 24 is inclusive.
  EXPECT_EQ(lines_starting(lines, "     4  STREAM 24").size(), 1u);
  EXPECT_EQ(lines_starting(lines, "     6  CALM SEA").size(), 1u);
  EXPECT_EQ(last_printed(lines), kBanner);
}

TEST(SeaStateSummary, WindReferencesAndMethods) {
  // Rows: 1 calm sea, wind 2, method 1, buoyancy flag 1 (passes); 2 the same
  // with buoyancy flag 0; 3 wind 5 that no WIND row has; 4 wind 0, method 7.
  std::string cards = numbered_sea("1.", "9.", "0.") + numbered_sea("2.", "9.", "0.") +
                      numbered_sea("3.", "1.1", "4.") + numbered_sea("4.", "1.1", "4.");
  // Only the positions named in the row notes above vary between these cards: value 7 is the
  // buoyancy flag, value 9 the wind index and value 10 the method.
  cards += seao({"1.", "", "", "", "", "", "1.", "", "2.", "1."});
  // This card differs from the one above only in the flag, and this row alone draws the method-1
  // error.
  cards += seao({"2.", "", "", "", "", "", "0.", "", "2.", "1."});
  cards += seao({"3.", "", "", "", "", "", "1.", "", "5."});
  // Wind index 0 with method 7 draws no error line.
  cards += seao({"4.", "", "", "", "", "", "1.", "", "", "7."});
  cards += wind("1.", "10.", "0.1", "", "0.") + wind("2.", "10.", "0.1", "", "0.");
  const auto lines = drive(run_input("", with_depth(cards)));
  const std::vector<std::string> expected = {
      "    *** ERROR: THE WIND LOAD CALCULATION METHOD   1 SPECIFIED REQUIRES CALM SEA, NO CURRENT AND "
      "EXCLUSION OF BUOYANCY LOADS ***",
      "    *** ERROR: NO SUCH WIND PROFILE SPECIFIED, WIND INDEX NO.   5 *** ",
  };
  std::vector<std::string> trimmed_expected;
  // The comparison expects printed lines to carry no trailing blanks. Erasing from
  // find_last_not_of + 1 removes the blank after '***' in the second message and leaves the first
  // one unchanged.
  for (std::string e : expected) trimmed_expected.push_back(e.erase(e.find_last_not_of(' ') + 1));
  EXPECT_EQ(summary_errors(lines), trimmed_expected);
  // Sea states 1 and 2 name wind profile 2, which a WIND row defines, so wind counts as used.
  EXPECT_EQ(DPTHTB.wind_use, 1);
  // Wind is used and no CDWR card was given.
  EXPECT_TRUE(has_line(lines, "    AIR DRAG COEFFICIENTS HAVE NOT BEEN SPECIFIED AS FUNCTION OF REYNOLDS NUMBER."));
}

TEST(SeaStateSummary, WindRowsThatNoSeaStateUsesLeaveTheFlagAndNoAirNote) {
  // Sea state 1 names no wind profile, so the WIND row alone leaves wind_use at 0 and prints no
  // air-drag note.
  const auto lines = drive(run_input("", with_depth(numbered_sea("1.", "1.1", "4.") +
                                                        wind("1.", "10.", "0.1", "", "0."))));
  EXPECT_TRUE(summary_errors(lines).empty());
  EXPECT_EQ(DPTHTB.wind_use, 0);
  EXPECT_TRUE(lines_starting(lines, "    AIR DRAG").empty());
}

TEST(LoadSummary, NoDepthIsAnInputError) {
  // structure() alone has no LOAD section and therefore no DPTH card. Missing sea states only draw
  // a warning, so the depth is the one summary error.
  const auto lines = drive(run_input("", structure()));
  EXPECT_EQ(summary_errors(lines),
            (std::vector<std::string>{"    *** ERROR: NO WATER DEPTH HAS BEEN SPECIFIED ON CARD TYPE DPTH ***"}));
  EXPECT_TRUE(has_line(lines, "    *** WARNING: NO SEASTATES HAVE BEEN SPECIFIED ON CARD TYPE SEA, SEASIM OR SEAFRQ ***"));
  EXPECT_EQ(last_printed(lines), kBanner);
}

TEST(LoadSummary, SectionsInTheirOrderAndTheDepthIndexLeftAfterTheList) {
  std::string cards = e10("DPTH", {"60."}) + e10("MOMT", {"1.", "2.", "3."}) +
                      test::f5e10("CRNT", "1.", {"", "", "", "0.", "1.0", "", "1."}) +
                      e10("KPRT", {"1.", "2.", "3."}) + e10("NEWW", {"2.", "0.", "3.3"}) + e10("NEWW", {}) +
                      numbered_sea("1.", "1.1", "4.") + e10("TANK", {"0.", "0.", "10.", "0.", "80."}) +
                      wind("1.", "10.", "0.1", "", "0.");
  const auto lines = drive(run_input("", with_depth(cards)));
  const char* headings[] = {" MOMENT REFERENCE POINT:",     " MEMBER SEGMENTATION:",
                            " SEGMENTATION BY REFERENCE TO MEMBERS:", " WATER DEPTH SPECIFICATION:",
                            " CURRENT SPECIFICATION:",       " WAVE KINEMATICS TO BE PRINTED:",
                            " PARAMETERS FOR THE NEWWAVE COMPUTATION :", " DETERMINISTIC SEASTATES DEFINITION:",
                            " PARAMETERS FOR CYLINDRICAL TANK:", " WIND SPECIFICATION:"};
  std::size_t previous = 0;
  for (const char* h : headings) {
    const std::size_t at = position_of(lines, h);
    ASSERT_LT(at, lines.size()) << h;
    EXPECT_GT(at, previous) << h;
    previous = at;
  }
  // With the two depths, 50. and 60., IDEPTH is left at 3, one past the end of the depth list.
  EXPECT_EQ(DPTHTB.IDEPTH, 3);
  // Two depths without formatted loads files.
  EXPECT_TRUE(has_line(lines, "    *** ERROR: ONLY ONE DEPTH IS POSSIBLE WHEN UNFORMATTED LOADS FILES IS "
                              "SPECIFIED ON THE WINDOWS PLATFORM ***"));
  EXPECT_TRUE(has_line(lines, "    XM=       1.000   YM=       2.000   ZM=       3.000"));
  // The speed table's column header overprints the table number line.
  const std::size_t table = position_of(lines, "    TABLE NO.  1");
  ASSERT_LT(table + 1, lines.size());
  // The '+' in the first column marks a line printed over the one before. The row below shows the
  // CRNT card's Z of 0. and V of 1.0, and its seventh value, 1., gives the running-with-the-wave
  // note.
  EXPECT_EQ(lines[table + 1], "+" + std::string(30, ' ') + "Z          V   (THE CURRENT IS RUNNING WITH THE WAVE)");
  EXPECT_EQ(lines[table + 2], "                           0.000      1.000");
  // MAXQ 80 is limited to 50.
  EXPECT_TRUE(has_line(lines, "    BESSEL FUNCTION EXPANSION   MAXQ    =         50 ( SHOULD BE IN ORDER 10 TO 50, "
                              "DEFAULT = 20 )"));
  // The limit is written back into WAVDEF.MAXQ as well as printed.
  EXPECT_EQ(WAVDEF.MAXQ, 50);
}

TEST(LoadSummary, TankExpansionOrderDefaultAndTheoriesOfTheSeaStates) {
  // The TANK card's fifth value of 0. leaves MAXQ at its default of 20. Sea state 3, with theory
  // 5, is neither Airy (1.3) nor calm (9.), and it draws the one tank error.
  const std::string cards = numbered_sea("1.", "1.3", "4.") + numbered_sea("2.", "9.", "0.") +
                            numbered_sea("3.", "5.", "4.") + e10("TANK", {"0.", "0.", "10.", "0.", "0."});
  const auto lines = drive(run_input("", with_depth(cards)));
  EXPECT_EQ(WAVDEF.MAXQ, 20);
  EXPECT_EQ(summary_errors(lines),
            (std::vector<std::string>{"    *** ERROR:   TANK MAY ONLY BE SPECIFIED WITH"}));
  // The tank message runs on to a second line, which is not an ERROR line.
  EXPECT_TRUE(has_line(lines, "    AIRY WAVE OR CALM SEA (DETERMINISTIC WAVE)"));
}

TEST(LoadSummary, RepeatedWindIndicesAndProfileFormulas) {
  // Index 4 is given three times and index 7 once. The third card has ratio 0. with formula 2, and
  // the fourth card uses formula 3.
  const std::string cards = wind("4.", "10.", "0.1", "", "0.") + wind("4.", "10.", "0.1", "", "0.") +
                            wind("4.", "10.", "", "0.", "2.") + wind("7.", "10.", "", "", "3.");
  const auto lines = drive(run_input("", with_depth(numbered_sea("1.", "1.1", "4.") + cards)));
  const std::string repeated = "    *** ERROR: WIND INDEX NO.   4 SPECIFIED ON MULTIPLE WIND CARDS. ***";
  const std::vector<std::string> expected = {
      repeated, repeated, repeated, "    *** ERROR: MEAN PERIOD RATIO MUST BE GREATER THAN 0.0 ***",
      "    *** ERROR: WRONG WIND PROFILE FORMULA INDEX  3 ***"};
  // Both lists are sorted because the repeated-index lines are printed among the wind rows. Here
  // only which lines appear is compared; their places are checked below.
  auto errors = summary_errors(lines);
  std::sort(errors.begin(), errors.end());
  auto sorted = expected;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(errors, sorted);
  // Two repetitions reported before the first row's line, one before the second.
  const std::size_t first_row = position_of(lines, "       4   30.000    0.000    1.000   10.000    0.100    -----      0");
  ASSERT_LT(first_row, lines.size());
  EXPECT_EQ(lines[first_row - 1], repeated);
  EXPECT_EQ(lines[first_row - 3], repeated);
  // Formula 2 shows dashes for gust factor and exponent; formula 3 no line.
  EXPECT_TRUE(has_line(lines, "       4   30.000    0.000    -----   10.000    -----    0.000      2"));
  // Formula 3 is refused, so index 7 gets no printed row.
  EXPECT_TRUE(lines_starting(lines, "       7").empty());
}

TEST(NewwaveSummary, SpectrumWordsGammaAndTheUserSpectrum) {
  // Spectrum 1 prints as P-M, and its GAMMA is printed and stored as 1.0 whatever the card's 3.3.
  auto lines = drive(run_input("", with_depth(e10("NEWW", {"1.", "0.", "3.3"}) + e10("NEWW", {}))));
  EXPECT_TRUE(has_line(lines, "    SPECTRUM TYPE               SPECTR  =       1.  P-M"));
  EXPECT_TRUE(has_line(lines, "    JONSWAP PARAMETER           GAMMA   =    1.000"));
  EXPECT_EQ(DPTHTB.NEWW[2], 1.0f);
  EXPECT_TRUE(summary_errors(lines).empty());

  // Spectrum 4 and freeze value 2 are each flagged on their own printed line rather than as ERROR
  // lines, yet the run still ends with the banner.
  lines = drive(run_input("", with_depth(e10("NEWW", {"4.", "2.", "1."}) + e10("NEWW", {}))));
  EXPECT_TRUE(has_line(lines, "    SPECTRUM TYPE               SPECTR  =       4.  *** ERROR"));
  EXPECT_TRUE(has_line(lines, "    EVOLVING/FROZEN PROFILE     FREEZ   =       2.  *** ERROR"));
  EXPECT_EQ(last_printed(lines), kBanner);

  // User spectrum with 3 frequencies and 2 ordinates.
  lines = drive(run_input("", with_depth(e10("NEWW", {"3.", "0.", "2.0"}) + e10("NEWW", {}) +
                                             e10("OMEG", {"3.", "0.5"}) + e10("OMEG", {"0.6", "0.7"}) +
                                             e10("DENS", {"2.", "1.5"}) + e10("DENS", {"2.5"}))));
  // With spectrum 3 the given GAMMA of 2.0 only warns. OMEG gives NOMG 3 with 0.5, 0.6 and 0.7,
  // while DENS gives a count of 2 with 1.5 and 2.5, and 2 against 3 is the error.
  EXPECT_TRUE(has_line(lines, "    JONSWAP PARAMETER           GAMMA   =    2.000  *** WARNING : GAMMA IS NOT USED"));
  EXPECT_TRUE(has_line(lines, "    *** ERROR:   NUMBER OF SPECTRUM ORDINATES = 2                 IS DIFFERENT "
                              "FROM NOMG OR MISSING"));
}

TEST(ExecutionSummary, InterfaceModeParametersAndFileNames) {
  const std::string fmod = "FMOD      JACKET\n";
  // MODE 1., 1., 0. resets IGFSAV with a warning and asks for ISETOP. The structure cards that
  // with_depth brings are ignored in this mode.
  auto lines = drive(run_input(e10("MODE", {"1.", "1.", "0."}) + fmod, with_depth("")));
  EXPECT_TRUE(has_line(lines, "    *** WARNING: THE VALUE OF IGFSAV IS SET TO ZERO"));
  EXPECT_TRUE(has_line(lines, "    *** ERROR: THE VALUE OF ISETOP MUST BE SET WHEN THE GEOMETRY IS TO BE "
                              "EXTRACTED FROM THE INTERFACE FILE ***"));
  EXPECT_EQ(ANCTRL.IGFSAV, 0);
  // FWAV is fixed-length text, so it is trimmed before comparing.
  EXPECT_EQ(trim_text(text_view(ANCTRL.FWAV)), "JACKET");
  EXPECT_TRUE(has_line(lines, "    THE LOAD FILE NAMES IS: JACKET"));
  // Interface mode warns only about the first kind of structure card given.
  EXPECT_EQ(lines_starting(lines, "    *** WARNING: INFORMATION ON CARD TYPE").size(), 1u);
  EXPECT_TRUE(has_line(lines, "    *** WARNING: INFORMATION ON CARD TYPE NODE IS IGNORED IN INTERFACE MODE ***"));

  // MODE 2., 0., 1. draws the restore error as its only ERROR line and a warning that ISETOP is
  // ignored.
  lines = drive(run_input(e10("MODE", {"2.", "0.", "1."}), with_depth("")));
  EXPECT_EQ(lines_starting(lines, "    *** ERROR:"),
            (std::vector<std::string>{"    *** ERROR: NOT POSSIBLE TO RESTORE GEOMETRY"}));
  EXPECT_TRUE(has_line(lines, "    *** WARNING: THE VALUE OF ISETOP IS IGNORED WHEN THE GEOMETRY IS TO BE "
                              "RESTORED FROM THE SAVEFILE ***"));
}

TEST(ExecutionSummary, UnitsLoadCaseOptionsAndBatchFileNames) {
  // CONS 2. is refused as a units value, LONO -5. is below 1, and OPTI's third value, 1., requests
  // option (3). The FMOD name is ignored in this run.
  auto lines = drive(run_input(e10("CONS", {"2."}) + e10("LONO", {"-5."}) + e10("OPTI", {"0.", "0.", "1."}) +
                                       "FMOD      JACKET\n",
                                   with_depth(numbered_sea("1.", "1.1", "4."))));
  EXPECT_TRUE(has_line(lines, "    *** ERROR: THE VALUE OF UNITS IS MEANINGLESS ***"));
  // This error and the option-(3) error open with one blank, so summary_errors would miss them.
  EXPECT_TRUE(has_line(lines, " *** ERROR: THE INITIAL LOADCASE NUMBER =       -5   MUST BE GREATER THAN ZERO"));
  EXPECT_TRUE(has_line(lines, " (3)  GLOBAL RESPONSE INTERFACE FILE IS REQUESTED"));
  EXPECT_TRUE(has_line(lines, " *** ERROR: OPTION (3) IS ONLY AVAILABLE FOR ANALYSIS"));
  EXPECT_TRUE(has_line(lines, "    FILE NAMES SPECIFIED ON CARD TYPES FMOD/FGEO/FWAVE IGNORED."));
  EXPECT_EQ(last_printed(lines), kBanner);

  // CONS 1. with five further values gives user-defined units. The gravity of 9.80665 prints
  // rounded as 0.9807E+01.
  lines = drive(run_input(e10("CONS", {"1.", "9.80665", "1000.", "1.0E-6", "1.2", "1.5E-5"}),
                              with_depth(numbered_sea("1.", "1.1", "4."))));
  EXPECT_TRUE(has_line(lines, "    THE UNITS ARE USER DEFINED:"));
  EXPECT_TRUE(has_line(lines, "    GRAVITY                   = 0.9807E+01"));
  EXPECT_TRUE(summary_errors(lines).empty());
}

TEST(StructureSummary, UndefinedCategoryAndNodeAfterTheMemberList) {
  std::string geom = "GEOM\n" + e10("NODE", {"1.", "0.", "0.", "0."}) + e10("NODE", {"2.", "0.", "0.", "40."}) +
                     e10("MEMB", {"1.", "1.", "2.", "3."}) + e10("MEMB", {"2.", "2.", "9.", "2."}) +
                     e10("DIAM", {"1.", "1.0"}) + e10("DIAM", {"2.", "0.5"});
  // Member 1 names category 3, which no DIAM card defines, and member 2 names node 9.
  const auto lines = drive(run_input("", geom + "LOAD\n" + e10("DPTH", {"50."})));
  const std::vector<std::string> expected = {
      "    *** ERROR: UNDEFINED DIAMETER CATEGORIES ARE REFERENCED ON CARD TYPE MEMB ***",
      "    *** ERROR: MEMBER     2 REFERS TO NODE     9 WHICH IS NOT DEFINED ON CARD TYPE NODE ***"};
  EXPECT_EQ(summary_errors(lines), expected);
  // The errors are printed after the member table, here below the row of member 2.
  EXPECT_GT(position_of(lines, expected[0]), position_of(lines, "               2           2           9           2"));
}

TEST(StructureSummary, NodeHeaderComesBackOnEveryNewPage) {
  std::string geom = "GEOM\n";
  for (int n = 1; n <= 80; ++n) geom += e10("NODE", {std::to_string(n) + ".", "0.", "0.", "0."});
  geom += e10("MEMB", {"1.", "1.", "2.", "1."}) + e10("DIAM", {"1.", "1.0"});
  const auto lines = drive(run_input("", geom + "LOAD\n" + e10("DPTH", {"50."})));
  const std::string header = "    NODENUMBER   X-COORDINATE   Y-COORDINATE   Z-COORDINATE";
  // 80 nodes take three pages of 60 lines; the header opens each of them.
  std::vector<std::size_t> at;
  for (std::size_t k = 0; k < lines.size(); ++k)
    if (lines[k] == header) at.push_back(k);
  // The header appears once per page, so three headers mean the table ran onto two new pages.
  ASSERT_EQ(at.size(), 3u);
  // The line just above each later header is a page header, whose leading '1' is the new-page
  // control.
  EXPECT_EQ(lines[at[1] - 1].substr(0, 6), "1DATE:");
  EXPECT_EQ(lines[at[2] - 1].substr(0, 6), "1DATE:");
}

TEST(SkippedSummaries, NoSummaryPrintedButLimitsStillChecked) {
  // DBUG 10., -1. turns the summaries off, while sea state 1 asks for stream order 30.
  const auto lines = drive(run_input(e10("DBUG", {"10.", "-1."}),
                                         with_depth(numbered_sea("1.", "6.30", "4.") + numbered_sea("2.", "1.1", "4."))));
  EXPECT_TRUE(lines_starting(lines, " S U M M A R Y").empty());
  // The order limit is still checked and still ends the run with the banner, though no summary is
  // printed.
  EXPECT_EQ(summary_errors(lines),
            (std::vector<std::string>{
                "    *** ERROR: STREAM FUNCTION WAVE THEORY OF ORDER  30 EXCEEDS MAXIMUM VALUE OF ORDER  24 ***"}));
  EXPECT_EQ(last_printed(lines), kBanner);
  // The input changes are skipped with the summaries.
  EXPECT_EQ(INPTAB.SEA(2, 13), -1.0f);
}

TEST(SkippedSummaries, WindMethodOneAndMemberNodesStayChecked) {
  std::string geom = "GEOM\n" + e10("NODE", {"1.", "0.", "0.", "0."}) + e10("MEMB", {"1.", "1.", "2.", "1."}) +
                     e10("DIAM", {"1.", "1.0"});
  // Sea state 1 is Airy, yet its SEAO card picks wind 1 with method 1, and the geometry lacks node
  // 2, which member 1 names. These two problems give the two errors.
  const std::string cards = numbered_sea("1.", "1.1", "4.") + seao({"1.", "", "", "", "", "", "1.", "", "1.", "1."}) +
                            wind("1.", "10.", "0.1", "", "0.");
  const auto lines = drive(run_input(e10("DBUG", {"10.", "-1."}), geom + "LOAD\n" + e10("DPTH", {"50."}) + cards));
  EXPECT_EQ(summary_errors(lines).size(), 2u);
  EXPECT_TRUE(has_line(lines, "    *** ERROR: MEMBER     1 REFERS TO NODE     2 WHICH IS NOT DEFINED ON CARD TYPE NODE ***"));
  EXPECT_EQ(last_printed(lines), kBanner);
}

// The summary pages of the minimal batch input, from the first summary page
// to the end of the last summary.
std::vector<std::string> minimal_summary_pages() {
  // The macro must expand to a string literal, since the path is joined by adjacent literal
  // concatenation.
  const auto lines = drive(test::read_file(TORVI_EXAMPLES_DIR "/batch/TORVI.INP"));
  // The summaries open with a blank and 92 asterisks; starting one line earlier keeps the page
  // header above it.
  const auto first = std::find(lines.begin(), lines.end(), " " + std::string(92, '*'));
  const auto last = std::find(first, lines.end(), " D A T A C H E C K I N G   F I N I S H E D");
  // When first equals begin, first - 1 would be invalid. A missing asterisk line also leaves last
  // at end. Either way an empty list is returned, which the tests assert against.
  if (first == lines.begin() || last == lines.end()) return {};
  std::vector<std::string> pages(first - 1, last);
  // The empty lines before the input processor's closing line are not the summaries'.
  while (!pages.empty() && pages.back().empty()) pages.pop_back();
  return pages;
}

// The summary pages of the minimal batch input, page header lines masked in
// their date and time columns, against the pages kept in the test data.
TEST(SummaryPages, MinimalBatchInput) {
  const auto pages = minimal_summary_pages();
  ASSERT_FALSE(pages.empty());
  std::string got;
  for (std::string line : pages) {
    // rfind from position 0 tests only the prefix, so only page-header lines are masked.
    if (line.rfind("1DATE:", 0) == 0) {
      line = test::mask_columns(line, 8, 11);
      line = test::mask_columns(line, 26, 8);
      line = test::mask_columns(line, 69, 11);
    }
    // Every line, the last included, ends in a newline, so the stored file must end in one too.
    got += line + "\n";
  }
  const std::string expected = test::read_file(TORVI_TEST_DATA_DIR "/minimal_summary_pages.txt");
  EXPECT_EQ(got, expected);
}

// The blank-separated fields of LINE.
std::vector<std::string> fields_of(const std::string& line) {
  // For example, '  AND 5 ELEMENTS' gives AND, 5 and ELEMENTS, and a blank or empty line gives no
  // fields. For the last field, find returns npos, substr takes the rest of the line and the loop
  // ends.
  std::vector<std::string> fields;
  for (std::size_t at = line.find_first_not_of(' '); at != std::string::npos;
       at = line.find_first_not_of(' ', at)) {
    const std::size_t end = line.find(' ', at);
    fields.push_back(line.substr(at, end - at));
    at = end;
  }
  return fields;
}

// Whether the fields of LINE are EXPECTED: words alike, numbers equal in
// value whatever their printed form.
::testing::AssertionResult fields_are(const std::string& line, const std::vector<std::string>& expected) {
  const auto fields = fields_of(line);
  // A field counts as a number only if strtod consumes all of it. The empty check is needed
  // because on an empty string strtod stops at the terminator and would pass.
  const auto number = [](const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && *end == '\0';
  };
  bool same = fields.size() == expected.size();
  for (std::size_t i = 0; same && i < fields.size(); ++i) {
    double got = 0.0, want = 0.0;
    // Two numbers compare by value, so '10.' matches '10.000'. If either side is not a number the
    // texts must match exactly, as with 'AIRY' or '-----'.
    same = number(fields[i], got) && number(expected[i], want) ? got == want : fields[i] == expected[i];
  }
  if (same) return ::testing::AssertionSuccess();
  // The failing line goes into the message, so the caller's EXPECT shows which printed line
  // differed.
  return ::testing::AssertionFailure() << "line \"" << line << "\"";
}

// The lines after the first line whose fields are HEADING, up to the next
// empty line or page header.
std::vector<std::string> rows_under(const std::vector<std::string>& pages, const std::string& heading) {
  // The heading is matched by its fields, so printed spacing need not be reproduced, and the first
  // matching line wins.
  const auto wanted = fields_of(heading);
  auto it = std::find_if(pages.begin(), pages.end(),
                         [&](const std::string& line) { return fields_of(line) == wanted; });
  if (it == pages.end()) return {};
  // Incrementing it skips the heading line. Rows stop at an empty line or at a line whose first
  // character is '1', such as a page header, so a table that runs onto a new page is cut there.
  const auto end = std::find_if(++it, pages.end(),
                                [](const std::string& line) { return line.empty() || line.starts_with("1"); });
  return {it, end};
}

// What the summary pages of the minimal batch input hold, worked from its
// cards (six nodes, five members of two diameter categories, one COEF range,
// depth 50, one plain SEA card) and the defaults of the constants.
TEST(SummaryPages, MinimalBatchInputValues) {
  const auto pages = minimal_summary_pages();
  ASSERT_FALSE(pages.empty());
  // Gives the first line with PREFIX or an empty string; an empty string has no fields and fails
  // fields_are.
  const auto line_starting = [&](const std::string& prefix) {
    const auto found = lines_starting(pages, prefix);
    return found.empty() ? std::string() : found.front();
  };
  // Gives what follows the first occurrence of TEXT, or the whole line when TEXT is absent. For
  // example, taking 'WITH' out of '... WITH      6 NODES' leaves '      6 NODES'.
  const auto after = [](const std::string& line, const std::string& text) {
    const std::size_t at = line.find(text);
    return at == std::string::npos ? line : line.substr(at + text.size());
  };

  // 6 NODE, 5 MEMB and 2 DIAM cards.
  EXPECT_TRUE(fields_are(after(line_starting("    THE STRUCTURE IS DEFINED ON INPUT CARDS WITH"), "WITH"),
                         {"6", "NODES"}));
  EXPECT_TRUE(fields_are(line_starting("    AND "),
                         {"AND", "5", "ELEMENTS", "OF", "2", "VARIOUS", "DIAMETER", "CATEGORIES."}));

  // The five constants at their defaults: basic units.
  const std::vector<std::pair<std::string, std::string>> constants = {
      {"    GRAVITY ", "9.81"},
      {"    WATER SPECIFIC MASS ", "1025."},
      {"    WATER KINEMATIC VISCOSITY ", "1.19E-6"},
      {"    AIR SPECIFIC MASS ", "1.226"},
      {"    AIR KINEMATIC VISCOSITY ", "1.462E-5"}};
  for (const auto& [label, value] : constants)
    EXPECT_TRUE(fields_are(after(line_starting(label), "="), {value})) << label;

  // The cards' own values, row by row: node number and X, Y, Z; member,
  // its end nodes and diameter category; category and diameter; Z1, Z2,
  // CDN, CDL, CMN of the COEF card.
  struct Table {
    std::string heading;
    std::vector<std::vector<std::string>> rows;
  };
  const std::vector<Table> tables = {
      {"NODENUMBER X-COORDINATE Y-COORDINATE Z-COORDINATE",
       {{"1", "0.", "0.", "0."},
        {"2", "0.", "0.", "40."},
        {"3", "0.", "0.", "60."},
        {"4", "20.", "0.", "0."},
        {"5", "20.", "0.", "40."},
        {"6", "20.", "0.", "60."}}},
      {"------ ------- ------- --------",
       {{"1", "1", "2", "1"}, {"2", "2", "3", "1"}, {"3", "4", "5", "1"}, {"4", "5", "6", "1"}, {"5", "2", "5", "2"}}},
      {"CATEGORYNUMBER DIAMETER", {{"1", "1.0"}, {"2", "0.5"}}},
      {"BETWEEN ELEVATIONS Z1 AND Z2 CDN CDL CMN",
       {{"0.", "100.", "0.7", "0.", "2.0"}}},
  };
  for (const Table& table : tables) {
    SCOPED_TRACE(table.heading);
    const auto rows = rows_under(pages, table.heading);
    // A row count that differs stops this table only, and SCOPED_TRACE names the heading in any
    // failure.
    ASSERT_EQ(rows.size(), table.rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_TRUE(fields_are(rows[i], table.rows[i]));
  }

  EXPECT_TRUE(fields_are(line_starting("    DEPTH="), {"DEPTH=", "50."}));

  // SEA 1.1 0. 10. 12. 0. 0. 1. 12. 0. in plain form: sea state 1, Airy with
  // option 1 and flag 0, H 10, T 12, twelve positive steps so time stepping
  // from time 0 by 1, heading 0; kinematics factor and blockage 1.0; the
  // stretching -1 of an Airy row that is not stretched; no current table,
  // extreme phase, wind profile or method.
  const auto seas = rows_under(pages, "MENTS FACTOR");
  ASSERT_EQ(seas.size(), 1u);
  EXPECT_TRUE(fields_are(seas[0], {"1", "AIRY", "CONS", "10.", "12.", "TIME", "0.", "1.", "12.", "0.", "1.", "0",
                                   "0"}));
  // The second sea-state table follows the first line whose only field is NO. Its row carries the
  // stretching of -1.
  const auto currents = rows_under(pages, "NO.");
  ASSERT_EQ(currents.size(), 1u);
  EXPECT_TRUE(fields_are(currents[0], {"1", "0", "1.", "-1", "0", "0"}));
}

}  // namespace
}  // namespace torvi
