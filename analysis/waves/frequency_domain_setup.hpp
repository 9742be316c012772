// The sea of a frequency-domain run at one water depth: the wave number of
// every analysis frequency and, by the drag linearisation method, the
// velocity moments of the statistical linearisation (EQINIT into EQRES) or
// the Airy-like description of each frequency component (WACOAI).
#pragma once

#include <array>
#include <cstdint>

namespace torvi {

inline constexpr std::int32_t kEqresLevels = 101;
inline constexpr std::int32_t kEqinitFrequencies = 120;

// Velocity moments of the statistical linearisation for the last depth set
// up: RNZ levels (101.0) from the sea bed (Z(1) = 0) to the still water level
// (Z(101) = depth), the variance of the horizontal (HPVMO) and vertical
// (VPVMO) particle velocity at each level, m^2/s^2. Arrays are 0-based:
// level I is element I - 1.
struct EQRES {
  float RNZ = 0.0f;
  std::array<float, kEqresLevels> HPVMO{};
  std::array<float, kEqresLevels> VPVMO{};
  std::array<float, kEqresLevels> Z{};

  void reset() { *this = EQRES{}; }
};
extern struct EQRES EQRES;

// The work arrays of EQINIT, kept for the run (wave_run.eqinit): quadrature frequencies and
// weights, wave numbers, spectrum, velocity spectra and transfer functions of
// the last level computed, and the scalars the spectrum returns. Only the
// failure print of a later call reads them back.
struct EqinitWork {
  std::array<float, kEqinitFrequencies> OMG{};
  std::array<float, kEqinitFrequencies> WEIGHT{};
  std::array<float, kEqinitFrequencies> WK{};
  std::array<float, kEqinitFrequencies> S{};
  std::array<float, kEqinitFrequencies> HPVSP{};
  std::array<float, kEqinitFrequencies> VPVSP{};
  std::array<float, kEqinitFrequencies> H{};
  std::array<float, kEqinitFrequencies> V{};
  float ALPHA = 0.0f;
  float OMEGAP = 0.0f;
  float U = 0.0f;
  std::int32_t NITER = 0;

  void reset() { *this = EqinitWork{}; }
};

// Integrates the spectrum ISPT (1 Pierson-Moskowitz, 2 JONSWAP) of HS, TZ,
// GAMMA, SIGMA (below the peak), SIGMB (above) over 120 quadrature
// frequencies into EQRES for the water depth DEPTH. IERR := -1 on failure
// (quadrature refused, dispersion not converged, another spectrum type), with
// the error block; never cleared.
void EQINIT(std::int32_t ISPT, float HS, float TZ, float GAMMA, float SIGMA, float SIGMB, float GRAV,
            float DEPTH, std::int32_t& IERR);

// The frequency-domain sea of the current depth: WAVNUM for the frequencies
// of WAVFRQ; with LINMET 1 EQRES from the spectrum words of WAVGEN; with
// LINMET 2 and both drag and inertia coefficient tables, WACOAI columns 2-5
// (omega, k, amplitude, sinh(kd) or 0 in deep water). IERR := -1 when EQINIT
// fails (then no wave numbers are computed).
void SEAF83(std::int32_t& IERR);

}  // namespace torvi
