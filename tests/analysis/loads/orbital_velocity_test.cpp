// The orbital velocity at time zero against the linear-wave closed form.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/areas/input_areas.hpp"
#include "analysis/areas/sea_state_areas.hpp"
#include "analysis/loads/orbital_velocity.hpp"

namespace torvi {
namespace {

TEST(OrbitalVelocity, AiryCrestQuarterLengthAndCalm) {
  reset_input_areas();
  RUNCTL.KINSCA = 1.0f;
  const double d = 30.0, k = 0.05, g = 9.81;
  const double omega = std::sqrt(g * k * std::tanh(k * d));
  const double L = 2.0 * 3.141592653589793 / k;
  SEADEF.DEPTH = static_cast<float>(d);
  SEADEF.WACO(1, 1) = static_cast<float>(L);
  SEADEF.WACO(1, 2) = static_cast<float>(omega);
  SEADEF.WACO(1, 3) = static_cast<float>(k);
  SEADEF.WACO(1, 4) = 2.0f;
  SEADEF.WACO(1, 5) = static_cast<float>(std::sinh(k * d));
  WavePoint p;
  p.IWAVE = 1;
  p.IWTHE = 1;
  p.TIME = 3.0f;  // not used: the crest is at the origin
  std::int32_t ierr = 0;
  float um = -1.0f;
  WUM084(p, {0.0f, 0.0f, 20.0f}, um, ierr);
  EXPECT_NEAR(um, omega * 2.0 * std::cosh(k * 20.0) / std::sinh(k * d), 1e-5);
  // A point above the surface with option 1 is taken at still water.
  WUM084(p, {0.0f, 0.0f, 31.0f}, um, ierr);
  EXPECT_NEAR(um, omega * 2.0 * std::cosh(k * d) / std::sinh(k * d), 1e-5);
  WUM084(p, {static_cast<float>(L / 4.0), 0.0f, 20.0f}, um, ierr);
  EXPECT_NEAR(um, 0.0f, 1e-5f);
  // The kinematics factors scale the result.
  p.kinematics_factor = 1.5f;
  WUM084(p, {0.0f, 0.0f, 20.0f}, um, ierr);
  EXPECT_NEAR(um, 1.5 * omega * 2.0 * std::cosh(k * 20.0) / std::sinh(k * d), 1e-5);
  p.IWTHE = 9;
  WUM084(p, {0.0f, 0.0f, 20.0f}, um, ierr);
  EXPECT_FLOAT_EQ(um, 0.0f);
  EXPECT_EQ(ierr, 0);
  reset_input_areas();
}

}  // namespace
}  // namespace torvi
