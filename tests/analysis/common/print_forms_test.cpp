// The shared print forms of the analysis: traces under IPSW08, the error
// return, the summary check lines and the card-error lines, with the lines
// they count on the page.
#include "analysis/common/print_forms.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/analysis_print.hpp"
#include "dhs/control_area.hpp"
#include "platform/units.hpp"
#include "runtime/print_pages.hpp"
#include "runtime/runtime_state.hpp"

namespace torvi {
namespace {

// The fixture supplies the printed lines and sets up the state behind PAGSTA.line_count and
// KELE.IPSW08.
class PrintForms : public test::AnalysisPrintTest {};

TEST_F(PrintForms, TracesFromTheirThresholdOn) {
  // A trace prints only when its level is at most IPSW08. Each trace takes two lines, a blank one
  // and its text, so two traces count 4.
  KELE.IPSW08 = 2;
  EXPECT_FALSE(trace_entering("WAVE93", 3));
  EXPECT_TRUE(trace_entering("WAVE93", 2));
  EXPECT_TRUE(trace_leaving("WAVE93", 1));
  EXPECT_EQ(PAGSTA.line_count, 4);
  EXPECT_EQ(printed(test::TrailingBlanks::kKept), (std::vector<std::string>{"", " ENTERING SUBROUTINE WAVE93", "",
                                                 " LEAVING SUBROUTINE WAVE93"}));
}

TEST_F(PrintForms, ErrorReturnPrintsTheFlagInFiveColumns) {
  // The flag is right-aligned in five columns after "ERROR FLAG =", and a blank line comes first,
  // so three lines are counted.
  print_error_return("LOAD94", -1);
  EXPECT_EQ(PAGSTA.line_count, 3);
  EXPECT_EQ(printed(test::TrailingBlanks::kKept), (std::vector<std::string>{"", " *** ERROR RETURN FROM LOAD94",
                                                 "     ERROR FLAG =    -1"}));
}

// A failing routine sets its flag (-1 unless given) and prints the error
// return with the flag it set: the form above, written twice.
TEST_F(PrintForms, FailWithErrorReturnSetsTheFlagItPrints) {
  std::int32_t ierr = 0;
  fail_with_error_return(ierr, "SEAD83");
  EXPECT_EQ(ierr, -1);
  fail_with_error_return(ierr, "CNTOUR", -4);
  EXPECT_EQ(ierr, -4);
  // Two error returns of three lines each make 6.
  EXPECT_EQ(PAGSTA.line_count, 6);
  EXPECT_EQ(printed(test::TrailingBlanks::kKept), (std::vector<std::string>{"", " *** ERROR RETURN FROM SEAD83", "     ERROR FLAG =    -1",
                                                 "", " *** ERROR RETURN FROM CNTOUR", "     ERROR FLAG =    -4"}));
}

TEST_F(PrintForms, SummaryErrorSetsTheFlagAndWarningDoesNot) {
  bool logerr = false;
  summary_warning(" NO SEASTATES");
  EXPECT_FALSE(logerr);
  summary_error(logerr, " NOT POSSIBLE", {"    SECOND LINE"});
  EXPECT_TRUE(logerr);
  // The warning takes a blank and its line, and the error a blank, its line and the extra line: 2
  // + 3 = 5.
  EXPECT_EQ(PAGSTA.line_count, 5);
  EXPECT_EQ(printed(test::TrailingBlanks::kKept), (std::vector<std::string>{"", "    *** WARNING: NO SEASTATES", "",
                                                 "    *** ERROR: NOT POSSIBLE", "    SECOND LINE"}));
}

TEST_F(PrintForms, CardErrorLines) {
  std::int32_t ierr = 0;
  ERUNKW(7, "CRNT", ierr);
  EXPECT_EQ(ierr, -1);
  // Cleared so that ERFORM is seen setting -1 on its own.
  ierr = 0;
  ERFORM("(10X,7E10.2)", 12, ierr);
  EXPECT_EQ(ierr, -1);
  ERNCRD(1234, 5, "TITL", ierr);
  ERMRNG(99, "FLOO", ierr);
  card_error(3, ": OWN TEXT", ierr);
  // Card errors have no blank line before them, so five calls count 5.
  EXPECT_EQ(PAGSTA.line_count, 5);
  // The format text is shown padded with blanks to 40 characters.
  const std::string format40 = "(10X,7E10.2)" + std::string(28, ' ');
  EXPECT_EQ(printed(test::TrailingBlanks::kKept),
            (std::vector<std::string>{
                "      *** ERROR CARD NO    7: UNKNOWN KEYWORD * CRNT *",
                "      *** ERROR CARD NO  12: DATA NOT ACCORDING TO FORMAT : " + format40,
                "      *** ERROR CARD NO1234: ALREADY    5 CARD(S) OF TYPE *TITL* HAVE BEEN INPUT",
                "      *** ERROR CARD NO  99: WRONG MEMBER RANGE DEFINITION, CARD TYPE *FLOO*",
                "      *** ERROR CARD NO   3: OWN TEXT"}));
}

}  // namespace
}  // namespace torvi
