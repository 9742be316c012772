// The structure of a batch-mode run (no interface files): the frame of the
// NODE, MEMB and DIAM cards as the batch structure tables, and one
// superelement type holding it.
#pragma once

#include <cstdint>

namespace torvi {

// Fills BGEOM and the superelement-type table of WAVDEF from the input
// tables. Every member is a beam between its two end nodes; an end node or a
// diameter category that no card defines leaves 0 in its place (the structure
// summary reports such members beforehand). With CHCK the structure as set up
// is printed. IERR is not changed.
void GPRP81(bool CHCK, std::int32_t& IERR);

}  // namespace torvi
