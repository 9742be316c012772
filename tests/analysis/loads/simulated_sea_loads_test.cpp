// The member loads of a simulated sea made at the member's points: a sea of
// one component on a vertical pile against the deterministic Airy loads of
// the same wave, the set-up words and the load-history area, and the member
// histories with their limit.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/areas/sea_state_areas.hpp"
#include "analysis/loads/deterministic_loads.hpp"
#include "analysis/loads/grid_kinematics.hpp"
#include "analysis/loads/member_sea.hpp"
#include "analysis/waves/kinematics_lookup.hpp"
#include "analysis/loads/simulated_sea_loads.hpp"
#include "analysis/loads/surface_cut.hpp"
#include "analysis/loads/time_simulation.hpp"
#include "analysis/waves/direct_series.hpp"
#include "dhs/allocation.hpp"
#include "dhs/md_transfers.hpp"
#include "load_phase_fixture.hpp"
#include "common/linear_wave.hpp"

namespace torvi {
namespace {

constexpr double kG = 9.81;

// A vertical pile of diameter 1 from the sea bed to TOP in water 30 deep,
// one wave of height 2 and period 8 s. The simulated sea: p 8 (256 rows
// 0.25 s apart, 64 s), one direction, the one component 9 (omega = 8 dw =
// 2 pi/8) carrying the amplitude 1.
class SimulatedPile : public test::LoadPhaseTest {
 protected:
  static constexpr double kDepth = 30.0, kHeight = 2.0, kPeriod = 8.0;
  static constexpr std::int32_t kP = 8;
  static constexpr float kStep = 0.25f;

  void SetUp() override {
    LoadPhaseTest::SetUp();
    std::int32_t sectors = 1;
    std::array<char, 8> status{};
    assign_text(status, "SCRATCH");
    MAOP02(kLoadHistoryFile, sectors, 17, "        ", status);
    ASSERT_EQ(KELE.IERR, 0);
    ANCTRL.IMODE = 0;
    RUNCTL.KINSCA = 1.0f;
    phase_.LFPASS = false;
    ASSERT_TRUE(phase_.tables.allocate(1, 2));
    phase_.tables.MEMBEX[0] = 21;
    phase_.tables.INOD1[0] = 1, phase_.tables.INOD2[0] = 2;
    phase_.tables.DIAM[0] = 1.0f, phase_.tables.ASECT[0] = 0.05f, phase_.tables.CPERM[0] = 1.0f;
    phase_.type = LoadType{.ISETYP = 3, .NSEL = 1, .NBELM = 1, .NNOD = 2, .NLC = 1, .ISEL = 1};
    k_ = test::set_airy_wave_row(kDepth, kHeight, kPeriod);
    // Segments of at most 1000: two per member.
    MEMTAB.segm_cards = 1;
    const std::vector<float> segm{-1.0f, 1000.0f, 0.0f, 0.0f, 1000.0f, 0.0f};
    for (std::size_t c = 0; c < segm.size(); ++c) MEMTAB.SEGM(1, static_cast<std::int32_t>(c) + 1) = segm[c];
  }

  void pile(float top) { test::set_vertical_pile(phase_.member, top); }

  // The deterministic run: NSTEP steps of DT seconds from 0.
  std::array<std::vector<float>, 6> deterministic(std::int32_t nstep, float dt, float t0 = 0.0f) {
    ANCTRL.LOADFS = 1;
    RUNCTL.NSEAST = 1;
    RUNCTL.NSTAT = nstep;
    const std::vector<float> row{1, 1, 0, 2, t0, dt, static_cast<float>(nstep), 0, 0, 1, 1, 0};
    for (std::size_t c = 0; c < row.size(); ++c) RUNCTL.SEAST(1, static_cast<std::int32_t>(c) + 1) = row[c];
    phase_.totals.clear();
    std::int32_t ierr = 99;
    DETL84(phase_, ierr);
    EXPECT_EQ(ierr, 0);
    std::array<std::vector<float>, 6> t;
    for (std::size_t c = 0; c < 6; ++c) t[c].assign(phase_.totals.step_totals[c].begin(), phase_.totals.step_totals[c].begin() + nstep);
    return t;
  }

  // The simulated sea state and its set-up: heading HEADING, NSTEP steps of
  // DT from 0.
  std::int32_t setup(std::int32_t nstep, float dt, float heading = 0.0f, float t0 = 0.0f) {
    ANCTRL.LOADFS = 3;
    RUNCTL.NSEAST = 1;
    const std::vector<float> words{heading, t0, static_cast<float>(kHeight), static_cast<float>(kPeriod), 0.0f,
                                   static_cast<float>(nstep), dt, 0.0f, 0.0f, 0.0f};
    for (std::size_t w = 0; w < words.size(); ++w) RUNCTL.SEASTS()(static_cast<std::int32_t>(w) + 1) = words[w];
    SEADEF.WAVGEN()(4) = 1.0f;
    SEADEF.WAVGEN()(15) = static_cast<float>(kP);
    SEADEF.WAVGEN()(22) = timestep_;
    std::int32_t ierr = 0;
    SETSIM(phase_, 5, ierr);
    return ierr;
  }

  void one_component() {
    const std::int32_t n = 1 << kP, nc = n / 2 + 1;
    const float dw = direct_frequency_step(n, kStep);
    omega_.assign(static_cast<std::size_t>(nc), 0.0f), k_table_ = omega_, S_ = omega_, phi_ = omega_;
    for (std::size_t i = 0; i < omega_.size(); ++i) {
      omega_[i] = static_cast<float>(i) * dw;
      k_table_[i] = static_cast<float>(test::linear_wave_number(std::max(static_cast<double>(omega_[i]), 1e-3), kDepth));
    }
    k_table_[8] = static_cast<float>(k_);
    S_[8] = static_cast<float>((kHeight / 2.0) * (kHeight / 2.0) / (2.0 * dw));
    phase_.simulation.components = {nc, 1, omega_, k_table_, S_, phi_};
  }

  std::int32_t direct() {
    std::int32_t ierr = 99;
    DETL84_direct_simulation(phase_, ierr);
    return ierr;
  }

  std::vector<float> history_words(std::int32_t first, std::int32_t count) {
    std::vector<float> v(static_cast<std::size_t>(count));
    std::int32_t ipt = first;
    MARS02(kLoadHistoryFile, ipt, count, v);
    EXPECT_GE(KELE.IERR, 0);
    return v;
  }

  float timestep_ = kStep;
  double k_ = 0.0;
  std::vector<float> omega_, k_table_, S_, phi_;
};

TEST_F(SimulatedPile, OneComponentGivesTheAiryLoadsAtEveryStep) {
  // A pile below the lowest trough, 16 steps of 0.5 s over one period.
  pile(25.0f);
  const auto airy = deterministic(16, 0.5f);
  ASSERT_EQ(phase_.loads.NSEG, 2);
  ASSERT_EQ(setup(16, 0.5f), 0);
  one_component();
  pile(25.0f);
  ASSERT_EQ(direct(), 0);
  const std::vector<float> total = history_words(phase_.simulation.total_history_base, 6 * 16);
  const float scale_x = *std::max_element(airy[0].begin(), airy[0].end());
  ASSERT_GT(scale_x, 1000.0f);
  for (std::size_t step = 0; step < 16; ++step) {
    SCOPED_TRACE(step);
    EXPECT_NEAR(total[6 * step + 0], airy[0][step], 1e-4f * scale_x);
    EXPECT_NEAR(total[6 * step + 1], airy[1][step], 1e-4f * scale_x);
    EXPECT_NEAR(total[6 * step + 2], airy[2][step], 1e-4f * std::fabs(airy[2][step]));
    EXPECT_NEAR(total[6 * step + 4], airy[4][step], 1e-4f * std::fabs(*std::max_element(airy[4].begin(), airy[4].end())));
  }
}

TEST_F(SimulatedPile, ASurfacePiercingPileIsCutAtTheSurfaceOfTheSeries) {
  // The pile to 40 is cut every step at the synthesised surface (the cut
  // end takes the series of the crossing point). The steps run from 60 s,
  // past the simulated 64 s: the series repeat with that length, as the
  // eight whole periods of the wave do.
  pile(40.0f);
  const auto airy = deterministic(16, 0.5f, 60.0f);
  ASSERT_EQ(setup(16, 0.5f, 0.0f, 60.0f), 0);
  one_component();
  pile(40.0f);
  ASSERT_EQ(direct(), 0);
  EXPECT_EQ(phase_.loads.NSEG, 2);
  const std::vector<float> total = history_words(phase_.simulation.total_history_base, 6 * 16);
  const float scale_x = *std::max_element(airy[0].begin(), airy[0].end());
  for (std::size_t step = 0; step < 16; ++step) {
    SCOPED_TRACE(step);
    EXPECT_NEAR(total[6 * step + 0], airy[0][step], 1e-4f * scale_x);
    EXPECT_NEAR(total[6 * step + 2], airy[2][step], 1e-4f * std::fabs(airy[2][step]));
  }
}

TEST_F(SimulatedPile, SetUpWordsAndTheHistoryArea) {
  ASSERT_EQ(setup(0, 0.5f, 90.0f), 0);
  const TimeSimulation& s = phase_.simulation;
  EXPECT_EQ(s.history_words, 2880);
  EXPECT_EQ(IFNW03(kLoadHistoryFile, 1) >= s.total_history_base + 2880 - 1, true);
  EXPECT_NEAR(s.lookup.GRDROT[0], 0.0f, 1e-6f);
  EXPECT_EQ(s.lookup.GRDROT[1], -1.0f);
  EXPECT_EQ(s.lookup.GRDROT[2], 1.0f);
  EXPECT_NEAR(s.lookup.GRDROT[3], 0.0f, 1e-6f);
  EXPECT_EQ(s.lookup.ZSWL, 30.0f);
  EXPECT_EQ(s.lookup.IFWKIN, 5);
  EXPECT_EQ(s.MAXMEM, 20);
  EXPECT_EQ(s.member_history_base, s.total_history_base);
  // 1000 steps: 12 x 20 x 3012 + 6000 words, cleared in two pieces.
  ASSERT_EQ(setup(1000, 0.5f), 0);
  EXPECT_EQ(phase_.simulation.history_words, 728880);
  EXPECT_EQ(phase_.simulation.member_history_base, phase_.simulation.total_history_base + 6000);
  const std::vector<float> tail = history_words(phase_.simulation.total_history_base + 728880 - 4, 4);
  EXPECT_EQ(tail, std::vector<float>(4, 0.0f));
}

TEST_F(SimulatedPile, SelectedMembersKeepTheirHistoryUpToTheLimit) {
  pile(25.0f);
  ASSERT_EQ(setup(4, 0.5f), 0);
  one_component();
  MEMTAB.mprt_cards = 1;
  phase_.PRPASS = true;
  phase_.member.IMPRT = {7};
  ASSERT_EQ(direct(), 0);
  const TimeSimulation& s = phase_.simulation;
  EXPECT_EQ(s.NUMMEM, 1);
  const std::vector<float> total = history_words(s.total_history_base, 24);
  std::vector<std::int32_t> head(24);
  std::int32_t ipt = s.member_history_base;
  MARD02(kLoadHistoryFile, ipt, 24, head);
  EXPECT_EQ(head[0], 20);
  EXPECT_EQ(head[1], 1);
  EXPECT_EQ(head[12], 3);   // superelement type
  EXPECT_EQ(head[13], 1);   // occurrence
  EXPECT_EQ(head[14], 21);  // member number
  const std::vector<float> fxyz = history_words(s.member_history_base + 24, 12);
  for (std::size_t step = 0; step < 4; ++step)
    for (std::size_t c = 0; c < 3; ++c) EXPECT_EQ(fxyz[3 * step + c], total[6 * step + c]);
  EXPECT_TRUE(printed_line("       SAVING OF MEMBER LOAD HISTORY FOR THIS MEMBER"));

  // The 21st member selected gets the warning and no history.
  phase_.simulation.NUMMEM = 20;
  pile(25.0f);
  phase_.member.IMPRT = {7};
  ASSERT_EQ(direct(), 0);
  EXPECT_TRUE(printed_line("       *** WARNING *** NO MORE SPACE FOR SAVING OF MEMBER LOAD HISTORY:"));
  EXPECT_TRUE(printed_line("                    NUMMEM =  21  MAXMEM =  20"));
}

TEST_F(SimulatedPile, WithoutAMatchingComponentTableTheRunIsRefused) {
  pile(25.0f);
  ASSERT_EQ(setup(2, 0.5f), 0);
  EXPECT_EQ(direct(), -1);
  EXPECT_TRUE(printed_line(" *** ERROR RETURN FROM DETL84"));
  // Components spaced by the cut-off frequency (TCUT 4 s) instead of the
  // rows' step: refused rather than read on a stretched time axis.
  one_component();
  for (std::size_t i = 0; i < omega_.size(); ++i) omega_[i] = static_cast<float>(i) * (6.2831855f / 4.0f) / 128.0f;
  pile(25.0f);
  EXPECT_EQ(direct(), -1);
  EXPECT_TRUE(printed_line(" *** THE WAVE COMPONENTS DO NOT MATCH THE TIME STEP OF THE SIMULATION"));
}

// The point records of the Morison integration: the middle point of two
// segments is the midpoint record, other points lie on the line between the
// end records; an end 0.005 below its surface counts as at the surface.
TEST(PointRecords, MidpointEndsAndInterpolation) {
  PointRecordSea sea;
  for (std::size_t w = 0; w < 7; ++w) sea.E1[w] = 1.0f + w, sea.E2[w] = 3.0f + w, sea.M[w] = 100.0f + w;
  EXPECT_EQ(sea.values(1, 2), sea.E1);
  EXPECT_EQ(sea.values(2, 2), sea.M);
  EXPECT_EQ(sea.values(3, 2), sea.E2);
  const PointRecord mid = sea.values(3, 4), quarter = sea.values(2, 4);
  for (std::size_t w = 0; w < 7; ++w) {
    EXPECT_EQ(mid[w], 2.0f + w);
    EXPECT_EQ(quarter[w], 1.5f + w);
  }
  EXPECT_GT(sea.end_tolerance(), 0.005f);
  EXPECT_LT(regular_wave_sea().end_tolerance(), 0.005f);
}

}  // namespace
}  // namespace torvi

namespace torvi {
namespace {

// A wave kinematics file written here by the file layout: three levels 0,
// -10, -20 of 3 x 3 nodes 10 apart (node (l, r, c) numbered 9(l-1) + 3(r-1)
// + c, at x 10(c-1), y 10(3-r)), the eight cells of the two layers, records
// 0 to 4 at 0.5 s. Every value is linear in the corner's position and the
// time, so the interpolations are exact: the elevation 0.1 x + 0.2 y + t,
// value v (2 .. 7) v + 0.01 x + 0.02 y + 0.03 z + 0.1 t.
class KinematicsFile : public SimulatedPile {
 protected:
  static constexpr std::int32_t kSteps = 4;
  static constexpr float kDt = 0.5f;

  static double value(std::int32_t v, double x, double y, double z, double t) {
    return v == 1 ? 0.1 * x + 0.2 * y + t : v + 0.01 * x + 0.02 * y + 0.03 * z + 0.1 * t;
  }
  using Field = std::function<double(std::int32_t v, double x, double y, double z, double t)>;
  static std::int32_t node(std::int32_t l, std::int32_t r, std::int32_t c) { return 9 * (l - 1) + 3 * (r - 1) + c; }
  static double px(std::int32_t n) { return 10.0 * ((n - 1) % 3); }
  static double py(std::int32_t n) { return 10.0 * (2 - ((n - 1) % 9) / 3); }
  double pz(std::int32_t n) const { return levels_[static_cast<std::size_t>((n - 1) / 9)]; }

  void SetUp() override {
    SimulatedPile::SetUp();
    std::int32_t sectors = 1;
    std::array<char, 8> status{};
    assign_text(status, "SCRATCH");
    MAOP02(5, sectors, 15, "        ", status);
    ASSERT_EQ(KELE.IERR, 0);
    write_file({0.0f, -10.0f, -20.0f}, kSteps, value);
  }

  void put(std::int32_t word, std::span<const std::int32_t> w) {
    std::int32_t ipt = word;
    MAWT02(5, ipt, static_cast<std::int32_t>(w.size()), w);
    ASSERT_GE(KELE.IERR, 0);
  }
  void put_reals(std::int32_t word, const std::vector<float>& r) {
    std::vector<std::int32_t> w(r.size());
    for (std::size_t i = 0; i < r.size(); ++i) w[i] = std::bit_cast<std::int32_t>(r[i]);
    put(word, w);
  }

  // The file of the grid with the level heights LEVELS, records 0 to STEPS
  // of the values FIELD at the corners.
  void write_file(const std::vector<float>& levels, std::int32_t steps, const Field& field) {
    levels_ = levels;
    const auto lev = static_cast<std::int32_t>(levels.size());
    std::int32_t f = 5;
    const std::int32_t a = IAMD03(f, 30000);
    ASSERT_GT(a, 135);
    std::vector<std::int32_t> pointers(10, 0), header(26, 0);
    for (std::int32_t l = 1; l <= lev; ++l) {
      pointers[static_cast<std::size_t>(l - 1)] = a + 400 + 9 * (l - 1);
      for (std::int32_t r = 1; r <= 3; ++r)
        put(a + 400 + 9 * (l - 1) + 3 * (r - 1), std::vector{node(l, r, 1), node(l, r, 2), node(l, r, 3)});
    }
    const auto n_lev = static_cast<std::size_t>(lev);
    put_reals(a + 100, levels);
    put_reals(a + 110, std::vector<float>(n_lev, 10.0f));
    put(a + 120, std::vector<std::int32_t>(n_lev, 0));
    put(a + 130, std::vector<std::int32_t>(n_lev, 9));
    put(a + 140, std::vector<std::int32_t>(n_lev, 3));
    put(a + 150, std::vector<std::int32_t>(n_lev, 3));
    put_reals(a + 160, {4.0f, 0.0f, 0.0f, 0.0f, kDt, 0.0f});
    std::vector<float> x, y, z;
    for (std::int32_t n = 1; n <= 9 * lev; ++n) x.push_back(float(px(n))), y.push_back(float(py(n))), z.push_back(float(pz(n)));
    put_reals(a + 500, x), put_reals(a + 550, y), put_reals(a + 600, z);
    std::vector<std::int32_t> cells;
    for (std::int32_t L = 2; L <= lev; ++L)
      for (std::int32_t j = 2; j <= 3; ++j)
        for (std::int32_t k = 1; k <= 2; ++k)
          for (const std::int32_t l : {L, L - 1}) cells.insert(cells.end(), {node(l, j, k), node(l, j, k + 1), node(l, j - 1, k + 1), node(l, j - 1, k)});
    put(a + 650, cells);
    const std::int32_t base = a + 800;
    const std::int32_t ncel = static_cast<std::int32_t>(cells.size() / 8);
    for (std::int32_t n = 0; n < ncel; ++n)
      for (std::int32_t m = 0; m <= steps; ++m) {
        std::vector<float> rec;
        for (std::size_t g = 0; g < 8; ++g) {
          const std::int32_t nd = cells[8 * static_cast<std::size_t>(n) + g];
          for (std::int32_t v = 1; v <= 7; ++v) rec.push_back(static_cast<float>(field(v, px(nd), py(nd), pz(nd), m * kDt)));
        }
        put_reals(base + 56 * (n * (steps + 1) + m), rec);
      }
    header = {lev, 5, steps, a + 200, a + 160, 0, 0, 0, 0, a + 100, a + 110, a + 120, 0, 0, 0, a + 130, a + 140, a + 150,
              a + 500, a + 550, a + 600, 0, base, 9 * lev, a + 650, ncel};
    put(100, pointers);
    put(110, header);
  }

  std::vector<float> levels_;
  KinematicsLookup& lookup() { return phase_.simulation.lookup; }
  const KinematicsGrid& grid() { return phase_.simulation.grid; }
};

TEST_F(KinematicsFile, SetUpReadsTheGridAndHeading90TurnsTheAxes) {
  SEADEF.WAVGEN()(22) = 0.0f;
  ANCTRL.LOADFS = 3;
  RUNCTL.NSEAST = 1;
  const std::vector<float> words{90.0f, 0.0f, 2.0f, 8.0f, 0.0f, 4.0f, 0.5f, 0.0f, 0.0f, 0.0f};
  for (std::size_t w = 0; w < words.size(); ++w) RUNCTL.SEASTS()(static_cast<std::int32_t>(w) + 1) = words[w];
  std::int32_t ierr = 0;
  SETSIM(phase_, 5, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(grid().LEV, 3);
  EXPECT_EQ(grid().NCEL, 8);
  EXPECT_EQ(grid().NTOTAL, 27);
  EXPECT_EQ(grid().NODLEV(2, 1, 1), 10);
  EXPECT_EQ(grid().NODLEV(3, 3, 3), 27);
  EXPECT_EQ(grid().NODLEV(3, 3, 4), 0);
  EXPECT_EQ(grid().ZLEVEL[2], -20.0f);
  EXPECT_EQ(grid().POINTY[0], 20.0f);
  EXPECT_EQ(lookup().NSTWK, 4);
  EXPECT_EQ(lookup().DTWK, 0.5f);
  // Grid x along the heading: the global point (0, 10) lies at x' 10, y' 0.
  float x = 0.0f, y = 10.0f, z = 30.0f;
  std::int32_t flag = 0;
  GRIPNT(lookup(), x, y, z, flag);
  EXPECT_EQ(flag, -1);  // first call
  EXPECT_NEAR(x, 10.0f, 1e-5f);
  EXPECT_NEAR(y, 0.0f, 1e-5f);
  EXPECT_EQ(z, 0.0f);
}

TEST_F(KinematicsFile, CellSearchByLayerAndOutsidePoints) {
  timestep_ = 0.0f;
  ASSERT_EQ(setup(4, kDt), 0);
  struct Case {
    float x, y, z;
    std::int32_t levcel;
    std::array<std::int32_t, 8> nodes;
  };
  // Still water lies in the layer between levels 1 and 2; a point on level
  // 2 in the layer below it; a point below the lowest level in the lowest.
  for (const Case c : {Case{5, 5, 0, 2, {16, 17, 14, 13, 7, 8, 5, 4}}, Case{15, 12, -10, 3, {23, 24, 21, 20, 14, 15, 12, 11}},
                       Case{5, 5, -25, 3, {25, 26, 23, 22, 16, 17, 14, 13}}}) {
    SCOPED_TRACE(c.z);
    std::int32_t ierr = 0;
    GRIFND(grid(), lookup(), c.x, c.y, c.z, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(lookup().cell.LEVCEL, c.levcel);
    EXPECT_EQ(lookup().cell.NODCEL, c.nodes);
  }
  for (const Case c : {Case{25, 5, -5, 0, {}}, Case{5, 25, -5, 0, {}}, Case{-3, 5, -5, 0, {}}, Case{NAN, 5, -5, 0, {}}}) {
    std::int32_t ierr = 0;
    GRIFND(grid(), lookup(), c.x, c.y, c.z, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(lookup().cell.ICELL, 0);
  }
}

TEST_F(KinematicsFile, WindowReadsOnlyWhenTheTimeLeavesIt) {
  timestep_ = 0.0f;
  ASSERT_EQ(setup(4, kDt), 0);
  std::int32_t ierr = 0;
  GRIFND(grid(), lookup(), 5.0f, 5.0f, -5.0f, ierr);
  ASSERT_EQ(ierr, 0);
  struct Step {
    float time;
    std::int32_t newcel;
    std::int64_t reads;
    float tlow;
  };
  for (const Step s : {Step{0.0f, -1, 2, 0.0f}, Step{0.5f, 0, 2, 0.0f}, Step{0.7f, 0, 3, 0.5f}, Step{1.0f, 0, 3, 0.5f},
                       Step{0.2f, 0, 5, 0.0f}, Step{1.9f, 0, 7, 1.5f}, Step{2.0f, 0, 7, 1.5f}, Step{0.6f, -1, 9, 0.5f}}) {
    SCOPED_TRACE(s.time);
    SWITCH(grid(), lookup(), s.time, s.newcel, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(lookup().records_read, s.reads);
    EXPECT_EQ(lookup().TLOW, s.tlow);
    EXPECT_EQ(lookup().TUPP, s.tlow + kDt);
  }
  // The window holds records m-1 and m of the cell: group 1 at time TLOW.
  EXPECT_EQ(lookup().WKLOW[1], static_cast<float>(value(2, 0.0, 0.0, -10.0, 0.5)));
  EXPECT_EQ(lookup().WKUPP[1], static_cast<float>(value(2, 0.0, 0.0, -10.0, 1.0)));
  // Past the last record, before the first, or no cell: an error return and
  // nothing read.
  for (const float t : {2.01f, -0.1f, NAN}) {
    std::int32_t e = 0;
    SWITCH(grid(), lookup(), t, -1, e);
    EXPECT_EQ(e, -1);
  }
  EXPECT_EQ(lookup().records_read, 9);
  EXPECT_TRUE(printed_line(" *** ERROR RETURN FROM SWITCH"));
}

TEST_F(KinematicsFile, SurfaceAndKinematicsInterpolateTheCell) {
  timestep_ = 0.0f;
  ASSERT_EQ(setup(4, kDt), 0);
  float zw = 0.0f;
  std::int32_t ierr = 0;
  // A cell corner at a sample time: the stored elevation exactly.
  SURFEL(grid(), lookup(), 0.5f, {10.0f, 10.0f, 7.0f}, zw, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(zw, 30.0f + static_cast<float>(value(1, 10.0, 10.0, 0.0, 0.5)));
  const std::int64_t reads = lookup().records_read;
  SURFEL(grid(), lookup(), 0.5f, {10.0f, 10.0f, -50.0f}, zw, ierr);
  EXPECT_EQ(lookup().records_read, reads);  // same point and time, z of no influence: no read
  SURFEL(grid(), lookup(), 0.8f, {13.0f, 4.0f, 0.0f}, zw, ierr);
  EXPECT_NEAR(zw, 30.0 + value(1, 13.0, 4.0, 0.0, 0.8), 1e-5);
  // Outside the grid: -2, the RADMAX message, ZW kept.
  SURFEL(grid(), lookup(), 0.8f, {13.0f, 40.0f, 0.0f}, zw, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_NEAR(zw, 30.0 + value(1, 13.0, 4.0, 0.0, 0.8), 1e-5);
  EXPECT_TRUE(printed_line("     PARAMETER RADMAX ON THE GRID CARD TOO SMALL"));
  EXPECT_TRUE(printed_line("     X =      13.000   Y =      40.000   Z =       0.000"));

  // ACCVEL in member axes equal to the global axes: at a corner of the
  // lower level at a sample time group 1 exactly; inside, the linear field.
  phase_.wave.ROTM = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  phase_.wave.TIME = 1.0f;
  ierr = 0;
  ACCVEL(phase_, {10.0f, 0.0f, 20.0f}, true, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(phase_.wave.WVEL[0], static_cast<float>(value(2, 10.0, 0.0, -10.0, 1.0)));
  EXPECT_EQ(phase_.wave.WACC[2], static_cast<float>(value(7, 10.0, 0.0, -10.0, 1.0)));
  phase_.wave.TIME = 1.3f;
  ACCVEL(phase_, {12.0f, 3.0f, 36.0f}, false, ierr);  // above still water: taken at still water
  ASSERT_EQ(ierr, 0);
  EXPECT_NEAR(phase_.wave.WVEL[1], value(3, 12.0, 3.0, 0.0, 1.3), 1e-5);
  EXPECT_NEAR(phase_.wave.WACC[0], value(5, 12.0, 3.0, 0.0, 1.3), 1e-5);
}

}  // namespace
}  // namespace torvi

namespace torvi {
namespace {

// The cut at the surface of a simulated sea, on surfaces given here.
class SurfaceCut : public test::LoadPhaseTest {
 protected:
  void SetUp() override {
    LoadPhaseTest::SetUp();
    ASSERT_TRUE(phase_.tables.allocate(1, 2));
    phase_.tables.MEMBEX[0] = 44;
    MemberWork& m = phase_.member;
    m.IBELM = 1;
    m.XP1 = {0.0f, 0.0f, 20.0f}, m.XP2 = {0.0f, 0.0f, 30.0f};
    m.XLENG = 10.0f;
  }
  std::int32_t cut(const SurfaceAt& surface, std::int32_t& notexp) {
    std::int32_t ierr = 0;
    SURINT(phase_, surface, notexp, ierr);
    return ierr;
  }
};

SurfaceAt flat(float level) {
  return [level](const std::array<float, 3>&, float& zw, std::int32_t&) { zw = level; };
}

TEST_F(SurfaceCut, FlatSurfacesCutWetAndDryParts) {
  // A vertical member of 10 m with a flat surface 4 m above end 1.
  std::int32_t notexp = 9;
  phase_.wave.H = 0.0f;
  ASSERT_EQ(cut(flat(24.0f), notexp), 0);
  EXPECT_EQ(notexp, 0);
  EXPECT_EQ(phase_.member.XP2, (std::array<float, 3>{0.0f, 0.0f, 24.0f}));
  EXPECT_FLOAT_EQ(phase_.member.DIST2, 6.0f);
  EXPECT_FLOAT_EQ(phase_.member.XLENG, 4.0f);
  // Both ends exactly at their surface count as dry; a wholly wet part stays.
  phase_.member.XP2 = {0.0f, 0.0f, 20.0f};
  ASSERT_EQ(cut(flat(20.0f), notexp), 0);
  EXPECT_EQ(notexp, 1);
  phase_.member.XP2 = {0.0f, 0.0f, 24.0f};
  ASSERT_EQ(cut(flat(31.0f), notexp), 0);
  EXPECT_EQ(notexp, 0);
  EXPECT_EQ(phase_.member.XP2[2], 24.0f);
}

TEST_F(SurfaceCut, HalvingMeetsASlopedSurfaceOrGivesUp) {
  // An oblique member from (0, 0, 20) to (10, 0, 30) in a sea whose surface
  // rises along x: ZW = 23 + 0.5 x crosses the axis z = 20 + x at x = 6.
  phase_.wave.H = 2.0f;
  MemberWork& m = phase_.member;
  m.XP2 = {10.0f, 0.0f, 30.0f};
  m.XLENG = std::sqrt(200.0f);
  const float len = m.XLENG;
  std::int32_t notexp = 9, evaluations = 0;
  const SurfaceAt sloped = [&](const std::array<float, 3>& p, float& zw, std::int32_t&) {
    ++evaluations;
    zw = 23.0f + 0.5f * p[0];
  };
  ASSERT_EQ(cut(sloped, notexp), 0);
  EXPECT_EQ(notexp, 0);
  EXPECT_LE(std::fabs(23.0f + 0.5f * m.XP2[0] - m.XP2[2]), 1e-4f * len);
  // |DIFF| <= 1e-4 puts x within 2e-4 len of 6 (the gap closes at 0.5 per m).
  EXPECT_NEAR(m.XP2[0], 6.0f, 2e-4f * len);
  EXPECT_NEAR(m.DIST2, std::sqrt(2.0f) * (10.0f - m.XP2[0]), 1e-4f);
  EXPECT_NEAR(m.XLENG, len - m.DIST2, 1e-5f);
  EXPECT_LE(evaluations, 32);

  // A surface that jumps at the crossing is never met: -2 after 30 trial
  // points, the part unchanged, the message with the member number.
  m.XP1 = {0.0f, 0.0f, 20.0f}, m.XP2 = {0.0f, 0.0f, 30.0f}, m.XLENG = 10.0f;
  const SurfaceAt step = [](const std::array<float, 3>& p, float& zw, std::int32_t&) {
    zw = p[2] < 24.123f ? p[2] + 5.0f : p[2] - 5.0f;
  };
  EXPECT_EQ(cut(step, notexp), -2);
  EXPECT_EQ(m.XP2[2], 30.0f);
  EXPECT_EQ(m.XLENG, 10.0f);
  EXPECT_TRUE(printed_line("     CONVERGENCE NOT ACHIVED, MEMBER NO    44"));
  // A surface that cannot be had: -1.
  const SurfaceAt broken = [](const std::array<float, 3>&, float&, std::int32_t& ierr) { ierr = -2; };
  EXPECT_EQ(cut(broken, notexp), -1);
  EXPECT_TRUE(printed_line(" *** ERROR RETURN FROM SURINT"));
}

}  // namespace
}  // namespace torvi

namespace torvi {
namespace {

// The grid form on a file that holds the Airy wave of height 2 and period 8
// at its nodes, with levels at the pile's integration points (0, -5,
// -17.5, -30 below still water) and records at the load steps: a pile
// standing on the node (10, 10) sees the Airy kinematics without
// interpolation error, so its loads are the deterministic ones.
class GridPile : public KinematicsFile {};

TEST_F(GridPile, OneComponentGivesTheAiryLoadsAtEveryStep) {
  const double a = kHeight / 2.0, w = 2.0 * std::numbers::pi / kPeriod, k = k_, d = kDepth;
  const Field airy = [&](std::int32_t v, double x, double, double z, double t) {
    const double th = k * x - w * t, ch = std::cosh(k * (z + d)) / std::sinh(k * d),
                 sh = std::sinh(k * (z + d)) / std::sinh(k * d);
    switch (v) {
      case 1: return z == 0.0 ? a * std::cos(th) : 0.0;
      case 2: return a * w * ch * std::cos(th);
      case 4: return a * w * sh * std::sin(th);
      case 5: return a * w * w * ch * std::sin(th);
      case 7: return -a * w * w * sh * std::cos(th);
      default: return 0.0;
    }
  };
  write_file({0.0f, -5.0f, -17.5f, -30.0f}, 16, airy);
  pile(25.0f);
  phase_.member.P1 = phase_.member.N1 = {10.0f, 10.0f, 0.0f};
  phase_.member.P2 = phase_.member.N2 = {10.0f, 10.0f, 25.0f};
  const std::array<float, 3> p1 = phase_.member.P1, p2 = phase_.member.P2;
  const auto det = deterministic(16, 0.5f);
  timestep_ = 0.0f;
  ASSERT_EQ(setup(16, 0.5f), 0);
  pile(25.0f);
  phase_.member.P1 = phase_.member.N1 = p1;
  phase_.member.P2 = phase_.member.N2 = p2;
  std::int32_t ierr = 99;
  DETL84(phase_, ierr);
  ASSERT_EQ(ierr, 0);
  ASSERT_EQ(phase_.loads.NSEG, 2);
  const std::vector<float> total = history_words(phase_.simulation.total_history_base, 6 * 16);
  const float scale = *std::max_element(det[0].begin(), det[0].end());
  ASSERT_GT(scale, 1000.0f);
  for (std::size_t step = 0; step < 16; ++step) {
    SCOPED_TRACE(step);
    EXPECT_NEAR(total[6 * step + 0], det[0][step], 1e-4f * scale);
    EXPECT_NEAR(total[6 * step + 2], det[2][step], 1e-4f * std::fabs(det[2][step]));
    EXPECT_NEAR(total[6 * step + 4], det[4][step], 1e-4f * std::fabs(*std::max_element(det[4].begin(), det[4].end())));
  }
}

}  // namespace
}  // namespace torvi
