// The cnoidal wave (theory code 7), a first-order shallow-water wave whose
// surface is H cn^2 of the phase: the set-up that solves the period relation
// for the elliptic modulus, the residual of that relation, the surface
// elevation at a phase, the particle kinematics at a point and the two
// evaluations at a point and time of a stored wave (surface, kinematics).
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "analysis/waves/wave_point.hpp"

namespace torvi {

// Surface slopes of the cnoidal wave along its direction of travel at the
// phase of the last CNDSUR call: the x derivatives of H cn^2(2 K x / L | m)
// of orders 1 to 4.
struct CnoidalSlopes {
  double eta_x = 0.0;
  double eta_xx = 0.0;
  double eta_xxx = 0.0;
  double eta_xxxx = 0.0;
};

// The slopes from the words of a cnoidal wave (H, L, K, m1 and the sn, cn, dn
// that CNDSUR left).
CnoidalSlopes cnoidal_slopes(const CnoidalWords& words);

// F = residual of the cnoidal period relation at the trial complementary
// modulus XK > 0 for the height, period, depth and gravity of WORDS, and DF
// its derivative with respect to XK by a one-sided difference at 0.9999 XK.
void CNDPAR(const CnoidalWords& words, double XK, double& F, double& DF);

// ETA = elevation above still water at the phase THETA (radians, 0 under the
// crest). Leaves sn, cn, dn of the phase in WORDS for CNDKIN.
void CNDSUR(CnoidalWords& words, float THETA, float& ETA);

// Horizontal and vertical velocity and acceleration (total derivatives) at
// the height Z above the bed under a surface at height YS above the bed; must
// follow a CNDSUR call at the point's phase. KINRES = u, w, a_x, a_z.
void CNDKIN(const CnoidalWords& words, float Z, float YS, std::array<float, 4>& KINRES);

// The Newton iteration of the set-up on the complementary modulus kappa for a
// residual F(kappa) with its derivative: 0 with KAPPA the root, -2 when a
// step leaves (0, 1] upwards, the residual grows or is not a number, or the
// trial modulus vanishes, -3 after 20 steps without convergence. A negative
// trial modulus stands for its magnitude (only its square enters); NOTE is
// told of each such turn.
using CnoidalResidual = std::function<void(double XK, double& F, double& DF)>;
std::int32_t solve_complementary_modulus(const CnoidalResidual& residual, double& KAPPA,
                                         const std::function<void(double)>& note);

// Sets up wave IWAVE of the wave table as a cnoidal wave for the current
// depth: its row of WACO (L, trough depth, kappa^2, K, trough above the bed),
// WCREST and WTROUG. IERR unchanged on success; -1 (elliptic integrals), -2
// (no cnoidal wave) or -3 (no convergence) with the error lines.
void CNOD83(std::int32_t IWAVE, std::int32_t& IERR);

// The cnoidal words of WAVCUR reloaded for the wave of POINT from the WACO
// row loaded into POINT (the kernels read nothing else).
void load_cnoidal_words(const WavePoint& point);

// Elevation above still water of the stored cnoidal wave of POINT over the
// horizontal position of P at the time of POINT.
float cnoidal_elevation(const WavePoint& point, const std::array<float, 3>& P);

// Particle velocity and acceleration of the stored cnoidal wave of POINT at P
// (x, y, z; z above the bed) in structure axes, before the kinematics factor
// and the member rotation. A point above the instantaneous surface gets the
// kinematics at the surface. ZS = height of the surface above the bed.
void cnoidal_kinematics(const WavePoint& point, const std::array<float, 3>& P, float& ZS,
                        std::array<float, 3>& VEL, std::array<float, 3>& ACC);

}  // namespace torvi
