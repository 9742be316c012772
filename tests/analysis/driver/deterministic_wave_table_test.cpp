// The wave table of a card run: the input phase fills the tables from one
// Airy SEA card and one depth (the summaries, which would miss a structure,
// skipped), then the set-up of that depth prints its line.
#include <gtest/gtest.h>

#include <string>

#include "analysis/areas/input_areas.hpp"
#include "analysis/driver/analysis_driver.hpp"
#include "analysis/waves/deterministic_setup.hpp"
#include "card_run.hpp"

namespace torvi {
namespace {

TEST(DeterministicWaveTable, OneAiryWaveOfTenSecondsInTwentyMetres) {
  const std::string input =
      "TORVI\n"
      "DBUG             10.       -1.\n"
      "LOAD\n"
      "DPTH             20.\n"
      "SEA    1.1   0.   2.       10.        0.        0.        1.       10.        0.\n"
      "END\n";
  test::CardRun run;
  run.open(input);
  bool chck = false;
  std::int32_t ierr = 0;
  INPT91(chck, ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_EQ(SEADEF.NWAVE, 1);
  SEADEF.DEPTH = DPTHTB.depths[0];
  SEAD83(ierr);
  EXPECT_EQ(ierr, 0);
  const auto lines = run.finish();
  // L = 121.24 m (the linear length), d/L = 0.16497, H/L = 0.016497 (G14.4
  // writes it in E form below 0.1), crest 20 + 1, trough 20 - 1, and the two
  // half-wave durations T/2.
  const std::string line = std::string(" ") + "  1" + " " + "   AIRY   " + "   10.00" +
                           std::string(9, ' ') + "   2.000    " + "   121.2    " + "  0.1650    " +
                           "    0.1650E-01" + "   21.00    " + "   19.00    " + "   5.000    " +
                           "   5.000";
  EXPECT_TRUE(test::has_line(lines, line)) << line;
  EXPECT_TRUE(test::has_line(
      lines, " D E T E R M I N I S T I C   W A V E   C H A R A C T E R I S T I C S :"));
  EXPECT_FLOAT_EQ(SIMCTL.CRSTMX, 1.0f);
}

TEST(DeterministicWaveTable, OneCnoidalWaveOfFifteenSecondsInTenMetres) {
  const std::string input =
      "TORVI\n"
      "DBUG             10.       -1.\n"
      "LOAD\n"
      "DPTH             10.\n"
      "SEA    7.    0.   3.       15.        0.        0.        1.       10.        0.\n"
      "END\n";
  test::CardRun run;
  run.open(input);
  bool chck = false;
  std::int32_t ierr = 0;
  INPT91(chck, ierr);
  ASSERT_EQ(ierr, 0);
  SEADEF.DEPTH = DPTHTB.depths[0];
  SEAD83(ierr);
  EXPECT_EQ(ierr, 0);
  const auto lines = run.finish();
  // The first-order cnoidal wave of H 3 m, T 15 s in 10 m: L = 152.38 m,
  // d/L = 0.065626, H/L = 0.019688, crest 10 + 2.18467, trough 10 - 0.81533.
  const std::string line = std::string(" ") + "  1" + " " + " CNOIDAL  " + "   15.00" +
                           std::string(9, ' ') + "   3.000    " + "   152.4    " + "  0.6563E-01" +
                           "    0.1969E-01" + "   12.18    " + "   9.185    ";
  bool found = false;
  for (const std::string& l : lines) found = found || l.starts_with(line);
  EXPECT_TRUE(found) << line;
  // The surface stays above still water for T F(acos(sqrt(w/H)) | m)/K = 5.2130 s
  // (the search stops within a thousandth of the crest height).
  EXPECT_NEAR(SEADEF.TCREST[0], 5.2130, 5e-3);
  EXPECT_NEAR(SEADEF.TTROUG[0], 15.0 - 5.2130, 5e-3);
}

}  // namespace
}  // namespace torvi
