// How much of a linear wave survives below the still water level, for the
// spacing of the levels of the simulation grid. Heights Z are measured
// upward from the still water level; D is the water depth.
#pragma once

#include <cstdint>

namespace torvi {

// The decay ratio R = cosh(k(D+Z))/sinh(kD) (kD <= 6.28) or exp(kZ)
// (kD > 6.28) of the wave of period T, its wave number from the linear
// dispersion relation with frequency TWOPI/T (tolerance 1.0E-5).
void WDECAY(float D, float TWOPI, float G, float T, float Z, float& R);

// The longest of the lengths -2Z * 0.99^i whose decay ratio at the level Z
// (Z < 0) is at most 0.05, trying at most 500 lengths: WLEN the length
// reached, NEVAL the ratios evaluated. After 500 failed tries WLEN is
// -2Z * 0.99^500.
void WCUTLN(float D, float Z, float& WLEN, std::int32_t& NEVAL);

}  // namespace torvi
