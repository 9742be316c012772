// The member routines that the load phase and its member loop call and that
// are not built yet: the member-load driver of the simulated sea made at the
// member's points.
//
// Each refuses with a line saying it is not available in this version and
// its error return (IERR -1): such a run stops with the abort banners rather
// than end normally without those loads. When one of them is built, its seam is removed
// here and the routine put in a file of its own.
#pragma once

#include <cstdint>

#include "analysis/loads/load_phase.hpp"

namespace torvi {

// The member-load driver of a simulated sea made at the member's points: not
// available in this version.
void DETL84_direct_simulation(LoadPhase& phase, std::int32_t& IERR);

}  // namespace torvi
