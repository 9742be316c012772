// Ratios of hyperbolic functions evaluated through exponentials, so that they
// neither overflow nor lose digits for large arguments:
//   cosh(a)/sinh(b) = (e^(a-b) + e^(-a-b)) / (1 - e^(-2b))
//   sinh(a)/sinh(b) = (e^(a-b) - e^(-a-b)) / (1 - e^(-2b))
// for b > 0 and |a| not far beyond b (the depth factors of a wave at height
// a/k above the bed in water of depth b/k).
#pragma once

#include <cmath>

namespace torvi {

template <class T>
T cosh_over_sinh(T a, T b) {
  return (std::exp(a - b) + std::exp(-a - b)) / (T(1) - std::exp(T(-2) * b));
}

template <class T>
T sinh_over_sinh(T a, T b) {
  return (std::exp(a - b) - std::exp(-a - b)) / (T(1) - std::exp(T(-2) * b));
}

}  // namespace torvi
