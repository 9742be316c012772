// The phases of one water depth: restoring the tables that the previous depth
// changed, setting up the sea states of the depth and running the load phase
// in one or two passes. Each takes the driver's status word as its flag.
#pragma once

#include <cstdint>

namespace torvi {

// From the second depth on: no further transfer of added mass and damping,
// the stepping of the SEA cards restored (deterministic runs) and, with the
// Doppler rule of the API card, the periods restored from the actual periods.
// IERR := 0.
void DPIN92(std::int32_t& IERR);

// The sea-state set-up of the kind of load calculation; -1 when it failed.
void WAVE93(std::int32_t& IERR);

// The load phase of the depth; -1 when a part of it failed. A time simulation
// that asks for the sea-surface elevation file alone stops the program after
// writing it, with the normal-end banner.
void LOAD94(std::int32_t& IERR);

}  // namespace torvi
