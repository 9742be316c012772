// The set-up of the simulated (time-domain) sea state of a water depth: the
// generation of the random sea, the sea-state words the load phase steps
// through, and the print of the generated sea's properties.
#pragma once

#include <cstdint>

#include "analysis/waves/wave_kinematics_file.hpp"

namespace torvi {

// The two forms of the simulated sea state: on the three-dimensional grid
// with the wave kinematics file, or directly at the structure's points.
enum class SimulationForm { Grid, Direct };

// IERR 0, -1 when a generation step failed, -2 when the requested load
// simulation is longer than the generated sea.
void SEAS83(SimulationForm form, std::int32_t& IERR);

// What the generation of the grid form leaves: the words allocated and the
// last word written on the wave kinematics file, and whether the series were
// reordered from memory.
struct GridGeneration {
  std::int32_t NWMDAL = 0;
  std::int32_t NWWR = 0;
  bool in_memory = false;
};

// The generation steps of the grid form from the simulated-sea words:
// GRISIM, CELNUM and the reordering into the final format by MEANS (SEAS83
// passes reorder_means()). The first step that fails ends them with its
// flag; 0 on success.
std::int32_t generate_grid_sea(const ReorderMeans& means, GridGeneration& out);

}  // namespace torvi
