// Whole card files through the driver: the sea-state rows, the current
// tables, the coefficient tables with their messages, the value lists, the
// sorting after the last card and the largest member-range table.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "analysis/areas/input_areas.hpp"
#include "card_run.hpp"
#include "platform/fixed_text.hpp"

namespace torvi {
namespace {

using test::CardRun;
using test::has_line;
using test::lines_starting;

using test::e10;
using test::f5e10;
using test::layout;
using test::sea;
using test::seao;

// The card-error lines of the input phase (the consistency checks of the
// input summary that follows are not card errors).
std::string error_lines_of(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines)
    if (l.find("*** ERROR CARD NO") != std::string::npos) out += l + "\n";
  return out;
}

const std::string kDebugPhase1 = e10("DBUG", {"1.", "5."});

TEST(SeaStateRows, PlainFormDecodesTheoryFieldAndStepping) {
  // Theory 11 (Airy, flag 1), T 10 s, initial phase 90 degrees, initial time 1 s.
  const std::string input = "TORVI\n" + kDebugPhase1 + "LOAD\n" +
                            sea("11", "", "5.", {"10.", "90.", "1.", "0.5", "10.", "30."}) +
                            sea("11", "", "5.", {"10.", "90.", "1.", "0.5", "-10.", "30."}) + "END\n";
  CardRun run;
  const auto lines = run.drive(input);
  EXPECT_EQ(error_lines_of(lines), "");
  ASSERT_EQ(INPCNT.sea_cards, 2);
  EXPECT_EQ(ANCTRL.LOADFS, 1);
  // Time stepping: flag 2, initial time 90/360 x 10 + 1 = 3.5 s.
  const std::vector<float> time_row = {1.0f, 0.0f, 5.0f, 10.0f, 2.0f, 3.5f, 0.5f, 10.0f, 30.0f,
                                       -1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
  // Phase stepping: flag 1, initial phase 1/10 x 360 + 90 = 126 degrees, 10 steps.
  const std::vector<float> phase_row = {1.0f, 0.0f, 5.0f, 10.0f, 1.0f, 126.0f, 0.5f, 10.0f, 30.0f,
                                        -2.0f, 1.0f, 1.0f, -1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
  for (std::int32_t k = 1; k <= 17; ++k) {
    EXPECT_FLOAT_EQ(INPTAB.SEA(1, k), time_row[static_cast<std::size_t>(k - 1)]) << "column " << k;
    EXPECT_FLOAT_EQ(INPTAB.SEA(2, k), phase_row[static_cast<std::size_t>(k - 1)]) << "column " << k;
  }
}

TEST(SeaStateRows, RepeatedNumberEndsTheNumberingAndSeaoCardsGoByOrder) {
  // The summaries skipped: they would replace the stretching of Airy rows.
  std::string input = "TORVI\n" + e10("DBUG", {"10.", "-1."}) + "LOAD\n";
  for (const char* number : {"1.", "2.", "2."}) input += sea("", number, "1.", {"5.", "10.", "", "", "", "4."});
  input += seao({"1.", "10.", "", "", "", "", "", "1."});
  input += seao({"2.", "20.", "1.1", "3.", "0.8", "0.5", "2."});
  input += seao({"2.", "30."});
  // The current table that the second SEAO card names, so that the sea-state
  // preparation finds it.
  input += f5e10("CRNT", "3.", {"", "", "", "0.", "1.0", "", "1."});
  input += "END\n";
  CardRun run;
  const auto lines = run.drive(input);
  EXPECT_EQ(error_lines_of(lines), "");
  ASSERT_EQ(INPCNT.sea_cards, 3);
  for (std::int32_t n = 1; n <= 3; ++n) {
    EXPECT_EQ(INPTAB.SEA(n, 10), static_cast<float>(n));
    EXPECT_EQ(INPTAB.SEA(n, 9), 10.0f * static_cast<float>(n));  // heading of the n-th SEAO card
    EXPECT_EQ(INPTAB.SEA(n, 1), 1.0f);                            // theory from value 3
    EXPECT_EQ(INPTAB.SEA(n, 5), 2.0f);                            // 4 time steps
  }
  // Blank design kinematics factor and blockage become 1.0; given ones stay.
  EXPECT_EQ(INPTAB.SEA(1, 11), 1.0f);
  EXPECT_EQ(INPTAB.SEA(1, 12), 1.0f);
  EXPECT_FLOAT_EQ(INPTAB.SEA(2, 11), 1.1f);
  EXPECT_EQ(INPTAB.SEA(2, 2), 3.0f);
  EXPECT_FLOAT_EQ(INPTAB.SEA(2, 12), 0.8f);
  EXPECT_FLOAT_EQ(INPTAB.SEA(2, 13), 0.5f);
  EXPECT_EQ(INPTAB.SEA(2, 14), 2.0f);
  EXPECT_EQ(ANCTRL.extreme_phase_switch, 1);  // value 8 of the first SEAO card
}

TEST(SeaStateRows, NumberedSeaStateWithoutOptionsAndSeaoForNoSeaState) {
  std::string input = "TORVI\nLOAD\n";
  input += sea("", "5.", "1.", {"5.", "10.", "", "", "", "1."});
  input += sea("", "7.", "1.", {"5.", "10.", "", "", "", "1."});
  input += seao({"7.", "45."});
  input += seao({"9.", "45."});
  input += "END\n";
  CardRun run;
  const auto lines = run.drive(input);
  // Without a SEAO card the numbered sea state has the plain form's options.
  EXPECT_EQ(INPTAB.SEA(1, 11), 1.0f);
  EXPECT_EQ(INPTAB.SEA(1, 12), 1.0f);
  EXPECT_EQ(INPTAB.SEA(1, 13), -1.0f);
  EXPECT_EQ(INPTAB.SEA(1, 9), 0.0f);
  EXPECT_EQ(INPTAB.SEA(2, 9), 45.0f);  // numbering holds: SEAO 7 finds sea state 7
  EXPECT_EQ(error_lines_of(lines),
            "      *** ERROR CARD NO   6: NO SEA STATE NUMBER    9 FOR CARD TYPE *SEAO*\n");
  EXPECT_EQ(test::last_printed(lines), " I N P U T   E R R O R S   D E T E C T E D");
}

TEST(CurrentTables, LevelsModesAndDirections) {
  std::string input = "TORVI\nLOAD\n";
  input += f5e10("CRNT", "1.", {"0.5", "", "", "-50."});                      // card 3
  input += f5e10("CRNT", "", {"", "", "", "0.", "2.0", "90."});              // card 4
  input += f5e10("CRNT", "2.", {"", "", "", "-50.", "1.5", "", "1."});       // card 5
  input += f5e10("CRNT", "2.", {"", "", "", "-20.", "1.0", "", "1."});       // card 6
  input += f5e10("CRNT", "1.", {"0.5", "", "", "-50."});                      // card 7
  input += f5e10("CRNT", "2.", {"", "", "", "-30.", "1.0"});                  // card 8
  input += "END\n";
  CardRun run;
  const auto lines = run.drive(input);
  EXPECT_EQ(error_lines_of(lines),
            "       *** ERROR CARD NO   7 : CURRENT TABLE NO      1. HAS ALREADY BEEN INPUT\n"
            "       *** ERROR CARD NO   8 : THE PREVIOUS CARD INPUT DESCRIBED A CURRENT VALUE AT A"
            " HIGHER Z (TABLE NO       2.)\n");
  EXPECT_TRUE(has_line(lines, "                     CURRENT CARDS SHOULD BE PLACED IN INCREASING Z ."));
  ASSERT_EQ(CURPRF.tables, 2);
  EXPECT_EQ(CURPRF.numbers[0], 1.0f);
  EXPECT_EQ(CURPRF.numbers[1], 2.0f);
  EXPECT_EQ(CURPRF.levels[0], 2);
  // Level 1 of table 1: components as read. Level 2: speed 2.0 towards 90 degrees.
  EXPECT_EQ(CURPRF.profile(1, 1, 1), -50.0f);
  EXPECT_EQ(CURPRF.profile(1, 1, 2), 0.5f);
  EXPECT_EQ(CURPRF.profile(1, 2, 1), 0.0f);
  EXPECT_NEAR(CURPRF.profile(1, 2, 2), 0.0f, 1.0E-6f);
  EXPECT_FLOAT_EQ(CURPRF.profile(1, 2, 3), 2.0f);
  EXPECT_EQ(CURPRF.profile(1, 2, 4), 0.0f);
  EXPECT_EQ(CURPRF.modes[0], -1.0f);
  // Table 2 runs with the wave: the speed is component V.
  EXPECT_EQ(CURPRF.modes[1], 1.0f);
  EXPECT_EQ(CURPRF.profile(2, 1, 5), 1.5f);
  EXPECT_EQ(CURPRF.profile(2, 2, 1), -20.0f);
  EXPECT_EQ(CURPRF.profile(2, 2, 5), 1.0f);
}

TEST(CurrentTables, FirstCardWithoutNumberAndTooManyTables) {
  std::string input = "TORVI\nLOAD\n" + f5e10("CRNT", "", {"", "", "", "-5."});
  for (int t = 1; t <= 51; ++t) input += f5e10("CRNT", std::to_string(t) + ".", {"", "", "", "-5."});
  input += "END\n";
  CardRun run;
  const auto lines = run.drive(input);
  EXPECT_EQ(error_lines_of(lines),
            "       *** ERROR CARD NO   3 : ZERO IS NOT A VALID CURRENT TABLE NUMBER\n"
            "       *** ERROR CARD NO  54 : ALREADY  50 TABLES HAVE BEEN INPUT\n");
  EXPECT_EQ(CURPRF.tables, 50);
  EXPECT_EQ(CURPRF.numbers[49], 50.0f);
}

TEST(CoefficientTables, RoughnessColumnsAndPairsComeOutSorted) {
  std::string input = "TORVI\nHYDR\n";
  input += f5e10("CDRG", "1.", {"0.05", "1.E6", "0.7", "1.E5", "1.2"});
  input += f5e10("CMAS", "2.", {"", "5.", "2.0"});
  input += f5e10("CDRG", "1.", {"0.01", "1.E5", "0.65"});
  input += f5e10("CDRG", "2.", {"", "2.E5", "0.6"});  // continues roughness 0.01
  input += f5e10("CDRG", "", {"", "3.E5", "0.55"});
  input += "END\n";
  CardRun run;
  const auto lines = run.drive(input);
  EXPECT_EQ(error_lines_of(lines), "");
  const CoefficientBlock& b = INPCTL.CDRG;
  EXPECT_EQ(b.CTID, 3);  // 1 then 2; a later 0 leaves it
  ASSERT_EQ(b.roughness_count, 2);
  EXPECT_EQ(b.pair_counts[0], 3);
  EXPECT_EQ(b.pair_counts[1], 2);
  EXPECT_FLOAT_EQ(b.TAB(1, 1), 0.01f);
  EXPECT_FLOAT_EQ(b.TAB(2, 1), 0.05f);
  const std::vector<float> column1 = {0.01f, 1.E5f, 0.65f, 2.E5f, 0.6f, 3.E5f, 0.55f, 0.0f};
  const std::vector<float> column2 = {0.05f, 1.E5f, 1.2f, 1.E6f, 0.7f, 0.0f, 0.0f, 0.0f};
  for (std::int32_t r = 1; r <= 8; ++r) {
    EXPECT_FLOAT_EQ(b.TAB(1, r), column1[static_cast<std::size_t>(r - 1)]) << "row " << r;
    EXPECT_FLOAT_EQ(b.TAB(2, r), column2[static_cast<std::size_t>(r - 1)]) << "row " << r;
  }
  // The CMAS block is kept apart.
  EXPECT_EQ(CTABS.CMAS.CTID, 2);
  EXPECT_EQ(CTABS.CMAS.pair_counts[0], 1);
  EXPECT_EQ(CTABS.CMAS.TAB(1, 2), 5.0f);
  EXPECT_EQ(CTABS.CMAS.TAB(1, 3), 2.0f);
}

TEST(CoefficientTables, CardErrors) {
  struct Case {
    std::string cards;
    std::string expected;
  };
  std::string six_roughness;
  for (const char* k : {"0.01", "0.02", "0.03", "0.04", "0.05", "0.06"})
    six_roughness += f5e10("CMAS", "1.", {k, "1.E5", "1.0"});
  std::string ten_pairs;
  for (int i = 0; i < 3; ++i) ten_pairs += f5e10("CDRG", "1.", {"0.05", "1.", "1.", "2.", "1.", "3.", "1."});
  ten_pairs += f5e10("CDRG", "1.", {"", "4.", "1."});
  const std::vector<Case> cases = {
      {f5e10("CDRG", "1.", {"0.05", "1.E5", "", "", "0.7", "0.", "0."}),
       "      *** ERROR CARD NO   3: NO VALUES HAVE BEEN GIVEN FOR CD\n"},
      {f5e10("CMAS", "1.", {"0.05"}), "      *** ERROR CARD NO   3: NO VALUES HAVE BEEN GIVEN FOR CM\n"},
      {ten_pairs, "      *** ERROR CARD NO   6: ATTEMPT TO INPUT MORE THAN 9 VALUES FOR CD\n"},
      {six_roughness,
       "      *** ERROR CARD NO   8: ALREADY 5 VALUES OF THE ROUGHNESS COEFFICIENT HAVE BEEN INPUT\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cards);
    CardRun run;
    const auto lines = run.drive("TORVI\nHYDR\n" + c.cards + "END\n");
    EXPECT_EQ(error_lines_of(lines), c.expected);
    EXPECT_EQ(test::last_printed(lines), " I N P U T   E R R O R S   D E T E C T E D");
  }
  EXPECT_EQ(CTABS.CMAS.roughness_count, 5);
}

TEST(ValueLists, TenFrqCardsDropTheLastThreeValuesAndListsKeepApart) {
  std::string input = "TORVI\nLOAD\n";
  auto values_of = [](int base, int n) {
    std::vector<std::string> v;
    for (int j = 1; j <= n; ++j) v.push_back(std::to_string(base + j) + ".");
    return v;
  };
  for (int k = 1; k <= 10; ++k) {
    input += e10("FRQ", values_of(10 * k, 7));
    if (k == 1) input += e10("AMP", values_of(200, 7));
    if (k <= 2) input += e10("OMEG", values_of(300 + 10 * k, 7));
  }
  input += "END\n";
  CardRun run;
  const auto lines = run.drive(input);
  EXPECT_EQ(error_lines_of(lines), "");
  EXPECT_EQ(MEMTAB.counters.frq, 10);
  // First card: 3 values; card k >= 2: values 1-7 at positions 7k - 10 to 7k - 4.
  EXPECT_EQ(INPTAB.FRQ[2], 13.0f);
  EXPECT_EQ(INPTAB.FRQ[3], 21.0f);
  EXPECT_EQ(INPTAB.FRQ[59], 101.0f);
  EXPECT_EQ(INPTAB.FRQ[62], 104.0f);  // position 63, the last one kept
  for (int j = 0; j < 7; ++j) EXPECT_EQ(INPTAB.AMP[static_cast<std::size_t>(j)], 201.0f + static_cast<float>(j));
  // OMEG: NOMG and the first frequency from the first card, then 7 per card.
  EXPECT_EQ(DPTHTB.OMEG[0], 311.0f);
  EXPECT_EQ(DPTHTB.OMEG[1], 312.0f);
  EXPECT_EQ(DPTHTB.OMEG[2], 321.0f);
  EXPECT_EQ(DPTHTB.OMEG[8], 327.0f);
  EXPECT_EQ(DPTHTB.OMEG[9], 0.0f);
}

TEST(InputSorting, DiameterAndAirDragTablesByFirstColumn) {
  std::string input = "TORVI\nHYDR\n";
  input += e10("CDIA", {"3.", "0.7", "1.7", "1.", "0.8", "1.8"});
  input += e10("CDIA", {"2.", "0.6", "1.6", "0.5", "0.9", "1.9"});
  input += e10("CDIA", {"1.5", "0.65", "1.65"});
  input += layout("CDWR", 10, {{10, "1.E6"}, {5, "1.2"}, {5, "0.1"}, {5, "0.9"}, {10, "1.E5"}, {5, "1.1"}});
  input += layout("CDWR", 10, {{10, "5.E5"}, {5, "1.0"}});
  input += "END\n";
  CardRun run;
  const auto lines = run.drive(input);
  EXPECT_EQ(error_lines_of(lines), "");
  // Five rows sorted; the blank sixth row stays at the end.
  const std::vector<float> diameters = {0.5f, 1.0f, 1.5f, 2.0f, 3.0f, 0.0f};
  const std::vector<float> cdn = {0.9f, 0.8f, 0.65f, 0.6f, 0.7f, 0.0f};
  for (std::int32_t r = 1; r <= 6; ++r) {
    EXPECT_FLOAT_EQ(INPCTL.CDIA(r, 1), diameters[static_cast<std::size_t>(r - 1)]) << "row " << r;
    EXPECT_FLOAT_EQ(INPCTL.CDIA(r, 2), cdn[static_cast<std::size_t>(r - 1)]) << "row " << r;
  }
  EXPECT_EQ(CTABS.cdwr_rows, 3);
  EXPECT_FLOAT_EQ(CTABS.CDWR(1, 1), 1.E5f);
  EXPECT_FLOAT_EQ(CTABS.CDWR(2, 1), 5.E5f);
  EXPECT_FLOAT_EQ(CTABS.CDWR(3, 1), 1.E6f);
  EXPECT_FLOAT_EQ(CTABS.CDWR(3, 3), 0.1f);
  EXPECT_FLOAT_EQ(CTABS.CDWR(3, 4), 0.9f);
}

TEST(MemberRanges, TwentyThousandSetNameRowsAndTheNextIsRefused) {
  std::string input = "TORVI\nGEOM\n";
  input.reserve(20003 * 30);
  for (int i = 1; i <= 20001; ++i) input += "FLOO      PILES" + std::to_string(i % 100) + "\n";
  input += "END\n";
  CardRun run;
  const auto lines = run.drive(input);
  // Card 20003 is the 20001st FLOO card; I4 cannot show its number or the maximum.
  EXPECT_EQ(error_lines_of(lines),
            "      *** ERROR CARD NO****: ALREADY **** CARD(S) OF TYPE *FLOO* HAVE BEEN INPUT\n");
  EXPECT_EQ(MEMTAB.floo_cards, 20000);
  EXPECT_EQ(text_view(MEMTB2.floo[19999]), "PILES0  ");
  EXPECT_EQ(MEMTAB.FLOO.step[19999], 1.0f);
  EXPECT_EQ(MEMTAB.FLOO.index[19999], 1.0f);
}

TEST(InputAreas, FitInThirtyTwoMegabytes) {
  const std::size_t total = sizeof(ANCTRL) + sizeof(INPCTL) + sizeof(HYDWRD) + sizeof(PHSTAB) +
                            sizeof(CTABS) + sizeof(HDPTAB) + sizeof(MEMTAB) + sizeof(MEMTB2) +
                            sizeof(MEMTB3) + sizeof(INPCNT) + sizeof(INPTAB) + sizeof(WAVDEF) +
                            sizeof(CURPRF) + sizeof(DPTHTB) + sizeof(RUNCTL) + sizeof(SEADEF) +
                            sizeof(SIMCTL) + sizeof(BGEOM);
  EXPECT_LT(total, 32u * 1024u * 1024u);
}

TEST(InputAreas, OverlaidWordViewsShareTheirTableStorage) {
  CardRun run;
  RUNCTL.SEAST(3, 1) = 7.0f;
  EXPECT_EQ(RUNCTL.SEASTS()(3), 7.0f);
  RUNCTL.SEASTS()(21) = 2.5f;  // GRIDDX
  EXPECT_EQ(RUNCTL.SEASTF()(21, 1), 2.5f);
  SEADEF.WAVGEN()(22) = 0.1f;  // TIMESTEP
  EXPECT_EQ(SEADEF.WAVE(22, 1), 0.1f);
  SEADEF.WAVNUM[0] = 3.0f;  // storage of its own
  EXPECT_EQ(SEADEF.WAVE(1, 1), 0.0f);
}

}  // namespace
}  // namespace torvi
