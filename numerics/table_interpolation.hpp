// Linear interpolation in a table with a choice of behaviour at both ends.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace torvi {

// YV := the value at XV of the table of N points (X ascending, Y values),
// linear between points. Below X(1): extrapolated along the first interval
// when CLOW starts with "L" or "l", else Y(1). Above X(N): Y(N) when CHIGH
// starts with "C" or "c", else extrapolated along the last interval.
// IFLAG: 0 inside the table (ends included), 1 below, 2 above, -1 when
// N <= 1 (or X, Y hold fewer than N values), -2 when the abscissae met on
// the way to XV are not strictly increasing. YV is not set when IFLAG < 0.
void TABINT(std::string_view CLOW, std::string_view CHIGH, std::int32_t N,
            std::span<const float> X, std::span<const float> Y, float XV, float& YV,
            std::int32_t& IFLAG);

}  // namespace torvi
