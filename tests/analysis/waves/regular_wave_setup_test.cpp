// The Airy set-up against closed forms, the Airy copy for the loads, the
// surface elevation of the Airy and calm branches, and the half-wave
// durations (with surfaces whose crossing time is known in closed form).
#include "analysis/waves/regular_wave_setup.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "analysis/areas/input_areas.hpp"
#include "analysis/waves/surface_elevation.hpp"
#include "common/linear_wave.hpp"
#include "dhs/control_area.hpp"
#include "wave_fixture.hpp"

namespace torvi {
namespace {

using test::has_line;

class RegularWave : public test::WaveFixture {};

TEST_F(RegularWave, AiryColumnsAreTheLinearWave) {
  SEADEF.DEPTH = 20.0f;
  set_wave(3, 1.0f, 2.0f, 10.0f);
  std::int32_t ierr = 0;
  AIRY83(3, ierr);
  EXPECT_EQ(ierr, 0);
  const double omega = 2.0 * std::numbers::pi / 10.0;
  const double k = test::linear_wave_number(omega, 20.0);
  EXPECT_NEAR(SEADEF.WACO(3, 1), 121.2369, 2e-3);
  EXPECT_NEAR(SEADEF.WACO(3, 1), 2.0 * std::numbers::pi / k, 2e-3);
  EXPECT_FLOAT_EQ(SEADEF.WACO(3, 2), static_cast<float>(omega));
  EXPECT_NEAR(SEADEF.WACO(3, 3), k, 2e-7);
  EXPECT_EQ(SEADEF.WACO(3, 4), 1.0f);
  EXPECT_NEAR(SEADEF.WACO(3, 5), std::sinh(k * 20.0), 1e-5);
  EXPECT_EQ(SEADEF.WCREST[2], 1.0f);
  EXPECT_EQ(SEADEF.WTROUG[2], 1.0f);
}

TEST_F(RegularWave, DeepWaterMarkIsAnExactZeroAboveKdTen) {
  // T 4 s: k is about 0.2515, so d = 42 gives kd about 10.56 and d = 38 about 9.56.
  set_wave(1, 1.0f, 1.0f, 4.0f);
  std::int32_t ierr = 0;
  SEADEF.DEPTH = 42.0f;
  AIRY83(1, ierr);
  EXPECT_GT(SEADEF.WACO(1, 3) * 42.0f, 10.0f);
  EXPECT_EQ(SEADEF.WACO(1, 5), 0.0f);
  SEADEF.DEPTH = 38.0f;
  AIRY83(1, ierr);
  EXPECT_LT(SEADEF.WACO(1, 3) * 38.0f, 10.0f);
  EXPECT_NEAR(SEADEF.WACO(1, 5), std::sinh(SEADEF.WACO(1, 3) * 38.0), 1e-5 * std::sinh(9.6));
  EXPECT_EQ(ierr, 0);
}

TEST_F(RegularWave, AiryFailsWithoutAWaveNumberAndReportsTheIterations) {
  // An infinite period is a still-water frequency: the fixed answer's count
  // of 1000 is no convergence.
  SEADEF.DEPTH = 20.0f;
  set_wave(1, 1.0f, 2.0f, INFINITY);
  SEADEF.WACO(1, 1) = 77.0f;
  std::int32_t ierr = 0;
  AIRY83(1, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(SEADEF.WACO(1, 1), 77.0f);  // nothing written
  const auto lines = printed();
  EXPECT_TRUE(has_line(lines, "    ITERATION REPORT:"));
  EXPECT_TRUE(has_line(lines, "       NUMBER OF ITERATIONS   =      1000"));
  EXPECT_TRUE(has_line(lines, " *** ERROR RETURN FROM AIRY83"));
  EXPECT_TRUE(has_line(lines, "     CONVERGENCE NOT ACHIEVED WHEN CALCULATING THE WAVE NUMBER"));
}

TEST_F(RegularWave, AiryCopyOnlyWithBothCoefficientTables) {
  SEADEF.DEPTH = 20.0f;
  set_wave(1, 5.0f, 2.0f, 10.0f);
  std::int32_t ierr = 0;
  WMAX83(1, 5, ierr);  // no tables: nothing
  EXPECT_EQ(SEADEF.WACOAI(1, 1), 0.0f);
  EXPECT_EQ(SEADEF.WACO(1, 1), 0.0f);
  INPCTL.CDRG.cards = 1;
  WMAX83(1, 5, ierr);  // drag table alone: nothing
  EXPECT_EQ(SEADEF.WACOAI(1, 1), 0.0f);
  CTABS.CMAS.cards = 1;
  // A wave of another theory is set up as Airy of the same H and T first.
  WMAX83(1, 5, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(SEADEF.WACOAI(1, 1), 121.2369, 2e-3);
  EXPECT_EQ(SEADEF.WACOAI(1, 4), 1.0f);
  for (std::int32_t c = 1; c <= 5; ++c) EXPECT_EQ(SEADEF.WACOAI(1, c), SEADEF.WACO(1, c));
}

TEST_F(RegularWave, AirySurfaceTravelsAlongTheHeading) {
  SEADEF.DEPTH = 20.0f;
  set_wave(1, 1.0f, 2.0f, 10.0f);
  std::int32_t ierr = 0;
  AIRY83(1, ierr);
  const float k = SEADEF.WACO(1, 3);
  const float omega = SEADEF.WACO(1, 2);
  WavePoint point;
  point.IWAVE = 1;
  point.IWTHE = 1;
  wave_point::load_coefficients(point);
  float zw = 0.0f;
  WSUR84(point, {0.0f, 0.0f, 5.0f}, zw, ierr);
  EXPECT_FLOAT_EQ(zw, 21.0f);  // the crest at the origin at time 0
  // Heading 90 degrees: the phase runs along y only.
  point.heading_cos = 0.0f;
  point.heading_sin = 1.0f;
  point.TIME = 1.5f;
  WSUR84(point, {40.0f, 12.0f, 0.0f}, zw, ierr);
  EXPECT_NEAR(zw - 20.0f, std::cos(omega * 1.5 - k * 12.0), 2e-6);
  // A quarter period later at the origin the surface is at still water.
  point.TIME = 2.5f;
  WSUR84(point, {0.0f, 0.0f, 0.0f}, zw, ierr);
  EXPECT_NEAR(zw, 20.0f, 2e-6);
  EXPECT_EQ(ierr, 0);
}

TEST_F(RegularWave, SurfaceOfCalmSeaUnknownCodesAndUnavailableTheories) {
  SEADEF.DEPTH = 30.0f;
  WavePoint point;
  point.IWAVE = 1;
  std::int32_t ierr = 0;
  float zw = 7.0f;
  point.IWTHE = 9;
  WSUR84(point, {1.0f, 2.0f, 3.0f}, zw, ierr);
  EXPECT_EQ(zw, 30.0f);
  point.IWTHE = 3;  // no such theory: ZW as passed
  zw = 7.0f;
  WSUR84(point, {1.0f, 2.0f, 3.0f}, zw, ierr);
  EXPECT_EQ(zw, 7.0f);
  EXPECT_EQ(ierr, 0);
  // A nonlinear theory is never evaluated as Airy.
  SEADEF.WACO(1, 4) = 1.0f;
  point.IWTHE = 8;
  WSUR84(point, {0.0f, 0.0f, 0.0f}, zw, ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(zw, 7.0f);
  const auto lines = printed();
  EXPECT_TRUE(has_line(lines, " *** ERROR RETURN FROM WSUR84"));
  EXPECT_TRUE(has_line(lines, "     ERROR FLAG =    -1"));
}

TEST_F(RegularWave, TankWithTheIncidentOptionGivesTheAirySurface) {
  SEADEF.DEPTH = 20.0f;
  set_wave(1, 1.0f, 2.0f, 10.0f);
  std::int32_t ierr = 0;
  AIRY83(1, ierr);
  WavePoint point;
  point.IWAVE = 1;
  point.IWTHE = 1;
  wave_point::load_coefficients(point);
  WAVDEF.ITANK = 1;
  WAVDEF.WAVOPT = 2;
  float zw = 0.0f;
  WSUR84(point, {0.0f, 0.0f, 0.0f}, zw, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_FLOAT_EQ(zw, 21.0f);
}

TEST_F(RegularWave, HalfWaveDurationsOfAiryAndCalmSea) {
  SEADEF.DEPTH = 20.0f;
  set_wave(1, 1.0f, 2.0f, 10.0f);
  std::int32_t ierr = 0;
  AIRY83(1, ierr);
  // The search runs with the tank switched off and gives the switch back.
  WAVDEF.ITANK = 1;
  WAVDEF.WAVOPT = 0;
  float tc = -1.0f;
  float tt = -1.0f;
  T2CT2T(1, 10.0f, 1, 20.0f, 2.0f, tc, tt, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(WAVDEF.ITANK, 1);
  EXPECT_NEAR(tc, 5.0f, 1e-5f);
  EXPECT_NEAR(tt, 5.0f, 1e-5f);
  // Calm sea: the surface never leaves still water.
  T2CT2T(2, 0.0f, 9, 20.0f, 0.0f, tc, tt, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(tc, 0.0f);
  EXPECT_EQ(tt, 0.0f);
}

// A surface a cos(omega t) whose frequency is not that of the period: the
// crossing lies at pi/(2 omega), found by halving steps and false position.
TEST_F(RegularWave, HalfWaveSearchFindsACrossingOffTheQuarterPeriod) {
  SEADEF.DEPTH = 20.0f;
  for (float omega : {0.5f, 0.4f, 1.2f}) {
    SEADEF.WACO(1, 2) = omega;
    SEADEF.WACO(1, 3) = 0.01f;
    SEADEF.WACO(1, 4) = 1.5f;
    float tc = 0.0f;
    float tt = 0.0f;
    std::int32_t ierr = 0;
    T2CT2T(1, 10.0f, 1, 20.0f, 3.0f, tc, tt, ierr);
    EXPECT_EQ(ierr, 0) << omega;
    // |eta| <= a/1000 at the accepted time: within 1/(1000 omega) of the root.
    const double crossing = std::numbers::pi / (2.0 * omega);
    EXPECT_NEAR(tc / 2.0f, crossing, 1.0 / (1000.0 * omega)) << omega;
    EXPECT_FLOAT_EQ(tc + tt, 10.0f);
  }
}

TEST_F(RegularWave, HalfWaveSearchFailsWhenTheSurfaceStaysUpForHalfAPeriod) {
  // Crossing at pi/(2 * 0.1) = 15.7 s, beyond half of the 10 s period. The
  // steps halve towards T/2 and stop there instead of searching forever.
  SEADEF.DEPTH = 20.0f;
  SEADEF.WACO(1, 2) = 0.1f;
  SEADEF.WACO(1, 4) = 1.0f;
  float tc = 0.0f;
  float tt = 0.0f;
  std::int32_t ierr = 0;
  T2CT2T(1, 10.0f, 1, 20.0f, 2.0f, tc, tt, ierr);
  EXPECT_EQ(ierr, -2);
  // A surface that cannot be evaluated: -1.
  T2CT2T(1, 10.0f, 8, 20.0f, 2.0f, tc, tt, ierr);
  EXPECT_EQ(ierr, -1);
}

}  // namespace
}  // namespace torvi
