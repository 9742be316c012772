// Surface elevation of a regular wave above a point.
#pragma once

#include <array>
#include <cstdint>

#include "analysis/waves/wave_point.hpp"

namespace torvi {

// ZW (out): height of the free surface above the sea bed over the horizontal
// position of P (x, y, z) for the wave and time of POINT; ZW - DEPTH is the
// elevation above still water. Airy, Stokes, stream-function and cnoidal
// waves are evaluated from the coefficients loaded into POINT, NEWWAVE from
// the depth's evaluator (a failure of it gives its negative IERR with the
// error return), the calm sea as still water. Other codes leave ZW as the
// caller passed it. The caller passes IERR = 0.
void WSUR84(const WavePoint& point, const std::array<float, 3>& P, float& ZW, std::int32_t& IERR);

}  // namespace torvi
