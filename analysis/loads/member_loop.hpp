// The member loop of one superelement occurrence: every beam that is to
// receive loads is set up (ends, diameter, flags, properties, axes) and handed
// to the member-load driver of the kind of load calculation, then to the
// buoyancy; in the added-mass pass to the added mass and damping instead.
#pragma once

#include <cstdint>
#include <string>

#include "analysis/loads/load_phase.hpp"

namespace torvi {

// Runs the member loop of the current occurrence (phase.type.ISEL). IERR 0;
// -1 a member routine failed; -2 a member with a zero diameter.
void SULD84(LoadPhase& phase, std::int32_t& IERR);

// The activity of the loop as its messages name it (22 characters):
// "  LOADS", "DAMPING", "ADDED MASS" or "ADDED MASS AND DAMPING".
std::string member_activity(std::int32_t IMASS, std::int32_t IDAMP);

// The diameter of the current member from its section: flooding from the
// model's property code 500, a negative section size taken as its size of a
// flooded non-tubular section, the SPEC diameter of the member's SPEC entry
// and, for a general beam without one, NOLOAD 1 with its message (when the
// pass prints). Reads and sets phase.member; MEMBEX is the member's number.
void member_diameter(LoadPhase& phase, std::int32_t MEMBEX, const std::string& activity);

}  // namespace torvi
