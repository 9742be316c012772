// Independent references for the wave tests: linear dispersion with a uniform
// current solved by bisection in double precision.
#pragma once

#include <cmath>
#include <numbers>

namespace torvi::test {

// The wave number k with 2 pi/T = sqrt(g k tanh(k d)) + k U, by bisection on
// a bracket where the left side changes sign once.
inline double wave_number_on_current(double T, double g, double d, double U) {
  const double omega = 2.0 * std::numbers::pi / T;
  auto f = [&](double k) { return std::sqrt(g * k * std::tanh(k * d)) + k * U - omega; };
  double lo = 1.0e-9;
  double hi = omega * omega / g * 4.0;
  while (f(hi) < 0.0) hi *= 2.0;
  for (int i = 0; i < 300; ++i) {
    const double k = 0.5 * (lo + hi);
    (f(k) < 0.0 ? lo : hi) = k;
  }
  return 0.5 * (lo + hi);
}

// The still-water period of a wave of number k.
inline double still_water_period(double k, double g, double d) {
  return 2.0 * std::numbers::pi / std::sqrt(g * k * std::tanh(k * d));
}

}  // namespace torvi::test
