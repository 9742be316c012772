// The coefficients by the ratio of orbital amplitude to diameter of a NEWWAVE
// crest on a hand-filled moment table, and the depth ranges of the COEF
// table with their outer tolerance.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "analysis/areas/input_areas.hpp"
#include "analysis/loads/coefficients.hpp"
#include "analysis/waves/wave_fixture.hpp"

namespace torvi {
namespace {

using test::has_line;

// 50 m of water: levels -0.5 (101 - i) from the sea bed to still water; the
// moments linear in the level, M0 = 2 + 0.02 z, M1 = 1 + 0.01 z,
// M2 = 3 + 0.04 z, so that interpolation between levels is exact.
KINBUF linear_moments() {
  KINBUF m;
  for (std::size_t i = 0; i < 101; ++i) {
    const float z = -0.5f * static_cast<float>(100 - i);
    m.ZLEV[i] = z;
    m.KINM0[i] = 2.0f + 0.02f * z;
    m.KINM1[i] = 1.0f + 0.01f * z;
    m.KINM2[i] = 3.0f + 0.04f * z;
  }
  return m;
}

using Coefficients = test::WaveFixture;

// Worked by hand from the rules: below still water r = m0/m1, X = sqrt(m0 /
// M0(101)) A; above it r = M0/M1 and X = A at the surface;
// AD = (X + r 2 pi CVEL / 4) / DIA, then the table interpolated in AD.
TEST_F(Coefficients, RatioAndCoefficientsOfANewWaveCrest) {
  const KINBUF m = linear_moments();
  const struct {
    const char* what;
    std::int32_t type;
    float zseg, dia, cvel, acrest;
    double ad, cd, cm;
  } cases[] = {
      // m0 1.795, m1 0.8975, r 2, X = sqrt(0.8975) 4 = 3.789459.
      {"between levels, smooth", 1, -10.25f, 2.0f, 0.5f, 4.0f, 2.680128, 0.7, 1.873990},
      {"between levels, rough", 2, -10.25f, 2.0f, 0.5f, 4.0f, 2.680128, 1.415994, 1.789984},
      // The surface moments: r = 2, X = A.
      {"above still water", 1, 0.5f, 2.0f, 0.5f, 4.0f, 2.785398, 0.7, 1.866095},
      {"above still water, no current, rough", 2, 0.5f, 0.25f, 0.0f, 4.0f, 16.0, 1.18, 1.3},
      // The lowest level exactly: its own moments, X = sqrt(0.5) A.
      {"at the sea bed level", 1, -50.0f, 1.0f, 0.0f, 2.0f, 1.414214, 0.7, 1.968934},
      // sqrt(M2 / M0) A = 4.55 below the current: 26 and the last column.
      {"current beyond the orbital velocity", 1, -10.25f, 2.0f, 10.0f, 4.0f, 26.0, 0.6, 1.6},
  };
  for (const auto& c : cases) {
    float cd = -1.0f, cm = -1.0f, ad = -1.0f;
    std::int32_t istat = 99;
    FCOF84(m, c.type, c.zseg, c.dia, c.cvel, c.acrest, cd, cm, ad, istat);
    EXPECT_EQ(istat, 0) << c.what;
    EXPECT_NEAR(ad, c.ad, 2e-6 * c.ad) << c.what;
    EXPECT_NEAR(cd, c.cd, 2e-6) << c.what;
    EXPECT_NEAR(cm, c.cm, 2e-6) << c.what;
  }
}

TEST_F(Coefficients, RefusalsOfTheRatio) {
  const struct {
    std::int32_t istat;
    std::function<void(KINBUF&, std::int32_t&, float&, float&)> change;
  } cases[] = {
      {-1, [](KINBUF& m, std::int32_t&, float&, float&) { m.KINM0[100] = 0.0f; }},
      {-2, [](KINBUF& m, std::int32_t&, float&, float&) { m.KINM1[100] = 0.0f; }},
      {-3, [](KINBUF&, std::int32_t&, float&, float& dia) { dia = 0.0f; }},
      {-4, [](KINBUF&, std::int32_t&, float& z, float&) { z = -50.01f; }},
      {-5, [](KINBUF& m, std::int32_t&, float&, float&) { m.ZLEV[100] = 0.001f; }},
      {-7, [](KINBUF& m, std::int32_t&, float& z, float&) { m.KINM1[0] = 0.0f, z = -50.0f; }},
      {-8, [](KINBUF&, std::int32_t& type, float&, float&) { type = 3; }},
  };
  for (const auto& c : cases) {
    KINBUF m = linear_moments();
    std::int32_t type = 1;
    float z = -10.25f, dia = 2.0f;
    c.change(m, type, z, dia);
    float cd = 0.0f, cm = 0.0f, ad = 0.0f;
    std::int32_t istat = 0;
    FCOF84(m, type, z, dia, 0.5f, 4.0f, cd, cm, ad, istat);
    EXPECT_EQ(istat, c.istat);
  }
  const auto lines = printed();
  EXPECT_EQ(test::count_of(lines, "*** ERROR FROM FCOF84 ***"), 7u);
  EXPECT_TRUE(has_line(lines, "    ISTAT =   -4"));
  EXPECT_TRUE(has_line(lines, "    ISTAT =   -8"));
}

// Ranges 0-20 and 25-60 leave a gap; the tolerance 1e-5 (60 - 0) = 6e-4
// relaxes only the lowest and the highest bound.
TEST_F(Coefficients, DepthRangesAndTheirTolerance) {
  HDPTAB.coef_cards = 2;
  const std::array<std::array<float, 5>, 2> rows{{{0.0f, 20.0f, 0.65f, 0.1f, 1.6f}, {25.0f, 60.0f, 1.05f, 0.2f, 1.2f}}};
  for (std::int32_t i = 1; i <= 2; ++i)
    for (std::int32_t c = 1; c <= 5; ++c) HDPTAB.COEF(i, c) = rows[static_cast<std::size_t>(i - 1)][static_cast<std::size_t>(c - 1)];
  const struct {
    float z;
    int row;  // 0: refused
  } cases[] = {{-5e-4f, 1}, {-7e-4f, 0}, {10.0f, 1}, {20.0f, 1}, {20.0003f, 0}, {22.0f, 0},
               {25.0f, 2},  {59.9f, 2},  {60.0005f, 2}, {60.0007f, 0}};
  for (const auto& c : cases) {
    std::array<float, 3> cd{-9.0f, -9.0f, -9.0f}, cm{-9.0f, -9.0f, -9.0f};
    std::int32_t ierr = 99;
    HDPT84({3.0f, 4.0f, c.z}, cd, cm, ierr);
    if (c.row == 0) {
      EXPECT_EQ(ierr, -1) << c.z;
      EXPECT_EQ(cd, (std::array<float, 3>{-9.0f, -9.0f, -9.0f})) << c.z;
      EXPECT_EQ(cm, (std::array<float, 3>{-9.0f, -9.0f, -9.0f})) << c.z;
      continue;
    }
    const auto& r = rows[static_cast<std::size_t>(c.row - 1)];
    EXPECT_EQ(ierr, 0) << c.z;
    EXPECT_EQ(cd, (std::array<float, 3>{r[2], r[3], r[2]})) << c.z;
    EXPECT_EQ(cm, (std::array<float, 3>{r[4], 0.0f, r[4]})) << c.z;
  }
  const auto lines = printed();
  EXPECT_EQ(test::count_of(lines, " *** ERROR RETURN FROM HDPT84"), 4u);
  EXPECT_TRUE(has_line(lines, "     NO HYDRODYAMIC COEEFICIENTS DEFINED AT THIS ELEVATION,  Z =    22.00"));
  EXPECT_TRUE(has_line(lines, "     THE HYDRODYNAMIC COEFFICIENTS MUST BE DEFINED IN THE RANGE:"));
  EXPECT_TRUE(has_line(lines, "     *  TO (OR ABOVE) THE HIGHEST WAVE CREST ELEVATION"));
}

}  // namespace
}  // namespace torvi
