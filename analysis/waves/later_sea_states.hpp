// The set-up of the simulated sea states of a water depth. Until it is
// built it prints that it is not available in this
// version, with its error return, and returns -1, so that such a run ends
// with the abort banners instead of loads computed without its sea states.
#pragma once

#include <cstdint>

namespace torvi {

// The two forms of the simulated sea state: on the three-dimensional grid
// with the wave kinematics file, or directly at the structure's points.
enum class SimulationForm { Grid, Direct };
void SEAS83(SimulationForm form, std::int32_t& IERR);

}  // namespace torvi
