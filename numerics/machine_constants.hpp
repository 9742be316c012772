// Machine constants of single and double precision.
#pragma once

#include <cstdint>

namespace torvi {

// I = 1: smallest positive normalised number 2^-126; 2: large number 2^127
// (not the largest representable); 3: smallest relative spacing 2^-24;
// 4: largest relative spacing 2^-23; 5: log10(2) = 0.30103.
// Any other index gives a quiet NaN.
float R1MACH(std::int32_t I);

// I = 1: smallest positive normalised number 2^-1022; 2: largest number;
// 3: smallest relative spacing 2^-53; 4: largest relative spacing 2^-52;
// 5: log10(2). Any other index gives a quiet NaN.
double D1MACH(std::int32_t I);

}  // namespace torvi
