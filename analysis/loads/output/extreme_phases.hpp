// Selection of the phases of the second load pass from the extremes found by
// the total load summary: the design-load code of each sea state (column 13
// of SEAST) rewrites its step definition, and the total step count of the
// depth is rewritten as their sum.
#pragma once

#include <cstdint>

namespace torvi {

// The last selection made by a code from 1 to 6, kept from sea state to sea
// state and from call to call for the codes of 7 and more.
struct ExtremePhaseChoice {
  bool set = false;
  std::int32_t steps = 0;
  float start = 0.0f;
  float increment = 0.0f;
};

// IERR is always 0. A code of 7 or more before any code from 1 to 6 has
// chosen phases keeps the sea state's own steps, like a code of 0.
void EXTR84(ExtremePhaseChoice& choice, std::int32_t& IERR);

}  // namespace torvi
