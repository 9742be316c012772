#include "numerics/root_finder.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "numerics/machine_constants.hpp"

namespace torvi {

namespace {

constexpr std::int32_t kMostSteps = 10000;

bool same_sign(double u, double v) { return (u > 0.0 && v > 0.0) || (u < 0.0 && v < 0.0); }

// The interpolation step p/q of Brent's method from the last two iterates a,
// b and the contrapoint w (secant when a = w, else inverse quadratic), with
// the sign of p moved into q so that p is not negative.
std::pair<double, double> interpolation(double a, double fa, double b, double fb, double w,
                                        double fw, double xm) {
  double p = 0.0;
  double q = 0.0;
  const double s = fb / fa;
  if (a == w) {
    p = 2.0 * xm * s;
    q = 1.0 - s;
  } else {
    q = fa / fw;
    const double r = fb / fw;
    p = s * (2.0 * xm * q * (q - r) - (b - a) * (r - 1.0));
    q = (q - 1.0) * (r - 1.0) * (s - 1.0);
  }
  if (p > 0.0) q = -q;
  return {std::fabs(p), q};
}

}  // namespace

double ZEROIN(double AX, double BX, const std::function<double(double)>& F, double TOL) {
  constexpr double kNoRoot = std::numeric_limits<double>::quiet_NaN();
  if (!std::isfinite(AX) || !std::isfinite(BX) || !std::isfinite(TOL)) return kNoRoot;
  const double eps = D1MACH(4);
  double a = AX;
  double b = BX;
  double fa = F(a);
  double fb = F(b);
  // w is the contrapoint: the root lies between b and w.
  double w = a;
  double fw = fa;
  double d = b - a;
  double e = d;
  // The bracket halves at least every three steps, so a bracket of doubles
  // closes within about 6,300 steps; one that does not (a negative TOL that
  // leaves no tolerance) has no root.
  for (std::int32_t step = 0; step < kMostSteps; ++step) {
    if (std::fabs(fw) < std::fabs(fb)) {
      a = b;
      b = w;
      w = a;
      fa = fb;
      fb = fw;
      fw = fa;
    }
    const double tol1 = 2.0 * eps * std::fabs(b) + 0.5 * TOL;
    const double xm = 0.5 * (w - b);
    if (std::fabs(xm) <= tol1 || fb == 0.0) return b;
    if (std::fabs(e) >= tol1 && std::fabs(fa) > std::fabs(fb)) {
      const auto [p, q] = interpolation(a, fa, b, fb, w, fw, xm);
      if (2.0 * p < 3.0 * xm * q - std::fabs(tol1 * q) && p < std::fabs(0.5 * e * q)) {
        e = d;
        d = p / q;
      } else {
        d = xm;
        e = d;
      }
    } else {
      d = xm;
      e = d;
    }
    a = b;
    fa = fb;
    b += std::fabs(d) > tol1 ? d : std::copysign(tol1, xm);
    fb = F(b);
    if (same_sign(fb, fw)) {
      w = a;
      fw = fa;
      d = b - a;
      e = d;
    }
  }
  return kNoRoot;
}

}  // namespace torvi
