// The loader of a sea state's wave into its point, for each kind of load
// calculation, and the surface and kinematics of every regular theory
// evaluated from the row in the point, not from WACO.
#include "analysis/waves/wave_point.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "analysis/areas/input_areas.hpp"
#include "analysis/areas/sea_state_areas.hpp"
#include "analysis/waves/particle_kinematics.hpp"
#include "analysis/waves/cnoidal_wave.hpp"
#include "analysis/waves/regular_wave_setup.hpp"
#include "analysis/waves/stokes_wave.hpp"
#include "analysis/waves/stream_function_wave.hpp"
#include "analysis/waves/surface_elevation.hpp"
#include "common/linear_wave.hpp"
#include "wave_fixture.hpp"

namespace torvi {
namespace {

using WaveLoader = test::WaveFixture;

// Row R of WACO filled with values that tell the columns apart.
void fill_coefficients(std::int32_t r) {
  for (std::int32_t c = 1; c <= kWacoColumns; ++c) SEADEF.WACO(r, c) = 100.0f * static_cast<float>(r) + static_cast<float>(c);
}

TEST_F(WaveLoader, DeterministicSeaStateTakesItsWaveRow) {
  ANCTRL.LOADFS = 1;
  // Sea state 2 uses wave row 3, a stream-function wave of order 12.
  RUNCTL.NSEAST = 2;
  RUNCTL.SEAST(2, seast_column::kWaveRow) = 3.0f;
  set_wave(3, 6.12f, 4.5f, 11.0f);
  fill_coefficients(3);
  WavePoint point;
  point.TIME = 7.0f;
  wave_point::load_sea_state_wave(point, 2);
  EXPECT_EQ(point.IWAVE, 3);
  EXPECT_EQ(point.IWTHE, 6);
  EXPECT_EQ(point.H, 4.5f);
  EXPECT_EQ(point.T, 11.0f);
  EXPECT_EQ(point.TIME, 7.0f);  // not a wave word
  for (std::int32_t c = 1; c <= kWacoColumns; ++c) EXPECT_EQ(point.waco(c), 300.0f + static_cast<float>(c)) << c;
  EXPECT_EQ(wave_point::sea_state_row(2), 3);
}

TEST_F(WaveLoader, SimulatedSeaIsRowOneWithTheHeightAndPeriodOfTheSimulationWords) {
  ANCTRL.LOADFS = 3;
  RUNCTL.SEASTS()(seasts_word::kHS) = 6.0f;
  RUNCTL.SEASTS()(seasts_word::kTZ) = 9.0f;
  fill_coefficients(1);
  WavePoint point;
  point.IWTHE = 1;
  wave_point::load_sea_state_wave(point, 1);
  EXPECT_EQ(point.IWAVE, 1);
  EXPECT_EQ(point.IWTHE, 1);  // the simulation keeps its own theory word
  EXPECT_EQ(point.H, 6.0f);
  EXPECT_EQ(point.T, 9.0f);
  EXPECT_EQ(point.waco(waco_column::kLength), 101.0f);
}

TEST_F(WaveLoader, FrequencyDomainIsACalmSeaWithoutRow) {
  ANCTRL.LOADFS = 2;
  fill_coefficients(1);
  WavePoint point;
  point.IWAVE = 1, point.IWTHE = 1, point.H = 3.0f, point.T = 8.0f;
  point.coefficients.fill(5.0f);
  wave_point::load_sea_state_wave(point, 1);
  EXPECT_EQ(point.IWAVE, 0);
  EXPECT_EQ(point.IWTHE, 9);
  EXPECT_EQ(point.H, 0.0f);
  EXPECT_EQ(point.T, 8.0f);  // each frequency sets its own period
  for (float v : point.coefficients) EXPECT_EQ(v, 0.0f);
}

TEST_F(WaveLoader, AiryKinematicsUseTheRowInThePointUntilItIsLoadedAgain) {
  // H 2, T 10, d 20: at the crest (x 0, t 0) u = a omega cosh(k z)/sinh(k d).
  SEADEF.DEPTH = 20.0f;
  RUNCTL.KINSCA = 1.0f;
  set_wave(1, 1.0f, 2.0f, 10.0f);
  std::int32_t ierr = 0;
  AIRY83(1, ierr);
  ASSERT_EQ(ierr, 0);
  WavePoint point;
  point.IWAVE = 1, point.IWTHE = 1, point.IAIRY = 2, point.H = 2.0f, point.T = 10.0f;
  wave_point::load_coefficients(point);
  const double omega = 2.0 * std::numbers::pi / 10.0;
  const double k = test::linear_wave_number(omega, 20.0);
  const double z = 12.0;
  const double u = omega * std::cosh(k * z) / std::sinh(k * 20.0);
  const std::array<float, 3> P{0.0f, 0.0f, static_cast<float>(z)};
  WKIN84(point, P, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_NEAR(point.WVEL[0], u, 1e-5 * u);
  // A changed WACO row reaches the kinematics only through the loader.
  SEADEF.WACO(1, waco_column::kAmplitude) = 2.0f;
  WKIN84(point, P, ierr);
  EXPECT_NEAR(point.WVEL[0], u, 1e-5 * u);
  wave_point::load_coefficients(point);
  WKIN84(point, P, ierr);
  EXPECT_NEAR(point.WVEL[0], 2.0 * u, 2e-5 * u);
}

// Every regular theory reads its wave from the point: wave A (height H) is
// loaded into the point, then wave B (height H / 2, same period) is set up in
// the same WACO row. The point must still give wave A:
// - its surface at the origin falls by H from the crest (t = 0) to the
//   trough half a period later;
// - its kinematics on that surface obey the kinematic surface condition
//   w = d(eta)/dt + u d(eta)/dx (central differences of the point's surface),
//   which a velocity field of wave B on the surface of wave A breaks by far.
TEST_F(WaveLoader, EveryTheoryUsesTheRowInThePointWhenWacoHoldsAnotherWave) {
  struct Case {
    float theory, H, T, depth;
    std::int32_t code;
    void (*set_up)(std::int32_t, std::int32_t&);
  };
  const Case cases[] = {{1.0f, 2.0f, 10.0f, 20.0f, 1, AIRY83},
                        {5.0f, 10.0f, 12.0f, 50.0f, 5, STOK83},
                        {6.08f, 10.0f, 12.0f, 50.0f, 6, SSFN83},
                        {7.0f, 3.0f, 15.0f, 10.0f, 7, CNOD83}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ANCTRL.G = 9.81f;
    RUNCTL.KINSCA = 1.0f;
    SEADEF.DEPTH = c.depth;
    std::int32_t ierr = 0;
    set_wave(1, c.theory, c.H, c.T);
    c.set_up(1, ierr);
    ASSERT_EQ(ierr, 0);
    WavePoint point;
    point.IWAVE = 1, point.IWTHE = c.code, point.IAIRY = 1, point.H = c.H, point.T = c.T;
    wave_point::load_coefficients(point);
    set_wave(1, c.theory, c.H / 2.0f, c.T);
    c.set_up(1, ierr);
    ASSERT_EQ(ierr, 0);

    auto eta = [&](float x, float t) {
      point.TIME = t;
      float zw = 0.0f;
      std::int32_t e = 0;
      WSUR84(point, {x, 0.0f, 0.0f}, zw, e);
      EXPECT_EQ(e, 0);
      return static_cast<double>(zw) - c.depth;
    };
    EXPECT_NEAR(eta(0.0f, 0.0f) - eta(0.0f, c.T / 2.0f), c.H, 2e-3 * c.H);
    if (c.code == 1) continue;  // linear theory meets the condition at still water only

    // A point on the front face, an eighth of a period before the crest.
    const float t = -c.T / 8.0f, dt = c.T / 2000.0f, dx = 0.05f;
    const double slope_t = (eta(0.0f, t + dt) - eta(0.0f, t - dt)) / (2.0 * dt);
    const double slope_x = (eta(dx, t) - eta(-dx, t)) / (2.0 * dx);
    const double surface = c.depth + eta(0.0f, t);
    point.TIME = t;
    WKIN84(point, {0.0f, 0.0f, static_cast<float>(surface)}, ierr);
    ASSERT_EQ(ierr, 0);
    const double u = point.WVEL[0], w = point.WVEL[2];
    EXPECT_GT(w, 0.1);  // the surface rises
    EXPECT_NEAR(w, slope_t + u * slope_x, 0.02 * w);
  }
}

}  // namespace
}  // namespace torvi
