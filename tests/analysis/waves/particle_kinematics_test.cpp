// Airy kinematics at a point against the closed forms of linear wave theory
// (wave number by bisection in double precision, independent of the set-up),
// and against identities checked over a grid of depths, phases and heights:
// the vertical velocity at still water is the time derivative of the
// surface, the accelerations are the time derivatives of the velocities
// (central differences), and the field depends on the phase alone.
#include "analysis/waves/particle_kinematics.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "analysis/areas/input_areas.hpp"
#include "analysis/waves/regular_wave_setup.hpp"
#include "analysis/waves/surface_elevation.hpp"
#include "common/linear_wave.hpp"
#include "wave_fixture.hpp"

namespace torvi {
namespace {

using test::has_line;

class Kinematics : public test::WaveFixture {
 protected:
  // Wave 1: Airy of height H and period T set up in depth D; the point words
  // for it, heading along x, with the theory option IAIRY.
  WavePoint airy_wave(float H, float T, float D, std::int32_t IAIRY = 2) {
    SEADEF.DEPTH = D;
    RUNCTL.KINSCA = 1.0f;
    set_wave(1, 1.0f, H, T);
    std::int32_t ierr = 0;
    AIRY83(1, ierr);
    EXPECT_EQ(ierr, 0);
    WavePoint point;
    point.IWAVE = 1;
    point.IWTHE = 1;
    point.IAIRY = IAIRY;
    point.H = H;
    point.T = T;
    wave_point::load_coefficients(point);
    return point;
  }

  static std::array<float, 3> velocity(WavePoint& point, std::array<float, 3> P) {
    std::int32_t ierr = 0;
    WKIN84(point, P, ierr);
    EXPECT_EQ(ierr, 0);
    return point.WVEL;
  }
};

TEST_F(Kinematics, AiryCrestVelocitiesOfEachOptionAboveStillWater) {
  // H 2, T 10, d 20 at x' 0, t 0 (the crest): u = a omega cosh(k z')/sinh(kd).
  const double k = test::linear_wave_number(2.0 * std::numbers::pi / 10.0, 20.0);
  const double omega = 2.0 * std::numbers::pi / 10.0;
  auto u_at = [&](double z) { return omega * std::cosh(k * z) / std::sinh(k * 20.0); };
  const struct {
    std::int32_t option;
    float z;
    double expected;  // worked numbers of linear theory
    double closed_form;
  } cases[] = {
      {1, 20.0f, 0.809160, u_at(20.0)},
      {1, 20.5f, 0.809160, u_at(20.0)},
      {2, 20.5f, 0.825715, u_at(20.5)},
      {3, 20.5f, 0.793898, u_at(20.0 * 20.5 / 21.0)},
      {4, 20.5f, 0.825715, u_at(20.5)},
      {0, 0.0f, 0.509858, u_at(0.0)},
      {3, 0.0f, 0.509858, u_at(0.0)},
  };
  for (const auto& c : cases) {
    WavePoint point = airy_wave(2.0f, 10.0f, 20.0f, c.option);
    const auto v = velocity(point, {0.0f, 0.0f, c.z});
    EXPECT_NEAR(v[0], c.expected, 2e-6) << "option " << c.option << " z " << c.z;
    EXPECT_NEAR(v[0], c.closed_form, 2e-6) << "option " << c.option << " z " << c.z;
    EXPECT_EQ(v[1], 0.0f);
    EXPECT_NEAR(v[2], 0.0f, 1e-7);  // w vanishes under the crest
  }
  // The vertical amplitude at still water a quarter period on is a omega.
  WavePoint point = airy_wave(2.0f, 10.0f, 20.0f, 1);
  point.TIME = 7.5f;
  EXPECT_NEAR(velocity(point, {0.0f, 0.0f, 20.0f})[2], omega, 2e-6);
}

TEST_F(Kinematics, DeepWaterDecaysExponentiallyFromAOmegaAtStillWater) {
  // T 6 s in 400 m: kd is far above 10, so the set-up stores the deep mark.
  WavePoint point = airy_wave(3.0f, 6.0f, 400.0f, 2);
  ASSERT_EQ(SEADEF.WACO(1, 5), 0.0f);
  const double omega = 2.0 * std::numbers::pi / 6.0;
  const double k = omega * omega / 9.81;
  for (float depth_below : {0.0f, 2.0f, 10.0f, 40.0f}) {
    const auto v = velocity(point, {0.0f, 0.0f, 400.0f - depth_below});
    EXPECT_NEAR(v[0], 1.5 * omega * std::exp(-k * depth_below), 3e-6) << depth_below;
  }
  // Continuity at the switch: just below kd = 10 the hyperbolic form gives
  // the same crest velocity at still water to float accuracy.
  const double kd = 9.99;
  WavePoint shallow = airy_wave(3.0f, 6.0f, static_cast<float>(kd / k), 2);
  ASSERT_NE(SEADEF.WACO(1, 5), 0.0f);
  EXPECT_NEAR(velocity(shallow, {0.0f, 0.0f, SEADEF.DEPTH})[0], 1.5 * omega, 1e-5);
}

TEST_F(Kinematics, VerticalVelocityAtStillWaterIsTheRateOfTheSurface) {
  const float dt = 0.01f;
  for (float depth : {4.0f, 20.0f, 80.0f, 500.0f}) {
    WavePoint point = airy_wave(2.0f, 9.0f, depth, 2);
    for (float x : {0.0f, 13.0f, -41.5f}) {
      for (float t : {0.3f, 1.7f, 4.1f, 6.6f}) {
        float up = 0.0f;
        float down = 0.0f;
        std::int32_t ierr = 0;
        point.TIME = t + dt;
        WSUR84(point, {x, 0.0f, 0.0f}, up, ierr);
        point.TIME = t - dt;
        WSUR84(point, {x, 0.0f, 0.0f}, down, ierr);
        point.TIME = t;
        const float w = velocity(point, {x, 0.0f, depth})[2];
        EXPECT_NEAR(w, (up - down) / (2.0f * dt), 2e-3) << depth << " " << x << " " << t;
      }
    }
  }
}

TEST_F(Kinematics, AccelerationsAreTheTimeDerivativesOfTheVelocities) {
  const float dt = 0.01f;
  for (float depth : {6.0f, 30.0f, 300.0f}) {
    for (std::int32_t option : {1, 2, 3}) {
      WavePoint point = airy_wave(2.0f, 8.0f, depth, option);
      point.heading_cos = std::cos(0.5f);
      point.heading_sin = std::sin(0.5f);
      for (float z : {0.25f * depth, 0.9f * depth, depth}) {
        for (float t : {0.2f, 2.9f, 5.3f}) {
          // With stretching the evaluation height moves with the surface and
          // the accelerations are those at the stretched height; the two
          // agree at the bed, where the stretched height stays 0.
          if (option == 3 && z != 0.25f * depth) continue;
          const std::array<float, 3> P{3.0f, -2.0f, option == 3 ? 0.0f : z};
          point.TIME = t + dt;
          const auto up = velocity(point, P);
          point.TIME = t - dt;
          const auto down = velocity(point, P);
          point.TIME = t;
          std::int32_t ierr = 0;
          WKIN84(point, P, ierr);
          for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(point.WACC[i], (up[i] - down[i]) / (2.0f * dt), 2e-3)
                << depth << " " << option << " " << z << " " << t << " " << i;
        }
      }
    }
  }
}

TEST_F(Kinematics, FieldDependsOnThePhaseAlone) {
  // Moving the point by s along the heading and the clock by k s / omega
  // gives the same phase, so the same kinematics.
  WavePoint point = airy_wave(2.0f, 10.0f, 20.0f, 3);
  const float k = SEADEF.WACO(1, 3);
  const float omega = SEADEF.WACO(1, 2);
  point.heading_cos = 0.6f;
  point.heading_sin = 0.8f;
  for (float s : {5.0f, 30.0f, 60.0f}) {
    for (float z : {2.0f, 15.0f, 20.8f}) {
      point.TIME = 1.0f;
      const auto v0 = velocity(point, {0.0f, 0.0f, z});
      const auto a0 = point.WACC;
      point.TIME = 1.0f + k * s / omega;
      const auto v1 = velocity(point, {0.6f * s, 0.8f * s, z});
      for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(v1[i], v0[i], 2e-5) << s << " " << z << " " << i;
        EXPECT_NEAR(point.WACC[i], a0[i], 2e-5) << s << " " << z << " " << i;
      }
    }
  }
}

TEST_F(Kinematics, FactorsScaleHorizontalComponentsAndTheRotationTurnsTheResult) {
  WavePoint point = airy_wave(2.0f, 10.0f, 20.0f, 2);
  point.heading_cos = std::cos(0.3f);
  point.heading_sin = std::sin(0.3f);
  point.TIME = 1.3f;
  const std::array<float, 3> P{4.0f, 7.0f, 12.0f};
  const auto v = velocity(point, P);
  const auto a = point.WACC;
  point.kinematics_factor = 0.9f;
  RUNCTL.KINSCA = 0.5f;
  // Member axes: x' = global z, y' = global x, z' = global y, stored by
  // columns, so WVEL = (Vz, Vx, Vy).
  point.ROTM = {0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f};
  const auto r = velocity(point, P);
  EXPECT_FLOAT_EQ(r[0], v[2]);
  EXPECT_FLOAT_EQ(r[1], v[0] * 0.9f * 0.5f);
  EXPECT_FLOAT_EQ(r[2], v[1] * 0.9f * 0.5f);
  EXPECT_FLOAT_EQ(point.WACC[0], a[2]);
  EXPECT_FLOAT_EQ(point.WACC[1], a[0] * 0.9f * 0.5f);
  EXPECT_FLOAT_EQ(point.WACC[2], a[1] * 0.9f * 0.5f);
}

TEST_F(Kinematics, CalmSeaIsStillAndNewwaveIsRefused) {
  WavePoint point = airy_wave(2.0f, 10.0f, 20.0f, 2);
  point.IWTHE = 9;
  point.WVEL = {7.0f, 7.0f, 7.0f};
  EXPECT_EQ(velocity(point, {0.0f, 0.0f, 10.0f}), (std::array<float, 3>{}));
  EXPECT_EQ(point.WACC, (std::array<float, 3>{}));
  {
    // A NEWWAVE before the set-up of its depth has no components: refused.
    point.IWTHE = 8;
    point.WVEL = {7.0f, 7.0f, 7.0f};
    std::int32_t ierr = 0;
    WKIN84(point, {0.0f, 0.0f, 10.0f}, ierr);
    EXPECT_EQ(ierr, -1);
    EXPECT_EQ(point.WVEL[0], 7.0f);  // never evaluated as Airy
  }
  const auto lines = printed();
  EXPECT_TRUE(has_line(lines, " INTEGRAL OF WAVE SPECTRUM IS ZERO"));
  EXPECT_TRUE(has_line(lines, " *** ERROR RETURN FROM WKIN84"));
  EXPECT_TRUE(has_line(lines, "     ERROR FLAG =    -1"));
}

}  // namespace
}  // namespace torvi
