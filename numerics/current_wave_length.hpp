// The dispersion relation of a regular wave of absolute period T riding on a
// current profile: the residual whose root in the wave length L is the length
// of the wave on that current. Double precision throughout.
#pragma once

#include <array>

namespace torvi {

// The apparent-period words of the wave work area: what the apparent-period
// set-up copies in before the search.
struct ApparentPeriodWords {
  double APHDEP = 0.0;  // water depth D
  double APHGRV = 0.0;  // gravity g
  double APHPER = 0.0;  // absolute wave period T
  double APHNPT = 0.0;  // number of profile points (a whole number); <= 1 no current
  std::array<double, 20> APHZ{};  // heights of the points above the bed, increasing
  std::array<double, 20> APHU{};  // current along the wave direction at the points
};

// The effective current of wave length L: the profile, linear between its
// points, weighted by (m/sinh mD) cosh(mZ) over the depth with m = 4 pi/L.
double effective_current(const ApparentPeriodWords& W, double L);

// The residual L (1/T - sqrt(g tanh(kD)/(2 pi L))) - Ueff(L), k = 2 pi/L: zero
// where the absolute frequency 2 pi/T equals sigma(k) + k Ueff.
double APRS83(const ApparentPeriodWords& W, double L);

}  // namespace torvi
