// The simulated sea on the grid: the wave components, the levels, the whole
// generation and reordering of the wave kinematics file checked against
// closed-form linear waves, and the set-up of the simulated sea state.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cmath>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "analysis/areas/input_areas.hpp"
#include "analysis/areas/sea_state_areas.hpp"
#include "analysis/waves/grid_cell_kinematics.hpp"
#include "analysis/waves/grid_generation.hpp"
#include "analysis/waves/random_components.hpp"
#include "analysis/waves/simulated_sea_setup.hpp"
#include "analysis/waves/wave_kinematics_file.hpp"
#include "analysis/waves/wave_kinematics_layout.hpp"
#include "analysis/waves/wave_run.hpp"
#include "dhs/allocation.hpp"
#include "dhs/control_area.hpp"
#include "dhs/md_transfers.hpp"
#include "kinematics_file_fixture.hpp"

namespace torvi {
namespace {

namespace layout = wave_kinematics_layout;
using test::KinematicsFileTest;

constexpr double kG = 9.81;

std::vector<float> reals_at(std::int32_t file, std::int64_t ip, std::int32_t n) {
  std::vector<float> v(static_cast<std::size_t>(n));
  auto ipt = static_cast<std::int32_t>(ip);
  MARS02(file, ipt, n, v);
  return v;
}

std::vector<std::int32_t> ints_at(std::int32_t file, std::int64_t ip, std::int32_t n) {
  std::vector<std::int32_t> v(static_cast<std::size_t>(n));
  auto ipt = static_cast<std::int32_t>(ip);
  MARD02(file, ipt, n, v);
  return v;
}

// Linear depth factors (horizontal, vertical) in double.
std::array<double, 2> linear_factors(double k, double z, double d) {
  if (k * d > 6.28) return {std::exp(k * z), std::exp(k * z)};
  return {std::cosh(k * (z + d)) / std::sinh(k * d), std::sinh(k * (z + d)) / std::sinh(k * d)};
}

// The simulated-sea words as the preparation leaves them: a regular
// pentagon of radius RADMAX about the origin, GRIDDX 0.
void set_simulated_sea(float depth, float tcut, std::int32_t p, float radmax, std::int32_t neldir,
                       float lisgen = 0.0f) {
  SEADEF.DEPTH = depth;
  auto W = SEADEF.WAVGEN();
  W(2) = lisgen;
  W(3) = 1.0f;
  W(4) = static_cast<float>(neldir);
  W(5) = 30.0f;
  W(7) = 4711.0f;
  W(8) = tcut;
  W(9) = 4.0f;
  W(10) = 8.0f;
  W(15) = static_cast<float>(p);
  if (neldir == 1) {
    W(16) = 1.0f;
  } else {
    const std::array<float, 5> parts{0.1f, 0.2f, 0.4f, 0.2f, 0.1f};
    for (std::int32_t d = 0; d < 5; ++d) W(16 + d) = parts[static_cast<std::size_t>(d)];
  }
  auto S = RUNCTL.SEASTS();
  const std::array<double, 5> angles{200, 128, 56, -16, -88};
  for (std::int32_t i = 0; i < 5; ++i) {
    const double a = angles[static_cast<std::size_t>(i)] * std::numbers::pi / 180.0;
    S(11 + 2 * i) = static_cast<float>(radmax * std::cos(a));
    S(12 + 2 * i) = static_cast<float>(radmax * std::sin(a));
  }
  S(21) = 0.0f;
}

class SimulatedSeaTest : public KinematicsFileTest {
 public:
  // The print file, for the failure message of a step that should succeed.
  std::string print_file() {
    std::string all;
    for (const auto& line : printed()) all += line + "\n";
    return all;
  }

  void SetUp() override {
    KinematicsFileTest::SetUp();
    wave_run.direct_components.reset();
  }
};

// ---------------------------------------------------------------- components

TEST_F(SimulatedSeaTest, ComponentsCarryTheirScalesWaveNumbersAndDepthFactors) {
  struct Case {
    float depth;
    std::array<float, 3> levels;
  };
  // Deep water (every component beyond kd 6.28 except the lowest) and a
  // shallow depth where the hyperbolic factors hold.
  for (const Case c : {Case{300.0f, {0.0f, -10.0f, -40.0f}}, Case{20.0f, {0.0f, -5.0f, -20.0f}}}) {
    SCOPED_TRACE(c.depth);
    std::int32_t file = 5;
    const std::int32_t ip = IAMD03(file, 2000);
    std::int32_t ipt = ip;
    ComponentInputs in;
    in.p = 4;
    in.HS = 4.0f;
    in.TZ = 8.0f;
    in.ISPECT = 1;
    in.seed = 0;
    const std::array<float, 2> parts{0.25f, 0.75f};
    in.EPART = parts;
    in.NELDIR = 2;
    ComponentScales out;
    GRICOM(in, 5, ipt, c.depth, c.levels, 3, 4.0f, out);
    ASSERT_EQ(KELE.IERR, 0);
    EXPECT_EQ(out.NORAN, 9);
    EXPECT_EQ(out.MPOINT, 16);
    EXPECT_FLOAT_EQ(out.FHIGH, 0.25f);
    EXPECT_FLOAT_EQ(out.DELTAT, 2.0f);
    EXPECT_FLOAT_EQ(out.OMCUT, 2.0f * std::numbers::pi_v<float> / 4.0f);
    EXPECT_FLOAT_EQ(out.DELOM, out.OMCUT / 8.0f);
    EXPECT_EQ(out.IPSTA1, ip);
    // 2 phase blocks, frequencies, 2 ordinate blocks, wave numbers, 3 x 2 factors.
    EXPECT_EQ(out.IPSTA2, ip + 12 * 9);
    const auto block = [&](std::int32_t b) { return reals_at(5, ip + b * 9, 9); };
    const auto ph1 = block(0), ph2 = block(1), omega = block(2), s1 = block(3), s2 = block(4), k = block(5);
    EXPECT_EQ(omega.front(), 0.0f);
    EXPECT_NEAR(omega.back(), out.OMCUT, 1e-6f);
    EXPECT_NE(ph1, ph2);  // each direction its own phases from the one seed
    for (std::size_t i = 0; i < 9; ++i) {
      EXPECT_GE(ph1[i], 0.0f);
      EXPECT_LT(ph1[i], 6.2831855f);
      if (s1[i] > 0.0f) {
        EXPECT_NEAR(s2[i] / s1[i], 3.0f, 1e-5f);
      }
      if (i == 0) continue;
      // Linear dispersion: omega^2 = g k tanh(k d).
      const double w2 = kG * k[i] * std::tanh(static_cast<double>(k[i]) * c.depth);
      EXPECT_NEAR(w2, static_cast<double>(omega[i]) * omega[i], 1e-4 * omega[i] * omega[i]);
    }
    for (std::int32_t L = 0; L < 3; ++L) {
      const auto h = block(6 + 2 * L), v = block(7 + 2 * L);
      for (std::size_t i = 1; i < 9; ++i) {
        const auto f = linear_factors(k[i], c.levels[static_cast<std::size_t>(L)], c.depth);
        EXPECT_NEAR(h[i], f[0], 1e-5 * f[0]) << L << " " << i;
        EXPECT_NEAR(v[i], f[1], 1e-5 * f[0]) << L << " " << i;
        if (L == 0 && k[i] * c.depth > 6.28f) {
          EXPECT_EQ(h[i], 1.0f);
          EXPECT_EQ(v[i], 1.0f);
        }
      }
    }
  }
  // Seed 0 is normalised before the first draw: the printed seeds differ.
  const auto lines = printed();
  EXPECT_TRUE(test::has_line(lines, "    INPUT SEED GIVEN BY THE USER :               0"));
  EXPECT_FALSE(test::has_line(lines, "    OUTPUT SEED AFTER SIMULATION :               0"));
}

TEST_F(SimulatedSeaTest, DirectComponentsStayForTheLoadPhaseAndSecondCallsReportThem) {
  ComponentInputs in;
  in.p = 10;
  in.HS = 4.0f;
  in.TZ = 8.0f;
  in.ISPECT = 1;
  in.seed = 12345;
  in.NELDIR = 0;
  ComponentScales out;
  std::int32_t ierr = 9;
  GRICOM_direct(in, 4.0f, 0.25f, 77, 100.0f, out, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(out.NORAN, 513);
  // Rows 0.25 s apart over 1024 rows: 2 pi / 256 s.
  EXPECT_FLOAT_EQ(out.DELOM, static_cast<float>(2.0 * std::numbers::pi / 256.0));
  EXPECT_FLOAT_EQ(out.DELTAT, 0.25f);
  EXPECT_EQ(out.IPSTA1, 77);
  EXPECT_EQ(out.IPSTA2, 77);
  EXPECT_EQ(wave_run.direct_components.frequencies.size(), 513u);
  GRICOM_direct(in, 4.0f, 0.25f, 77, 100.0f, out, ierr);
  EXPECT_EQ(ierr, 0);
  const auto lines = printed();
  // No direction: nothing drawn, both seeds equal.
  EXPECT_TRUE(test::has_line(lines, "    OUTPUT SEED AFTER SIMULATION :           12345"));
  EXPECT_EQ(test::count_of(lines, "      Array allocation error, stat=       1"), 4u);
}

// The direct form's components are spaced for rows TIMESTEP apart: kept
// alone, component 5 of a 64-row series 0.5 s apart is the linear wave of
// period 64 x 0.5 / 4 = 8 s (16 rows) whatever TCUT is, and the components
// above the cut-off frequency 2 pi / TCUT carry nothing.
TEST_F(SimulatedSeaTest, DirectComponentsGiveSeriesOfTheirPeriodOnTheTimeStep) {
  const std::vector<float> epart{1.0f};
  ComponentInputs in;
  in.p = 6;
  in.HS = 4.0f;
  in.TZ = 8.0f;
  in.ISPECT = 1;
  in.seed = 4711;
  in.EPART = epart;
  in.NELDIR = 1;
  const float tcut = 4.0f, step = 0.5f, depth = 200.0f;
  ComponentScales out;
  std::int32_t ierr = 9;
  GRICOM_direct(in, tcut, step, 0, depth, out, ierr);
  ASSERT_EQ(ierr, 0);
  const double dw = 2.0 * std::numbers::pi / 32.0, omcut = 2.0 * std::numbers::pi / tcut;
  DirectComponentTable& t = wave_run.direct_components;
  ASSERT_EQ(t.frequencies.size(), 33u);
  for (std::size_t i = 0; i < 33; ++i) {
    EXPECT_NEAR(t.frequencies[i], i * dw, 1e-5) << i;
    if (i * dw > omcut * 1.0001) {
      EXPECT_EQ(t.ordinates[i], 0.0f) << i;
    }
  }
  EXPECT_GT(t.ordinates[4], 0.0f);
  for (std::size_t i = 0; i < 33; ++i)
    if (i != 4) t.ordinates[i] = 0.0f;

  const DirectComponents view = direct_components_view(t);
  ASSERT_EQ(view.NC, 33);
  ASSERT_EQ(view.NELDIR, 1);
  std::vector<float> series(7 * 65);
  float z = 0.0f;
  WSIM84(view, depth, 6.0f, 0.0f, z, 1, std::vector<float>{0.0f}, 33, 6, 64, direct_frequency_step(64, step), series,
         ierr);
  ASSERT_EQ(ierr, 0);
  const double w = 4.0 * dw, a = std::sqrt(2.0 * t.ordinates[4] * dw);
  EXPECT_NEAR(w, 2.0 * std::numbers::pi / 8.0, 1e-12);
  const double k = t.wave_numbers[4], phi = t.phases[4];
  for (std::size_t row = 0; row < 65; ++row) {
    const double eta = a * std::cos(k * 6.0 + phi - w * static_cast<double>(row) * step);
    EXPECT_NEAR(series[row], eta, 2e-5 + 2e-5 * a) << "row " << row;
    if (row + 16 < 65) {
      EXPECT_NEAR(series[row + 16], series[row], 2e-5 + 2e-5 * a) << "row " << row;
    }
  }
}

// -------------------------------------------------------------------- levels

TEST_F(SimulatedSeaTest, LevelsFollowTheDecayOfTheWaves) {
  const float twopi = 6.2831855f;
  struct Case {
    float depth, tcut, rlamin;
    std::int32_t lev;
  };
  // RLAMIN 0 takes the deep-water length of TCUT; shallow water ends on the bed.
  const float L4 = 9.81f / twopi * 16.0f;  // deep-water length of a 4 s period
  for (const Case c : {Case{0.9f * L4 / 2.0f, 4.0f, 0.0f, 2}, Case{1.5f * L4 / 2.0f, 4.0f, 0.0f, 3},
                       Case{L4, 4.0f, 0.0f, 3}}) {
    SCOPED_TRACE(c.depth);
    float rlamin = c.rlamin;
    std::array<float, 10> z{}, dlex{};
    std::array<std::int32_t, 10> lrem{};
    std::int32_t lev = 0;
    GRILEV(twopi, 9.81f, c.depth, 8.0f, c.tcut, rlamin, z, dlex, lev, lrem);
    EXPECT_FLOAT_EQ(rlamin, L4);
    EXPECT_EQ(lev, c.lev);
    EXPECT_EQ(z[0], 0.0f);
    EXPECT_FLOAT_EQ(z[1], std::max(-L4 / 2.0f, -c.depth));
    EXPECT_FLOAT_EQ(z[static_cast<std::size_t>(lev - 1)], -c.depth);
    EXPECT_FLOAT_EQ(dlex[0], L4 / 2.0f);
  }
  // Deep water and a short cut-off: three levels at DX, then growing steps
  // until the decay of the 12 s wave reaches 0.01 or the levels pass 10.
  float rlamin = 0.0f;
  std::array<float, 10> z{}, dlex{};
  std::array<std::int32_t, 10> lrem{};
  std::int32_t lev = 0;
  GRILEV(twopi, 9.81f, 1000.0f, 8.0f, 2.0f, rlamin, z, dlex, lev, lrem);
  const float dx = 0.5f * 9.81f / twopi * 4.0f;
  EXPECT_GT(lev, 10);
  EXPECT_FLOAT_EQ(z[1], -dx);
  EXPECT_FLOAT_EQ(z[2], -2.0f * dx);
  for (std::size_t l = 4; l < 10; ++l) EXPECT_GT(z[l - 1] - z[l], z[l - 2] - z[l - 1] - 1e-3f) << l;
  // The last level is the first whose decay for 1.5 TZ is at most 0.01.
  rlamin = 0.0f;
  GRILEV(twopi, 9.81f, 1000.0f, 8.0f, 12.0f, rlamin, z, dlex, lev, lrem);
  ASSERT_LE(lev, 10);
  const auto decay = [&](float zz) {
    double k = 0.0;  // deep water: k = omega^2 / g
    k = std::pow(2.0 * std::numbers::pi / 12.0, 2) / kG;
    return std::exp(k * zz);
  };
  EXPECT_LE(decay(z[static_cast<std::size_t>(lev - 1)]), 0.01 * 1.001);
  EXPECT_GT(decay(z[static_cast<std::size_t>(lev - 2)]), 0.01);
}

TEST_F(SimulatedSeaTest, GenerationRefusesMoreThanTenLevelsWithItsAdvice) {
  set_simulated_sea(1000.0f, 2.0f, 5, 20.0f, 1);
  std::int32_t ipm = 0, nwm = 0, ierr = 0;
  auto S = RUNCTL.SEASTS();
  GRISIM(5, SEADEF.DEPTH, 9.81f, SEADEF.WAVGEN().words, SIMCTL.WAVFRQ, SIMCTL.WAVAMP, S.words.subspan(10, 10),
         0.0f, ipm, nwm, ierr);
  EXPECT_EQ(ierr, -4);
  const auto lines = printed();
  EXPECT_TRUE(test::has_line(lines, " *** ERROR RETURN FROM GRISIM"));
  EXPECT_TRUE(test::has_line(lines, "     POSSIBLE ACTION: INCREASE TCUT PARAMETER ON CARD TYPE SEASIM."));
}

// ------------------------------------------------------------- end to end

// One component in one direction: after the reordering, every corner of
// every cell at every sample holds the linear wave at that point and time.
struct OneComponent {
  std::int32_t neldir, number;  // directions of the sea, the one kept
  double cosine, sine;          // its direction in the grid frame
};

void check_one_component(SimulatedSeaTest& test, const OneComponent& one) {
  const std::int32_t p = 5;
  set_simulated_sea(30.0f, 4.0f, p, 20.0f, one.neldir);
  auto S = RUNCTL.SEASTS();
  std::int32_t ipm = 0, nwm = 0, ierr = 0;
  GRISIM(5, SEADEF.DEPTH, 9.81f, SEADEF.WAVGEN().words, SIMCTL.WAVFRQ, SIMCTL.WAVAMP, S.words.subspan(10, 10),
         0.0f, ipm, nwm, ierr);
  ASSERT_EQ(ierr, 0) << test.print_file();
  EXPECT_EQ(nwm, 13725 * 32 + 32 * 16 + 23038);
  auto head = ints_at(5, layout::kHeader, layout::kHeaderWords);
  const auto h = [&](std::int32_t w) { return head[static_cast<std::size_t>(w - 1)]; };
  const std::int32_t NORAN = h(layout::kNORAN), MPOINT = h(layout::kMPOINT);
  ASSERT_EQ(NORAN, 17);
  ASSERT_EQ(MPOINT, 32);
  EXPECT_EQ(h(layout::kIPSTA1), ipm);
  const std::int32_t LEV = h(layout::kLEV);
  ASSERT_GE(LEV, 2);
  const std::int32_t ND = one.neldir;
  EXPECT_EQ(h(layout::kIPSTA2), ipm + NORAN * (2 * ND + 2 + 2 * LEV));
  EXPECT_EQ(h(layout::kZPOINT), h(layout::kIPSTA2) + 6);

  // Keep one component of amplitude 1 in one direction and synthesise the
  // grid again.
  const std::int32_t c = 5;
  const float delom = reals_at(5, h(layout::kIPSTA2) + layout::kScalarDELOM, 1)[0];
  for (std::int32_t dir = 1; dir <= ND; ++dir) {
    std::vector<float> ordinates(static_cast<std::size_t>(NORAN), 0.0f);
    if (dir == one.number) ordinates[c - 1] = 1.0f / (2.0f * delom);
    std::int32_t ipt = ipm + (ND + dir) * NORAN;
    MAWS02(5, ipt, NORAN, ordinates);
  }
  GridSynthesis synthesis;
  std::int32_t next = 0;
  synthesise_grid(5, ND, synthesis, next);
  ASSERT_EQ(KELE.IERR, 0);
  CELNUM(5, ierr);
  ASSERT_EQ(ierr, 0);
  std::int32_t ipint = 0, nwwr = 0;
  SHUFF1(5, 6, ipint, ierr);
  ASSERT_EQ(ierr, 0);
  SHUFF2(6, ipint, 5, nwwr, ierr);
  ASSERT_EQ(ierr, 0);

  head = ints_at(5, layout::kHeader, layout::kHeaderWithCells);
  const std::int32_t IPWKIN = h(layout::kIPWKIN), NTOTAL = h(layout::kNTOTAL);
  const std::int32_t NCEL = head[layout::kHeaderWords + 1];
  ASSERT_GT(NCEL, 0);
  EXPECT_EQ(nwwr, IPWKIN + 56 * NCEL * (MPOINT + 1) - 1);
  const auto cells = ints_at(5, head[layout::kHeaderWords], 8 * NCEL);
  const auto px = reals_at(5, h(layout::kPOINTX), NTOTAL), py = reals_at(5, h(layout::kPOINTY), NTOTAL),
             pz = reals_at(5, h(layout::kPOINTZ), NTOTAL);
  const auto zpoint = reals_at(5, h(layout::kZPOINT), LEV), dlex = reals_at(5, h(layout::kDLEX), LEV);
  const std::int32_t NSURF = ints_at(5, h(layout::kNPOLEV), 1)[0];
  const double phi = reals_at(5, ipm + (one.number - 1) * NORAN + c - 1, 1)[0];
  const double omega = reals_at(5, ipm + ND * NORAN + c - 1, 1)[0];
  const double k = reals_at(5, ipm + (2 * ND + 1) * NORAN + c - 1, 1)[0];
  const double dt = reals_at(5, h(layout::kIPSTA2) + layout::kScalarDELTAT, 1)[0];
  const double d = SEADEF.DEPTH;

  std::int32_t checked = 0;
  for (std::int32_t n = 1; n <= NCEL; ++n) {
    const auto corner = [&](std::int32_t g) { return cells[static_cast<std::size_t>((n - 1) * 8 + g)] - 1; };
    // The four lower corners anticlockwise from the smallest x and y, the
    // upper four above them on the level above.
    const auto p0 = static_cast<std::size_t>(corner(0));
    const std::size_t lower_level = static_cast<std::size_t>(
        std::find(zpoint.begin(), zpoint.end(), pz[p0]) - zpoint.begin());
    ASSERT_GE(lower_level, 1u);
    const float dl = dlex[lower_level];
    const std::array<std::array<float, 2>, 4> offsets{{{0, 0}, {dl, 0}, {dl, dl}, {0, dl}}};
    for (std::int32_t g = 0; g < 8; ++g) {
      const auto P = static_cast<std::size_t>(corner(g));
      const auto& o = offsets[static_cast<std::size_t>(g % 4)];
      EXPECT_NEAR(px[P], px[p0] + o[0], 1e-3f);
      EXPECT_NEAR(py[P], py[p0] + o[1], 1e-3f);
      EXPECT_EQ(pz[P], zpoint[g < 4 ? lower_level : lower_level - 1]);
    }
    for (std::int32_t m = 0; m <= MPOINT; ++m) {
      const auto rec = reals_at(5, layout::final_record_word(IPWKIN, MPOINT, n, m), 56);
      for (std::int32_t g = 0; g < 8; ++g) {
        const auto P = static_cast<std::size_t>(corner(g));
        const double X = one.cosine * px[P] + one.sine * py[P];
        const double theta = k * X - omega * (m * dt) + phi;
        const auto f = linear_factors(k, pz[P], d);
        const double uh = omega * f[0], uv = omega * f[1];
        const std::array<double, 7> expected{
            static_cast<std::int32_t>(P) < NSURF ? std::cos(theta) : 0.0,
            one.cosine * uh * std::cos(theta), one.sine * uh * std::cos(theta), uv * std::sin(theta),
            one.cosine * omega * uh * std::sin(theta), one.sine * omega * uh * std::sin(theta),
            -omega * uv * std::cos(theta)};
        const std::array<double, 7> scale{1.0, uh, uh, uv, omega * uh, omega * uh, omega * uv};
        for (std::size_t v = 0; v < 7; ++v) {
          ASSERT_NEAR(rec[static_cast<std::size_t>(g) * 7 + v], expected[v], 1e-5 * scale[v] + 1e-9)
              << "cell " << n << " sample " << m << " corner " << g << " value " << v + 1;
        }
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, NCEL * 8 * (MPOINT + 1));
}

TEST_F(SimulatedSeaTest, OneComponentGivesTheLinearWaveAtEveryCornerAndSample) {
  // Long-crested along +x, and each of the five directions of a short-crested
  // sea on its own (diagonals at the cosine 0.707107 the synthesis uses).
  const double r = 0.707107;
  for (const OneComponent one : {OneComponent{1, 1, 1.0, 0.0}, OneComponent{5, 4, r, r},
                                 OneComponent{5, 2, r, -r}, OneComponent{5, 3, 1.0, 0.0},
                                 OneComponent{5, 1, 0.0, -1.0}, OneComponent{5, 5, 0.0, 1.0}}) {
    SCOPED_TRACE(testing::Message() << one.neldir << " directions, kept " << one.number);
    check_one_component(*this, one);
    if (HasFatalFailure()) return;
  }
}

// ------------------------------------------------------------- reordering

// The generated series held in memory and those reordered through the work
// file, in the blocks of 200 or in odd blocks, give the same wave kinematics
// file word for word, the same counts and the same prints (the generation
// traced at debug level 2).
TEST_F(SimulatedSeaTest, ReorderingFromMemoryAndThroughTheWorkFileWriteTheSameFile) {
  struct Sea {
    std::int32_t p, neldir;
  };
  struct Means {
    ReorderMeans means;
    bool in_memory;
  };
  const std::array<Means, 3> all{{{{kReorderMemoryWords, kReorderRunBlock}, true},
                                  {{0, 200}, false},
                                  {{1, 7}, false}}};  // a budget too small: the work file
  for (const Sea sea : {Sea{4, 1}, Sea{5, 5}}) {
    SCOPED_TRACE(testing::Message() << "p " << sea.p << ", " << sea.neldir << " directions");
    std::vector<std::int32_t> first_file;
    std::vector<std::string> first_print;
    for (const Means& m : all) {
      SCOPED_TRACE(testing::Message() << "budget " << m.means.memory_words << ", block " << m.means.block);
      TearDown();
      SetUp();
      set_simulated_sea(30.0f, 4.0f, sea.p, 20.0f, sea.neldir);
      KELE.IPSW08 = 2;
      GridGeneration out;
      ASSERT_EQ(generate_grid_sea(m.means, out), 0) << print_file();
      EXPECT_EQ(out.in_memory, m.in_memory);
      const auto head = ints_at(5, layout::kHeader, layout::kHeaderWithCells);
      const std::int32_t NCEL = head[layout::kHeaderWords + 1];
      ASSERT_GT(NCEL, 0);
      ASSERT_EQ(out.NWWR, head[layout::kIPWKIN - 1] + 56 * NCEL * ((1 << sea.p) + 1) - 1);
      const auto file = ints_at(5, 1, out.NWWR);
      ASSERT_EQ(KELE.IERR, 0);
      const auto lines = printed();
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                              [](const std::string& l) { return l.rfind(" SHUFF1 IHELP :", 0) == 0; }));
      if (first_file.empty()) {
        first_file = file;
        first_print = lines;
        continue;
      }
      ASSERT_EQ(file.size(), first_file.size());
      const auto differs = std::mismatch(file.begin(), file.end(), first_file.begin());
      EXPECT_TRUE(differs.first == file.end()) << "first different word " << (differs.first - file.begin()) + 1;
      EXPECT_EQ(lines, first_print);
    }
  }
}

// ------------------------------------------------------------------- set-up

TEST_F(SimulatedSeaTest, SetUpCompletesTheLoadStepsAndPrintsTheProperties) {
  struct Case {
    float simtim, step;
    std::int32_t lisgen, ierr, nstat;
  };
  // Direct form: 2^10 samples of 0.25 s give a sea of 256 s.
  for (const Case c : {Case{0.0f, 0.0f, 1, 0, 1024}, Case{100.0f, 0.3f, 0, 0, 333},
                       Case{256.0f, 0.5f, 0, 0, 512}, Case{256.1f, 0.5f, 0, -2, 0}}) {
    SCOPED_TRACE(c.simtim);
    set_simulated_sea(100.0f, 4.0f, 10, 50.0f, 1, static_cast<float>(c.lisgen));
    SEADEF.WAVGEN()(22) = 0.25f;
    auto S = RUNCTL.SEASTS();
    S(5) = c.simtim;
    S(7) = c.step;
    RUNCTL.NSTAT = 0;
    wave_run.direct_components.reset();
    std::int32_t ierr = 9;
    SEAS83(SimulationForm::Direct, ierr);
    EXPECT_EQ(ierr, c.ierr);
    EXPECT_EQ(RUNCTL.NSTAT, c.nstat);
    if (c.ierr != 0) continue;
    EXPECT_EQ(S(6), static_cast<float>(c.nstat));
    EXPECT_EQ(S(3), 4.0f);
    EXPECT_EQ(S(4), 8.0f);
    EXPECT_EQ(SIMCTL.CRSTMX, 8.0f);
    // Wave length of the 8 s period in 100 m: g T^2/(2 pi) tanh(k d).
    double kk = 0.5;
    for (int i = 0; i < 50; ++i) kk = std::pow(2 * std::numbers::pi / 8.0, 2) / (kG * std::tanh(kk * 100.0));
    EXPECT_NEAR(SEADEF.WACO(1, 1), kG * 64.0 / (2 * std::numbers::pi) * std::tanh(kk * 100.0), 1e-3);
  }
  const auto lines = printed();
  EXPECT_TRUE(test::has_line(lines, " T I M E S I M U L A T I O N   O F   W A V E   K I N E M A T I C S :"));
  EXPECT_TRUE(test::has_line(lines, " SETTING UP SEA-STATE PARAMETERS"));
  EXPECT_TRUE(test::has_line(lines, "    PROPERTIES OF THE GENERATED SEASTATE:"));
  EXPECT_EQ(test::count_of(lines, "    PROPERTIES OF THE GENERATED SEASTATE:"), 1u);  // LISGEN 0 prints none
  EXPECT_TRUE(test::has_line(lines, "       TIME INCREMENT                     : 0.2500"));
  EXPECT_TRUE(test::has_line(lines, "       ACTUAL SIMULATION LENGTH           :  256.0"));
  EXPECT_TRUE(test::has_line(lines, "       NUMBER OF WORDS ALLOCATED ON MDFILE:          0"));
  EXPECT_TRUE(test::has_line(lines, "       NUMBER OF WORDS WRITTEN ON MDFILE  :          0"));
  EXPECT_FALSE(test::has_line(lines, "       ENERGY IN EACH COMPONENT WAVE      :"));
  EXPECT_TRUE(test::has_line(lines, "     LOAD SIMULATION LENGTH TOO LONG,"));
  EXPECT_TRUE(test::has_line(lines, "     SIMTIM= 256.1     SIMLEN= 256.0"));
}

TEST_F(SimulatedSeaTest, GridSetUpWritesTheKinematicsFileAndCountsItsWords) {
  set_simulated_sea(30.0f, 4.0f, 4, 20.0f, 5, 1.0f);
  std::int32_t ierr = 9;
  SEAS83(SimulationForm::Grid, ierr);
  ASSERT_EQ(ierr, 0) << print_file();
  EXPECT_EQ(RUNCTL.NSTAT, 16);
  const auto head = ints_at(5, layout::kHeader, layout::kHeaderWithCells);
  const std::int32_t NCEL = head[25];
  const std::int32_t last = head[layout::kIPWKIN - 1] + 56 * NCEL * 17 - 1;
  const auto lines = printed();
  EXPECT_TRUE(test::has_line(lines, " GENERATION, SAVING OR RESTORING:"));
  EXPECT_TRUE(test::has_line(lines, "       TIME INCREMENT                     :  2.000"));
  EXPECT_TRUE(test::has_line(lines, "       ENERGY IN EACH COMPONENT WAVE      : EPART1=0.100 EPART2=0.200"
                                    " EPART3=0.400 EPART4=0.200 EPART5=0.100"));
  EXPECT_TRUE(test::has_line(lines, "       NUMBER OF WORDS ALLOCATED ON MDFILE:     242894"));
  char expected[80];
  std::snprintf(expected, sizeof expected, "       NUMBER OF WORDS WRITTEN ON MDFILE  : %10d", last);
  EXPECT_TRUE(test::has_line(lines, expected));
}

TEST_F(SimulatedSeaTest, GenerationTracesFollowThePrintSwitchAndSaveFilesAreRefused) {
  // LISGEN 2 raises the debug level for the generation only.
  set_simulated_sea(30.0f, 4.0f, 4, 20.0f, 1, 2.0f);
  KELE.IPSW08 = 0;
  std::int32_t ierr = 9;
  SEAS83(SimulationForm::Grid, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(KELE.IPSW08, 0);
  // The work database has no save files: saving fails after the
  // generation, restoring instead of it.
  for (const std::int32_t isfsav : {1, 2}) {
    ANCTRL.ISFSAV = isfsav;
    SEAS83(SimulationForm::Grid, ierr);
    EXPECT_EQ(ierr, -1);
  }
  const auto lines = printed();
  std::int32_t levels = 0;
  for (const auto& line : lines) levels += line.rfind(" GRISIM LEV   =", 0) == 0 ? 1 : 0;
  EXPECT_EQ(levels, 2);  // the plain generation and the one before saving
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind(" CELNUM NCEL  =", 0) == 0; }));
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind(" SEAS83 XYCORN:", 0) == 0; }));
  EXPECT_TRUE(test::has_line(lines, "    SAVING INFORMATION:"));
  EXPECT_TRUE(test::has_line(lines, "    RESTORING INFORMATION:"));
  EXPECT_EQ(test::count_of(lines, " *** ERROR RETURN FROM SEAS83"), 2u);
}

TEST_F(SimulatedSeaTest, DumpRefusesMoreThanItsBuffer) {
  std::int32_t ierr = 0;
  WKNDMP(5, 1, 40961, ierr);
  EXPECT_EQ(ierr, -2);
  const auto lines = printed();
  EXPECT_TRUE(test::has_line(lines, " *** ERROR RETURN FROM WKNDMP"));
  EXPECT_TRUE(test::has_line(lines, "     PROBLEM TOO BIG FOR COMMON /FWORK/, NWWKIN=       40961 MBUF =       40960"));
}

}  // namespace
}  // namespace torvi
