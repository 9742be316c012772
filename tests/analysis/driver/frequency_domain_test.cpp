// The frequency-domain sea states: their preparation on SEAF, FRQ, AMP and
// SPECTR tables written by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "analysis/areas/input_areas.hpp"
#include "analysis/driver/analysis_driver.hpp"
#include "analysis/driver/frequency_domain_preparation.hpp"
#include "card_run.hpp"

namespace torvi {
namespace {

using test::has_line;

// Expected angular frequencies are taken as 2π over the period.
constexpr double kTwoPi = 6.283185307179586;

// SetUp opens a run with empty input, each test fills the input tables by hand, and then it calls
// SPRF81 directly.
class FrequencyDomainPreparation : public ::testing::Test {
 protected:
  void SetUp() override { run_.open(""); }
  // Every area as at program start and a new print file, for the next case.
  void restart() {
    run_.finish();
    reset_analysis_driver();
    run_.open("");
  }

  // The counter is set so that SPRF81 sees ROWS sea states; row i gets heading 15 times i, so row
  // 3 has 45.
  static void seaf(std::int32_t rows, float linmet, float current = 0.0f) {
    MEMTAB.counters.seaf = rows;
    for (std::int32_t i = 1; i <= rows; ++i) {
      INPTAB.SEAFRQ(i, 1) = linmet;
      INPTAB.SEAFRQ(i, 2) = current;
      INPTAB.SEAFRQ(i, 3) = 15.0f * static_cast<float>(i);
    }
  }
  // The values are written from index 0: NOMG, the range start and end, and from index 3 on the
  // listed periods.
  static void frq(std::initializer_list<float> values) {
    std::size_t k = 0;
    for (float v : values) INPTAB.FRQ[k++] = v;
  }
  static void spectr(std::initializer_list<float> values) {
    std::size_t k = 0;
    for (float v : values) INPTAB.SPECTR[k++] = v;
  }
  // Frequency k is read at WAVFRQ index k plus 2.
  static float omega(std::int32_t k) { return SIMCTL.WAVFRQ[static_cast<std::size_t>(k + 2)]; }

  test::CardRun run_;
};

TEST_F(FrequencyDomainPreparation, FrequenciesFromARangeOrFromListedPeriods) {
  // A range is spaced evenly in frequency, not in period: 5 over 10 to 5 s runs from 0.1 to 0.2 Hz
  // in steps of 0.025, giving periods 10, 8, 6.67, 5.71 and 5. When periods are listed, the list
  // is used even if a range is given.
  const struct {
    std::initializer_list<float> frq;
    std::initializer_list<double> periods;  // of the expected frequencies
  } cases[] = {
      {{5.0f, 10.0f, 5.0f}, {10.0, 1.0 / (0.1 + 0.025), 1.0 / (0.1 + 0.05), 1.0 / (0.1 + 0.075), 5.0}},
      {{3.0f, 0.0f, 0.0f, 12.0f, 9.0f, 6.0f}, {12.0, 9.0, 6.0}},
      // The summary has already spaced the periods 5 to 10 evenly.
      {{3.0f, 5.0f, 10.0f, 5.0f, 7.5f, 10.0f}, {5.0, 7.5, 10.0}},
      // One frequency over a range: the first one.
      {{1.0f, 10.0f, 5.0f}, {10.0}},
  };
  for (const auto& c : cases) {
    restart();
    seaf(1, 2.0f);
    frq(c.frq);
    std::int32_t ierr = 0;
    SPRF81(ierr);
    EXPECT_EQ(ierr, 0);
    std::int32_t k = 0;
    for (const double T : c.periods) {
      ++k;
      EXPECT_NEAR(omega(k), kTwoPi / T, 2e-6) << "frequency " << k;
    }
    // The place after the last frequency stays zero, and with one sea state NSTAT equals the
    // number of frequencies.
    EXPECT_EQ(omega(k + 1), 0.0f);
    EXPECT_EQ(RUNCTL.NSTAT, k);
  }
}

TEST_F(FrequencyDomainPreparation, SizeOfSeaStatesTimesFrequencies) {
  // With 30 sea states, 32 frequencies (960) pass and 33 (990) are refused with ierr -1; NSTAT is
  // set in both cases.
  for (const std::int32_t nomg : {32, 33}) {
    restart();
    seaf(30, 2.0f);
    frq({static_cast<float>(nomg), 20.0f, 4.0f});
    std::int32_t ierr = 0;
    SPRF81(ierr);
    EXPECT_EQ(RUNCTL.NSTAT, 30 * nomg);
    EXPECT_EQ(ierr, nomg == 32 ? 0 : -1);
    const auto lines = run_.finish();
    EXPECT_EQ(has_line(lines, "    *** ERROR *** NUMBER OF SEASTATES TIMES FREQUENCIES IS TOO LARGE"), nomg == 33);
    if (nomg == 33) {
      EXPECT_TRUE(has_line(lines, "      NSTAT= 990   NSEAST=  30   NOMG=  33"));
    }
  }
}

TEST_F(FrequencyDomainPreparation, MoreFrequenciesThanTheTablesHoldAreRefused) {
  seaf(1, 1.0f);
  spectr({4.0f, 8.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f});
  frq({61.0f, 20.0f, 4.0f});
  std::int32_t ierr = 0;
  SPRF81(ierr);
  EXPECT_EQ(ierr, -1);
  // The first 60 places are still filled before the refusal: the range 20 to 4 s spans ω from
  // 0.2·2π/4 to 2π/4 in 60 steps, so place 60 is one step short of 2π/4.
  EXPECT_NEAR(omega(60), kTwoPi / 4.0 - kTwoPi / 4.0 * 0.8 / 60.0, 1e-5);
  EXPECT_TRUE(has_line(run_.finish(), "    *** ERROR *** NUMBER OF FREQUENCIES NOMG=      61 IS LARGER THAN 60"));
}

TEST_F(FrequencyDomainPreparation, SpectrumWordsAndAmplitudesByMethod) {
  // JONSWAP with its shape parameters left 0 takes the defaults; the
  // Pierson-Moskowitz spectrum keeps them as given.
  for (const float type : {1.0f, 2.0f}) {
    restart();
    seaf(2, 1.0f);
    frq({2.0f, 0.0f, 0.0f, 8.0f, 6.0f});
    spectr({4.0f, 8.0f, 0.0f, 0.0f, 0.0f, 0.0f, type});
    std::int32_t ierr = 0;
    SPRF81(ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(ANCTRL.LINMET, 1);
    auto gen = SEADEF.WAVGEN();
    EXPECT_EQ(gen(3), type);
    EXPECT_EQ(gen(9), 4.0f);
    EXPECT_EQ(gen(10), 8.0f);
    const float expected[] = {0.07f, 0.09f, 0.0081f, 3.3f};
    // WAVGEN words 11 to 14 get the JONSWAP defaults only for type 2; type 1 leaves them zero.
    for (std::int32_t w = 0; w < 4; ++w) EXPECT_EQ(gen(11 + w), type == 2.0f ? expected[w] : 0.0f);
    // Under method 1 each of the two frequencies gets amplitude 1, and the word after them stays
    // zero.
    EXPECT_EQ(SIMCTL.WAVAMP[0], 1.0f);
    EXPECT_EQ(SIMCTL.WAVAMP[1], 1.0f);
    EXPECT_EQ(SIMCTL.WAVAMP[2], 0.0f);
    EXPECT_EQ(SIMCTL.CRSTMX, 1.0f);
  }
  // Linearisation on wave heights: half the heights; the spectrum is not taken.
  restart();
  seaf(1, 2.0f);
  frq({2.0f, 0.0f, 0.0f, 8.0f, 6.0f});
  spectr({4.0f, 8.0f, 0.0f, 0.0f, 0.0f, 0.0f, 2.0f});
  INPTAB.AMP[0] = 2.0f;
  INPTAB.AMP[1] = 4.0f;
  std::int32_t ierr = 0;
  SPRF81(ierr);
  // Heights 2 and 4 become amplitudes 1 and 2, and CRSTMX takes 2, the larger of the two.
  EXPECT_EQ(SIMCTL.WAVAMP[0], 1.0f);
  EXPECT_EQ(SIMCTL.WAVAMP[1], 2.0f);
  EXPECT_EQ(SIMCTL.CRSTMX, 2.0f);
  EXPECT_EQ(SEADEF.WAVGEN()(9), 0.0f);
  EXPECT_EQ(SEADEF.WAVGEN()(3), 0.0f);
}

TEST_F(FrequencyDomainPreparation, OtherSpectrumTypeStopsThePreparation) {
  seaf(2, 1.0f);
  frq({2.0f, 0.0f, 0.0f, 8.0f, 6.0f});
  spectr({4.0f, 8.0f, 0.0f, 0.0f, 0.0f, 0.0f, 3.0f});
  std::int32_t ierr = 0;
  SPRF81(ierr);
  EXPECT_EQ(ierr, -1);
  // Type 3 stops the preparation before the sea states and frequencies are set.
  EXPECT_EQ(RUNCTL.NSEAST, 0);
  EXPECT_EQ(SIMCTL.WAVFRQ[0], 0.0f);
  const auto lines = run_.finish();
  EXPECT_TRUE(has_line(lines, "  ***ERROR IN SUBROUTINE SPRF81:"));
  EXPECT_TRUE(has_line(lines, "     ISPECT SHOULD BE EQUAL TO 1 OR 2,"));
  EXPECT_TRUE(has_line(lines, "     BUT ARE NOW   3"));
}

TEST_F(FrequencyDomainPreparation, SeaStateTableAndCurrentTables) {
  CURPRF.numbers[0] = 7.0f;
  CURPRF.numbers[1] = 3.0f;
  CURPRF.tables = 2;
  seaf(3, 2.0f);
  INPTAB.SEAFRQ(1, 2) = 3.0f;
  INPTAB.SEAFRQ(3, 2) = 5.0f;
  RUNCTL.SEASTF()(2, 5) = 9.0f;  // cleared first
  frq({2.0f, 0.0f, 0.0f, 8.0f, 6.0f});
  std::int32_t ierr = 0;
  SPRF81(ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(RUNCTL.NSEAST, 3);
  // A current number is replaced by its place among the defined tables: table 3 is the second, so
  // row 1 holds 2. Number 5 is unknown, so it is kept, reported for the third card, and ierr
  // becomes -1.
  EXPECT_EQ(RUNCTL.SEASTF()(1, 3), 2.0f);
  EXPECT_EQ(RUNCTL.SEASTF()(2, 3), 0.0f);
  EXPECT_EQ(RUNCTL.SEASTF()(3, 3), 5.0f);
  EXPECT_EQ(RUNCTL.SEASTF()(2, 5), 0.0f);
  // Column 7 holds the method and column 8 the heading; NSTAT is 3 sea states times 2 frequencies.
  EXPECT_EQ(RUNCTL.SEASTF()(2, 7), 2.0f);
  EXPECT_EQ(RUNCTL.SEASTF()(3, 8), 45.0f);
  EXPECT_EQ(RUNCTL.NSTAT, 6);
  const auto lines = run_.finish();
  EXPECT_TRUE(has_line(lines, "    *** ERROR:UNDEFINED CURRENT TABLE NUMBER  3TH CARD *SEAFRQ *"));
  EXPECT_FALSE(has_line(lines, "    *** ERROR:UNDEFINED CURRENT TABLE NUMBER  2TH CARD *SEAFRQ *"));
}

TEST_F(FrequencyDomainPreparation, MemberPrintPositionsBySeaStateAndFrequency) {
  seaf(3, 2.0f);
  frq({4.0f, 12.0f, 6.0f});
  // (sea state, frequency) -> position or group code; NSTAT = 12, NSEAST = 3.
  const struct {
    float s, u, position;
  } cases[] = {{2, 3, 7}, {3, 4, 12}, {2, 0, 14}, {0, 0, 16}, {0, 2, 18}, {4, 1, -1}, {1, 5, -1}};
  MEMTAB.mprt_cards = 7;
  for (std::size_t m = 0; m < 7; ++m) {
    INPTAB.mprt_sea_state[m] = cases[m].s;
    INPTAB.mprt_step[m] = cases[m].u;
    MEMTAB.XMPRT[m] = -1.0f;
  }
  std::int32_t ierr = 0;
  SPRF81(ierr);
  for (std::size_t m = 0; m < 7; ++m) EXPECT_EQ(MEMTAB.XMPRT[m], cases[m].position) << m;
}

}  // namespace
}  // namespace torvi
