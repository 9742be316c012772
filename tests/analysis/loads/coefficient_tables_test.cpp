// The table-driven coefficients and the conductor-array shielding factor
// against values interpolated and worked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "analysis/areas/input_areas.hpp"
#include "analysis/loads/coefficient_tables.hpp"

namespace torvi {
namespace {

class DiameterTable : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_input_areas();
    // Two cards: (1, 0.6, 2.0) (2, 0.8, 1.8); (4, 1.0, 1.6) and a blank point.
    INPCTL.cdia_cards = 2;
    const float rows[4][3] = {{1.0f, 0.6f, 2.0f}, {2.0f, 0.8f, 1.8f}, {4.0f, 1.0f, 1.6f}, {0.0f, 0.0f, 0.0f}};
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 3; ++j) INPCTL.CDIA(i + 1, j + 1) = rows[i][j];
  }
  void TearDown() override { reset_input_areas(); }
};

TEST_F(DiameterTable, AtBetweenAndOutsideTheEnds) {
  struct Case {
    float d, cd, cm;
  };
  const Case cases[] = {
      {0.5f, 0.6f, 2.0f},   // below the first diameter
      {1.0f, 0.6f, 2.0f},   // at a point
      {2.0f, 0.8f, 1.8f},   // at an inner point
      {1.5f, 0.7f, 1.9f},   // halfway
      {3.0f, 0.9f, 1.7f},   // halfway in the last interval
      {4.0f, 1.0f, 1.6f},   // the last point (the blank one is not used)
      {9.0f, 1.0f, 1.6f},   // above the last point
  };
  for (const Case& c : cases) {
    std::array<float, 3> CD{-1.0f, 0.3f, -1.0f}, CM{-1.0f, 0.4f, -1.0f};
    HDIA84(c.d, c.d, CD, CM);
    EXPECT_NEAR(CD[0], c.cd, 1e-6f) << c.d;
    EXPECT_NEAR(CD[2], c.cd, 1e-6f) << c.d;
    EXPECT_NEAR(CM[0], c.cm, 1e-6f) << c.d;
    EXPECT_FLOAT_EQ(CD[1], 0.3f);  // axial untouched
    EXPECT_FLOAT_EQ(CM[1], 0.4f);
  }
  // Drag and inertia are looked up at their own diameters.
  std::array<float, 3> CD{}, CM{};
  HDIA84(1.0f, 4.0f, CD, CM);
  EXPECT_FLOAT_EQ(CD[0], 0.6f);
  EXPECT_FLOAT_EQ(CM[0], 1.6f);
}

// Two roughness tables: R 0.001 with points (1e5, 1.0) (1e6, 0.6) and
// R 0.01 with points (1e5, 1.2) (1e6, 1.0) (2e6, 0.9).
CoefficientBlock two_tables() {
  CoefficientBlock b;
  b.roughness_count = 2;
  b.pair_counts = {2, 3, 0, 0, 0};
  b.TAB(1, 1) = 0.001f;
  b.TAB(1, 2) = 1e5f, b.TAB(1, 3) = 1.0f, b.TAB(1, 4) = 1e6f, b.TAB(1, 5) = 0.6f;
  b.TAB(2, 1) = 0.01f;
  b.TAB(2, 2) = 1e5f, b.TAB(2, 3) = 1.2f, b.TAB(2, 4) = 1e6f, b.TAB(2, 5) = 1.0f;
  b.TAB(2, 6) = 2e6f, b.TAB(2, 7) = 0.9f;
  return b;
}

TEST(RoughnessTable, TwoWayLookup) {
  const CoefficientBlock b = two_tables();
  struct Case {
    float x, rr, q;
  };
  const Case cases[] = {
      {5.5e5f, 0.0f, 0.8f},      // below the first roughness: table 1, halfway
      {5.5e5f, 0.05f, 1.1f},     // above the last roughness: table 2
      {1e4f, 0.001f, 1.0f},      // below the first abscissa
      {1e6f, 0.01f, 1.0f},       // at a point
      {1.5e6f, 0.01f, 0.95f},    // table 2 halfway in its last interval
      // Between the tables: table 1 beyond its last point gives 0.6, table
      // 2 gives 0.95; a quarter of the way in roughness.
      {1.5e6f, 0.00325f, 0.6f + 0.25f * (0.95f - 0.6f)},
  };
  for (const Case& c : cases) EXPECT_NEAR(HTAB84(b, c.x, c.rr), c.q, 1e-5f) << c.x << " " << c.rr;
}

TEST(ShieldingFactor, WorkedNumbers) {
  std::int32_t ierr = 1;
  // UM 2, T 10, s 1, D 0.5: a = 20 / (2 pi) = 3.1831 >= 2.5, r = 2: factor 0.5.
  EXPECT_NEAR(shielding_factor(2.0f, 10.0f, 0.5f, 1.0f, 1.0f, 1.0f, ierr), 0.5f, 1e-6f);
  EXPECT_EQ(ierr, 0);
  // s 0.4: r = 0.8, factor 0.2.
  EXPECT_NEAR(shielding_factor(2.0f, 10.0f, 0.5f, 0.4f, 0.4f, -1.0f, ierr), 0.2f, 1e-6f);
  // Heading along x uses DX alone; along y DY alone.
  EXPECT_NEAR(shielding_factor(2.0f, 10.0f, 0.5f, 1.0f, 0.4f, 1.0f, ierr), 0.5f, 1e-6f);
  EXPECT_NEAR(shielding_factor(2.0f, 10.0f, 0.5f, 1.0f, 0.4f, 0.0f, ierr), 0.2f, 1e-6f);
  // 45 degrees: 1/f^2 = 0.5/0.25 + 0.5/0.04.
  const float c = std::sqrt(0.5f);
  EXPECT_NEAR(shielding_factor(2.0f, 10.0f, 0.5f, 1.0f, 0.4f, c, ierr), 1.0f / std::sqrt(2.0f + 12.5f), 1e-5f);
  // Between a = 0.5 and 2.5: a = 1.5 (UM T = 3 pi, s = 1), r = 2: 1 + 0.5 (0.5 - 1).
  EXPECT_NEAR(shielding_factor(3.0f * std::numbers::pi_v<float>, 1.0f, 0.5f, 1.0f, 1.0f, 1.0f, ierr), 0.75f, 1e-5f);
  // Small orbit or wide spacing: 1.
  EXPECT_FLOAT_EQ(shielding_factor(0.1f, 10.0f, 0.5f, 1.0f, 1.0f, 1.0f, ierr), 1.0f);
  EXPECT_FLOAT_EQ(shielding_factor(2.0f, 10.0f, 0.2f, 1.0f, 1.0f, 1.0f, ierr), 1.0f);
  // A spacing below 1e-5 is refused.
  shielding_factor(2.0f, 10.0f, 0.5f, 1.0f, 0.0f, 1.0f, ierr);
  EXPECT_EQ(ierr, -1);
}

}  // namespace
}  // namespace torvi
