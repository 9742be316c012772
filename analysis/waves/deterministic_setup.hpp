// Set-up of the regular waves of a deterministic run at the current water
// depth, with the printed table of the wave characteristics.
#pragma once

#include <cstdint>

namespace torvi {

// For every row of the wave table: breaking checks, the theory set-up, the
// crest and trough durations, the apparent period on a current (API card with
// Doppler switch 0), and one line of the table. A failed wave prints a warning
// block and the table goes on; IERR is -1 when any wave failed, else 0.
void SEAD83(std::int32_t& IERR);

}  // namespace torvi
