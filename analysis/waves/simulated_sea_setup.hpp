// The set-up of the simulated (time-domain) sea state of a water depth: the
// generation of the random sea, the sea-state words the load phase steps
// through, and the print of the generated sea's properties.
#pragma once

#include <cstdint>

namespace torvi {

// The two forms of the simulated sea state: on the three-dimensional grid
// with the wave kinematics file, or directly at the structure's points.
enum class SimulationForm { Grid, Direct };

// IERR 0, -1 when a generation step failed, -2 when the requested load
// simulation is longer than the generated sea.
void SEAS83(SimulationForm form, std::int32_t& IERR);

}  // namespace torvi
