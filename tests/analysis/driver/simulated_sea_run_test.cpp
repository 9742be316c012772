// A run with a simulated sea on the grid: the depth phase generates the sea
// on the work database's wave kinematics file and prints its properties.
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

}  // namespace
}  // namespace torvi
