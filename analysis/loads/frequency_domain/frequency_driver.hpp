// The member driver of a frequency-domain load calculation: every member is
// stepped through the wave headings of the sea states and their frequencies;
// each (heading, frequency) pair is one load step.
#pragma once

#include <cstdint>

#include "analysis/loads/load_phase.hpp"

namespace torvi {

// Per pair: the wave words, the wet test against the amplitude, the cuts at
// the sea bed and at the crest level, the member loads (MLOF84), the member
// print of the MPRT cards, and the member's loads added to the step totals
// (constant loads) and the complex totals (harmonic loads) at ISTAT. IERR 0,
// or -1 after a called routine failed (with the error return).
void FRQL84(LoadPhase& phase, std::int32_t& IERR);

}  // namespace torvi
