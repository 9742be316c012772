// The member-load drivers of a time-domain simulation: every step of the
// simulated sea state cuts the member at the sea bed and at the
// instantaneous surface, runs the Morison integration on the sea of the
// simulation, saves the member's load history on request and adds its loads
// into the total load history. The sea comes either from the wave
// kinematics file of the grid or from series synthesised at the member's own
// points.
#pragma once

#include <cstdint>

#include "analysis/loads/load_phase.hpp"

namespace torvi {

// The grid form. IERR 0, or -1 after the error return of DETL84.
void DETL84_grid_simulation(LoadPhase& phase, std::int32_t& IERR);

// The form of the sea made at the member's points. IERR 0, -1 (a called
// routine or a history transfer failed) or -2 (the surface cut did not
// converge), each after the error return of DETL84.
void DETL84_direct_simulation(LoadPhase& phase, std::int32_t& IERR);

}  // namespace torvi
