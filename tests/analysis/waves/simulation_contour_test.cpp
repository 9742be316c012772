// The simulation area: side lines of the pentagon, grid marks, the aligned
// grid of a deeper level and the numbering of the points.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "analysis/waves/simulation_contour.hpp"
#include "wave_fixture.hpp"

namespace torvi {
namespace {

using Corners = std::array<float, 5>;

// The regular pentagon of radius R at 200, 128, 56, -16 and -88 degrees.
void regular_pentagon(float R, Corners& X, Corners& Y) {
  // The corners go round clockwise in steps of 72 degrees, starting with corner 1 at the lower
  // left; inside_margin depends on this order.
  const std::array<double, 5> deg = {200.0, 128.0, 56.0, -16.0, -88.0};
  for (std::size_t i = 0; i < 5; ++i) {
    const double a = deg[i] * std::numbers::pi / 180.0;
    X[i] = static_cast<float>(R * std::cos(a));
    Y[i] = static_cast<float>(R * std::sin(a));
  }
}

// Signed test of a point against the convex pentagon: > 0 strictly inside.
double inside_margin(const Corners& X, const Corners& Y, double x, double y) {
  // m starts far above any distance, so the first side sets it; the result is the smallest signed
  // distance to the five sides, in the same units as the corners, because each cross product is
  // divided by the side's length.
  double m = 1e30;
  for (std::size_t i = 0; i < 5; ++i) {
    const std::size_t n = (i + 1) % 5;
    const double ex = X[n] - X[i];
    const double ey = Y[n] - Y[i];
    // corners run clockwise: inside lies to the right of each side
    const double cross = (ex * (y - Y[i]) - ey * (x - X[i])) / std::hypot(ex, ey);
    // For a clockwise outline the inside gives a negative cross product, so negating it makes
    // inside points positive.
    m = std::min(m, -cross);
  }
  return m;
}

class ContourTest : public test::WaveFixture {};

// On this pentagon, corner 4 (at -16 degrees) has the largest x, corner 3 (at 56 degrees) the
// largest y, and corner 5 (at -88 degrees) the smallest y.
TEST_F(ContourTest, RegularPentagonSides) {
  Corners X, Y;
  regular_pentagon(100.0F, X, Y);
  PentagonSides s;
  PENTA(X, Y, s);
  EXPECT_EQ(s.IXMAX, 4);
  EXPECT_EQ(s.ISTOP, 3);
  EXPECT_EQ(s.IUPLOW, (std::array<std::int32_t, 5>{1, 1, 1, 2, 2}));
  EXPECT_EQ(s.IYMAX, 3);
  EXPECT_EQ(s.IYMIN, 5);
  for (std::size_t i = 0; i < 5; ++i) {  // each side passes through both its corners
    const std::size_t n = (i + 1) % 5;
    // Side i is the line y = RCOEFF x + BCUTY from corner i to the next corner, with corner 5
    // wrapping back to corner 1.
    EXPECT_NEAR(s.RCOEFF[i] * X[i] + s.BCUTY[i], Y[i], 1e-3);
    EXPECT_NEAR(s.RCOEFF[i] * X[n] + s.BCUTY[i], Y[n], 1e-3);
  }
}

TEST_F(ContourTest, ParallelSidesAreRefusedAndTheGridIsNotLaid) {
  const Corners X = {0.0F, 1.0F, 2.0F, 3.0F, 1.5F};
  const Corners Y = {0.0F, 1.0F, 1.0F, 0.0F, -1.0F};  // side 2 is level
  PentagonSides s;
  PENTA(X, Y, s);
  SimulationGrid g;
  std::int32_t nl = 0, nc = 0, ierr = 0;
  // PENTA's result is handed to CNTOUR, and CNTOUR is expected to stop with -4 and PENTA's message
  // instead of laying a grid.
  CNTOUR(s, 0.5F, X, Y, g, nl, nc, ierr);
  EXPECT_EQ(ierr, -4);
  const auto lines = printed();
  EXPECT_TRUE(test::has_line(lines, "          INPUT-ERROR IN SUBROUTINE \"PENTA\""));
  EXPECT_TRUE(test::has_line(lines, "          AT LEAST TWO OF THE PENTAGON SIDES ARE ALMOST PARALELL"));
}

TEST_F(ContourTest, MarksEncloseEveryInsidePointAndStayNearTheBoundary) {
  Corners X, Y;
  regular_pentagon(100.0F, X, Y);
  PentagonSides s;
  PENTA(X, Y, s);
  for (float d : {14.0F, 17.5F, 25.0F, 40.0F, 70.0F}) {
    SCOPED_TRACE(d);
    SimulationGrid g;
    std::int32_t nl = 0, nc = 0, ierr = 0;
    CNTOUR(s, d, X, Y, g, nl, nc, ierr);
    ASSERT_EQ(ierr, 0);
    // Columns are floor(width / d) + 2, where the width runs from corner 1 to corner 4. For d 25
    // the width is about 190.1, which gives 7 + 2 = 9 columns.
    EXPECT_EQ(nc, static_cast<std::int32_t>((X[3] - X[0]) / d) + 2);
    // The first column lies on the x of corner 1, the leftmost corner.
    EXPECT_FLOAT_EQ(g.XCOORD[0], X[0]);
    bool corner1 = false;
    for (std::int32_t j = 1; j <= nl; ++j) {
      if (std::fabs(g.YCOORD[static_cast<std::size_t>(j - 1)] - Y[0]) < 1e-3F && g.INDARR(j, 1))
        corner1 = true;
      std::int32_t first = 0, last = 0;
      // The scan covers all 15 columns the grid holds, so a mark set beyond nc is also caught.
      for (std::int32_t k = 1; k <= 15; ++k) {
        if (!g.INDARR(j, k)) continue;
        EXPECT_LE(k, nc);
        if (!first) first = k;
        last = k;
        const double x = g.XCOORD[static_cast<std::size_t>(k - 1)];
        const double y = g.YCOORD[static_cast<std::size_t>(j - 1)];
        // Each mark lies on or outside the boundary, within 1e-3, and no further out than one and
        // a half spacings.
        EXPECT_LE(inside_margin(X, Y, x, y), 1e-3) << "mark inside at " << j << "," << k;
        EXPECT_GE(inside_margin(X, Y, x, y), -1.5 * d) << "mark far off at " << j << "," << k;
      }
      // Every point strictly inside must fall between the first and last mark of its line, or it
      // would be left out of the area.
      for (std::int32_t k = 1; k <= nc; ++k) {
        const double m = inside_margin(X, Y, g.XCOORD[static_cast<std::size_t>(k - 1)],
                                       g.YCOORD[static_cast<std::size_t>(j - 1)]);
        if (m > 1e-3) {
          EXPECT_TRUE(first && first <= k && k <= last) << "inside point " << j << "," << k;
        }
      }
    }
    // Corner 1 itself is marked: some line at its y has a mark in column 1.
    EXPECT_TRUE(corner1);
  }
}

TEST_F(ContourTest, SpacingBeyondTheWidthGivesTwoColumns) {
  Corners X, Y;
  regular_pentagon(100.0F, X, Y);
  PentagonSides s;
  PENTA(X, Y, s);
  SimulationGrid g;
  std::int32_t nl = 0, nc = 0, ierr = 0;
  // The width of about 190 is less than the spacing, so floor gives 0 and the rule above gives 0 +
  // 2 = 2 columns.
  CNTOUR(s, 200.0F, X, Y, g, nl, nc, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(nc, 2);
  EXPECT_EQ(nl, 3);
}

TEST_F(ContourTest, TooFineAGridIsRefusedWithTheAdvice) {
  Corners X, Y;
  regular_pentagon(100.0F, X, Y);
  PentagonSides s;
  PENTA(X, Y, s);
  SimulationGrid g;
  std::int32_t nl = 0, nc = 0, ierr = 0;
  // Spacing 5 would need floor(190.1 / 5) + 2 = 40 columns, more than the 15 the grid holds, so
  // CNTOUR returns -3.
  CNTOUR(s, 5.0F, X, Y, g, nl, nc, ierr);
  EXPECT_EQ(ierr, -3);
  const auto lines = printed();
  EXPECT_TRUE(test::has_line(lines, " *** ERROR RETURN FROM CNTOUR"));
  EXPECT_TRUE(test::has_line(lines, "     SUBSCRIPT OUT OF RANGE:"));
  EXPECT_TRUE(test::has_line(lines, "     NUMBER OF COLUMNS OR LINES IN SIMULATION GRID TOO LARGE."));
  EXPECT_TRUE(test::has_line(
      lines, "     PROBLEM MAY POSSIBLY BE SOLVED BY EITHER INCREACE THE CUTOFF PERIOD,"));
  EXPECT_TRUE(test::has_line(
      lines, "     IF THIS IS UNSATISFACTORY PLEASE CONTACT MAINTENACE DEPARTMENT."));
}

// An area whose spacings outnumber any integer, or a spacing that gives no
// number at all, is refused like any grid too fine, before a line or column
// count is converted.
TEST_F(ContourTest, AreasBeyondAnyIntegerNumberOfSpacingsAreRefused) {
  struct Case {
    float radius, spacing;
  };
  // A huge area, a spacing near zero, a zero spacing and a NaN spacing each make the number of
  // spacings too large for an integer or not a number at all.
  for (const Case c : {Case{1.0E30F, 5.0F}, Case{100.0F, 1.0E-30F}, Case{100.0F, 0.0F},
                       Case{100.0F, std::numeric_limits<float>::quiet_NaN()}}) {
    SCOPED_TRACE(c.radius);
    SCOPED_TRACE(c.spacing);
    Corners X, Y;
    regular_pentagon(c.radius, X, Y);
    PentagonSides s;
    PENTA(X, Y, s);
    SimulationGrid g;
    std::int32_t nl = 0, nc = 0, ierr = 0;
    CNTOUR(s, c.spacing, X, Y, g, nl, nc, ierr);
    EXPECT_EQ(ierr, -3);
    const auto lines = printed();
    EXPECT_TRUE(test::has_line(lines, "     NUMBER OF COLUMNS OR LINES IN SIMULATION GRID TOO LARGE."));
    // The line reported is a count the grid could be checked against, not
    // what a conversion out of range left.
    for (const std::string& l : lines) EXPECT_EQ(l.find("JNDEX=*"), std::string::npos) << l;
  }
}

TEST_F(ContourTest, DeeperLevelsRepeatTheSurfaceGridOnItsPoints) {
  Corners X, Y;
  regular_pentagon(100.0F, X, Y);
  PentagonSides s;
  PENTA(X, Y, s);
  SimulationGrid g;
  std::int32_t nl = 0, nc = 0, ierr = 0;
  const float d = 17.5F;
  CNTOUR(s, d, X, Y, g, nl, nc, ierr);
  ASSERT_EQ(ierr, 0);
  // The surface grid is copied here because PENLOW overwrites g for each level.
  const SimulationGrid top = g;
  for (float zp : {0.0F, -40.0F}) {
    SCOPED_TRACE(zp);
    PentagonSides low;
    std::int32_t nl2 = 0, nc2 = 0;
    // At both levels, the deeper level's lines, columns, marks and coordinates must match the
    // surface grid.
    PENLOW(zp, X, Y, 110.0F, 100.0F, 150.0F, d, nl, nc, low, g, nl2, nc2, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(nl2, nl);
    EXPECT_EQ(nc2, nc);
    EXPECT_EQ(g.INDARR_, top.INDARR_);
    for (std::size_t k = 0; k < 15; ++k) {
      EXPECT_NEAR(g.XCOORD[k], top.XCOORD[k], 0.01F);
      EXPECT_NEAR(g.YCOORD[k], top.YCOORD[k], 0.01F);
    }
  }
}

TEST_F(ContourTest, NumberingFillsEveryColumnBetweenTheMarksLineByLine) {
  SimulationGrid g;
  for (std::size_t k = 0; k < 4; ++k) g.XCOORD[k] = 10.0F * static_cast<float>(k);
  g.YCOORD[0] = 5.0F;
  g.YCOORD[1] = -5.0F;
  g.YCOORD[2] = -15.0F;
  g.INDARR(1, 2) = 1;  // line 1: one mark
  g.INDARR(2, 1) = 1;  // line 2: marks at 1 and 4, a gap between
  g.INDARR(2, 4) = 1;
  // line 3 has no mark
  std::array<float, kGridLevels> z{};
  // z[1] is the depth of level 2, the level passed to GRIRUN, so every point numbered here gets z
  // -7.
  z[1] = -7.0F;
  std::int32_t ntot = 0;
  GRIRUN(z, 2, 3, 4, 20, g, ntot);
  EXPECT_EQ(ntot, 5);
  EXPECT_EQ(g.NPOREF(2, 1, 2), 21);
  // Columns outside a line's marks keep 0, meaning they carry no point.
  EXPECT_EQ(g.NPOREF(2, 1, 1), 0);
  for (std::int32_t k = 1; k <= 4; ++k) EXPECT_EQ(g.NPOREF(2, 2, k), 21 + k);
  EXPECT_EQ(g.NPOREF(2, 3, 1), 0);
  EXPECT_FLOAT_EQ(g.POINTX[23], 20.0F);  // point 24: line 2, column 3
  EXPECT_FLOAT_EQ(g.POINTY[23], -5.0F);
  EXPECT_FLOAT_EQ(g.POINTZ[23], -7.0F);
}

}  // namespace
}  // namespace torvi
