// Complete elliptic integrals and the Jacobian elliptic functions of the
// cnoidal wave, all in double precision. The modulus enters through the
// complementary modulus k' (m = 1 - k'^2) or the complementary parameter
// m1 = k'^2.
#pragma once

#include <cstdint>

namespace torvi {

// RK = K(m), the complete elliptic integral of the first kind, for XK = k'.
// k' = 0 (K infinite) gives the large number R1MACH(2); IERR = 1 for
// |k'| >= 1, RK then untouched; IERR = 2 with RK a NaN when the mean does
// not settle in 100 steps; otherwise IERR = 0.
void CELK83(double& RK, double XK, std::int32_t& IERR);

// RE = E(m), the complete elliptic integral of the second kind, for XK = k'.
// k' <= 1e-35 (negative k' included) gives exactly 1. IERR = 2 with RE a
// NaN when the means do not settle in 100 steps; otherwise 0.
void CELE83(double& RE, double XK, std::int32_t& IERR);

// SN, CN, DN = sn, cn, dn of U for the complementary parameter EMC = 1 - m,
// which may be zero (hyperbolic limit) or negative (m > 1).
void JELFUN(double& SN, double& CN, double& DN, double U, double EMC);

}  // namespace torvi
