// Wave spectra of the irregular sea: the one-sided spectrum S(omega) of four
// spectrum types with their derived parameters (WAVESP), the Gauss-Legendre
// quadrature frequencies over the band of a sea state (GAUS), and the spectra
// of the horizontal and vertical particle velocity at one level (PRTVSP).
// Units: metres, seconds, radians; S in m^2 s.
#pragma once

#include <cstdint>
#include <span>

namespace torvi {

// The normalised moments of the JONSWAP shape for the last peak-enhancement
// factor and peak widths, kept for the run (wave_run.jonswap): M0 = integral of G(t) t^-5 and
// M2 = integral of G(t) t^-3, t = omega / omega_p. The key is rewritten by
// every JONSWAP call; the moments are recomputed only when a key value moves
// by 1.0E-5 or more.
struct JonswapMoments {
  bool filled = false;
  float gamma = 0.0f;
  float sigmaa = 0.0f;
  float sigmab = 0.0f;
  double M0 = 0.0;
  double M2 = 0.0;

  void reset() { *this = JonswapMoments{}; }
};

// Spectrum types of WAVESP.
inline constexpr std::int32_t kPiersonMoskowitz = 1;
inline constexpr std::int32_t kJonswap = 2;
inline constexpr std::int32_t kPiersonMoskowitzFromWind = 11;
inline constexpr std::int32_t kJonswapFromPeak = 12;

// Ordinates S(1..NOMG) at the angular frequencies OMG of spectrum type ISPT,
// and its derived parameters:
//   1  from HS, TZ: out OMEGAP, ALPHA;
//   2  from HS, TZ, GAMMA, SIGMAA, SIGMAB: out OMEGAP, ALPHA;
//   11 from the wind speed U: out OMEGAP, HS, ALPHA, TZ;
//   12 from ALPHA, OMEGAP, GAMMA, SIGMAA, SIGMAB: out HS, TZ.
// Frequencies below a tenth of the peak get 0. Another type: IERR = -1 and
// nothing else is touched. IERR is never cleared. Arguments a type does not
// use are neither read nor written. Times itself on timer 115.
void WAVESP(std::int32_t ISPT, std::int32_t NOMG, std::span<const float> OMG, std::span<float> S,
            float& HS, float& TZ, float& ALPHA, float& OMEGAP, float U, float GAMMA, float SIGMAA,
            float SIGMAB, float GRAV, std::int32_t& IERR);

// NOMG (at most 120) Gauss-Legendre frequencies OMG and weights WEIGHT over
// the band 0.6 wa .. 6 wa, wa = 2 pi / (1.4 TZ), so that sum WEIGHT f(OMG)
// approximates the integral of f over the band. TZ = 0 or NOMG > 120:
// refused with its message, IERR = -1, OMG and WEIGHT not written.
void GAUS(std::int32_t NOMG, float TZ, std::span<float> OMG, std::span<float> WEIGHT,
          std::int32_t& IERR);

// The velocity spectra HPVSP = S H^2 and VPVSP = S V^2 at the level Z above
// the sea bed (points above still water take the still-water values), with
// the linear transfer functions H, V per unit amplitude at OMG and the wave
// numbers WK for the depth DEPTH. GRAV is only printed; IERR only tested
// (a negative flag on entry takes the error-return print path).
void PRTVSP(std::int32_t NOMG, std::span<const float> OMG, std::span<const float> WK, float DEPTH,
            float Z, float GRAV, std::span<const float> S, std::span<float> HPVSP,
            std::span<float> VPVSP, std::span<float> H, std::span<float> V, std::int32_t IERR);

}  // namespace torvi
