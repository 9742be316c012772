// The print of the wave, current and wind kinematics at the points of the
// KPRT cards for every deterministic sea state and step of the depth.
#pragma once

#include <cstdint>

#include "analysis/loads/load_phase.hpp"

namespace torvi {

// Prints nothing unless the run is deterministic (LOADFS 1) with KPRT points.
// Sets the wave, step and current words of PHASE (the member rotation to the
// identity, so that all velocities are in structure axes) and leaves them as
// for the last sea state and step. IERR -1 after the error return when a
// kinematics routine failed; otherwise left as it was.
void KPRI84(LoadPhase& phase, std::int32_t& IERR);

}  // namespace torvi
