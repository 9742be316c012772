// The in-line current profile of a stored table (levels worked by hand) and
// the wave length on a current against an independent bisection.
#include "analysis/waves/apparent_period.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "analysis/areas/input_areas.hpp"
#include "wave_checks.hpp"
#include "wave_fixture.hpp"

namespace torvi {
namespace {

// One level of a current table: height z, velocity components vx and vy, and the speed; add_table
// stores them in profile columns 1, 2, 3 and 5.
struct Level {
  float z, vx, vy, speed;
};

// A stored current table as the CRNT cards leave it.
std::int32_t add_table(float mode, const std::vector<Level>& levels) {
  // Tables are numbered from 1 in the order they are added; numbers gets 10 t, and the mode
  // chooses between the speed column and the components.
  const std::int32_t t = ++CURPRF.tables;
  CURPRF.numbers[static_cast<std::size_t>(t - 1)] = static_cast<float>(10 * t);
  CURPRF.modes[static_cast<std::size_t>(t - 1)] = mode;
  CURPRF.levels[static_cast<std::size_t>(t - 1)] = static_cast<std::int32_t>(levels.size());
  std::int32_t l = 0;
  for (const Level& v : levels) {
    ++l;
    CURPRF.profile(t, l, 1) = v.z;
    CURPRF.profile(t, l, 2) = v.vx;
    CURPRF.profile(t, l, 3) = v.vy;
    CURPRF.profile(t, l, 5) = v.speed;
  }
  return t;
}

class CurrentProfileTest : public test::WaveFixture {};

TEST_F(CurrentProfileTest, BedAndSurfaceAreInterpolatedBetweenTheNearestLevels) {
  const std::int32_t t =
      add_table(1.0f, {{-5.0f, 0, 0, 0.2f}, {10.0f, 0, 0, 0.6f}, {30.0f, 0, 0, 1.0f}});
  std::int32_t n = 0;
  std::int32_t ierr = 0;
  CurrentProfile p{};
  // The arguments are the table, the direction 45 and the depth 20; n returns the level count,
  // p[0] on holds the heights and p[20] on holds the in-line speeds.
  INLCUR(t, 45.0f, 20.0f, n, p, ierr);
  EXPECT_EQ(ierr, 0);
  // The level at -5 moves up to the bed and the one at 30 moves down to still water at 20, each
  // taking the value interpolated toward its neighbour, so the count stays 3.
  ASSERT_EQ(n, 3);
  // Bed: 0.2 + 5 (0.6 - 0.2)/15; surface: 0.6 + 10 (1.0 - 0.6)/20.
  const double expected_z[] = {0.0, 10.0, 20.0};
  const double expected_u[] = {0.2 + 5.0 * 0.4 / 15.0, 0.6, 0.8};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(p[i], expected_z[i], 1e-6);
    EXPECT_NEAR(p[20 + i], expected_u[i], 1e-6);
  }
}

TEST_F(CurrentProfileTest, SpeedTablesFollowTheHeadingAndComponentTablesAreProjected) {
  // Levels exactly at the bed and at still water need no interpolation.
  const std::vector<Level> levels{{0.0f, 1.0f, 0.0f, 0.5f}, {8.0f, 0.5f, 0.5f, 0.7f},
                                  {20.0f, 0.0f, 2.0f, 0.9f}};
  struct Case {
    float mode, direction;
    double u1, u2, u3;
  };
  const double c60 = std::cos(std::numbers::pi / 3.0);
  const double s60 = std::sin(std::numbers::pi / 3.0);
  // A mode above 0 takes the speed column whatever the direction; a mode of 0 or below projects
  // (vx, vy) on the direction, so at 60 the second level gives 0.5 cos 60 + 0.5 sin 60.
  for (const Case c : {Case{1.0f, 60.0f, 0.5, 0.7, 0.9},  // speeds
                       Case{2.0f, 60.0f, 0.5, 0.7, 0.9},  // any type above 0 is speeds
                       Case{0.0f, 0.0f, 1.0, 0.5, 0.0}, Case{-1.0f, 90.0f, 0.0, 0.5, 2.0},
                       Case{0.0f, 60.0f, c60, 0.5 * (c60 + s60), 2.0 * s60}}) {
    reset_input_areas();
    const std::int32_t t = add_table(c.mode, levels);
    std::int32_t n = 0;
    std::int32_t ierr = 0;
    CurrentProfile p{};
    INLCUR(t, c.direction, 20.0f, n, p, ierr);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(p[1], 8.0);
    EXPECT_EQ(p[2], 20.0);
    EXPECT_NEAR(p[20], c.u1, 1e-6) << c.mode << " " << c.direction;
    EXPECT_NEAR(p[21], c.u2, 1e-6) << c.mode << " " << c.direction;
    EXPECT_NEAR(p[22], c.u3, 1e-6) << c.mode << " " << c.direction;
  }
}

TEST_F(CurrentProfileTest, TablesThatMissTheBedOrTheSurfaceFail) {
  struct Case {
    std::vector<Level> levels;
    std::int32_t flag;
  };
  // The flag is -1 for a single level, -2 when the lowest level is above the bed, and -3 when the
  // top level is below still water by more than the tolerance (19.9 against 20).
  const std::vector<Case> cases{
      {{{0.0f, 0, 0, 1.0f}}, -1},                           // one level
      {{{0.5f, 0, 0, 1.0f}, {25.0f, 0, 0, 1.0f}}, -2},      // starts 0.5 m above the bed
      {{{0.0f, 0, 0, 1.0f}, {10.0f, 0, 0, 1.0f}}, -3},      // ends below still water
      {{{-1.0f, 0, 0, 1.0f}, {19.9f, 0, 0, 1.0f}}, -3}};
  for (const Case& c : cases) {
    reset_input_areas();
    const std::int32_t t = add_table(1.0f, c.levels);
    std::int32_t n = 0;
    std::int32_t ierr = 0;
    CurrentProfile p{};
    INLCUR(t, 0.0f, 20.0f, n, p, ierr);
    EXPECT_EQ(ierr, c.flag);
    // n is still set to the table's level count when a check fails.
    EXPECT_EQ(n, static_cast<std::int32_t>(c.levels.size()));
  }
  std::int32_t n = 0;
  std::int32_t ierr = 0;
  CurrentProfile p{};
  // A table number past the last stored table also gives -1.
  INLCUR(CURPRF.tables + 1, 0.0f, 20.0f, n, p, ierr);  // no such table
  EXPECT_EQ(ierr, -1);
}

TEST_F(CurrentProfileTest, TopLevelWithinTheToleranceBelowStillWaterIsTheSurface) {
  // d = 100: the tolerance is 1.0E-4; a top level 1.0E-7 d below is accepted.
  const std::int32_t t = add_table(1.0f, {{0.0f, 0, 0, 1.0f}, {100.0f - 1.0E-5f, 0, 0, 2.0f}});
  std::int32_t n = 0;
  std::int32_t ierr = 0;
  CurrentProfile p{};
  INLCUR(t, 0.0f, 100.0f, n, p, ierr);
  EXPECT_EQ(ierr, 0);
  ASSERT_EQ(n, 2);
  // The top level at 100 - 1e-5 is placed at 100 exactly, and its speed 2 is kept.
  EXPECT_EQ(p[1], 100.0);
  EXPECT_EQ(p[21], 2.0);
}

TEST(ApparentPeriod, UniformCurrentMatchesTheDopplerShiftedDispersion) {
  struct Case {
    double T, d, U;
  };
  for (const Case c : {Case{10.0, 20.0, 1.0}, Case{10.0, 20.0, -0.5}, Case{8.0, 100.0, 1.5},
                       Case{12.0, 30.0, 0.0}}) {
    CurrentProfile p{};
    // A uniform current U at the bed (p[0] = 0) and at still water (p[1] = d), passed with a level
    // count of 2.
    p[1] = c.d;
    p[20] = c.U;
    p[21] = c.U;
    const double L0 = 9.81 * c.T * c.T / (2.0 * std::numbers::pi);
    double L = 0.0;
    double TAPP = 0.0;
    double UEFF = 0.0;
    std::int32_t fail = -1;
    // L0 = g T^2/(2 pi) is the deep-water length; on success fail is 0 and L is 2 pi/k for the k
    // found by the helper's bisection.
    APER83(L0, c.d, 9.81, c.T, 2, p, L, TAPP, UEFF, fail);
    ASSERT_EQ(fail, 0);
    const double k = test::wave_number_on_current(c.T, 9.81, c.d, c.U);
    EXPECT_NEAR(L / (2.0 * std::numbers::pi / k), 1.0, 1e-6) << c.U;
    // TAPP is the period that a wave with the same k would have in still water.
    EXPECT_NEAR(TAPP, test::still_water_period(k, 9.81, c.d), 1e-5) << c.U;
    EXPECT_NEAR(UEFF, c.U, 1e-5) << c.U;
  }
}

TEST(ApparentPeriod, NoProfileGivesTheLinearLengthAndBlockedWavesFail) {
  CurrentProfile p{};
  double L = -1.0;
  double TAPP = 0.0;
  double UEFF = 0.0;
  std::int32_t fail = -1;
  const double L0 = 9.81 * 100.0 / (2.0 * std::numbers::pi);
  // With an all-zero profile and a count of 1, L is the linear length 121.236907 for T = 10 on
  // depth 20, TAPP equals T and UEFF is 0.
  APER83(L0, 20.0, 9.81, 10.0, 1, p, L, TAPP, UEFF, fail);
  EXPECT_EQ(fail, 0);
  EXPECT_NEAR(L, 121.236907, 1e-4);
  EXPECT_NEAR(TAPP, 10.0, 1e-6);
  EXPECT_NEAR(UEFF, 0.0, 1e-6);
  // A 5 s wave against 3 m/s in deep water is blocked (the limit is
  // g/(4 omega) = 1.95 m/s): no length on the current exists.
  p[1] = 200.0;
  p[20] = -3.0;
  p[21] = -3.0;
  L = -1.0;
  APER83(9.81 * 25.0 / (2.0 * std::numbers::pi), 200.0, 9.81, 5.0, 2, p, L, TAPP, UEFF, fail);
  // On failure fail is 1 and L keeps the -1 set before the call.
  EXPECT_EQ(fail, 1);
  EXPECT_EQ(L, -1.0);
}

}  // namespace
}  // namespace torvi
