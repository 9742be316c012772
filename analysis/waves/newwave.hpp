// The NEWWAVE: a focused wave group whose profile is the autocorrelation of a
// wave spectrum, scaled to a crest amplitude at the focus. The evaluator
// (EVAKIN) is set up once per water depth: it builds the frequency
// components, the wave numbers (optionally Doppler-shifted on a current), the
// characteristic period, length and celerity and the table of spectral
// moments per level (KINBUF); evaluation calls then sum the kept components
// for the surface elevation and the particle kinematics at a point and time.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace torvi {

inline constexpr std::int32_t kMaxNewWaveFrequencies = 201;  // MAXFP
inline constexpr std::int32_t kKinbufLevels = 101;

// Spectral moments per level of the water column, for the coefficient
// selection of the member loads: ZLEV(j) = -D (101 - j) / 100 (the last one
// -0), and the zeroth, first and second moments over the kinematic angular
// frequencies of the spectrum weighted by the squared horizontal transfer
// factor at that level.
struct KINBUF {
  std::array<float, kKinbufLevels> ZLEV{};
  std::array<float, kKinbufLevels> KINM0{};
  std::array<float, kKinbufLevels> KINM1{};
  std::array<float, kKinbufLevels> KINM2{};
};

// What the set-up keeps for the evaluation calls of one water depth.
struct NewWaveEvaluator {
  std::int32_t NF = 0;
  float DELTA = 0.0f;
  float DS = 0.0f;
  std::int32_t NWDISP = 0;
  float SF = 1.0f;  // horizontal kinematics factor sqrt(s^4 - s^2 + 1)
  std::array<float, kMaxNewWaveFrequencies> f{};      // frequency, Hz
  std::array<float, kMaxNewWaveFrequencies> omega{};  // angular frequency
  std::array<float, kMaxNewWaveFrequencies> S{};      // spectral density per rad/s
  std::array<float, kMaxNewWaveFrequencies> k{};      // wave number
  std::array<float, kMaxNewWaveFrequencies> phi{};    // kinematic frequency, Hz
  std::array<float, kMaxNewWaveFrequencies> SD{};     // component variance S d(omega)
  float RMZERO = 0.0f;  // zeroth spectral moment
  float HS = 0.0f;
  float celerity = 0.0f;  // apparent celerity of the zero-upcrossing wave
  float kz = 0.0f;        // wave number of the zero-upcrossing period
  KINBUF kinbuf;

  void reset() { *this = NewWaveEvaluator{}; }
};

// The words of one evaluator call. NWDISP, DS, DELTA and NF are in/out: every
// call writes the set-up's values back into them, so a caller passes copies,
// never its input record.
struct NewWaveCall {
  std::int32_t IDUMP = 0;   // > 0: the debug lists
  std::int32_t NWSPEC = 1;  // 1 Pierson-Moskowitz, 2 JONSWAP, 3 user table
  std::int32_t NWDISP = 0;  // 0 frozen profile (apparent celerity), else evolving
  std::int32_t IDOP = 0;    // 1: wave numbers Doppler-shifted on US
  float GRAV = 9.81f;
  float ACREST = 0.0f;  // crest amplitude A
  float TP = 0.0f;      // peak period
  float GAMMA = 1.0f;
  float SALPHA = 0.0f;  // directionality parameter (radians)
  float NWPHAS = 0.0f;  // phase added to every component (radians)
  float DEPTH = 0.0f;
  float US = 0.0f;  // current along the wave direction
  float DS = 0.0f;  // stretching depth
  float DELTA = 0.0f;
  std::int32_t NF = 0;
  float FMIN = 0.0f;  // Hz
  float FMAX = 0.0f;  // Hz
  float XIN = 0.0f;   // position along the wave direction
  float TIN = 0.0f;
  float OFFSET = 0.0f;  // position of the focus
  float ZJ = 0.0f;      // level above still water (negative below)
  std::span<const float> XTAB;  // user table: angular frequencies, ascending
  std::span<const float> YTAB;  // user table: spectral densities
};

struct NewWaveResult {
  float TZ = 0.0f;  // set-up only
  float L = 0.0f;   // set-up only
  float ETAN = 0.0f;
  float VELX = 0.0f;
  float ACCX = 0.0f;
  float VELZ = 0.0f;
  float ACCZ = 0.0f;
};

// IOPT 1: set-up of STATE, then evaluation at the call's point; 2: surface
// elevation only; other values: elevation and kinematics. IERR = -1 on
// failure (with its message), else unchanged. A failed set-up leaves STATE
// empty, so that later evaluations fail instead of using half of it.
void EVAKIN(NewWaveEvaluator& STATE, std::int32_t IOPT, NewWaveCall& call, NewWaveResult& out,
            std::int32_t& IERR);

// Wave number WK and intrinsic frequency SIGMA = sqrt(G WK tanh(WK D)) of the
// wave of angular frequency OMEGA (fixed frame) on the current US, where
// OMEGA = SIGMA + WK US, by a secant iteration. -1 in both when the
// iteration cannot proceed; after 50 steps the last iterate as it stands.
// True only when a positive wave number met the residual tolerance.
bool DOPWKN(float OMEGA, float G, float D, float US, float& SIGMA, float& WK);

// The table (XTAB, YTAB) onto the equally spaced angular frequencies W as S:
// the grid point just below the first table frequency takes the first value,
// those inside the table are interpolated linearly, the rest are 0.
void SPINTP(std::span<const float> XTAB, std::span<const float> YTAB, std::span<const float> W,
            std::span<float> S);

struct SpectralMoments {
  float M0 = 0.0f, M1 = 0.0f, M2 = 0.0f, M4 = 0.0f;
  float HS = 0.0f, TZ = 0.0f, EPS = 0.0f;
};

// Trapezoidal moments of S over the abscissae X with the frequency weights W,
// and HS = 4 sqrt(M0), TZ = 2 pi sqrt(M0 / M2), the width EPS.
SpectralMoments SPMOMT(std::span<const float> X, std::span<const float> W, std::span<const float> S);

}  // namespace torvi
