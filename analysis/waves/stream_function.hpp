// The numerical stream-function wave: its data block, the fit of the
// coefficients to a height, period and depth (damped least-squares Newton
// iterations on the dynamic free-surface condition), the free surface at
// given phases and the particle kinematics under it.
//
// Representation (Z height above the bed, eta elevation above still water,
// theta = 0 under the crest, K = 2 pi/L, cw = L/T): the surface is where
//   F = (U0 - cw) eta + (S/2)(D + eta)^2 - sum a_n sinh(n K (D + eta)) cos(n theta) + Q
// is zero. The hyperbolic terms are evaluated in double precision as
// a_n e^(nKD) times sinh(nKZ) e^(-nKD) (and the same for cosh), so that no
// term overflows in deep water at high order; the Newton system is solved for
// the scaled coefficients a_n e^(nKD) for the same reason.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "analysis/areas/area_tables.hpp"

namespace torvi {

inline constexpr std::int32_t kStreamPhases = 39;     // rows of the phase tables
inline constexpr std::int32_t kStreamHarmonics = 25;  // columns of the phase tables
inline constexpr std::int32_t kStreamValues = 26;     // L, a_1 .. a_24, Q of an order-24 wave
inline constexpr std::int32_t kStreamCollocation = 37;

// The stream-function data block with the constants of the wave in hand.
struct StreamFunctionBlock {
  std::int32_t SFITMX = 20;  // corrective iterations
  std::int32_t SFCTST = 1;   // 1: run every iteration; else stop early on a small error sum
  float SFDAMP = 0.5f;       // damping of the corrections, lowered at every restart
  std::int32_t SFORDR = 0;   // order N
  float SFUCUR = 0.0f;       // uniform current along the wave
  float SFSHER = 0.0f;       // linear shear of that current
  // 1: wave length L; n + 1: a_n (n = 1..N); N + 2: the surface value Q.
  std::array<float, kStreamValues> SFCOEF{};
  float SFDX = 0.0872664626f;  // pi/36
  ColumnTable<float, kStreamPhases, kStreamHarmonics> SFCOS;  // cos(n theta_j)
  ColumnTable<float, kStreamPhases, kStreamHarmonics> SFSIN;  // sin(n theta_j)
  std::int32_t SFNTRM = 0;  // N + 1
  float g = 9.81f;
  float pi = 3.14159265f;
  float H = 0.0f;
  float T = 0.0f;
  float D = 0.0f;

  float& coef(std::int32_t i) { return SFCOEF[static_cast<std::size_t>(i - 1)]; }
  float coef(std::int32_t i) const { return SFCOEF[static_cast<std::size_t>(i - 1)]; }
  // Fills row J of the phase tables for phase THETA, harmonics 1..N.
  void set_phase(std::int32_t J, float theta);
};

// Linear wave length (m) of period T in depth D with gravity G. IERR 0 with
// the length; -1 with 0 returned for a period or depth that is not positive,
// a Newton step that is not a finite number, or 100 steps without settling.
float SFWLEN(float T, float D, float G, std::int32_t& IERR);

// The surface function F and its derivative DF with respect to eta at
// elevation ETA and the phase of point J; S the shear.
void SFSURF(const StreamFunctionBlock& block, double ETA, double& F, double& DF, std::int32_t J,
            float S);

// Moves ETA of point J onto the surface: a Newton step and then third-order
// corrections until the relative change is at most 0.001. ITS the iterations
// used; IFLAG := 1 when 20 corrections do not settle (never reset here).
void SFETAN(const StreamFunctionBlock& block, std::int32_t J, float& ETA, std::int32_t& ITS,
            std::int32_t& IFLAG, float S);

// Surface elevations ETA(1..NP) at the phases of the tables, from the start
// values in ETA. IOPT 1 also sets HERR = H - (ETA(1) - ETA(NP)); IOPT 2 leaves
// HERR alone.
void FSCALC(const StreamFunctionBlock& block, std::int32_t IOPT, float& HERR, std::int32_t NP,
            float H, std::span<float> ETA);

// Velocities and accelerations at height Z above the bed (at or below the
// surface) for the phase of row 1 of the tables: KINRES = horizontal and
// vertical velocity, horizontal and vertical acceleration (total, of the
// particle).
void SFNKIN(const StreamFunctionBlock& block, float L, float Z, std::array<float, 4>& KINRES);

// Solves A x = B for the square matrix A of order N (by columns); B is replaced
// by x, A destroyed. ISING 1 for a singular matrix (B then part-way), else 0.
void CFFSLV(std::span<double> A, std::span<double> B, std::int32_t N, std::int32_t& ISING);

// One Newton step of the fit at the surface ETA: the mean-level error MSLERR
// and the RMS error RMSERR of the dynamic free-surface condition; unless ICONV
// is 1, corrects the N + 2 solution values by DAMP times the least-squares
// correction.
void CFF(StreamFunctionBlock& block, std::int32_t NP, float DAMP, std::int32_t ICONV,
         float& MSLERR, float& RMSERR, std::int32_t ITER, std::span<const float> ETA);

// Fits the solution values in the block to height H at the NP phases THETA.
// IRESTART 1 when the error sum exceeds that of the first iteration (the
// damping has been lowered by 0.1 and the caller must restart); IFAIL 1 when
// the damping is exhausted.
void STREAM(StreamFunctionBlock& block, float H, std::int32_t NP, std::span<const float> THETA,
            std::int32_t& IRESTART, std::int32_t& IFAIL);

}  // namespace torvi
