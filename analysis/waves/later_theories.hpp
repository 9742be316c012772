// The set-ups of the nonlinear regular-wave theories (Stokes fifth order,
// stream function, NEWWAVE). Until they are built each prints that
// it is not available in this version, with its error return, and returns
// -1, so that such a wave is reported and never set up as another theory.
#pragma once

#include <cstdint>

namespace torvi {

void STOK83(std::int32_t IWAVE, std::int32_t& IERR);
void SSFN83(std::int32_t IWAVE, std::int32_t& IERR);
void EVAI83(std::int32_t IWAVE, std::int32_t& IERR);

}  // namespace torvi
