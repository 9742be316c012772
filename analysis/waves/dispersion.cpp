#include "analysis/waves/dispersion.hpp"

#include <cmath>

namespace torvi {

void WK508(float W, float& AK, float G, float D, float TOL, std::int32_t& NITER) {
  if (W == 0.0f || G <= 0.0f) {
    AK = 1.0E-6f;
    NITER = 1000;
    return;
  }
  const float k0 = W * W / G;
  NITER = 0;
  AK = k0;
  // Deep water: tanh(k0 d) is 1 to single precision from k0 d = 20 on.
  if (D <= 0.0f || k0 * D >= 20.0f) return;
  const float tol = TOL < 1.0E-5f ? 1.0E-5f : TOL;
  // F(k) = k0/k - tanh(kd) is decreasing and convex: from k0 every step is
  // positive and k rises to the root.
  for (;;) {
    const float t = std::tanh(AK * D);
    const float h = (k0 / AK - t) / (D * (1.0f - t * t) + k0 / (AK * AK));
    AK = AK + h;
    ++NITER;
    if (h / AK <= tol || NITER >= 200) return;
  }
}

float ATANXY(float Y, float X) {
  if (X == 0.0f) {
    if (Y > 0.0f) return 1.5707964f;
    if (Y < 0.0f) return -1.5707964f;
    return 0.0f;
  }
  if (Y == 0.0f) return X > 0.0f ? 0.0f : 3.1415927f;
  return static_cast<float>(std::atan2(static_cast<double>(Y), static_cast<double>(X)));
}

}  // namespace torvi
