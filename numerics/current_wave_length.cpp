/*
 * Gives the residual of the dispersion relation of a wave on a current for a trial length L.
 * effective_current integrates the piecewise-linear profile in closed form, one segment at a time,
 * using the hyperbolic ratios. APRS83 subtracts that current from L times the gap between the
 * absolute frequency and the still-water intrinsic frequency.
 */
#include "numerics/current_wave_length.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "numerics/hyperbolic_ratios.hpp"
#include "platform/conversions.hpp"

namespace torvi {

double effective_current(const ApparentPeriodWords& W, double L) {
  // At most 20 points are read, the length of APHZ and APHU.
  const std::int32_t n = std::min(nint(W.APHNPT), 20);
  if (n <= 1) return 0.0;
  const double m = 2.0 * (2.0 * std::numbers::pi / L);
  const double mD = m * W.APHDEP;
  double ue = 0.0;
  for (std::size_t i = 0; i + 1 < static_cast<std::size_t>(n); ++i) {
    const double z0 = W.APHZ[i];
    const double z1 = W.APHZ[i + 1];
    const double u0 = W.APHU[i];
    const double u1 = W.APHU[i + 1];
    const double s = (u1 - u0) / (z1 - z0);
    ue += u1 * sinh_over_sinh(m * z1, mD) - u0 * sinh_over_sinh(m * z0, mD) -
          (s / m) * (cosh_over_sinh(m * z1, mD) - cosh_over_sinh(m * z0, mD));
  }
  return ue;
}

double APRS83(const ApparentPeriodWords& W, double L) {
  const double k = 2.0 * std::numbers::pi / L;
  const double still = std::sqrt(W.APHGRV * std::tanh(k * W.APHDEP) / (2.0 * std::numbers::pi * L));
  return L * (1.0 / W.APHPER - still) - effective_current(W, L);
}

}  // namespace torvi
