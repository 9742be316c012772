// The Pierson-Moskowitz and JONSWAP spectra of a simulated sea at the
// frequencies of its wave components. Single precision throughout.
#pragma once

#include <cstdint>
#include <span>

namespace torvi {

// Evaluates both spectra at the component frequencies OMGCMP(1..NC) into
// SPCPM and SPCJW (cleared first; components below 1.0E-6 rad/s keep 0).
// Both spectra are first integrated over int(11/TZ*100) midpoints
// 0.025 + 0.05 k; for ITYPE 2 the peak period is moved (at most 200 passes)
// until the zero-crossing period of the JONSWAP spectrum is within 0.01 s of
// TZ, and its ordinates are scaled to carry HS. GAMMA, ALPHA, SIGMAA and
// SIGMAB below their thresholds take their defaults 3.3, 0.0081, 0.07 and
// 0.09 in the caller's variables. ITYPE 1 and 2 print a summary (and ITYPE 2
// a test line on each upward move of the period); PRTAB other than 0 adds
// the table of ordinates. All prints go straight to the print unit.
// Arrays shorter than NC are filled as far as they reach. A TZ that leaves
// no integration point (not positive, or above 1100 s) leaves the ordinates 0
// and prints nothing.
// The number of integration midpoints for the zero-crossing period TZ:
// int((11/TZ)*100) in single precision; 0 when TZ is not positive or gives
// a million points or more.
std::int32_t spectrum_integration_points(float TZ);

void SPECTR(std::int32_t NC, float PRTAB, float HS, float TZ, float& SIGMAA, float& SIGMAB, float& GAMMA,
            float& ALPHA, std::int32_t ITYPE, float GRAV, std::span<const float> OMGCMP,
            std::span<float> SPCPM, std::span<float> SPCJW);

}  // namespace torvi
