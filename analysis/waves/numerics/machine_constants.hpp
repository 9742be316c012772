// Machine constants of single precision.
#pragma once

#include <cstdint>

namespace torvi {

// I = 1: smallest positive normalised number 2^-126; 2: large number 2^127
// (not the largest representable); 3: smallest relative spacing 2^-24;
// 4: largest relative spacing 2^-23; 5: log10(2) = 0.30103.
// Any other index gives a quiet NaN.
float R1MACH(std::int32_t I);

}  // namespace torvi
