// The member loads of a simulated sea made at the member's points: a sea of
// one component on a vertical pile against the deterministic Airy loads of
// the same wave, the set-up words and the load-history area, and the member
// histories with their limit.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/areas/sea_state_areas.hpp"
#include "analysis/loads/deterministic_loads.hpp"
#include "analysis/loads/simulated_sea_loads.hpp"
#include "analysis/loads/time_simulation.hpp"
#include "analysis/waves/direct_series.hpp"
#include "dhs/allocation.hpp"
#include "dhs/md_transfers.hpp"
#include "load_phase_fixture.hpp"

namespace torvi {
namespace {

constexpr double kG = 9.81;

double wave_number(double omega, double depth) {
  double k = omega * omega / kG;
  for (int i = 0; i < 100; ++i) {
    const double f = kG * k * std::tanh(k * depth) - omega * omega;
    const double df = kG * std::tanh(k * depth) + kG * k * depth / std::pow(std::cosh(k * depth), 2);
    k -= f / df;
  }
  return k;
}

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
    const double omega = 2.0 * std::numbers::pi / kPeriod;
    k_ = wave_number(omega, kDepth);
    SEADEF.DEPTH = static_cast<float>(kDepth);
    SEADEF.WAVE(1, 1) = 1.0f, SEADEF.WAVE(1, 2) = static_cast<float>(kHeight), SEADEF.WAVE(1, 3) = static_cast<float>(kPeriod);
    const std::array<double, 5> waco{2.0 * std::numbers::pi / k_, omega, k_, kHeight / 2.0, std::sinh(k_ * kDepth)};
    for (int c = 0; c < 5; ++c) SEADEF.WACO(1, c + 1) = static_cast<float>(waco[static_cast<std::size_t>(c)]);
    SEADEF.WCREST[0] = SEADEF.WTROUG[0] = static_cast<float>(kHeight / 2.0);
    // Segments of at most 1000: two per member.
    MEMTAB.segm_cards = 1;
    const std::vector<float> segm{-1.0f, 1000.0f, 0.0f, 0.0f, 1000.0f, 0.0f};
    for (std::size_t c = 0; c < segm.size(); ++c) MEMTAB.SEGM(1, static_cast<std::int32_t>(c) + 1) = segm[c];
  }

  void pile(float top) {
    MemberWork& m = phase_.member;
    m = MemberWork{};
    m.IBELM = 1;
    m.P1 = m.N1 = {0.0f, 0.0f, 0.0f};
    m.P2 = m.N2 = {0.0f, 0.0f, top};
    m.DIA = 1.0f;
    m.P1P2 = top;
    m.THETA = static_cast<float>(std::numbers::pi / 2.0);
    m.ROTM = {1, 0, 0, 0, 0, -1, 0, 1, 0};
    m.ROTINV = {1, 0, 0, 0, 0, 1, 0, -1, 0};
  }

  // The deterministic run: NSTEP steps of DT seconds from 0.
  std::array<std::vector<float>, 6> deterministic(std::int32_t nstep, float dt) {
    ANCTRL.LOADFS = 1;
    RUNCTL.NSEAST = 1;
    RUNCTL.NSTAT = nstep;
    const std::vector<float> row{1, 1, 0, 2, 0, dt, static_cast<float>(nstep), 0, 0, 1, 1, 0};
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
  std::int32_t setup(std::int32_t nstep, float dt, float heading = 0.0f) {
    ANCTRL.LOADFS = 3;
    RUNCTL.NSEAST = 1;
    const std::vector<float> words{heading, 0.0f, static_cast<float>(kHeight), static_cast<float>(kPeriod), 0.0f,
                                   static_cast<float>(nstep), dt, 0.0f, 0.0f, 0.0f};
    for (std::size_t w = 0; w < words.size(); ++w) RUNCTL.SEASTS()(static_cast<std::int32_t>(w) + 1) = words[w];
    SEADEF.WAVGEN()(4) = 1.0f;
    SEADEF.WAVGEN()(15) = static_cast<float>(kP);
    SEADEF.WAVGEN()(22) = kStep;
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
      k_table_[i] = static_cast<float>(wave_number(std::max(static_cast<double>(omega_[i]), 1e-3), kDepth));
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

TEST_F(SimulatedPile, WithoutAComponentTableTheRunIsRefused) {
  pile(25.0f);
  ASSERT_EQ(setup(2, 0.5f), 0);
  EXPECT_EQ(direct(), -1);
  EXPECT_TRUE(printed_line(" *** ERROR RETURN FROM DETL84"));
}

}  // namespace
}  // namespace torvi
