// The step definitions that the design-load codes write for the second pass,
// and the total step count of the depth.
#include "analysis/loads/output/extreme_phases.hpp"

#include <gtest/gtest.h>

#include "analysis/areas/sea_state_areas.hpp"

namespace torvi {
namespace {

class ExtremePhases : public ::testing::Test {
 protected:
  void SetUp() override {
    RUNCTL = {};
    RUNCTL.NSEAST = 1;
    row(1, 0.0f);
  }
  void TearDown() override { RUNCTL = {}; }
  // Sea state I: 36 steps of 10 degrees in time mode; extremes at 40 (max
  // shear), 30 (max moment), 200 (min shear), 250 (min moment).
  static void row(std::int32_t i, float code) {
    auto& s = RUNCTL.SEAST;
    s(i, 4) = 2.0f, s(i, 5) = 0.5f, s(i, 6) = 0.25f, s(i, 7) = 36.0f, s(i, 13) = code;
    s(i, 14) = 40.0f, s(i, 15) = 30.0f, s(i, 18) = 200.0f, s(i, 19) = 250.0f;
  }
  ExtremePhaseChoice choice_;
  std::int32_t select() {
    std::int32_t ierr = 5;
    EXTR84(choice_, ierr);
    return ierr;
  }
};

TEST_F(ExtremePhases, CodesRewriteTheStepDefinition) {
  struct Case {
    float code;
    float start, increment, steps;
  };
  for (const Case c : {Case{1.0f, 30.0f, 10.0f, 2.0f}, Case{2.0f, 40.0f, 0.0f, 1.0f}, Case{3.0f, 30.0f, 0.0f, 1.0f},
                       Case{4.0f, 200.0f, 0.0f, 1.0f}, Case{5.0f, 250.0f, 0.0f, 1.0f}, Case{6.0f, 200.0f, 50.0f, 2.0f},
                       Case{1.5f, 40.0f, 0.0f, 1.0f}}) {
    SCOPED_TRACE(c.code);
    row(1, c.code);
    ASSERT_EQ(select(), 0);
    EXPECT_FLOAT_EQ(RUNCTL.SEAST(1, 4), 1.0f);
    EXPECT_FLOAT_EQ(RUNCTL.SEAST(1, 5), c.start);
    EXPECT_FLOAT_EQ(RUNCTL.SEAST(1, 6), c.increment);
    EXPECT_FLOAT_EQ(RUNCTL.SEAST(1, 7), c.steps);
    EXPECT_EQ(RUNCTL.NSTAT, static_cast<std::int32_t>(c.steps));
  }
}

TEST_F(ExtremePhases, UncodedSeaStatesKeepTheirStepsAndWindCases) {
  RUNCTL.NSEAST = 3;
  row(1, 0.4f);  // rounds to 0
  RUNCTL.SEAST(1, 16) = 1.0f, RUNCTL.SEAST(1, 17) = 1.0f;
  row(2, 2.0f);
  RUNCTL.SEAST(2, 16) = 1.0f, RUNCTL.SEAST(2, 17) = 1.0f;
  row(3, 9.0f);  // repeats the choice of sea state 2
  RUNCTL.SEAST(3, 14) = 77.0f;
  ASSERT_EQ(select(), 0);
  EXPECT_FLOAT_EQ(RUNCTL.SEAST(1, 4), 2.0f);
  EXPECT_FLOAT_EQ(RUNCTL.SEAST(1, 7), 36.0f);
  EXPECT_FLOAT_EQ(RUNCTL.SEAST(3, 5), 40.0f);
  EXPECT_FLOAT_EQ(RUNCTL.SEAST(3, 7), 1.0f);
  EXPECT_EQ(RUNCTL.NSTAT, 36 + 2 + 1 + 1);
}

TEST_F(ExtremePhases, HighCodeWithoutEarlierChoiceKeepsItsSteps) {
  row(1, 7.0f);
  ASSERT_EQ(select(), 0);
  EXPECT_FLOAT_EQ(RUNCTL.SEAST(1, 4), 2.0f);
  EXPECT_FLOAT_EQ(RUNCTL.SEAST(1, 7), 36.0f);
  EXPECT_EQ(RUNCTL.NSTAT, 36);
  // The choice of one call serves the high codes of the next.
  row(1, 3.0f);
  select();
  row(1, 8.0f);
  RUNCTL.SEAST(1, 15) = 99.0f;
  select();
  EXPECT_FLOAT_EQ(RUNCTL.SEAST(1, 5), 30.0f);
  EXPECT_EQ(RUNCTL.NSTAT, 1);
}

TEST_F(ExtremePhases, NoSeaStatesGiveNoSteps) {
  RUNCTL.NSEAST = 0;
  RUNCTL.NSTAT = 12;
  ASSERT_EQ(select(), 0);
  EXPECT_EQ(RUNCTL.NSTAT, 0);
}

}  // namespace
}  // namespace torvi
