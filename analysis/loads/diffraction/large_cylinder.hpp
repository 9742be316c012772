// Wave loads on a large vertical cylinder standing on the sea bed by linear
// diffraction theory (partial waves with Hankel functions), in the frequency
// domain: the horizontal force per unit length at a level, as a transfer
// function per unit wave amplitude, from the pressure around the
// circumference.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace torvi {

// Bessel values of one domain: [0][n] = Jn, [1][n] = Yn, n = 0 .. 20.
using CylinderBessel = std::array<std::array<float, 21>, 2>;

// What the component keeps from call to call (the load phase keeps one for
// the run): the Bessel values, the
// pressure arrays at 0, 10, ... 180 degrees from the lee side (per unit rho g;
// real and imaginary terms) and the integrated values of the last period.
struct LargeCylinderState {
  CylinderBessel BES{};
  std::array<float, 19> P1{};
  std::array<float, 19> P2{};
  float HORFRE = 0.0f, HORFIM = 0.0f, VFRE = 0.0f, VFIM = 0.0f, BOTFRE = 0.0f, BOTFIM = 0.0f;
  float HORMRE = 0.0f, HORMIM = 0.0f, VMRE = 0.0f, VMIM = 0.0f, BOTMRE = 0.0f, BOTMIM = 0.0f;
  bool wave_number_failed = false;  // the last period had no wave number
};

// The force intensity FIREW + i FIIMW (r cos wt - s sin wt convention, phase
// zero when the incident crest passes the axis) at level ZF relative to still
// water, for amplitude A, period T, depth H, diameter D, the cylinder from ZB
// (= -H, on the sea bed) to ZT, density RHO and gravity GRAV. IRUN 1 computes
// the force; CP is not used; IPRSW >= 6 switches on the debug prints. KEPT
// receives the Bessel values, pressures and integrated values of the call.
void WACYLS(LargeCylinderState& KEPT, std::int32_t IRUN, float A, float T, float H, float D, float ZB, float ZT, float ZF,
            float CP, float RHO, float GRAV, std::int32_t IPRSW, float& FIREW, float& FIIMW);

// Jn(X(I)) and Yn(X(I)) for orders 0 .. NORD-1 (at most 21) of the domains
// I = 1 .. NDOM.
void BES508(std::int32_t NORD, std::int32_t NDOM, std::span<const float> X,
            std::span<CylinderBessel> BES);

// The partial-wave coefficient of order n from the Bessel values at kR, for a
// cylinder with no water above its top (kd_in = 0, s = 1): C1 = eps_n i^n
// Jn'/(Jn' + i Yn'), C2 = 0.
void PCO508(std::int32_t n, float& C1re, float& C1im, float& C2re, float& C2im, float kd, float kd_in,
            float s, const CylinderBessel& BES);

// Mode 2: RE, IM from ABS and PHASE; any other mode: ABS and PHASE (radians,
// 0 for a zero pair) from RE and IM, formed in double.
void PHA508(std::int32_t mode, float& ABS, float& PHASE, float& RE, float& IM);

// Mode 1: FI and MI = integrals of cosh(K(D+z))/cosh(KD) and of (z - Z1)
// times it from Z1 to Z2, ARM = MI/FI. IFLAG 0 deep water (D = 0 or KD > 20,
// profile e^{Kz}), 1 finite depth, 2 an exponent above 35 (all zero).
void DIN508(std::int32_t mode, float Z1, float Z2, float D, float K, float& FI, float& MI, float& ARM,
            std::int32_t& IFLAG);

// The inclination check of a member loaded as a large cylinder, THETA its
// inclination above the horizontal (radians). Beyond about 5 degrees from the
// vertical the member and angle are printed, with a warning up to 30 degrees;
// beyond 30 the error lines of MLOF84 and IERR = -4.
void check_large_cylinder_inclination(std::int32_t ISETYP, std::int32_t ISEL, std::int32_t member,
                                      float THETA, std::int32_t& IERR);

}  // namespace torvi
