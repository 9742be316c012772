// The set-up of the NEWWAVE crest. Until it is built it prints that it is
// not available in this version, with its error return, and returns -1, so
// that such a wave is reported and never set up as another theory.
#pragma once

#include <cstdint>

namespace torvi {

void EVAI83(std::int32_t IWAVE, std::int32_t& IERR);

}  // namespace torvi
