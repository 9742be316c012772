// The member axes of the current member: axis 2 along the member from end 1
// to end 2, axis 1 from the element's local-axis reference or by the default
// rules, axis 3 completing them; the rotations between global and member
// axes, the member length and its two angles.
#pragma once

#include <cstdint>

#include "analysis/loads/load_phase.hpp"
#include "numerics/vectors3.hpp"

namespace torvi {

// Sets P1P2, ROTM, ROTINV, THETA and PHI of phase.member from P1, P2, DIA and
// the model's local-axis reference of IBELM (interface mode). IERR 0, or -1
// for a member whose length is at most 0.001 diameters or whose reference
// cannot be read (with the error return).
void MROT84(LoadPhase& phase, std::int32_t& IERR);

}  // namespace torvi
