// The deterministic sea-state preparation on SEA tables written by hand: wave
// rows shared or not, the theory field, calm sea, steps with wind, the step
// limit, the member print positions and an unknown current table.
#include "analysis/driver/sea_state_preparation.hpp"

#include <gtest/gtest.h>

#include <initializer_list>

#include "analysis/areas/input_areas.hpp"
#include "card_run.hpp"

namespace torvi {
namespace {

using test::has_line;

class SeaStatePreparation : public ::testing::Test {
 protected:
  void SetUp() override { run_.open(""); }

  // SEA row N: theory, current table, H, T, flag, initial, increment, steps,
  // heading; the options as the plain form has them.
  static void sea(std::int32_t n, std::initializer_list<float> values) {
    INPCNT.sea_cards = std::max(INPCNT.sea_cards, n);
    std::int32_t c = 0;
    for (float v : values) INPTAB.SEA(n, ++c) = v;
    INPTAB.SEA(n, 11) = 1.0f;
    INPTAB.SEA(n, 12) = 1.0f;
    INPTAB.SEA(n, 13) = -1.0f;
  }
  static void current_tables(std::initializer_list<float> numbers) {
    for (float number : numbers) CURPRF.numbers[static_cast<std::size_t>(CURPRF.tables++)] = number;
  }

  test::CardRun run_;
};

TEST_F(SeaStatePreparation, WavesDifferingOnlyInOptionsShareARowOutsideDopplerMode) {
  current_tables({7.0f, 3.0f});
  sea(1, {1.1f, 0.0f, 2.0f, 10.0f, 2.0f, 0.0f, 1.0f, 4.0f, 0.0f});
  sea(2, {1.3f, 3.0f, 2.0f, 10.0f, 2.0f, 0.0f, 1.0f, 4.0f, 45.0f});
  sea(3, {1.1f, 7.0f, 2.0f, 12.0f, 1.0f, 0.0f, 10.0f, 6.0f, 0.0f});
  std::int32_t ierr = 0;
  SPRD81(ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(RUNCTL.NSEAST, 3);
  EXPECT_EQ(SEADEF.NWAVE, 2);
  EXPECT_EQ(RUNCTL.SEAST(1, 1), 1.0f);
  EXPECT_EQ(RUNCTL.SEAST(2, 1), 1.0f);
  EXPECT_EQ(RUNCTL.SEAST(3, 1), 2.0f);
  EXPECT_NEAR(RUNCTL.SEAST(1, 2), 1.0f, 1e-5f);  // Airy options (t - 1) x 10
  EXPECT_NEAR(RUNCTL.SEAST(2, 2), 3.0f, 1e-5f);
  EXPECT_EQ(RUNCTL.SEAST(2, 3), 2.0f);  // table 3 is the second stored
  EXPECT_EQ(RUNCTL.SEAST(3, 3), 1.0f);
  EXPECT_EQ(RUNCTL.SEAST(2, 8), 45.0f);
  EXPECT_EQ(RUNCTL.NSTAT, 14);
  EXPECT_EQ(RUNCTL.NSTAT0, 14);
  EXPECT_EQ(SEADEF.WAVE(1, 4), 0.0f);  // the first sea state made the row
  EXPECT_EQ(SEADEF.WAVE(2, 3), 12.0f);
  for (std::int32_t c = 4; c <= 7; ++c) EXPECT_EQ(RUNCTL.SEAST(3, c + 19), RUNCTL.SEAST(3, c));

  // Doppler mode (API card, Doppler switch 0, current tables): current and
  // heading part the rows.
  reset_input_areas();
  current_tables({7.0f, 3.0f});
  ANCTRL.api_switch = 1;
  sea(1, {1.1f, 0.0f, 2.0f, 10.0f, 2.0f, 0.0f, 1.0f, 4.0f, 0.0f});
  sea(2, {1.3f, 3.0f, 2.0f, 10.0f, 2.0f, 0.0f, 1.0f, 4.0f, 45.0f});
  sea(3, {1.1f, 3.0f, 2.0f, 10.0f, 2.0f, 0.0f, 1.0f, 4.0f, 45.0f});
  SPRD81(ierr);
  EXPECT_EQ(SEADEF.NWAVE, 2);
  EXPECT_EQ(SEADEF.WAVE(2, 4), 2.0f);
  EXPECT_EQ(SEADEF.WAVE(2, 5), 45.0f);
  EXPECT_EQ(RUNCTL.SEAST(3, 1), 2.0f);
}

TEST_F(SeaStatePreparation, StreamFunctionOrdersAndCalmSea) {
  sea(1, {6.0f, 0.0f, 5.0f, 10.0f, 2.0f, 0.0f, 1.0f, 2.0f, 0.0f});
  sea(2, {6.05f, 0.0f, 5.0f, 10.0f, 2.0f, 0.0f, 1.0f, 2.0f, 0.0f});
  sea(3, {6.12f, 0.0f, 5.0f, 10.0f, 2.0f, 0.0f, 1.0f, 2.0f, 0.0f});
  sea(4, {6.05f, 0.0f, 5.0f, 10.0f, 1.0f, 30.0f, 5.0f, 3.0f, 90.0f});
  sea(5, {9.0f, 0.0f, 5.0f, 10.0f, 2.0f, 1.0f, 1.0f, 7.0f, 30.0f});
  std::int32_t ierr = 0;
  SPRD81(ierr);
  EXPECT_EQ(SEADEF.NWAVE, 4);
  const float codes[] = {6.08f, 6.05f, 6.12f};
  const float orders[] = {8.0f, 5.0f, 12.0f};
  for (std::int32_t i = 1; i <= 3; ++i) {
    EXPECT_FLOAT_EQ(SEADEF.WAVE(i, 1), codes[i - 1]);
    EXPECT_EQ(RUNCTL.SEAST(i, 2), orders[i - 1]);
    EXPECT_EQ(RUNCTL.SEAST(i, 1), static_cast<float>(i));
  }
  EXPECT_EQ(RUNCTL.SEAST(4, 1), 2.0f);
  // The calm sea: its stepping cleared in the SEA table, one step.
  for (std::int32_t c = 3; c <= 7; ++c) EXPECT_EQ(INPTAB.SEA(5, c), 0.0f);
  EXPECT_EQ(INPTAB.SEA(5, 8), 1.0f);
  EXPECT_EQ(RUNCTL.SEAST(5, 7), 1.0f);
  EXPECT_EQ(RUNCTL.SEAST(5, 2), 0.0f);
  EXPECT_EQ(SEADEF.WAVE(4, 1), 9.0f);
  EXPECT_EQ(SEADEF.WAVE(4, 2), 0.0f);
  EXPECT_EQ(SEADEF.WAVE(4, 3), 0.0f);
  EXPECT_EQ(RUNCTL.NSTAT, 2 + 2 + 2 + 3 + 1);
}

TEST_F(SeaStatePreparation, ZeroStepsCountOneAndWindMethodOneAddsTwo) {
  MEMTAB.counters.wind = 2;
  DPTHTB.WIND(1, 1) = 4.0f;
  DPTHTB.WIND(2, 1) = 2.0f;
  sea(1, {1.1f, 0.0f, 2.0f, 10.0f, 2.0f, 0.0f, 1.0f, 0.0f, 0.0f});
  sea(2, {9.0f});
  INPTAB.SEA(2, 16) = 2.0f;  // second row of the wind table
  INPTAB.SEA(2, 17) = 1.0f;
  sea(3, {9.0f});
  INPTAB.SEA(3, 16) = 2.0f;
  INPTAB.SEA(3, 17) = 2.0f;  // another method: no further steps
  sea(4, {9.0f});
  INPTAB.SEA(4, 16) = 5.0f;  // no such profile
  INPTAB.SEA(4, 17) = 1.0f;
  std::int32_t ierr = 0;
  SPRD81(ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(INPTAB.SEA(1, 8), 1.0f);
  EXPECT_EQ(RUNCTL.SEAST(2, 16), 2.0f);
  EXPECT_EQ(RUNCTL.SEAST(4, 16), 0.0f);
  EXPECT_EQ(RUNCTL.NSTAT, 1 + 3 + 1 + 1);
  // Print requests: step 1 of sea state 3 lies after the two wind steps.
  MEMTAB.mprt_cards = 2;
  INPTAB.mprt_sea_state[0] = 3.0f;
  INPTAB.mprt_step[0] = 1.0f;
  INPTAB.mprt_sea_state[1] = 2.0f;
  INPTAB.mprt_step[1] = 2.0f;  // sea state 2 has one step: left as it was
  SPRD81(ierr);
  EXPECT_EQ(MEMTAB.XMPRT[0], 5.0f);
  EXPECT_EQ(MEMTAB.XMPRT[1], 0.0f);
}

TEST_F(SeaStatePreparation, MemberPrintPositionsAndGroupCodes) {
  for (std::int32_t n = 1; n <= 3; ++n)
    sea(n, {1.1f, 0.0f, 2.0f, 8.0f + static_cast<float>(n), 2.0f, 0.0f, 1.0f, 4.0f, 0.0f});
  MEMTAB.mprt_cards = 4;
  const float entries[4][2] = {{2.0f, 3.0f}, {2.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 3.0f}};
  for (std::size_t m = 0; m < 4; ++m) {
    INPTAB.mprt_sea_state[m] = entries[m][0];
    INPTAB.mprt_step[m] = entries[m][1];
  }
  std::int32_t ierr = 0;
  SPRD81(ierr);
  EXPECT_EQ(RUNCTL.NSTAT, 12);
  EXPECT_EQ(MEMTAB.XMPRT[0], 7.0f);
  EXPECT_EQ(MEMTAB.XMPRT[1], 14.0f);
  EXPECT_EQ(MEMTAB.XMPRT[2], 16.0f);
  EXPECT_EQ(MEMTAB.XMPRT[3], 19.0f);
}

TEST_F(SeaStatePreparation, StepLimitAndUnknownCurrentTable) {
  sea(1, {1.1f, 0.0f, 2.0f, 10.0f, 2.0f, 0.0f, 1.0f, 6000.0f, 0.0f});
  sea(2, {1.1f, 0.0f, 2.0f, 10.0f, 2.0f, 0.0f, 1.0f, 4000.0f, 0.0f});
  std::int32_t ierr = 0;
  SPRD81(ierr);
  EXPECT_EQ(RUNCTL.NSTAT, 10000);
  EXPECT_EQ(ierr, 0);
  INPTAB.SEA(2, 8) = 4001.0f;
  current_tables({1.0f});
  INPTAB.SEA(1, 2) = 5.0f;
  SPRD81(ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(RUNCTL.NSTAT, 10001);
  EXPECT_EQ(RUNCTL.SEAST(1, 3), 5.0f);  // keeps the table number
  EXPECT_EQ(RUNCTL.NSEAST, 2);          // and the preparation went on
  // A step count far beyond the limit, with wind steps and a print request
  // for every step: the error, without walking a billion steps.
  INPTAB.SEA(2, 8) = 3.0E9f;
  MEMTAB.counters.wind = 1;
  DPTHTB.WIND(1, 1) = 1.0f;
  INPTAB.SEA(1, 16) = 1.0f;
  INPTAB.SEA(1, 17) = 1.0f;
  MEMTAB.mprt_cards = 1;
  SPRD81(ierr);
  EXPECT_GT(RUNCTL.NSTAT, 10000);
  EXPECT_EQ(MEMTAB.XMPRT[0], 0.0f);
  const auto lines = run_.finish();
  EXPECT_TRUE(has_line(lines, "    *** ERROR:UNDEFINED CURRENT TABLE NUMBER  1TH CARD *SEA *"));
  EXPECT_TRUE(has_line(lines, "    *** ERROR: TOTAL NUMBER OF TIME STEPS TOO LARGE NSTAT=   10001"));
}

}  // namespace
}  // namespace torvi
