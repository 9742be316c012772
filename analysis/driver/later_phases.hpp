// The sea-state preparation of the frequency-domain sea, which a later part
// of the analysis fills. Until it is built it does nothing and reports
// success; the set-up of that sea (in the wave library) refuses it, so such a
// run ends with the abort banners, never with a normal end without loads.
#pragma once

#include <cstdint>

namespace torvi {

void SPRF81(std::int32_t& IERR);

}  // namespace torvi
