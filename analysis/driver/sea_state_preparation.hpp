// Preparation of the deterministic sea states: the SEA cards become the wave
// table, the sea-state table, the step count of one water depth and the step
// positions of the member print requests.
#pragma once

#include <cstdint>

namespace torvi {

// IERR := -1 (never reset) for a current table that does not exist or more
// than 10000 steps; every sea state is prepared whatever the errors.
void SPRD81(std::int32_t& IERR);

}  // namespace torvi
