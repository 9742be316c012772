// Wind loads on members: the air drag coefficients against the table cases
// and the smooth-cylinder curve, the drag per length and the gust intensities
// against hand-worked vectors, the wind drag of a deck leg against the closed
// form of the power-law profile summed by the trapezoid rule, and the wind
// element loads of a member that pierces still water in the loads file.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/areas/sea_state_areas.hpp"
#include "analysis/loads/deterministic_loads.hpp"
#include "analysis/loads/loads_file.hpp"
#include "analysis/loads/wind_loads.hpp"
#include "load_phase_fixture.hpp"

namespace torvi {
namespace {

using Vec = std::array<float, 3>;

constexpr float kRoAir = 1.226f;

class AirDrag : public test::LoadPhaseTest {
 protected:
  Vec coefficients(std::int32_t icdwn, float re, std::int32_t& ierr) {
    Vec cdw{9.0f, 9.0f, 9.0f};
    WINCOF(icdwn, kMemberRangeRows, CTABS.CDWN.words, CTABS.cdwr_rows, CTABS.CDWR.kRows, kPrintUnit, CTABS.CDWR.words,
           re, cdw, ierr);
    return cdw;
  }
  void table(const std::vector<std::array<float, 3>>& rows) {
    CTABS.cdwr_rows = static_cast<std::int32_t>(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const auto r = static_cast<std::int32_t>(i) + 1;
      CTABS.CDWR(r, 1) = rows[i][0], CTABS.CDWR(r, 2) = rows[i][1], CTABS.CDWR(r, 3) = -7.0f,
                  CTABS.CDWR(r, 4) = rows[i][2];
    }
  }
};

TEST_F(AirDrag, SmoothCylinderCurve) {
  struct Case {
    float re;
    double expected;
  };
  // The published values of the curve: 1.2 to 250000, 0.519937 at 380000,
  // 0.519823 just above it, 0.665740 at 1e6.
  const float above250 = std::nextafter(250000.0f, 1.0e6f), above380 = std::nextafter(380000.0f, 1.0e6f);
  const std::vector<Case> cases{{0.0f, 1.2},           {250000.0f, 1.2}, {above250, 1.199855},
                                {380000.0f, 0.519937}, {above380, 0.519823}, {1.0e6f, 0.665740}};
  for (const Case& c : cases) {
    std::int32_t ierr = 99;
    const Vec cdw = coefficients(0, c.re, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_NEAR(cdw[0], c.expected, 2e-6) << c.re;
    EXPECT_EQ(cdw[1], 0.0f);
    EXPECT_NEAR(cdw[2], c.expected, 2e-6) << c.re;
  }

  std::int32_t ierr = 0;
  coefficients(0, -1.0f, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(count_printed(" *** ERROR RETURN FROM WINCOF"), 1u);
  EXPECT_EQ(count_printed("     ERROR FLAG =    -1"), 1u);
  coefficients(0, std::nanf(""), ierr);
  EXPECT_EQ(ierr, -1);
}

TEST_F(AirDrag, MemberValuesTablesAndTheCurveMixed) {
  // CDWN 0.8 / -1 without a table: CDX given, CDZ from the curve.
  CTABS.CDWN(5, 1) = 0.8f, CTABS.CDWN(5, 2) = 0.3f, CTABS.CDWN(5, 3) = -1.0f;
  std::int32_t ierr = 99;
  Vec cdw = coefficients(5, 1.0e6f, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(cdw[0], 0.8f);
  EXPECT_NEAR(cdw[2], 0.665740, 2e-6);

  // A one-row table holds for every Reynolds number.
  table({{1.0e5f, 0.9f, 0.4f}});
  for (const float re : {0.0f, 1.0e5f, 1.0e7f, -5.0f}) {
    cdw = coefficients(0, re, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(cdw, (Vec{0.9f, 0.0f, 0.4f})) << re;
  }

  // Two rows: linear between them, the end rows beyond; the member's CDX
  // still replaces the table's.
  table({{1.0e5f, 1.0f, 0.5f}, {3.0e5f, 0.6f, 0.3f}});
  struct Case {
    float re;
    Vec expected;
  };
  for (const Case& c : std::vector<Case>{{2.0e5f, {0.8f, 0.0f, 0.4f}},
                                         {1.0f, {1.0f, 0.0f, 0.5f}},
                                         {1.0e6f, {0.6f, 0.0f, 0.3f}}}) {
    cdw = coefficients(0, c.re, ierr);
    EXPECT_EQ(ierr, 0);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(cdw[k], c.expected[k], 1e-6f) << c.re;
  }
  cdw = coefficients(5, 2.0e5f, ierr);
  EXPECT_EQ(cdw[0], 0.8f);
  EXPECT_NEAR(cdw[2], 0.4f, 1e-6f);

  // Reynolds numbers out of order cannot be interpolated.
  table({{3.0e5f, 1.0f, 0.5f}, {1.0e5f, 0.6f, 0.3f}});
  coefficients(0, 4.0e5f, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(count_printed(" *** ERROR RETURN FROM WINCOF"), 1u);
}

TEST(WindForce, DragPerLengthByMethod) {
  // q = 1.226 x 0.5 x 2 x |(3, 4)| = 6.13; method 0 along V, method 1 along U.
  const Vec cdw{1.2f, 0.0f, 0.8f}, v{3.0f, 7.0f, 4.0f}, u{6.0f, 1.0f, -2.0f};
  Vec f{};
  std::int32_t ierr = 99;
  WINFRC(0, 6, 2.0f, kRoAir, cdw, v, u, f, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FLOAT_EQ(f[0], 1.2f * 6.13f * 3.0f);
  EXPECT_EQ(f[1], 0.0f);
  EXPECT_FLOAT_EQ(f[2], 0.8f * 6.13f * 4.0f);
  WINFRC(1, 6, 2.0f, kRoAir, cdw, v, u, f, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FLOAT_EQ(f[0], 1.2f * 6.13f * 6.0f);
  EXPECT_FLOAT_EQ(f[2], 0.8f * 6.13f * -2.0f);
}

class Gust : public test::LoadPhaseTest {};

TEST_F(Gust, IntensitiesAcrossAndAlongTheWind) {
  const Vec cdw{1.2f, 0.0f, 0.8f};
  const Vec vg{12.0f, 5.0f, 0.0f};  // horizontal speed 13
  // Q = 0.5 x 1.226 x 1.2 x 0.5; a = 0.5 x 20 x 13.
  const float qa = 0.5f * kRoAir * 1.2f * 0.5f * (0.5f * 20.0f * 13.0f);
  struct Case {
    Vec p2;
    float angle;
    Vec f2, f3;
  };
  const float s30 = 0.5f, c30 = std::sqrt(3.0f) / 2.0f;
  const std::vector<Case> cases{
      // Vertical member: lateral gust across the wind, no vertical one.
      {{0.0f, 0.0f, 10.0f}, 30.0f, {-s30 * qa, c30 * qa, 0.0f}, {0.0f, 0.0f, 0.0f}},
      // Horizontal member across the wind: vertical gust only.
      {{10.0f, 0.0f, 0.0f}, 90.0f, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, qa}},
      // Members along the wind, either way: nothing.
      {{c30 * 8.0f, s30 * 8.0f, 0.0f}, 30.0f, {}, {}},
      {{c30 * 8.0f, s30 * 8.0f, 0.0f}, 210.0f, {}, {}},
  };
  for (const Case& c : cases) {
    Vec f2{7.0f, 7.0f, 7.0f}, f3{7.0f, 7.0f, 7.0f};
    std::int32_t ierr = 99;
    WINL23({0.0f, 0.0f, 0.0f}, c.p2, c.angle, 20.0f, vg, kRoAir, cdw, 0.5f, f2, f3, ierr);
    EXPECT_EQ(ierr, 0);
    for (std::size_t k = 0; k < 3; ++k) {
      EXPECT_NEAR(f2[k], c.f2[k], 1e-5f * qa) << c.angle << " " << k;
      EXPECT_NEAR(f3[k], c.f3[k], 1e-5f * qa) << c.angle << " " << k;
    }
  }

  // An inclined member: both intensities lie in the plane normal to it and
  // are not zero.
  const Vec e{0.48f, -0.6f, 0.64f};
  Vec f2{}, f3{};
  std::int32_t ierr = 99;
  WINL23({1.0f, 1.0f, 1.0f}, {1.0f + 5.0f * e[0], 1.0f + 5.0f * e[1], 1.0f + 5.0f * e[2]}, 20.0f, 20.0f, vg, kRoAir,
         cdw, 0.5f, f2, f3, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(f2[0] * e[0] + f2[1] * e[1] + f2[2] * e[2], 0.0f, 1e-5f * qa);
  EXPECT_NEAR(f3[0] * e[0] + f3[1] * e[1] + f3[2] * e[2], 0.0f, 1e-5f * qa);
  EXPECT_GT(std::hypot(f2[0], f2[1], f2[2]), 0.1f * qa);
  EXPECT_GT(std::hypot(f3[0], f3[1], f3[2]), 0.1f * qa);

  // A part of no length: a warning through the message module.
  WINL23({1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f}, 0.0f, 20.0f, vg, kRoAir, cdw, 0.5f, f2, f3, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(count_printed("Error in subroutine WINL23. Coordinate values give zero length of element."), 1u);
}

// A member in batch mode with one calm sea state of one step on water of
// depth 30 that names wind row 1 (power law: 20 m/s at 10 m, exponent 0.125,
// gust factor 1, wind along ANGLE) with wind method METHOD; segments no
// longer than 1.
class WindMember : public test::LoadPhaseTest {
 protected:
  void SetUp() override {
    LoadPhaseTest::SetUp();
    ANCTRL.IMODE = 0;
    phase_.LFPASS = false;
    ASSERT_TRUE(phase_.tables.allocate(1, 2));
    phase_.tables.MEMBEX[0] = 7;
    phase_.tables.INOD1[0] = 1;
    phase_.tables.INOD2[0] = 2;
    phase_.tables.DIAM[0] = 0.1f;
    phase_.tables.ASECT[0] = 0.01f;
    phase_.tables.CPERM[0] = 1.0f;
    phase_.type = LoadType{.ISETYP = 1, .NSEL = 1, .NBELM = 1, .NNOD = 2, .NLC = 1, .ISEL = 1};
    SEADEF.DEPTH = 30.0f;
    SEADEF.WAVE(1, 1) = 9.0f, SEADEF.WAVE(1, 2) = 0.0f, SEADEF.WAVE(1, 3) = 10.0f;
    SEADEF.WACO(1, 1) = 1e8f;
    MEMTAB.segm_cards = 1;
    const std::vector<float> seg{-1.0f, 1000.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    for (std::size_t c = 0; c < seg.size(); ++c) MEMTAB.SEGM(1, static_cast<std::int32_t>(c) + 1) = seg[c];
  }

  void wind(float angle, std::int32_t method) {
    const std::vector<float> row{1.0f, 20.0f, angle, 1.0f, 10.0f, 0.125f, 0.0f, 0.0f};
    for (std::size_t c = 0; c < row.size(); ++c) DPTHTB.WIND(1, static_cast<std::int32_t>(c) + 1) = row[c];
    RUNCTL.NSEAST = 1;
    RUNCTL.NSTAT = method == 1 ? 3 : 1;
    const std::vector<float> sea{1, 0, 0, 2, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, static_cast<float>(method)};
    for (std::size_t c = 0; c < sea.size(); ++c) RUNCTL.SEAST(1, static_cast<std::int32_t>(c) + 1) = sea[c];
  }

  // Member axes of a member in the x-z plane: axis 2 along P1-P2, axis 1 in
  // the plane normal to it and axis 3 = axis 1 x axis 2 = -y; ROTM holds the
  // axes as rows.
  void member(const Vec& p1, const Vec& p2) {
    MemberWork& m = phase_.member;
    m = MemberWork{};
    m.IBELM = 1;
    m.P1 = m.N1 = p1, m.P2 = m.N2 = p2;
    m.DIA = 0.1f;
    const float dx = p2[0] - p1[0], dz = p2[2] - p1[2];
    m.P1P2 = std::hypot(dx, dz);
    const float cx = dx / m.P1P2, cz = dz / m.P1P2;
    m.THETA = std::asin(cz);
    const Vec a1{cz, 0.0f, -cx}, a2{cx, 0.0f, cz}, a3{0.0f, -1.0f, 0.0f};
    m.ROTM = {a1[0], a2[0], a3[0], a1[1], a2[1], a3[1], a1[2], a2[2], a3[2]};
    m.ROTINV = {a1[0], a1[1], a1[2], a2[0], a2[1], a2[2], a3[0], a3[1], a3[2]};
  }

  std::int32_t run() {
    phase_.totals.clear();
    std::int32_t ierr = 99;
    DETL84(phase_, ierr);
    return ierr;
  }
};

// The drag per length of the profile at height z above still water on the
// diameter 0.1 (Reynolds numbers below 250000, so CD 1.2).
double drag_per_length(double z) {
  const double u = 20.0 * std::pow(z / 10.0, 0.125);
  EXPECT_LT(u * 0.1 / 1.462e-5, 250000.0);
  return 0.5 * 1.226 * 1.2 * 0.1 * u * u;
}

TEST_F(WindMember, DeckLegAboveTheCrestCarriesTheClosedFormDrag) {
  // A vertical leg from 10 to 30 above still water (40 to 60 above the bed):
  // 20 segments of 1, the trapezoid sum of the drag per length, and the
  // moment about the origin with each segment's force at its middle.
  wind(0.0f, 0);
  member({0.0f, 0.0f, 40.0f}, {0.0f, 0.0f, 60.0f});
  ASSERT_EQ(run(), 0);
  double force = 0.0, moment = 0.0;
  for (int i = 0; i < 20; ++i) {
    const double df = (drag_per_length(10.0 + i) + drag_per_length(11.0 + i)) * 0.5;
    force += df;
    moment += df * (40.5 + i);
  }
  EXPECT_EQ(phase_.loads.IMDRY, 1);
  EXPECT_NEAR(phase_.loads.VWLOAD[0], force, force * 2e-6);
  EXPECT_NEAR(phase_.loads.VWLOAD[1], 0.0, force * 1e-6);
  EXPECT_NEAR(phase_.loads.VWLOAD[2], 0.0, force * 1e-6);
  EXPECT_NEAR(phase_.loads.VWMOMT[1], moment, moment * 2e-6);
  EXPECT_NEAR(phase_.loads.VWMOMT[0], 0.0, moment * 1e-6);
  EXPECT_NEAR(total(0), force, force * 2e-6);
  EXPECT_NEAR(total(4), moment, moment * 2e-6);
  EXPECT_FLOAT_EQ(phase_.loads.CDX, 1.2f);
  EXPECT_FLOAT_EQ(phase_.loads.WINDIA, 0.1f);

  // The SPEC diameter 0.15 replaces the member's (Reynolds numbers still
  // below 250000): 1.5 times the drag.
  MEMTAB.spec_cards = 1;
  for (std::int32_t c = 1; c <= 5; ++c) MEMTAB.SPEC_values(1, c) = -1.0f;
  MEMTAB.SPEC_values(1, 1) = 0.15f;
  member({0.0f, 0.0f, 40.0f}, {0.0f, 0.0f, 60.0f});
  phase_.member.ISPEC = 1;
  ASSERT_EQ(run(), 0);
  EXPECT_FLOAT_EQ(phase_.loads.WINDIA, 0.15f);
  EXPECT_NEAR(phase_.loads.VWLOAD[0], 1.5 * force, force * 2e-6);
}

TEST_F(WindMember, MethodTwoOrAnUnknownFormulaStopsTheMember) {
  wind(0.0f, 2);
  member({0.0f, 0.0f, 40.0f}, {0.0f, 0.0f, 60.0f});
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(count_printed(" *** ERROR RETURN FROM WINFRC"), 1u);
  EXPECT_EQ(count_printed(" *** ERROR RETURN FROM MWINLO"), 1u);
  EXPECT_EQ(count_printed(" *** ERROR RETURN FROM DETL84"), 1u);

  // A profile formula the wind routine does not know stops it as well,
  // rather than leaving the wind velocity unset.
  wind(0.0f, 0);
  DPTHTB.WIND(1, 8) = 3.0f;
  EXPECT_EQ(run(), -1);
  EXPECT_GE(count_printed(" *** ERROR RETURN FROM WINKIN"), 1u);
  EXPECT_EQ(count_printed(" *** ERROR RETURN FROM MWINLO"), 2u);
}

// A dry part too short for the gust directions (the leg rises one float step
// above still water) stops the member instead of leaving the gust
// intensities unset.
TEST_F(WindMember, AGustFailureStopsTheMember) {
  wind(0.0f, 1);
  SEADEF.DEPTH = 1.0f;
  member({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, std::nextafter(1.0f, 2.0f)});
  phase_.TRANS = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  phase_.LFPASS = true;
  EXPECT_EQ(run(), -1);
  EXPECT_EQ(count_printed("Error in subroutine WINL23. Coordinate values give zero length of element."), 1u);
  EXPECT_EQ(count_printed(" *** ERROR RETURN FROM MWINLO"), 1u);
}

// A brace from (0, 0, 20) to (20, 0, 40) above the bed pierces still water
// at its middle; wind across it along y with method 1 writes the drag and
// the two gust cases under load cases 1, 2 and 3, each from the water line
// (DIST1) to end 2 of the whole element, in 14 segments of about 1.
TEST_F(WindMember, GustCasesInTheLoadsFile) {
  wind(90.0f, 1);
  member({0.0f, 0.0f, 20.0f}, {20.0f, 0.0f, 40.0f});
  phase_.TRANS = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  phase_.type.LCINI = 1;
  phase_.type.NLC = 3;
  phase_.type.NDOF = 6;
  phase_.LFPASS = true;
  std::int32_t ierr = 0;
  NEWTYP(1, 3, 2, 6, 0, phase_.IFLOAD, phase_.kept_node_records, phase_.loads_file, ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_EQ(run(), 0);
  ENDTYP(1, 1, 3, 2, 6, 0, phase_.IFLOAD, phase_.kept_node_records, phase_.loads_file, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(phase_.loads.ISTAT, 3);

  const float whole = 20.0f * std::numbers::sqrt2_v<float>, dist1 = whole / 2.0f;
  std::array<std::vector<test::FileRecord>, 3> wind_records;
  for (const test::FileRecord& r : test::file_records("L1.FEM")) {
    if (r.name != "BELOAD1" || r.words[5] < dist1 - 1e-4f) continue;
    const auto lc = static_cast<std::size_t>(r.words[0]);
    ASSERT_TRUE(lc >= 1 && lc <= 3) << lc;
    wind_records[lc - 1].push_back(r);
  }
  for (std::size_t k = 0; k < 3; ++k) {
    const auto& records = wind_records[k];
    ASSERT_EQ(records.size(), 14u) << k;
    EXPECT_NEAR(records.front().words[5], dist1, 1e-4f) << k;
    EXPECT_NEAR(records.back().words[6], 0.0f, 1e-4f) << k;
    EXPECT_EQ(records.front().words[4], 1.0f);
  }
  // Drag along y at the water line is zero (no wind at height 0); at end 2,
  // 10 above still water, the method-1 drag uses the wind at the reference
  // level: 0.5 x 1.226 x 1.2 x 0.1 x 20 x 20.
  const std::vector<float>& last = wind_records[0].back().words;
  EXPECT_NEAR(last[9], 0.0f, 1e-6f);
  EXPECT_NEAR(last[12], 0.0f, 1e-4f);
  EXPECT_NEAR(last[13], 0.5f * 1.226f * 1.2f * 0.1f * 400.0f, 1e-4f);
  // Gusts at end 2 (wind 20 m/s there, the reference speed 20): lateral
  // across the wind (-x) projected normal to the brace, vertical projected.
  const float qa = 0.5f * 1.226f * 1.2f * 0.1f * (0.5f * 20.0f * 20.0f);
  const std::vector<float>& lateral = wind_records[1].back().words;
  const std::vector<float>& vertical = wind_records[2].back().words;
  EXPECT_NEAR(lateral[12], -0.5f * qa, 1e-4f * qa);
  EXPECT_NEAR(lateral[13], 0.0f, 1e-4f * qa);
  EXPECT_NEAR(lateral[14], 0.5f * qa, 1e-4f * qa);
  EXPECT_NEAR(vertical[12], -0.5f * qa, 1e-4f * qa);
  EXPECT_NEAR(vertical[14], 0.5f * qa, 1e-4f * qa);
}

}  // namespace
}  // namespace torvi
