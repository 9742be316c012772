/*
 * Measures how much a linear wave decays below still water. WDECAY gets the wave number from the
 * dispersion solver and evaluates the ratio. WCUTLN shortens a trial wavelength by 1% per try
 * until the ratio at Z is at most 0.05.
 */
#include "analysis/waves/vertical_decay.hpp"

#include <cmath>

#include "analysis/waves/dispersion.hpp"

namespace torvi {

namespace {

// Plain hyperbolic form while kD <= 6.28, where it cannot overflow; the
// deep-water exponential above.
float decay_ratio(float k, float D, float Z) {
  if (k * D > 6.28f) return std::exp(k * Z);
  return std::cosh(k * (D + Z)) / std::sinh(k * D);
}

}  // namespace

void WDECAY(float D, float TWOPI, float G, float T, float Z, float& R) {
  const float w = TWOPI / T;
  float k = 0.0f;
  std::int32_t iterations = 0;
  WK508(w, k, G, D, 1.0E-5f, iterations);
  R = decay_ratio(k, D, Z);
}

void WCUTLN(float D, float Z, float& WLEN, std::int32_t& NEVAL) {
  float L = -2.0f * Z;
  std::int32_t n = 0;
  while (true) {
    ++n;
    // For example, Z = -10 starts with L = 20 and k = 0.314; each shorter L raises k.
    const float k = 6.28f / L;
    if (decay_ratio(k, D, Z) <= 0.05f) break;
    L = 0.99f * L;
    if (n >= 500) break;
  }
  WLEN = L;
  NEVAL = n;
}

}  // namespace torvi
