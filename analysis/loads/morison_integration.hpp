// The hydrodynamic load of one member for one step of a regular wave: end
// pressures and distributed buoyancy, marine-growth weight, and the Morison
// force at a row of points along the wetted part XP1-XP2, integrated by the
// trapezoid rule.
#pragma once

#include <cstdint>

#include "analysis/loads/load_phase.hpp"

namespace torvi {

// Adds the member's end-pressure loads to the nodal load accumulator and
// writes its line loads (BELOAD1) and, by option (5), its kinematics
// (BEWAKIN) when the pass writes loads files; leaves the member's total force
// and moment about the moment point (global axes) in phase.loads.VLOAD and
// VMOMT and its coefficient averages for the prints. IERR 0; -1 a called
// routine failed; -2 no current at a point; -3 a loads-file write failed
// (each with its lines).
void MLOA84(LoadPhase& phase, std::int32_t& IERR);

// The same integration with the surface and kinematics taken from SEA (a
// simulated sea).
class MemberSea;
void MLOA84(LoadPhase& phase, const MemberSea& sea, std::int32_t& IERR);

}  // namespace torvi
