#include "numerics/elliptic_functions.hpp"

#include "numerics/machine_constants.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace torvi {

namespace {

constexpr double kPi = std::numbers::pi;

// The means of the elliptic integrals settle within a dozen steps for any
// modulus of doubles (the ratio of the means converges quadratically); a
// count far above that ends a mean that does not settle.
constexpr std::int32_t kMostMeans = 100;

// Below this |sin u| the Landen back-substitution would divide by a sine whose
// square no longer fits in a double; sn, cn, dn then equal u, 1, 1 to the last
// digit.
constexpr double kTinySine = 1.0e-100;

// Hyperbolic limit m = 1: sn = tanh U, cn = dn = sech U. Where e^U (or its
// inverse) leaves the double range, the limit functions are taken directly so
// that 0 times infinity is never formed.
void hyperbolic_limit(double& SN, double& CN, double& DN, double U) {
  const double t = std::exp(U);
  const double inverse = 1.0 / t;
  if (std::isfinite(t) && std::isfinite(inverse)) {
    CN = 2.0 / (t + inverse);
    DN = CN;
    SN = (t - inverse) / 2.0 * CN;
    return;
  }
  SN = std::tanh(U);
  CN = 1.0 / std::cosh(U);
  DN = CN;
}

// Descending Landen transformation for 0 < emc: sn, cn, dn of u.
void landen(double& SN, double& CN, double& DN, double u, double emc) {
  constexpr int kSteps = 13;
  std::array<double, kSteps> em{};
  std::array<double, kSteps> en{};
  double a = 1.0;
  double p = 1.0;
  int l = kSteps - 1;
  DN = 1.0;
  for (int i = 0; i < kSteps; ++i) {
    em[static_cast<std::size_t>(i)] = a;
    emc = std::sqrt(emc);
    en[static_cast<std::size_t>(i)] = emc;
    p = (a + emc) / 2.0;
    if (std::abs(a - emc) <= 1.0e-9 * a) {
      l = i;
      break;
    }
    emc = a * emc;
    a = p;
  }
  u = p * u;
  SN = std::sin(u);
  CN = std::cos(u);
  if (std::abs(SN) < kTinySine) {
    SN = SN / p;  // sn of the unscaled argument; exactly 0 stays 0
    return;
  }
  a = CN / SN;
  p = a * p;
  for (int i = l; i >= 0; --i) {
    const double b = em[static_cast<std::size_t>(i)];
    a = p * a;
    p = DN * p;
    DN = (en[static_cast<std::size_t>(i)] + a) / (b + a);
    a = p / b;
  }
  a = 1.0 / std::sqrt(p * p + 1.0);
  SN = std::signbit(SN) ? -a : a;
  CN = p * SN;
}

}  // namespace

void CELK83(double& RK, double XK, std::int32_t& IERR) {
  IERR = 0;
  // Only k'^2 enters K: a negative trial modulus stands for its magnitude
  // instead of feeding a negative number to the square root of the mean.
  XK = std::abs(XK);
  if (XK == 0.0) {
    RK = static_cast<double>(R1MACH(2));
    return;
  }
  if (XK >= 1.0) {
    IERR = 1;
    return;
  }
  // Arithmetic-geometric mean of 1 and k'; b ends as twice the mean.
  double b = 1.0 + XK;
  if (XK < 0.999999999) {
    double p = 1.0;
    double g = XK;
    std::int32_t steps = 0;
    do {
      if (++steps > kMostMeans) {
        IERR = 2;
        RK = std::numeric_limits<double>::quiet_NaN();
        return;
      }
      const double a = b / 2.0;
      g = std::sqrt(p * g);
      b = g + a;
      p = a;
    } while (p - g > 1.0e-9 * p);
  }
  RK = kPi / b;
}

void CELE83(double& RE, double XK, std::int32_t& IERR) {
  IERR = 0;
  double a = XK > 1.0e-35 ? XK * XK : 0.0;
  if (a == 0.0) {
    RE = 1.0;
    return;
  }
  double b = 2.0 * a;
  double p = a + 1.0;
  double d = 1.0;
  double e = 2.0;
  double f = 0.0;
  double g = 0.0;
  for (std::int32_t steps = 1;; ++steps) {
    if (steps > kMostMeans) {
      IERR = 2;
      RE = std::numeric_limits<double>::quiet_NaN();
      return;
    }
    const double h = 2.0 * std::sqrt(a);
    b = 2.0 * (b + d * h);
    g = e + h;
    f = p + b / g;
    a = h * e;
    if (h / e >= 0.999999995) break;
    d = p;
    p = f;
    e = g;
  }
  RE = f / g * (kPi / 2.0 - 1.0) + f / g;
}

void JELFUN(double& SN, double& CN, double& DN, double U, double EMC) {
  if (EMC == 0.0) {
    hyperbolic_limit(SN, CN, DN, U);
    return;
  }
  // m > 1 goes through the reciprocal parameter 1/m; sn is scaled back and
  // cn and dn change places at the end.
  const bool reciprocal = EMC < 0.0;
  double emc = EMC;
  double u = U;
  double d = 1.0;
  if (reciprocal) {
    d = 1.0 - EMC;
    emc = -EMC / d;
    d = std::sqrt(d);
    u = d * U;
  }
  landen(SN, CN, DN, u, emc);
  if (reciprocal) {
    const double swap = CN;
    CN = DN;
    DN = swap;
    SN = SN / d;
  }
}

}  // namespace torvi
