// Preparation of the frequency-domain sea states: the SEAF, FRQ, AMP and
// SPECTR input become the linearisation method, the spectrum words WAVGEN,
// the sea-state table SEASTF, the frequency and amplitude tables, the count
// of sea states times frequencies and the positions of the member prints.
#pragma once

#include <cstdint>

namespace torvi {

// IERR := -1 (never reset) for a spectrum type other than 1 or 2 under
// statistical linearisation (nothing more is prepared), an undefined current
// table, more than 960 sea states times frequencies, or more frequencies
// than the tables hold.
void SPRF81(std::int32_t& IERR);

}  // namespace torvi
