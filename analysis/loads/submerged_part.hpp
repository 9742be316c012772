// The part of the current member that lies between the sea bed and the water
// surface: the member part XP1-XP2 of phase.member is shortened at the sea bed
// (z = 0) and at the surface of the current wave (or still water).
#pragma once

#include <array>
#include <cstdint>

#include "analysis/loads/load_phase.hpp"

namespace torvi {

// Cuts the part at the sea bed: the end below it moves to the crossing and
// DIST1 or DIST2 and XLENG follow. A part wholly above or below is left. IERR
// is not changed.
void BINT84(LoadPhase& phase, std::int32_t& IERR);

// Cuts the part at the surface of phase.wave (linearly when H <= 0, else by
// bisection along the part). NOTEXP 1 when the part lies at or above the
// surface at both ends. IERR 0, or -1 when the surface is not available
// (with the error return).
void WINT84(LoadPhase& phase, std::int32_t& NOTEXP, std::int32_t& IERR);

// Shortens the part at P: it keeps end 1 up to P (DIST2 becomes the length
// cut off at end 2) or keeps end 2 from P (DIST1 the length cut off at end
// 1); XLENG follows.
void cut_member_at(MemberWork& m, const std::array<float, 3>& p, bool keep_end1);

}  // namespace torvi
