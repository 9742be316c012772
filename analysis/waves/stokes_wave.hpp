// The fifth-order Stokes wave: its coefficients as functions of the relative
// depth kd, the two equations for kd and the expansion parameter, the set-up
// of a wave's coefficient row, and its surface and kinematics at a point.
//
// The coefficient row of a Stokes wave (WACO columns): 1 wave length L,
// 2 expansion parameter lambda, 3 celerity c, 4-9 B22, B24, B33, B35, B44,
// B55, 10-14 the velocity amplitudes F1..F5.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "analysis/waves/wave_point.hpp"

namespace torvi {

// The coefficients of the fifth-order theory at one kd, and tanh(kd).
template <typename Real>
struct BasicStokesCoefficients {
  Real A11, A13, A15, A22, A24, A33, A35, A44, A55;
  Real B22, B24, B33, B35, B44, B55;
  Real C1, C2;
  Real tanh_kd;
};
using StokesCoefficients = BasicStokesCoefficients<float>;

// The coefficients at KD > 0, evaluated in single precision from e^(-kd)
// through sech^2(kd) and tanh(kd), so that they stay finite in deep water.
StokesCoefficients stokes_coefficients(float KD);

// The wave whose equations are solved: height, depth, gravity and period.
struct StokesWords {
  float STKH = 0.0f;
  float STKD = 0.0f;
  float STKG = 0.0f;
  float STKT = 0.0f;
};

// The residuals of the height and dispersion equations at X(1) = kd (not 0)
// and X(2) = lambda; N (2) is not looked at.
void STK5EQ(const StokesWords& words, std::int32_t N, std::span<const float> X,
            std::span<float> F);

// Sets up wave IWAVE as a Stokes wave at the current depth: its coefficient
// row (WACO columns 1-14) and its crest and trough. The equations are solved
// from the deep-water start values, the root is refined in double precision,
// and when that gives no wave whose crest and trough add up to the height
// within 1e-5 of it (the dispersion equation likewise) and whose profile
// falls from crest to trough, the solution is tried again from the linear
// wave number. IERR unchanged on success; on failure the row is left as it
// was and IERR is -1 (zero wave number), -2 or -3 (the profile rises between
// crest and trough) or -4 (the equations have no solution to that accuracy),
// with the error lines printed.
void STOK83(std::int32_t IWAVE, std::int32_t& IERR);

// Elevation above still water of the Stokes wave of POINT over the horizontal
// position of P, from the coefficient row loaded into POINT.
float stokes_elevation(const WavePoint& point, const std::array<float, 3>& P);

// Particle velocity and local acceleration of a wave at a point: u along the
// heading, w upward.
struct WaveParticle {
  float u = 0.0f;
  float w = 0.0f;
  float dudt = 0.0f;
  float dwdt = 0.0f;
};

// The Stokes kinematics of POINT's wave at P (z above the sea bed, not
// clipped to the surface), before any kinematics factor and rotation. Up to
// kd = 10 the five harmonics of the coefficient row; above, the deep-water
// form of three harmonics.
WaveParticle stokes_kinematics(const WavePoint& point, const std::array<float, 3>& P);

}  // namespace torvi
