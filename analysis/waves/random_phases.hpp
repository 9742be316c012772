// The reproducible random phases of a simulated sea: a multiplicative
// congruential generator (modulus 67099547, multiplier 8192) and the phase
// sets drawn from it. The generator state and the first-call flag belong to
// the caller.
#pragma once

#include <cstdint>
#include <span>

namespace torvi {

inline constexpr std::int32_t kRandomModulus = 67099547;

// Moves the state ISEED on to ISEED * 8192 mod 67099547 and returns the new
// state divided by the modulus (in double, rounded to single precision). A
// state of 0 or less is taken as 1; a state at or above the modulus is first
// reduced modulo it (a reduced 0 is taken as 1). Products are formed in
// 64 bits, so no state overflows.
float RANUNI(std::int32_t& ISEED);

// Writes N phases RANUNI(ISEED) * 6.2831855 into PHASES (never past its
// end). When IFIRST is 1 the seed is normalised first and IFIRST set to 0:
// 0 becomes 131, a negative seed its absolute value, a seed below 128
// seed * 128 + 3, an even seed is raised by 1; a result at or above the
// modulus is reduced modulo it (0 becomes 1). The normalised seed is written
// back into ISEED.
void RPHASE(std::int32_t& IFIRST, std::int32_t& ISEED, std::int32_t N, std::span<float> PHASES);

}  // namespace torvi
