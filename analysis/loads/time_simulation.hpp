// The set-up of the time-domain simulation of a water depth: the sea-state
// words of the simulation, the rotations between structure and simulation
// axes, the grid description from the header of the wave kinematics file
// (grid form) and the load-history area on its work file, cleared.
#pragma once

#include <cstdint>

#include "analysis/loads/load_phase.hpp"

namespace torvi {

// The words of a zero-fill piece of the load-history area.
inline constexpr std::int32_t kHistoryFillWords = 180120;

// Sets phase.simulation (and the matching words of phase.loads and
// phase.wave) from the simulation sea-state words, reads the grid of the
// wave kinematics file IFILE when the simulation step is below 1.0E-6,
// releases what the load-history file held and allocates and clears the
// new area. IERR -1 on a failed transfer or a grid header out of range, with
// the error return; an incoming negative IERR is reported again.
void SETSIM(LoadPhase& phase, std::int32_t IFILE, std::int32_t& IERR);

// Words of the load-history area for NSTEP steps: 12 MAXMEM (3 NSTEP + 12)
// + 6 NSTEP, in 64 bits.
std::int64_t load_history_words(std::int32_t NSTEP);

}  // namespace torvi
