// The Pierson-Moskowitz and JONSWAP spectra of a simulated sea at the
// frequencies of its wave components, and the spectrum the user gives point
// by point. Single precision throughout, but for the moments of the table.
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

// A spectrum given point by point: ordinates S (m2 s) at angular frequencies
// omega (rad/s), meant to be ascending. Between two points the spectrum is
// linear, outside the table it is 0.
struct TabulatedSpectrum {
  std::span<const float> omega;
  std::span<const float> S;
};

// The user spectrum of a simulated sea as the preparation keeps it: the
// count in WAVFRQ word 1, the frequencies from word 4 on, the ordinates in
// WAVAMP. The count is cut to what both tables hold.
TabulatedSpectrum user_spectrum_table(std::span<const float> WAVFRQ, std::span<const float> WAVAMP);

// The ordinate of the table at W: linear between the two table points that
// bracket W, 0 outside the table. A negative ordinate counts as 0.
float tabulated_ordinate(const TabulatedSpectrum& table, float w);

// The table's ordinates at the component frequencies OMGCMP into S, as far
// as both reach; components below 1.0E-6 rad/s get 0, as in SPECTR, so that
// the sea has no constant part.
void tabulated_ordinates(const TabulatedSpectrum& table, std::span<const float> OMGCMP, std::span<float> S);

// The zeroth and second moments of the piecewise-linear table, integrated
// exactly in double precision, with the significant wave height 4 sqrt(m0)
// and the zero-crossing period 2 pi sqrt(m0/m2); both 0 when the table
// carries no energy (m0 or m2 not positive).
struct SpectrumMoments {
  double m0 = 0.0;
  double m2 = 0.0;
  float HS = 0.0f;
  float TZ = 0.0f;
};
SpectrumMoments tabulated_moments(const TabulatedSpectrum& table);

}  // namespace torvi
