// Particle velocity and acceleration of a regular wave at a point.
#pragma once

#include <array>
#include <cstdint>

#include "analysis/waves/wave_point.hpp"

namespace torvi {

// The particle velocity and acceleration at P (x, y, z; z above the sea bed)
// for the wave and time of POINT, written to POINT.WVEL and POINT.WACC in the
// axes of the current member (POINT.ROTM). Airy waves follow the theory
// option IAIRY above the still water level (<= 1 the values at still water,
// 2 and >= 4 extrapolated, 3 stretched to the instantaneous surface); calm
// sea and unknown codes give zero. Every regular wave (Airy, Stokes, stream
// function, cnoidal) is evaluated from the WACO row loaded into the point
// (wave_point::load_sea_state_wave or wave_point::load_coefficients), not
// from WACO itself. The horizontal
// components are scaled by the sea state's kinematics factor and by KINSCA,
// the vertical ones are not. A theory whose kinematics are not available gives IERR = -1 with its
// error lines and leaves WVEL and WACC as they were.
void WKIN84(WavePoint& point, const std::array<float, 3>& P, std::int32_t& IERR);

}  // namespace torvi
