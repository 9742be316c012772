// The member loads of a vertical pile in a regular Airy wave against the
// closed forms of the inertia and drag force (integrated by the trapezoid
// rule), the worked numbers of the pile, the force per length, the added
// mass and the step phases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/areas/sea_state_areas.hpp"
#include "analysis/loads/added_mass.hpp"
#include "analysis/loads/deterministic_loads.hpp"
#include "analysis/loads/loads_file.hpp"
#include "analysis/loads/morison_force.hpp"
#include "analysis/waves/newwave.hpp"
#include "analysis/waves/newwave_setup.hpp"
#include "analysis/waves/wave_run.hpp"
#include "load_phase_fixture.hpp"
#include "common/linear_wave.hpp"

namespace torvi {
namespace {

using Vec = std::array<float, 3>;

constexpr double kG = 9.81;
constexpr double kRho = 1025.0;

// A vertical pile of diameter 1 from the sea bed to TOP in batch mode, one
// Airy wave (row 1) of height H and period T on water of depth D, one sea
// state of NSTEP steps from phase PHASE0 by DPHASE, segments no longer than
// SLMAX.
class Pile : public test::LoadPhaseTest {
 protected:
  void SetUp() override {
    LoadPhaseTest::SetUp();
    ANCTRL.IMODE = 0;
    RUNCTL.KINSCA = 1.0f;
    phase_.LFPASS = false;
    ASSERT_TRUE(phase_.tables.allocate(1, 2));
    phase_.tables.MEMBEX[0] = 1;
    phase_.tables.INOD1[0] = 1;
    phase_.tables.INOD2[0] = 2;
    phase_.tables.DIAM[0] = 1.0f;
    phase_.tables.ASECT[0] = 0.05f;
    phase_.tables.CPERM[0] = 1.0f;
    phase_.type = LoadType{.ISETYP = 1, .NSEL = 1, .NBELM = 1, .NNOD = 2, .NLC = 1, .ISEL = 1};
  }

  void wave(double d, double h, double t) { test::set_airy_wave_row(d, h, t); }

  void sea_state(float phase0, float dphase, std::int32_t nstep, float airy_option = 1.0f) {
    RUNCTL.NSEAST = 1;
    RUNCTL.NSTAT = nstep;
    const std::vector<float> row{1, airy_option, 0, 1, phase0, dphase, static_cast<float>(nstep), 0, 0, 1, 1, 0};
    for (std::size_t c = 0; c < row.size(); ++c) RUNCTL.SEAST(1, static_cast<std::int32_t>(c) + 1) = row[c];
  }

  void segments(float slmax) {
    MEMTAB.segm_cards = 1;
    const std::vector<float> row{-1.0f, 1000.0f, 0.0f, 0.0f, slmax, 0.0f};
    for (std::size_t c = 0; c < row.size(); ++c) MEMTAB.SEGM(1, static_cast<std::int32_t>(c) + 1) = row[c];
  }

  void pile(float top) { test::set_vertical_pile(phase_.member, top); }

  std::int32_t run() {
    phase_.totals.clear();
    std::int32_t ierr = 99;
    DETL84(phase_, ierr);
    return ierr;
  }
};

TEST_F(Pile, WorkedInertiaBuoyancyAndDragTotals) {
  // Depth 30, H 2, T 8; the pile to 40 is cut at the surface (30) at the
  // phases 90 and 270 degrees; 20 segments of 1.5.
  wave(30.0, 2.0, 8.0);
  sea_state(90.0f, 180.0f, 2);
  segments(1.5f);
  pile(40.0f);
  ASSERT_EQ(run(), 0);
  EXPECT_NEAR(total(0, 1), -15195.23f, 15195.23f * 1e-6f);
  EXPECT_NEAR(total(0, 2), 15195.23f, 15195.23f * 1e-6f);
  EXPECT_NEAR(total(2, 1), 236921.25f, 236921.25f * 1e-6f);
  EXPECT_NEAR(total(2, 2), 236921.25f, 236921.25f * 1e-6f);
  EXPECT_EQ(phase_.loads.ISTAT, 2);

  // The drag case: H 4 (crest exactly at the pile top 32, no cut), clipped
  // above still water, phase 0, 16 segments of 2.
  wave(30.0, 4.0, 8.0);
  sea_state(0.0f, 0.0f, 1);
  segments(2.0f);
  pile(32.0f);
  ASSERT_EQ(run(), 0);
  EXPECT_NEAR(total(0, 1), 10086.10f, 10086.10f * 1e-6f);
}

// The member print of an MPRT card selecting every step of every sea state
// (code NSTEPTOT + NSEAS + 1): the member line once per sea state, the table
// head of the coefficient source and one line per step, in the layouts worked
// by hand from the worked pile (inertia FX -/+15195.23 N at 90 and 270
// degrees, FZ 236921.25 N of buoyancy, diameters 1).
TEST_F(Pile, MemberPrintLayouts) {
  wave(30.0, 2.0, 8.0);
  sea_state(90.0f, 180.0f, 2);
  segments(1.5f);
  const std::string head = std::string(7, ' ') + "STEP NO" + std::string(4, ' ') + "PHASE" + std::string(6, ' ') +
                           "FX" + std::string(10, ' ') + "FY" + std::string(10, ' ') + "FZ" + std::string(7, ' ') +
                           "DIAI" + std::string(6, ' ') + "DIAD" + std::string(5, ' ');
  MEMTAB.mprt_cards = 1;
  // Default coefficients (no source word): CDN CDL CMN A/D, the diameters in
  // E10.3 and no A/D column for a ratio of 0.
  pile(40.0f);
  phase_.member.IMPRT = {2 + 1 + 1};
  ASSERT_EQ(run(), 0);
  auto lines = printed();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "    MEMBER        NO       1  SEA-STATE NO   1"), 1);
  EXPECT_TRUE(printed_line(head + "CDN  CDL  CMN  A/D"));
  EXPECT_TRUE(printed_line("           1       90.0 -1.5195E+04  0.0000E+00  2.3692E+05 1.000E+00 1.000E+00 0.70 0.00 2.00"));
  EXPECT_TRUE(printed_line("           2      270.0  1.5195E+04  0.0000E+00  2.3692E+05 1.000E+00 1.000E+00 0.70 0.00 2.00"));

  // Directional coefficients: CD1 .. CM3 with the diameters in E10.4 (ten
  // columns, so they join the FZ field); CM 1.8 scales the inertia force by
  // 0.9 (-13675.71 N).
  MEMTAB.cdir_cards = 1;
  const std::array<float, 6> cdir{0.8f, 0.0f, 0.8f, 1.8f, 0.0f, 1.8f};
  for (std::int32_t c = 1; c <= 6; ++c) MEMTAB.CDIR_values(1, c) = cdir[static_cast<std::size_t>(c - 1)];
  pile(40.0f);
  phase_.member.ISDIR = 1;
  phase_.member.IMPRT = {2 + 1 + 1, 0, 2};  // the second selection prints step 2 twice
  ASSERT_EQ(run(), 0);
  lines = printed();
  EXPECT_TRUE(printed_line(head + "CD1  CD2  CD3  CM1  CM2  CM3"));
  const std::string second =
      "           2      270.0  1.3676E+04  0.0000E+00  2.3692E+051.0000E+001.0000E+00 0.80 0.00 0.80 1.80 0.00 1.80";
  EXPECT_TRUE(printed_line(
      "           1       90.0 -1.3676E+04  0.0000E+00  2.3692E+051.0000E+001.0000E+00 0.80 0.00 0.80 1.80 0.00 1.80"));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), second), 2);
}

// A NEWWAVE crest with the A/D dependency: the set-up stores the moments of
// the depth in its evaluator, and the load pass takes at every point the
// coefficients the A/D rules give for those moments. Worked here from the
// stored table: without current AD = sqrt(m0(z) / M0(surface)) A / D with
// m0 interpolated linearly between the levels, then the smooth-surface A/D
// table of the coefficients.
TEST_F(Pile, NewWaveCoefficientsFollowTheStoredMomentsOfTheDepth) {
  wave_run.newwave.reset();
  ANCTRL.G = 9.81f;
  SEADEF.DEPTH = 60.0f;
  SEADEF.NWAVE = 1;
  SEADEF.WAVE(1, 1) = 8.0f, SEADEF.WAVE(1, 2) = 8.0f, SEADEF.WAVE(1, 3) = 12.0f;
  MEMTAB.counters.neww = 1;
  DPTHTB.NEWW = {2.0f, 1.0f, 3.3f, 1.0f, 0.5f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  std::int32_t ierr = 0;
  EVAI83(1, ierr);
  ASSERT_EQ(ierr, 0);
  sea_state(0.0f, 0.0f, 1);
  segments(20.0f);
  pile(40.0f);  // points at 0, 20 and 40 m above the sea bed, always wet
  ASSERT_EQ(run(), 0);

  const KINBUF& m = wave_run.newwave.kinbuf;
  auto m0_at = [&](double z) {
    std::size_t j = 0;
    while (j < 100 && z > m.ZLEV[j]) ++j;
    if (j == 0 || z == m.ZLEV[j]) return static_cast<double>(m.KINM0[j]);
    const double f = (z - m.ZLEV[j - 1]) / (m.ZLEV[j] - m.ZLEV[j - 1]);
    return m.KINM0[j - 1] + f * (m.KINM0[j] - m.KINM0[j - 1]);
  };
  auto smooth = [](double ad, const std::array<double, 7>& q) {
    const std::array<double, 7> x{0, 1, 5, 10, 15, 20, 25};
    std::size_t i = 1;
    while (i < 6 && ad > x[i]) ++i;
    return q[i - 1] + (q[i] - q[i - 1]) * (ad - x[i - 1]) / (x[i] - x[i - 1]);
  };
  std::vector<std::array<double, 3>> expected;  // AD, CD, CM per point
  for (const double z : {-60.0, -40.0, -20.0}) {
    const double ad = std::sqrt(m0_at(z) / m.KINM0[100]) * 8.0 / 1.0;
    expected.push_back({ad, smooth(ad, {0.7, 0.7, 0.7, 0.7, 0.7, 0.6, 0.6}), smooth(ad, {2.0, 2.0, 1.7, 1.6, 1.6, 1.6, 1.6})});
  }
  ASSERT_GT(expected[0][0], 1.0) << "the sea bed point lies on the sloping part of the table";
  // The print of the A/D coefficients: member, point, surface type, A/D, CD, CM.
  std::vector<std::array<double, 3>> printed_values;
  for (const std::string& line : printed()) {
    // (19X,I6,4X,I6,5X,A8,4X,F7.3,5X,A5,2X,A5)
    if (line.size() < 76 || line.substr(40, 8) != "  Smooth") continue;
    printed_values.push_back({std::stod(line.substr(52, 7)), std::stod(line.substr(64, 5)), std::stod(line.substr(71, 5))});
  }
  ASSERT_EQ(printed_values.size(), 3u);
  double cm_sum = 0.0, ad_sum = 0.0;
  for (std::size_t b = 0; b < 3; ++b) {
    for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(printed_values[b][c], expected[b][c], 6e-4) << b << " " << c;
    cm_sum += expected[b][2], ad_sum += expected[b][0];
  }
  EXPECT_NEAR(phase_.loads.CMAVG[0], cm_sum / 3.0, 1e-5);
  EXPECT_NEAR(phase_.loads.ADRAT, ad_sum / 3.0, 1e-5 * ad_sum);
  wave_run.newwave.reset();
}

// On a pile from the sea bed to still water the trapezoid sums of NSEG
// segments of length s are the exact integrals times (ks/2) coth(ks/2) for
// cosh(kz) (inertia at phase 90) and ks coth(ks) for cosh(2kz) (drag at phase
// 0, where the whole pile is wet).
TEST_F(Pile, TrapezoidSumsOfTheClosedForms) {
  for (const double d : {10.0, 25.0, 50.0, 80.0, 120.0}) {
    for (const double t : {6.0, 9.0, 12.0, 15.0}) {
      for (const int nseg : {2, 7, 20}) {
        wave(d, 2.0, t);
        sea_state(90.0f, -90.0f, 2);
        segments(static_cast<float>(d / nseg));
        pile(static_cast<float>(d));
        ASSERT_EQ(run(), 0);
        const double omega = 2.0 * std::numbers::pi / t, k = test::linear_wave_number(omega, d), a = 1.0;
        const double s = d / nseg, area = std::numbers::pi / 4.0;
        const double inertia = 2.0 * kRho * area * omega * omega * a / k * (k * s / 2.0) / std::tanh(k * s / 2.0);
        const double sh = std::sinh(k * d);
        const double drag = 0.5 * kRho * 0.7 * omega * omega * a * a / (sh * sh) *
                            (std::sinh(2.0 * k * d) / (2.0 * k) * (k * s / std::tanh(k * s)) + d) / 2.0;
        const std::string where = "d " + std::to_string(d) + " T " + std::to_string(t) + " NSEG " + std::to_string(nseg);
        EXPECT_NEAR(total(0, 1), -inertia, inertia * 2e-5) << where;
        EXPECT_NEAR(total(0, 2), drag, drag * 2e-5) << where;
        EXPECT_NEAR(total(2, 1), kRho * kG * area * d, kRho * kG * area * d * 2e-6) << where;
      }
    }
  }
}

TEST_F(Pile, StepModePhasesAndAMemberAboveTheCrest) {
  // Phases 90, 120, ..., 330, 0, 30, 60 on the member print of every step.
  wave(30.0, 2.0, 8.0);
  sea_state(90.0f, 30.0f, 12);
  std::vector<float> printed_phase;
  for (std::int32_t k = 1; k <= 12; ++k)
    printed_phase.push_back(step_phase(1, static_cast<float>(k - 1) * (30.0f / 360.0f * 8.0f) + 90.0f / 360.0f * 8.0f, 8.0f));
  const std::vector<float> expected{90, 120, 150, 180, 210, 240, 270, 300, 330, 0, 30, 60};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(printed_phase[i], expected[i], 1e-3f) << i;
  EXPECT_EQ(step_phase(9, 3.0f, 8.0f), 0.0f);

  // A member from the crest (31) up gets nothing, but its 12 steps count.
  MemberWork& m = phase_.member;
  pile(10.0f);
  m.P1 = {0.0f, 0.0f, 31.0f}, m.P2 = {0.0f, 0.0f, 41.0f};
  ASSERT_EQ(run(), 0);
  EXPECT_EQ(phase_.loads.ISTAT, 12);
  EXPECT_EQ(phase_.loads.IMDRY, 1);
  for (std::int32_t k = 1; k <= 12; ++k) EXPECT_EQ(total(0, k), 0.0f) << k;
}

TEST_F(Pile, MorisonForcePerLength) {
  // Drag only: 1 m/s current on a member of diameter 1 with CD 0.7 gives
  // 0.5 x 1025 x 0.7 = 358.75 N/m; the axial velocity enters the normal
  // speed only with option (1); the axial drag acts on the perimeter.
  phase_.loads.CD = {0.7f, 0.5f, 0.7f};
  phase_.loads.CM = {2.0f, 0.0f, 2.0f};
  phase_.loads.CVEL = {1.0f, 0.0f, 0.0f};
  Vec fsin{}, fsdr{};
  std::int32_t ierr = 0;
  MORD84(phase_, 1.0f, 1.0f, fsin, fsdr, ierr);
  EXPECT_EQ(fsdr[0], 358.75f);
  EXPECT_EQ(fsdr[1], 0.0f);
  EXPECT_EQ(fsin, (Vec{0.0f, 0.0f, 0.0f}));

  phase_.loads.CVEL = {3.0f, 4.0f, 0.0f};
  MORD84(phase_, 1.0f, 1.0f, fsin, fsdr, ierr);
  EXPECT_FLOAT_EQ(fsdr[0], 0.7f * 0.5f * 1025.0f * 3.0f * 3.0f);
  EXPECT_FLOAT_EQ(fsdr[1], 0.5f * 3.1415927f * 0.5f * 1025.0f * 16.0f);
  MEMTAB.OPTI[0] = 1;
  MORD84(phase_, 1.0f, 1.0f, fsin, fsdr, ierr);
  EXPECT_FLOAT_EQ(fsdr[0], 0.7f * 0.5f * 1025.0f * 5.0f * 3.0f);

  // Inertia alone: CM rho pi/4 D^2 a.
  phase_.loads.CVEL = {};
  phase_.wave.WACC = {2.0f, 0.0f, -1.0f};
  MORD84(phase_, 2.0f, 1.0f, fsin, fsdr, ierr);
  EXPECT_FLOAT_EQ(fsin[0], 2.0f * 1025.0f * 3.1415927f * 2.0f);
  EXPECT_FLOAT_EQ(fsin[2], -2.0f * 1025.0f * 3.1415927f);
  EXPECT_EQ(fsdr, (Vec{0.0f, 0.0f, 0.0f}));
}

// The added mass of a pile from the sea bed to above still water: per length
// (CM - 1) rho pi/4 D^2, internal water by the mass request, CM below 1
// raised to 1.
class AddedMass : public Pile {
 protected:
  void SetUp() override {
    Pile::SetUp();
    wave(30.0, 2.0, 8.0);
    sea_state(0.0f, 0.0f, 1);
    pile(40.0f);
    phase_.IMASS = 1;
  }
  std::int32_t amas() {
    phase_.totals.clear();
    phase_.added_mass_heading = false;
    std::int32_t ierr = 99;
    AMAS84(phase_, ierr);
    return ierr;
  }
  // Added mass across the member in x (column 1) per length of the wet part.
  float hydrodynamic_x() const { return phase_.totals.added_mass[0] / 30.0f; }
};

TEST_F(AddedMass, HydrodynamicPartAndTable) {
  ASSERT_EQ(amas(), 0);
  EXPECT_NEAR(hydrodynamic_x(), 805.0331f, 805.0331f * 1e-6f);
  EXPECT_EQ(phase_.totals.added_mass[2], 0.0f);  // along the member
  EXPECT_TRUE(printed_line(" ADDED MASS CALCULATIONS:"));
  // 3X, I10, 8X, the 14-column text, 4X, G10.3, 2X, F8.3.
  EXPECT_TRUE(printed_line("            1        WITHOUT             1.00         2.000"));
}

TEST_F(AddedMass, InternalWaterByTheMassRequest) {
  struct Case {
    std::int32_t imass;
    const char* text;
    float internal;
  };
  phase_.member.IFLOO = 1;
  const float inside = 1025.0f * (0.7853982f - 0.05f);
  for (const Case& c : {Case{1, "WITHOUT       ", 0.0f}, Case{2, "INCLUDING     ", inside}}) {
    phase_.IMASS = c.imass;
    ASSERT_EQ(amas(), 0);
    EXPECT_NEAR(phase_.totals.added_mass[6] / 30.0f, c.internal, 1e-3f) << c.imass;
    EXPECT_TRUE(printed_line(std::string("            1        ") + c.text + "      1.00         2.000")) << c.imass;
  }
}

TEST_F(AddedMass, AnInertiaCoefficientBelowOneIsRaisedToOne) {
  MEMTAB.spec_cards = 1;
  phase_.member.ISPEC = 1;
  MEMTAB.SPEC_values(1, 1) = -1.0f;
  MEMTAB.SPEC_values(1, 2) = -1.0f;
  MEMTAB.SPEC_values(1, 3) = -1.0f;
  MEMTAB.SPEC_values(1, 4) = 0.8f;
  MEMTAB.SPEC_values(1, 5) = -1.0f;
  ASSERT_EQ(amas(), 0);
  EXPECT_EQ(hydrodynamic_x(), 0.0f);
  EXPECT_EQ(phase_.loads.CMAVG[0], 1.0f);
}

TEST_F(AddedMass, AMemberAboveStillWaterHasNone) {
  phase_.member.P1 = {0.0f, 0.0f, 31.0f};
  phase_.member.P2 = {0.0f, 0.0f, 41.0f};
  ASSERT_EQ(amas(), 0);
  EXPECT_EQ(phase_.totals.added_mass[0], 0.0f);
  EXPECT_FALSE(printed_line(" ADDED MASS CALCULATIONS:"));
}

}  // namespace
}  // namespace torvi

namespace torvi {
namespace {

// A calm sea with a uniform current of 1 m/s along x over the depth of 30 on
// the pile to 40, SPEC drag coefficient 0.5: the loads file of the type,
// written by hand from the record layouts. Drag 0.5 x 1025 x 0.5 x 1 x 1 =
// 256.25 N/m on the two segments (0-15, 15-30) of the part below still water
// (element length 40); the bottom node carries the end pressure
// 1025 x 9.81 x 30 x pi/4 = 236921.25 N upward.
TEST_F(Pile, CalmSeaUniformCurrentLoadsFile) {
  wave(30.0, 0.0, 10.0);
  SEADEF.WAVE(1, 1) = 9.0f;
  RUNCTL.NSEAST = 1;
  RUNCTL.NSTAT = 1;
  const std::vector<float> row{1, 0, 1, 2, 0, 0, 1, 0, 0, 1, 1, 0};
  for (std::size_t c = 0; c < row.size(); ++c) RUNCTL.SEAST(1, static_cast<std::int32_t>(c) + 1) = row[c];
  CURPRF.tables = 1;
  CURPRF.levels[0] = 2;
  CURPRF.profile(1, 1, 1) = 0.0f, CURPRF.profile(1, 1, 2) = 1.0f;
  CURPRF.profile(1, 2, 1) = 30.0f, CURPRF.profile(1, 2, 2) = 1.0f;
  MEMTAB.spec_cards = 1;
  for (std::int32_t c = 1; c <= 5; ++c) MEMTAB.SPEC_values(1, c) = -1.0f;
  MEMTAB.SPEC_values(1, 2) = 0.5f;
  pile(40.0f);
  phase_.member.ISPEC = 1;
  phase_.TRANS = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  phase_.type.LCINI = 1;
  phase_.type.NDOF = 6;
  phase_.LFPASS = true;
  std::int32_t ierr = 0;
  NEWTYP(1, 1, 2, 6, 0, phase_.IFLOAD, phase_.kept_node_records, phase_.loads_file, ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_EQ(run(), 0);
  ENDTYP(1, 1, 1, 2, 6, 0, phase_.IFLOAD, phase_.kept_node_records, phase_.loads_file, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(total(0, 1), 256.25f * 30.0f);

  const std::string expected =
      "BELOAD1   1.00000000E+00  1.00000000E+00  0.00000000E+00  0.00000000E+00\n"
      "          1.00000000E+00  0.00000000E+00  2.50000000E+01  6.00000000E+00\n"
      "          0.00000000E+00  2.56250000E+02  0.00000000E+00  0.00000000E+00\n"
      "          2.56250000E+02  0.00000000E+00  0.00000000E+00  0.00000000E+00\n"
      "BELOAD1   1.00000000E+00  1.00000000E+00  0.00000000E+00  0.00000000E+00\n"
      "          1.00000000E+00  1.50000000E+01  1.00000000E+01  6.00000000E+00\n"
      "          0.00000000E+00  2.56250000E+02  0.00000000E+00  0.00000000E+00\n"
      "          2.56250000E+02  0.00000000E+00  0.00000000E+00  0.00000000E+00\n"
      "BNLOAD    1.00000000E+00  1.00000000E+00  0.00000000E+00  0.00000000E+00\n"
      "          1.00000000E+00  6.00000000E+00  0.00000000E+00  0.00000000E+00\n"
      "          2.36921250E+05  0.00000000E+00  0.00000000E+00  0.00000000E+00\n"
      "IEND      0.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00\n";
  // Before them the identification of type 1 and the DATE record of four
  // text lines, whose values (run date and time, program version, machine,
  // user) are masked: labels in columns 9-18 and 39-52, values in 19-38 and
  // 53-72.
  const std::string head =
      "IDENT     1.00000000E+00  1.00000000E+00  0.00000000E+00  0.00000000E+00\n"
      "DATE      1.00000000E+00  0.00000000E+00  4.00000000E+00  7.20000000E+01\n"
      "        DATE:     ####################TIME:         ####################\n"
      "        PROGRAM:  ####################VERSION:      ####################\n"
      "        COMPUTER: ####################INSTALLATION: ####################\n"
      "        USER:     ####################ACCOUNT:      ####################\n";
  put_outputs_in_place();
  std::istringstream in(test::read_file("L1.FEM"));
  std::string file;
  std::size_t n = 0;
  for (std::string line; std::getline(in, line); ++n) {
    if (n >= 2 && n < 6) line = test::mask_columns(test::mask_columns(line, 19, 20), 53, 20);
    file += line + "\n";
  }
  EXPECT_EQ(file, head + expected);
}

}  // namespace
}  // namespace torvi
