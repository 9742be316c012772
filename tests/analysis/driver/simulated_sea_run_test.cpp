// A run with a simulated sea on the grid: the depth phase generates the sea
// on the work database's wave kinematics file and prints its properties; a
// run in the direct form does not find the component table of the run
// before it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/areas/sea_state_areas.hpp"
#include "card_run.hpp"

namespace torvi {
namespace {

using test::CardRun;
using test::e10;
using test::has_line;
using test::layout;

TEST(SimulatedSeaRun, TheDepthPhaseGeneratesTheSeaOnTheGrid) {
  // 64 s asked at the grid's own step TCUT/2 = 2 s: 2^5 steps.
  const std::string seas = layout("SEAS", 6, {{4, "0."}, {10, "1."}, {10, "1."}, {10, "1."}, {10, "0."},
                                             {10, "64."}, {10, "12345."}, {10, "4."}, {10, "0."}});
  const std::string input =
      "TORVI\nGEOM\n" + e10("NODE", {"1.", "0.", "0.", "0."}) + e10("NODE", {"2.", "0.", "0.", "40."}) +
      e10("MEMB", {"1.", "1.", "2.", "1."}) + e10("DIAM", {"1.", "1.0"}) + "LOAD\n" + e10("DPTH", {"30."}) +
      seas + e10("SPEC", {"4.", "8."}) + e10("GRID", {"20."}) +
      e10("LOAS", {"0.", "0.", "0.", "0.", "0.", "0.", "0."}) + "END\n";
  CardRun run;
  const auto lines = run.drive(input);
  std::string all;
  for (const auto& line : lines) all += line + "\n";
  EXPECT_TRUE(has_line(lines, " GENERATION, SAVING OR RESTORING:")) << all;
  EXPECT_TRUE(has_line(lines, "    PROPERTIES OF THE GENERATED SEASTATE:")) << all;
  EXPECT_TRUE(has_line(lines, "       ACTUAL SIMULATION LENGTH           :  64.00")) << all;
  EXPECT_FALSE(has_line(lines, " *** ERROR RETURN FROM SEAS83")) << all;
  EXPECT_EQ(RUNCTL.NSTAT, 32);
}

// A pile under a simulated sea in the direct form, rows 0.25 s apart; no
// loads are written.
std::string direct_sea_input() {
  const std::string seas = layout("SEAS", 6, {{4, "0."}, {10, "1."}, {10, "1."}, {10, "1."}, {10, "0."},
                                             {10, "64."}, {10, "12345."}, {10, "4."}, {10, "0.25"}});
  return "TORVI\nGEOM\n" + e10("NODE", {"1.", "0.", "0.", "0."}) + e10("NODE", {"2.", "0.", "0.", "40."}) +
         e10("MEMB", {"1.", "1.", "2.", "1."}) + e10("DIAM", {"1.", "1.0"}) + "LOAD\n" + e10("DPTH", {"30."}) +
         seas + e10("SPEC", {"4.", "8."}) + e10("GRID", {"20."}) +
         e10("LOAS", {"0.", "0.", "0.", "0.", "0.", "0.", "0."}) + "END\n";
}

// The component table of the direct form stays allocated for the run, and a
// second fill in the same run reports each of its four arrays as refused; a
// new run starts without it.
TEST(SimulatedSeaRun, ANewRunDoesNotFindTheDirectComponentTableOfTheLastOne) {
  for (int run_number = 1; run_number <= 2; ++run_number) {
    CardRun run;
    const auto lines = run.drive(direct_sea_input());
    std::string all;
    for (const auto& line : lines) all += line + "\n";
    EXPECT_TRUE(has_line(lines, "    PROPERTIES OF THE GENERATED SEASTATE:")) << run_number << all;
    EXPECT_FALSE(has_line(lines, "      Array allocation error, stat=       1")) << run_number << all;
  }
}

}  // namespace
}  // namespace torvi
