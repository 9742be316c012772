// The linear (Airy) set-up of a regular wave, its Airy-equivalent copy for the
// Keulegan-Carpenter numbers of the loads, and the crest and trough durations
// of any regular wave.
#pragma once

#include <cstdint>

namespace torvi {

// Airy set-up of wave IWAVE at the current depth: WACO columns 1-5 (L, omega,
// k, H/2, sinh(kd) or exactly 0 when kd > 10) and crest and trough H/2. IERR
// -1 when the wave number does not converge; left as it was on success.
void AIRY83(std::int32_t IWAVE, std::int32_t& IERR);

// With both a drag- and an inertia-coefficient table in the input: keeps the
// Airy columns 1-5 of wave IWAVE in WACOAI, setting the wave up as Airy first
// when its theory ITHEO is not Airy. IERR -1 when that set-up fails.
void WMAX83(std::int32_t IWAVE, std::int32_t ITHEO, std::int32_t& IERR);

// Crest and trough durations of wave IWAVE of theory ITHEO, period T and
// height H with still water at ZSWL: TC is twice the time after the crest at
// which the surface first comes down to still water, TT = T - TC. The wave
// is evaluated at the origin travelling along x, with any tank switched off.
// IERR -1 (the surface failed), -2 (no zero crossing before half a period) or
// -3 (the search did not converge).
void T2CT2T(std::int32_t IWAVE, float T, std::int32_t ITHEO, float ZSWL, float H, float& TC,
            float& TT, std::int32_t& IERR);

}  // namespace torvi
