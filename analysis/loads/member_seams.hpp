// The member routines that the load phase and its member loop call and that
// are not built yet: the member-load drivers of the simulated sea made at the
// member's points and of the frequency domain, the wind loads of a member and
// the load histories of a simulated sea.
//
// Each refuses with a line saying it is not available in this version and
// its error return (IERR -1): such a run stops with the abort banners rather
// than end normally without those loads. When one of them is built, its seam is removed
// here and the routine put in a file of its own.
#pragma once

#include <cstdint>

#include "analysis/loads/load_phase.hpp"

namespace torvi {

// The member-load driver of the frequency domain: not available in this
// version.
void FRQL84(LoadPhase& phase, std::int32_t& IERR);

// Wind loads of the part XP1-XP2 above still water, once per sea state, into
// phase.loads.VWLOAD, VWMOMT: not available in this version (IERR -1 with
// its lines).
void MWINLO(LoadPhase& phase, std::int32_t& IERR);
// Writes the wind element loads of the step: not available in this version.
void WINWRT(LoadPhase& phase, std::int32_t& IERR);

}  // namespace torvi
