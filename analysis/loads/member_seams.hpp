// The member routines that the load phase and its member loop call and that
// are not built yet: the member's added mass and damping, the member-load
// drivers and its buoyancy.
//
// Until they are built each does nothing and returns 0: the load phase walks
// the types, occurrences and members, numbers the load cases and writes the
// loads files with their head, their (empty) node loads and their end. When
// one of them is built, its seam is removed here and the routine put in a
// file of its own.
#pragma once

#include <cstdint>

#include "analysis/loads/load_phase.hpp"

namespace torvi {

// Added mass and damping of the member.
void AMAS84(LoadPhase& phase, std::int32_t& IERR);
// The member-load drivers: regular waves over the wave period (also a
// simulated sea read from the wave kinematics file), a simulated sea made at
// the member's points, and the frequency domain.
void DETL84(LoadPhase& phase, std::int32_t& IERR);
void DETL84_direct_simulation(LoadPhase& phase, std::int32_t& IERR);
void FRQL84(LoadPhase& phase, std::int32_t& IERR);
// Submerged volume of the member added to the buoyancy totals.
void COBUOY(LoadPhase& phase, float DIAM, float ASECT, std::int32_t& IERR);

}  // namespace torvi
