// The phases that the driver and the input phase call and that later parts of
// the analysis fill: the batch structure preparation, the frequency-domain and
// simulated sea-state preparations, and the water-depth phases.
//
// Until they are built: the preparations do nothing and report success; the
// depth phases print that they are not available in this version, with their
// error-return lines, and return a negative flag, so that such a run ends
// with the abort banners instead of a normal end without loads.
#pragma once

#include <cstdint>

namespace torvi {

// Batch structure preparation and sea-state preparations.
void GPRP81(bool CHCK, std::int32_t& IERR);
void SPRF81(std::int32_t& IERR);
void SPRS81(std::int32_t& IERR);

// The water-depth phases.
void DPIN92(std::int32_t& IERR);
void WAVE93(std::int32_t& IERR);
void LOAD94(std::int32_t& IERR);

}  // namespace torvi
