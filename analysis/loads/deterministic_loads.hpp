// The per-member driver of the time-stepped loads: for every sea state and
// step it sets the wave words, cuts the member at the sea bed and the surface,
// runs the Morison integration, adds the wind, prints the member on request
// and adds the member's totals into the step totals of the pass.
#pragma once

#include <cstdint>

#include "analysis/loads/load_phase.hpp"

namespace torvi {

// The member of phase.member over all sea states of the run: regular waves
// (LOADFS 1), or a simulated sea read from the wave kinematics file
// (LOADFS 3, DETL84_grid_simulation). IERR 0, or -1 after the error return.
void DETL84(LoadPhase& phase, std::int32_t& IERR);

// The phase printed for a step at TIME of a wave of period T (0 for a calm
// sea, IWTHE 9): TIME / T x 360, less whole turns with the sign of TIME.
float step_phase(std::int32_t IWTHE, float TIME, float T);

}  // namespace torvi
