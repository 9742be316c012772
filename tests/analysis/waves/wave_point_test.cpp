// The loader of a sea state's wave into its point, for each kind of load
// calculation, and the Airy kinematics evaluated from the row in the point.
#include "analysis/waves/wave_point.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "analysis/areas/input_areas.hpp"
#include "analysis/areas/sea_state_areas.hpp"
#include "analysis/waves/particle_kinematics.hpp"
#include "analysis/waves/regular_wave_setup.hpp"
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

}  // namespace
}  // namespace torvi
