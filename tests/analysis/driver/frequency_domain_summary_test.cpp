// The frequency-domain section of the load-and-environment summary: the SEAF
// rows, the linearisation method and the cards it needs, the wave periods.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/areas/input_areas.hpp"
#include "card_run.hpp"

namespace torvi {
namespace {

using test::CardRun;
using test::e10;
using test::has_line;
using test::layout;
using test::lines_starting;

// SEAF (6X,F4.0,7E10.2): linearisation method, current table, heading.
std::string seaf(const std::string& linmet, const std::string& current, const std::string& heading) {
  // The arguments follow the format above: 6 for the 6X skip, then widths 4, 10 and 10 for the
  // method, the current table and the heading.
  return layout("SEAF", 6, {{4, linmet}, {10, current}, {10, heading}});
}

// Every case shares this model: two nodes, one member with a diameter card, and a LOAD section
// with water depth 50, with the test's cards placed after DPTH and before END.
std::string input(const std::string& cards) {
  return "TORVI\nGEOM\n" + e10("NODE", {"1.", "0.", "0.", "0."}) + e10("NODE", {"2.", "0.", "0.", "40."}) +
         e10("MEMB", {"1.", "1.", "2.", "1."}) + e10("DIAM", {"1.", "1.0"}) + "LOAD\n" + e10("DPTH", {"50."}) +
         cards + "END\n";
}

// A fresh CardRun is used for each call, but the areas such as ANCTRL and INPTAB are checked after
// it returns, so they hold what the latest run left.
std::vector<std::string> drive(const std::string& cards) {
  CardRun run;
  return run.drive(input(cards));
}

bool has_prefix(const std::vector<std::string>& lines, const std::string& prefix) {
  return !lines_starting(lines, prefix).empty();
}

// The two spectra differ only in the seventh word, the spectrum type: 1 prints as
// Pierson-Moskowitz and 2 as JONSWAP, both with HS 4 and TZ 8.
const std::string kPm = e10("SPEC", {"4.", "8.", "0.", "0.", "0.", "0.", "1."});
const std::string kJonswap = e10("SPEC", {"4.", "8.", "0.", "0.", "0.", "0.", "2."});
// The first FRQ card holds NOMG and the range, the next ones the list.
const std::string kFrq = e10("FRQ", {"3.", "0.", "0."}) + e10("FRQ", {"12.", "9.", "6."});
// Three wave heights, paired in order with the three periods that kFrq lists.
const std::string kAmp = e10("AMP", {"2.", "4.", "6."});

TEST(FrequencyDomainSummary, SeaStatesSpectrumAndPeriods) {
  // Statistical linearisation, JONSWAP with the defaults shown, AMP unused.
  auto lines = drive(seaf("1.", "0.", "30.") + seaf("1.", "0.", "120.") + kJonswap +
                     e10("FRQ", {"10.", "4.0", "13.0"}) + kAmp);
  EXPECT_TRUE(has_line(lines, " FREQUENCY DOMAIN SEASTATES DEFINITION:"));
  EXPECT_TRUE(has_line(lines, "        1       30.0            0"));
  EXPECT_TRUE(has_line(lines, "        2      120.0            0"));
  EXPECT_TRUE(has_line(lines, "    WAVE SPECTRUM TYPE:   JONSWAP WITH PARAMETERS:"));
  // SPEC gave 0 for both sigmas and gamma, so the printed 0.07, 0.09 and 3.3 are the defaults.
  EXPECT_TRUE(has_line(lines, "    HS=       4.000  TZ=  8.00   SIGMAA=0.0700   SIGMAB=0.0900   GAMMA=3.3000"));
  // The warning is expected because SEAF chose method 1 while an AMP card was given.
  EXPECT_TRUE(has_line(lines, "    *** WARNING: INFORMATION ON CARD TYPE AMP IS NOT"));
  EXPECT_TRUE(has_line(lines, "    USED FOR STATISTICAL LINEREAZATION"));
  EXPECT_TRUE(lines_starting(lines, "    *** ERROR:").empty());
  EXPECT_EQ(ANCTRL.LINMET, 1);
  // The range 4 to 13 over 10 periods: one second apart.
  EXPECT_TRUE(has_line(lines, "    PERIOD NO.       PERIOD"));
  // The periods start at FRQ index 3, after NOMG and the range: k 1 reads FRQ[3] as 4 and k 10
  // reads FRQ[12] as 13.
  for (int k = 1; k <= 10; ++k) {
    EXPECT_FLOAT_EQ(INPTAB.FRQ[static_cast<std::size_t>(2 + k)], static_cast<float>(3 + k)) << k;
    const std::string period = std::to_string(3 + k) + ".000";
    const std::string number = std::to_string(k);
    // A row puts the number right-aligned in 10 columns and the period right-aligned in the next
    // 16; for k 10 that is "        10" and then "          13.000".
    EXPECT_TRUE(has_line(lines, std::string(10 - number.size(), ' ') + number +
                                    std::string(16 - period.size(), ' ') + period))
        << k;
  }
  EXPECT_TRUE(has_line(lines, "    STATISTICAL LINEARIZATION WILL BE USED TO LINEARIZE THE DRAGFORCES."));

  // Pierson-Moskowitz prints only HS and TZ, and with no AMP card there is no warning.
  lines = drive(seaf("1.", "0.", "0.") + kPm + kFrq);
  EXPECT_TRUE(has_line(lines, "    WAVE SPECTRUM TYPE:   PIERSON-MOSKOWITZ WITH PARAMETERS:"));
  EXPECT_TRUE(has_line(lines, "    HS=       4.000   TZ=  8.00"));
  EXPECT_FALSE(has_prefix(lines, "    *** WARNING: INFORMATION ON CARD TYPE"));

  // Linearisation against wave heights: listed periods beside the heights.
  lines = drive(seaf("2.", "0.", "0.") + kFrq + kAmp);
  EXPECT_EQ(ANCTRL.LINMET, 2);
  EXPECT_TRUE(has_line(lines, "    PERIOD NO.       PERIOD       WAVE HEIGHT"));
  // Heights go with the listed periods in order: period 12 gets height 2 and period 6 gets height
  // 6.
  EXPECT_TRUE(has_line(lines, "         1          12.000       2.000"));
  EXPECT_TRUE(has_line(lines, "         3           6.000       6.000"));
  EXPECT_TRUE(has_line(lines, "    CHARACTERISTIC WAVE HEIGHTS GIVEN IN THE TABLE ABOVE."));
  EXPECT_TRUE(lines_starting(lines, "    *** ERROR:").empty());
  EXPECT_FALSE(has_prefix(lines, "    *** WARNING: INFORMATION ON CARD TYPE"));
}

TEST(FrequencyDomainSummary, MissingAndConflictingCards) {
  const struct {
    std::string cards;
    std::vector<std::string> expected;  // lines that must be printed
  } cases[] = {
      {seaf("1.", "0.", "0.") + kFrq,
       {"    *** ERROR: CARD TYPE SPECTR MUST BE USED WHEN", "    YOU HAVE CHOSEN LINMET=  1"}},
      {seaf("1.", "0.", "0.") + e10("SPEC", {"4.", "8.", "0.", "0.", "0.", "0.", "3."}) + kFrq,
       {"    *** ERROR: THE VALUE OF ISPECT SHOULD BE EQUAL", "    TO 1 OR 2,BUT IS NOW   3"}},
      {seaf("2.", "0.", "0.") + kPm + kFrq,
       {"    *** WARNING: INFORMATION ON CARD TYPE SPECTR IS", "    NOT USED FOR LINEARIZATION W.R.T.",
        "    WAVE HEIGHTS",
        "    *** ERROR: CARD TYPE AMP MUST BE SPECIFIED WHEN LINEARIZATION W.R.T. WAVEHEIGHTS ***"}},
      {seaf("2.", "0.", "0.") + kAmp,
       {"    *** ERROR: CARD TYPE FRQ MUST BE SPECIFIED WHEN FREQUENCY DOMAIN LOAD CALCULATIONS ***"}},
      {seaf("2.", "7.", "0.") + kFrq + kAmp,
       {"    *** ERROR: NO SUCH CURRENT TABLE SPECIFIED, CURRENT TABLE NO.   7 ***"}},
      {seaf("2.", "0.", "0.") + kFrq + kAmp + e10("LOAS", {"0.", "600.", "0.25"}),
       {"    *** ERROR: INPUT SPECIFICATIONS IN CONFLICT.",
        "    ONLY ONE TYPE OF SEASTATE SPECIFICATIONS MAY BE GIVEN IN ONE EXECUTION ***"}},
  };
  // Whether its message is an error, or a warning followed by an error, each case must also end
  // with the input-errors banner.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cards);
    const auto lines = drive(c.cards);
    for (const auto& line : c.expected) EXPECT_TRUE(has_line(lines, line)) << line;
    EXPECT_TRUE(has_prefix(lines, " I N P U T   E R R O R S   D E T E C T E D"));
  }
}

TEST(FrequencyDomainSummary, MeaninglessMethodKeepsOnlyThePeriodHeading) {
  const auto lines = drive(seaf("3.", "0.", "0.") + kFrq + kAmp);
  // The method is stored as given even though it is reported as meaningless, and then neither the
  // period table nor the linearisation sentence is printed.
  EXPECT_EQ(ANCTRL.LINMET, 3);
  EXPECT_TRUE(has_line(lines, "    *** ERROR: THE VALUE OF LINMET IS MEANINGLESS  LINMET= 3 ***"));
  EXPECT_TRUE(has_line(lines, "    TRANSFER FUNCTIONS WILL BE CALCULATED FOR THE FOLLOWING WAVE PERIODS:"));
  EXPECT_FALSE(has_prefix(lines, "    PERIOD NO."));
  EXPECT_FALSE(has_line(lines, "    STATISTICAL LINEARIZATION WILL BE USED TO LINEARIZE THE DRAGFORCES."));
}

TEST(FrequencyDomainSummary, PeriodRangeGuards) {
  // One period over a range: the lower one.
  auto lines = drive(seaf("2.", "0.", "0.") + e10("FRQ", {"1.", "4.0", "13.0"}) + kAmp);
  // A range with NOMG 1 keeps only its lower bound, 4.
  EXPECT_FLOAT_EQ(INPTAB.FRQ[3], 4.0f);
  EXPECT_TRUE(has_line(lines, "         1           4.000       2.000"));
  // More periods than the list holds: the 60 places are filled, nothing past.
  std::string amp;
  // Eight cards of seven heights and one of four make 60 heights, one for each place in the list.
  for (int c = 0; c < 8; ++c) amp += e10("AMP", {"1.", "1.", "1.", "1.", "1.", "1.", "1."});
  amp += e10("AMP", {"1.", "1.", "1.", "1."});
  lines = drive(seaf("2.", "0.", "0.") + e10("FRQ", {"70.", "1.0", "70.0"}) + amp);
  EXPECT_NEAR(INPTAB.FRQ[62], 60.0f, 1e-4f);  // 1 + 59 x 69/69
  EXPECT_TRUE(has_prefix(lines, "        60          60.000"));
  // The 70 requested periods stop at place 60, so no row numbered 61 is printed.
  EXPECT_FALSE(has_prefix(lines, "        61"));
}

}  // namespace
}  // namespace torvi
