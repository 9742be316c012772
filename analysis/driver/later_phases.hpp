// The phases that the driver and the input phase call and that later parts of
// the analysis fill: the record form of the input, the input summaries, the
// structure and sea-state preparation, and the phases that produce loads
// (work database and model opening, depth preparation, sea-state set-up and
// the load phase).
//
// Until they are built: the summaries and the preparations do nothing and
// report success; the record form and the phases that would produce loads
// print that they are not available in this version, with their error-return
// lines, and return a negative flag, so that such a run ends with input
// errors or the abort banners instead of a normal end without loads.
#pragma once

#include <cstdint>

namespace torvi {

// Reader of the interface-record form of the input.
void IFIN81(bool& CHCK, std::int32_t& IERR);

// Batch structure preparation and sea-state preparations.
void SPRF81(std::int32_t& IERR);
void SPRS81(std::int32_t& IERR);

}  // namespace torvi
