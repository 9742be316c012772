// The sea-state preparations of the frequency-domain and simulated seas,
// which later parts of the analysis fill. Until they are built they do
// nothing and report success; the set-ups of those seas (in the wave library)
// refuse them, so such a run ends with the abort banners, never with a
// normal end without loads.
#pragma once

#include <cstdint>

namespace torvi {

void SPRF81(std::int32_t& IERR);
void SPRS81(std::int32_t& IERR);

}  // namespace torvi
