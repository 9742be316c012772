// The per-phase debug switches from the DBUG cards.
#include <gtest/gtest.h>

#include <string>

#include "analysis/areas/input_areas.hpp"
#include "analysis/driver/analysis_driver.hpp"
#include "card_run.hpp"
#include "dhs/control_area.hpp"

namespace torvi {
namespace {

// Fills row N of the DBUG table from VALUES, in 1-based columns, and raises the card count so that
// PSWSET's search reaches row N even when rows are set out of order.
void dbug_row(std::int32_t n, std::initializer_list<float> values) {
  std::int32_t k = 1;
  for (float v : values) PHSTAB.DBUG(n, k++) = v;
  PHSTAB.dbug_cards = std::max(PHSTAB.dbug_cards, n);
}

TEST(DebugSwitches, FirstMatchingCardSetsTheSwitchesTruncated) {
  test::CardRun run;
  // Card 1 is for phase 1, so PSWSET(5) passes over it.
  dbug_row(1, {1.0f, 9.0f, 9.0f, 9.0f, 9.0f, 9.0f});
  dbug_row(2, {5.9f, 2.9f, -1.5f, 3.0f, 4.0f, 5.0f});  // phase 5 by truncation
  dbug_row(3, {5.0f, 7.0f, 7.0f, 7.0f, 7.0f, 7.0f});   // later card for 5: ignored
  PSWRST();
  PSWSET(5);
  // Card 2's second value 2.9 truncates to 2 and sets both IPSW08 and IPSW09, and -1.5 truncates
  // to -1, so the four switches after them take -1, 3, 4 and 5.
  EXPECT_EQ(KELE.IPSW08, 2);
  EXPECT_EQ(KELE.IPSW09, 2);
  EXPECT_EQ(KELE.IPSWCD, -1);
  EXPECT_EQ(KELE.IPSWMD, 3);
  EXPECT_EQ(KELE.IPSWAL, 4);
  EXPECT_EQ(KELE.IPSWSA, 5);
  PSWSET(4);  // no card for phase 4: nothing changes
  EXPECT_EQ(KELE.IPSW08, 2);
  // PSWRST puts every switch back to 0.
  PSWRST();
  EXPECT_EQ(KELE.IPSW08, 0);
  EXPECT_EQ(KELE.IPSWSA, 0);
}

TEST(DebugSwitches, PhaseTenLevelTracesOrSkipsTheSummary) {
  const std::string entering = " ENTERING SUBROUTINE SUMM81";
  {
    test::CardRun run;
    // A phase-10 level of 3 prints the entering and leaving lines of SUMM81.
    const auto lines = run.drive("TORVI\nDBUG             10.        3.\nEND\n");
    EXPECT_TRUE(test::has_line(lines, entering));
    EXPECT_TRUE(test::has_line(lines, " LEAVING SUBROUTINE SUMM81"));
  }
  {
    test::CardRun run;
    // A level of -1 skips the summary, so the normal-end line is the last one printed.
    const auto lines = run.drive("TORVI\nDBUG             10.       -1.\nEND\n");
    EXPECT_FALSE(test::has_line(lines, entering));
    EXPECT_EQ(test::last_printed(lines), " P R O G R A M   N O R M A L   E N D");
  }
}

}  // namespace
}  // namespace torvi
