// The horizontal orbital velocity of the current regular wave at a point at
// time zero (crest at the origin), for the KC-dependent coefficient rules.
#pragma once

#include <array>
#include <cstdint>

#include "analysis/waves/wave_point.hpp"

namespace torvi {

// UM (>= 0) at XYZS (global, z above the sea bed) for the wave of POINT
// (its loaded WACO row, IWTHE, IAIRY, heading, kinematics factor); the time of
// POINT is not used. Theories 2 to 4, 9 and unknown codes give 0. IERR is left as it is
// unless a theory's kinematics fail (-1); a negative IERR gives the error
// return.
void WUM084(const WavePoint& point, const std::array<float, 3>& XYZS, float& UM, std::int32_t& IERR);

}  // namespace torvi
