// Added mass and damping of a member for the structural analysis program, and
// the submerged volume of the members for the buoyancy totals.
#pragma once

#include <cstdint>

#include "analysis/loads/load_phase.hpp"

namespace torvi {

// The member's part between the sea bed and still water to MMAS84 (a member
// wholly above still water gets nothing). IERR 0 or -1.
void AMAS84(LoadPhase& phase, std::int32_t& IERR);

// Mass and drag coefficient per length at three points of XP1-XP2, the
// added-mass table line, the added-mass totals of the pass and the BEMASS1 /
// BEDRAG1 records. IERR 0, -1 a called routine failed, -2 a write failed.
void MMAS84(LoadPhase& phase, std::int32_t& IERR);

// The submerged volume of the member (outer diameter DIAM, steel area ASECT)
// and its first moments added to the buoyancy totals of the pass. IERR 0 or
// -1 after the error return.
void COBUOY(LoadPhase& phase, float DIAM, float ASECT, std::int32_t& IERR);

}  // namespace torvi
