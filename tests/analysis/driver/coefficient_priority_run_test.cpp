// Runs of the batch structure with every coefficient source given, one CPRI
// card naming each source in turn: the member print of the brace shows the
// coefficients of the named source. And the API rules on the batch
// structure's members, which are pipes, at several roughness heights.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "card_run.hpp"

namespace torvi {
namespace {

using test::CardRun;

// Two legs and a horizontal brace (member 5, diameter 0.5 at 40 m) in 50 m
// of water, one Airy wave; a depth range, a diameter table, SPEC and CDIR
// entries and the API functions for the brace, and its member print at step
// 1 of sea state 1.
std::string input(const std::string& cpri) {
  return "TORVI\n"
         "TITL COEFFICIENT SOURCES\n"
         "GEOM\n"
         "NODE              1.        0.        0.        0.\n"
         "NODE              2.        0.        0.       40.\n"
         "NODE              3.        0.        0.       60.\n"
         "NODE              4.       20.        0.        0.\n"
         "NODE              5.       20.        0.       40.\n"
         "NODE              6.       20.        0.       60.\n"
         "MEMB              1.        1.        2.        1.\n"
         "MEMB              2.        2.        3.        1.\n"
         "MEMB              3.        4.        5.        1.\n"
         "MEMB              4.        5.        6.        1.\n"
         "MEMB              5.        2.        5.        2.\n"
         "DIAM              1.       1.0\n"
         "DIAM              2.       0.5\n"
         "HYDR\n"
         "COEF              0.      100.       0.8       0.1       1.8\n"
         "CDIA             0.1       0.9       1.7       5.0       0.9       1.7\n"
         "SPEC    5.   5.   1.   0.   0.       -1.       1.2       0.3       1.4       0.5\n"
         "CDIR    5.   5.   1.   0.   0.  1.5  0.4  1.6  1.1  0.6  1.2\n"
         "API          0.   0.   0.   0.\n"
         "CPRI      " + cpri + "\n"
         "LOAD\n"
         "DPTH             50.\n"
         "SEA    1.1   0.  10.       12.        0.        0.        1.       12.        0.\n"
         "MPRT              5.        5.        1.        0.        0.        1.        1.\n"
         "END\n";
}

// The line of step 1 under the member heading of member 5.
std::string step_line(const std::vector<std::string>& lines) {
  bool in_member = false;
  for (const std::string& line : lines) {
    if (line.starts_with("    MEMBER        NO       5  SEA-STATE NO   1")) in_member = true;
    if (in_member && line.starts_with("           1        0.0")) return line;
  }
  return "";
}

TEST(CoefficientPriorityRun, TheNamedSourcePrevails) {
  struct Case {
    std::string word;
    std::string heading_tail;
    std::string coefficients;  // the last columns of the step line
  };
  // API: the horizontal brace lies beyond the wake limit angle (90 > 15),
  // so CD = CDS = 0.6 of a smooth section and CM = CM0 * CM0 / 2 = 2, the
  // axial ones 0. FUNC: the diameter table's normal coefficients, the axial
  // drag from CDIR below it. SPEC: its four values over CDIR's. CDIR: its
  // six values.
  const Case cases[] = {
      {"COEF", "CDN  CDL  CMN  A/D", " 0.80 0.10 1.80"},
      {"API", "CDN  CDL  CMN  A/D", " 0.60 0.00 2.00"},
      {"FUNC", "CDN  CDL  CMN  A/D", " 0.90 0.40 1.70"},
      {"SPEC", "CDN  CDL  CMN  A/D", " 1.20 0.30 1.40"},
      {"CDIR", "CD1  CD2  CD3  CM1  CM2  CM3", " 1.50 0.40 1.60 1.10 0.60 1.20"},
  };
  for (const Case& c : cases) {
    CardRun run;
    const std::vector<std::string> lines = run.drive(input(c.word));
    EXPECT_TRUE(test::has_line(lines, " P R O G R A M   N O R M A L   E N D")) << c.word;
    const std::string line = step_line(lines);
    ASSERT_FALSE(line.empty()) << c.word;
    EXPECT_TRUE(line.ends_with(c.coefficients)) << c.word << ": " << line;
    bool heading = false;
    for (const std::string& l : lines) heading = heading || (l.starts_with("       STEP NO") && l.ends_with(c.heading_tail));
    EXPECT_TRUE(heading) << c.word;
  }
}

// The batch structure with the API rules alone (no Doppler, wake or current
// adjustment) and a roughness height H on every member; the member print of
// leg 1 (diameter 1.0, so the relative roughness is H) at step 1.
std::string api_input(const std::string& roughness) {
  return "TORVI\n"
         "TITL API RULES ON A STRUCTURE ON CARDS\n"
         "GEOM\n"
         "NODE              1.        0.        0.        0.\n"
         "NODE              2.        0.        0.       40.\n"
         "NODE              3.        0.        0.       60.\n"
         "MEMB              1.        1.        2.        1.\n"
         "MEMB              2.        2.        3.        1.\n"
         "DIAM              1.       1.0\n"
         "HYDR\n"
         "API         -1.  -1.   0.  -1.\n" +
         test::e10("MGRW", {"0.", "100.", "0.", roughness}) +
         "LOAD\n"
         "DPTH             50.\n"
         "SEA    1.1   0.  10.       12.        0.        0.        1.       12.        0.\n"
         "MPRT              1.        1.        1.        0.        0.        1.        1.\n"
         "END\n";
}

// A member on cards is a circular tube, so the API rules give it the steady
// drag of a rough pipe: with a = log10(H) + 6, CDS = 1 + 0.0927 (a - 3.398)
// for 3.398 <= a < 4.477 and 1.1 above; 0.6 when smooth. Without the wake
// branch CD = CDS and CM = CM0 x CM0 / 2 = 2.
TEST(CoefficientPriorityRun, ApiRulesGiveAMemberOnCardsThePipeDrag) {
  const struct {
    const char* roughness;
    const char* coefficients;  // CDN, CDL, CMN at the end of the step line
  } cases[] = {
      {"0.", " 0.60 0.00 2.00"},
      {"0.00308", " 1.01 0.00 2.00"},  // a = 3.48855: 1.00839
      {"0.01", " 1.06 0.00 2.00"},     // a = 4: 1.05581
      {"0.05", " 1.10 0.00 2.00"},     // a = 4.69897
  };
  for (const auto& c : cases) {
    CardRun run;
    const std::vector<std::string> lines = run.drive(api_input(c.roughness));
    EXPECT_TRUE(test::has_line(lines, " P R O G R A M   N O R M A L   E N D")) << c.roughness;
    std::string line;
    bool in_member = false;
    for (const std::string& l : lines) {
      in_member = in_member || l.starts_with("    MEMBER        NO       1  SEA-STATE NO   1");
      if (in_member && line.empty() && l.starts_with("           1        0.0")) line = l;
    }
    EXPECT_TRUE(line.ends_with(c.coefficients)) << c.roughness << ": " << line;
  }
}

}  // namespace
}  // namespace torvi
