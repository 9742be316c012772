// Current at a point from hand-made profile tables (values linear in the
// height, so that the interpolated current shows the height used), and the
// wind profile formulas against values worked by hand.
#include "analysis/waves/current_and_wind.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "analysis/areas/input_areas.hpp"
#include "wave_fixture.hpp"

namespace torvi {
namespace {

using test::has_line;

class Current : public test::WaveFixture {
 protected:
  // Table T of type MODE with levels at HEIGHTS; VX = z, VY = 2z, VZ = -z
  // and speed 3z at each level.
  static void table(std::int32_t t, float mode, std::initializer_list<float> heights) {
    CURPRF.tables = std::max(CURPRF.tables, t);
    CURPRF.modes[static_cast<std::size_t>(t - 1)] = mode;
    std::int32_t l = 0;
    for (float z : heights) {
      ++l;
      CURPRF.profile(t, l, 1) = z;
      CURPRF.profile(t, l, 2) = z;
      CURPRF.profile(t, l, 3) = 2.0f * z;
      CURPRF.profile(t, l, 4) = -z;
      CURPRF.profile(t, l, 5) = 3.0f * z;
    }
    CURPRF.levels[static_cast<std::size_t>(t - 1)] = l;
  }

  // VX of table 1 at height Z with surface ETA and stretching switch ISTR;
  // IERR as returned (VX -99 when not set).
  static std::pair<float, std::int32_t> vx_at(float z, float eta, std::int32_t istr) {
    std::array<float, 3> vc{-99.0f, -99.0f, -99.0f};
    std::int32_t ierr = 0;
    CKIN84(WavePoint{}, eta, {5.0f, 5.0f, z}, 1, istr, vc, ierr);
    return {vc[0], ierr};
  }
};

TEST_F(Current, StretchingMapsTheWaterColumnOntoTheTable) {
  SEADEF.DEPTH = 20.0f;
  table(1, -1.0f, {0.0f, 8.0f, 20.0f});
  const struct {
    float z, eta;
    float expected;  // the stretched height d (z - 0) / (d + eta)
  } cases[] = {
      {22.0f, 2.0f, 20.0f},  // the surface of a crest takes the still-water level
      {0.0f, 2.0f, 0.0f},    // the bed stays the bed
      {11.0f, 2.0f, 10.0f},
      {17.0f, -3.0f, 20.0f},  // a trough stretches the other way
      {8.5f, -3.0f, 10.0f},
  };
  for (const auto& c : cases) {
    const auto [vx, ierr] = vx_at(c.z, c.eta, 0);
    EXPECT_EQ(ierr, 0);
    EXPECT_NEAR(vx, c.expected, 2e-6) << c.z << " " << c.eta;
  }
  // Unstretched, the table ends at still water and refuses the crest.
  EXPECT_EQ(vx_at(22.0f, 2.0f, 1), std::make_pair(-99.0f, -1));
  EXPECT_NEAR(vx_at(11.0f, 2.0f, 1).first, 11.0f, 2e-6);
}

TEST_F(Current, EndsOfTheTableAcceptATolerance) {
  SEADEF.DEPTH = 40.0f;
  table(1, -1.0f, {2.0f, 10.0f, 30.0f});
  const float tol = 1.0E-5f * 40.0f;
  EXPECT_EQ(vx_at(2.0f - tol, 0.0f, 1), std::make_pair(2.0f - tol, 0));
  EXPECT_EQ(vx_at(30.0f + tol, 0.0f, 1), std::make_pair(30.0f + tol, 0));
  EXPECT_EQ(vx_at(2.0f - 2.0f * tol, 0.0f, 1).second, -1);
  EXPECT_EQ(vx_at(30.0f + 2.0f * tol, 0.0f, 1).second, -1);
  // A position that names no stored table is refused like a point outside.
  std::array<float, 3> vc{};
  std::int32_t ierr = 0;
  for (std::int32_t icur : {2, 51, 0}) {
    ierr = 0;
    CKIN84(WavePoint{}, 0.0f, {0.0f, 0.0f, 5.0f}, icur, 1, vc, ierr);
    EXPECT_EQ(ierr, -1) << icur;
  }
}

TEST_F(Current, SpeedTablesFollowTheHeadingAndBlockageScalesEveryComponent) {
  SEADEF.DEPTH = 20.0f;
  table(1, 1.0f, {0.0f, 20.0f});
  table(2, 0.0f, {0.0f, 20.0f});
  WavePoint point;
  point.current_blockage = 0.8f;
  point.heading_cos = std::cos(2.0f);
  point.heading_sin = std::sin(2.0f);
  std::array<float, 3> vc{};
  std::int32_t ierr = 0;
  CKIN84(point, 0.0f, {0.0f, 0.0f, 10.0f}, 1, 1, vc, ierr);
  const float speed = 30.0f * 0.8f;
  EXPECT_FLOAT_EQ(vc[0], speed * std::cos(2.0f));
  EXPECT_FLOAT_EQ(vc[1], speed * std::sin(2.0f));
  EXPECT_EQ(vc[2], 0.0f);
  CKIN84(point, 0.0f, {0.0f, 0.0f, 10.0f}, 2, 1, vc, ierr);
  EXPECT_FLOAT_EQ(vc[0], 10.0f * 0.8f);
  EXPECT_FLOAT_EQ(vc[1], 20.0f * 0.8f);
  EXPECT_FLOAT_EQ(vc[2], -10.0f * 0.8f);
  EXPECT_EQ(ierr, 0);
}

class Wind : public test::WaveFixture {};

TEST_F(Wind, ProfileFormulasGiveTheWorkedValues) {
  const struct {
    std::int32_t form;
    float U0, z, zr, tau, gust, alpha, angle;
    double expected;
  } cases[] = {
      // Logarithmic with gust turbulence, U0 30 at 100 m over zr 10 m.
      {2, 30.0f, 100.0f, 10.0f, 1.0f, 1.0f, 0.0f, 0.0f, 39.2827},
      {2, 30.0f, 100.0f, 10.0f, 600.0f / 3600.0f, 1.0f, 0.0f, 0.0f, 41.6719},
      {2, 30.0f, 10.0f, 10.0f, 1.0f, 1.0f, 0.0f, 0.0f, 30.0},
      {2, 30.0f, 1.0E-6f, 10.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0},
      // Logarithmic: 20 (1 + 0.137 ln 2) and 20 (1 - 0.047 ln e).
      {1, 20.0f, 20.0f, 10.0f, 1.0f, 1.0f, 0.0f, 0.0f, 21.8992},
      {1, 20.0f, 10.0f, 10.0f, std::exp(1.0f), 1.0f, 0.0f, 0.0f, 20.0 * (1.0 - 0.047)},
      {1, 20.0f, 0.0f, 10.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0},
      {1, 20.0f, 0.001f, 10.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0},  // 1 + 0.137 ln 1.0E-4 < 0 becomes 0
      // Power law: U0 GUST (z/zr)^alpha.
      {0, 25.0f, 20.0f, 10.0f, 1.0f, 1.2f, 0.12f, 0.0f, 25.0 * 1.2 * std::pow(2.0, 0.12)},
      {0, 25.0f, 20.0f, 10.0f, 1.0f, 1.0f, 0.12f, 90.0f, 25.0 * std::pow(2.0, 0.12)},
  };
  for (const auto& c : cases) {
    std::array<float, 3> vw{-9.0f, -9.0f, -9.0f};
    std::int32_t ierr = 5;
    WINKIN(c.form, 6, c.U0, c.angle, c.gust, c.zr, c.alpha, c.tau, {1.0f, 2.0f, c.z}, vw, 9.81f, ierr);
    EXPECT_EQ(ierr, 0);
    const double speed = std::hypot(vw[0], vw[1]);
    EXPECT_NEAR(speed, c.expected, 1e-4 + 2e-6 * c.expected) << c.form << " " << c.z << " " << c.tau;
    EXPECT_NEAR(std::atan2(vw[1], vw[0]), c.expected > 0.0 ? c.angle * M_PI / 180.0 : 0.0, 1e-6);
    EXPECT_EQ(vw[2], 0.0f);
  }
}

TEST_F(Wind, UnknownFormulaReturnsItsErrorLinesAndLeavesTheWind) {
  std::array<float, 3> vw{-9.0f, -9.0f, -9.0f};
  std::int32_t ierr = 0;
  WINKIN(3, 6, 30.0f, 0.0f, 1.0f, 10.0f, 0.1f, 1.0f, {0.0f, 0.0f, 50.0f}, vw, 9.81f, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(vw[0], -9.0f);
  const auto lines = printed();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], " *** ERROR RETURN FROM WINKIN");
  EXPECT_EQ(lines[1], "     ERROR FLAG =    -1");
}

}  // namespace
}  // namespace torvi
