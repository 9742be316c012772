// The reference wave number of the linear dispersion relation
// omega^2 = g k tanh(k d), by Newton's method in double precision: the tests
// check the single-precision wave routines against it.
#pragma once

#include <cmath>

namespace torvi::test {

inline double linear_wave_number(double omega, double depth, double g = 9.81) {
  double k = omega * omega / g;
  for (int i = 0; i < 100; ++i) {
    const double t = std::tanh(k * depth);
    const double f = g * k * t - omega * omega;
    const double df = g * t + g * k * depth * (1.0 - t * t);
    k -= f / df;
  }
  return k;
}

}  // namespace torvi::test
