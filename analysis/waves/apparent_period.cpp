#include "analysis/waves/apparent_period.hpp"

#include <cmath>
#include <cstddef>
#include <numbers>

#include "analysis/areas/input_areas.hpp"
#include "analysis/waves/wave_point.hpp"
#include "numerics/root_finder.hpp"

namespace torvi {

namespace {

std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i - 1); }

// The current of level l of table t along the heading: the speed column of
// a speed table (type word above 0), else the horizontal components
// projected on the heading.
double inline_value(std::int32_t t, std::int32_t l, double c, double s) {
  if (CURPRF.modes[at(t)] > 0.0f) return CURPRF.profile(t, l, 5);
  return CURPRF.profile(t, l, 2) * c + CURPRF.profile(t, l, 3) * s;
}

double between(double z, double z0, double u0, double z1, double u1) {
  return u0 + (z - z0) * (u1 - u0) / (z1 - z0);
}

}  // namespace

void INLCUR(std::int32_t ICUR, float DIR, float D, std::int32_t& NPTS, CurrentProfile& PROF,
            std::int32_t& IERR) {
  if (ICUR < 1 || ICUR > CURPRF.tables) {
    NPTS = 0;
    IERR = -1;
    return;
  }
  const std::int32_t levels = CURPRF.levels[at(ICUR)];
  NPTS = levels;
  if (levels < 2) {
    IERR = -1;
    return;
  }
  const float eps = 1.0E-6f * D;
  auto z = [ICUR](std::int32_t l) { return CURPRF.profile(ICUR, l, 1); };
  std::int32_t below = 0;     // last level below the bed
  std::int32_t bed = 0;       // level at the bed itself
  std::int32_t first = 0;     // first interior level
  std::int32_t interior = 0;  // number of interior levels
  std::int32_t l = 1;
  for (; l <= levels && z(l) < D - eps; ++l) {
    if (z(l) <= -eps) {
      below = l;
    } else if (std::fabs(z(l)) < eps) {
      bed = l;
    } else {
      if (interior++ == 0) first = l;
    }
  }
  if (l > levels) {
    IERR = -3;
    return;
  }
  const std::int32_t surface = l;
  if (bed == 0 && below == 0) {
    IERR = -2;
    return;
  }
  const double beta = static_cast<double>(DIR) * std::numbers::pi / 180.0;
  const double c = std::cos(beta);
  const double s = std::sin(beta);
  auto u = [&](std::int32_t level) { return inline_value(ICUR, level, c, s); };
  double* ZC = PROF.data();
  double* UC = PROF.data() + 20;
  ZC[0] = 0.0;
  if (bed != 0) {
    UC[0] = u(bed);
  } else {
    const std::int32_t above = below + 1;
    UC[0] = between(0.0, z(below), u(below), z(above), u(above));
  }
  std::int32_t n = 1;
  for (std::int32_t i = first; interior > 0 && i < surface; ++i) {
    if (z(i) <= eps) continue;
    ZC[n] = z(i);
    UC[n] = u(i);
    ++n;
  }
  ZC[n] = D;
  if (z(surface) < D + eps) {
    UC[n] = u(surface);
  } else {
    const std::int32_t last = surface - 1;
    UC[n] = between(D, z(last), u(last), z(surface), u(surface));
  }
  NPTS = n + 1;
}

void APER83(double L0, double D, double G, double T, std::int32_t NPTS, const CurrentProfile& PROF,
            double& L, double& TAPP, double& UEFF, std::int32_t& IFAIL) {
  ApparentPeriodWords& W = WAVCUR.apparent;
  W.APHDEP = D;
  W.APHGRV = G;
  W.APHPER = T;
  W.APHNPT = static_cast<double>(NPTS);
  for (std::size_t i = 0; i < 20; ++i) {
    W.APHZ[i] = PROF[i];
    W.APHU[i] = PROF[20 + i];
  }
  auto f = [&W](double x) { return APRS83(W, x); };
  double x1 = L0 / 2.0;
  double x2 = 2.0 * L0;
  double f1 = f(x1);
  double f2 = f(x2);
  // Sign change or an exact zero at an end: the length. Otherwise the bracket
  // moves towards the side where the residual approaches 0, chosen once.
  const bool upward = (f1 > 0.0 && f2 < f1) || (f1 < 0.0 && f2 > f1);
  bool found = false;
  for (std::int32_t move = 0; move <= 10 && !found; ++move) {
    if (move > 0) {
      if (upward) {
        x1 = x2;
        f1 = f2;
        x2 = 2.0 * x2;
        f2 = f(x2);
      } else {
        x2 = x1;
        f2 = f1;
        x1 = x1 / 2.0;
        f1 = f(x1);
      }
    }
    found = true;
    if (f1 == 0.0) {
      L = x1;
    } else if (f2 == 0.0) {
      L = x2;
    } else if ((f1 < 0.0) != (f2 < 0.0)) {
      L = ZEROIN(x1, x2, f, 1.0E-5);
    } else {
      found = false;
    }
  }
  // A root finder that could not close its bracket leaves no length.
  if (!found || !std::isfinite(L)) {
    IFAIL = 1;
    return;
  }
  IFAIL = 0;
  const double twopi = 2.0 * std::numbers::pi;
  TAPP = std::sqrt(twopi * L / (G * std::tanh(twopi * D / L)));
  UEFF = L * (1.0 / T - 1.0 / TAPP);
}

}  // namespace torvi
