// Linear dispersion and the direction angle of a horizontal vector, shared by
// the whole wave subsystem and the member loads. Single precision; no prints,
// no state, no error flag: every input has an answer and callers judge it.
#pragma once

#include <cstdint>

namespace torvi {

// Wave number AK of a linear wave of angular frequency W in water of depth D
// under gravity G, by Newton's method on k0/k - tanh(kd) from the deep-water
// k0 = W^2/G until the relative step is at most TOL (at least 1.0E-5) or 200
// steps are made. NITER: the steps taken; 0 when deep water is assumed
// (D <= 0 or k0 D >= 20, AK = k0); 1000 with AK = 1.0E-6 for W = 0 or G <= 0.
void WK508(float W, float& AK, float G, float D, float TOL, std::int32_t& NITER);

// The angle of the vector (X, Y) from the x axis towards the y axis, in
// (-pi, pi]; exact on the axes, the negative x axis always +pi.
float ATANXY(float Y, float X);

}  // namespace torvi
