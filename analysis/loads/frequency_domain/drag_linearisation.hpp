// The drag and inertia force per unit length and unit wave amplitude of an
// integration point in the frequency domain, with the quadratic drag
// linearised either statistically over the sea state (method 1: a Gaussian
// velocity process whose variances come from EQRES) or at the velocity
// amplitude of each frequency (method 2).
#pragma once

#include <array>
#include <cstdint>

#include "analysis/loads/load_phase.hpp"

namespace torvi {

using Vec3 = std::array<float, 3>;
using Mat3 = std::array<std::array<float, 3>, 3>;  // [row][column]

// The outputs of MORF84, member axes (component 2 stays 0): real and
// imaginary drag and inertia force per unit length and unit amplitude, and
// the steady drag factor (steady drag force per unit length over the current
// component of the same axis).
struct LinearisedForces {
  Vec3 HRFD{}, HIFD{}, HCFD{}, HRFI{}, HIFI{};
};

// The forces of the point XYZS (global, z above the sea bed) with inertia
// diameter DSIN and drag diameter DSDR, from the point's CWVEL, CWACC
// (phase.frequency), CVEL, CD, CM (phase.loads), by ANCTRL.LINMET. IERR -1
// when EQCOEF or WVAF84 fails, -2 for another LINMET (with its lines).
void MORF84(LoadPhase& phase, const Vec3& XYZS, float DSIN, float DSDR, LinearisedForces& out, std::int32_t& IERR);

// The statistical linearisation at height ZH above the sea bed for heading
// BETA (radians), member axis EVEC and current U (global): the gain ALFA and
// the mean of (U + v)|U + v| in the member-normal plane CFVEC (global). IERR
// -1 with its lines and dumps when EQRES has fewer than two levels or ZH lies
// below the lowest level.
void EQCOEF(float ZH, double BETA, const Vec3& EVEC, const Vec3& U, float& ALFA, Vec3& CFVEC, std::int32_t& IERR);

// The geometry steps of EQCOEF, for the covariance tensor M (global).
void EQPR84(const Vec3& U, const Mat3& M, const Vec3& EVEC, float& ALFA, Vec3& V);
void EQAX84(const Vec3& EVEC, Mat3& T);
void EQTR84(const Mat3& M, const Mat3& T, Mat3& MP);
void EQJR84(const Mat3& MP, const Mat3& T, Mat3& Q);
void EQPJ84(const Mat3& Q, const Mat3& M, const Vec3& U, std::array<float, 2>& SIG, std::array<float, 2>& UP);
void EQLS84(const std::array<float, 2>& SIG, const std::array<float, 2>& UP, float& E3, std::array<float, 2>& E);
void EQSL84(const std::array<float, 2>& SIG, const std::array<float, 2>& UP, const std::array<float, 2>& E, float E3,
            float& ALFA, std::array<float, 2>& V2);
void EQNV84(const Vec3& A, const Vec3& B, Vec3& R);
void DOTP84(const Vec3& A, const Vec3& B, float& S);

// The positive nodes and their weights of the 20-point Gauss-Hermite rule
// (weight e^(-x^2)) and the nodes and weights of the 11-point Gauss-Legendre
// rule on [-1, 1].
extern const std::array<std::array<double, 2>, 10> kGaussHermite20;
extern const std::array<std::array<double, 2>, 11> kGaussLegendre11;

}  // namespace torvi
