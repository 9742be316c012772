// Root of a function on a bracket by Brent's method (bisection, secant and
// inverse quadratic interpolation), in double precision.
#pragma once

#include <functional>

namespace torvi {

// The root of F on [AX, BX], where F(AX) and F(BX) are of opposite sign (or
// one of them is zero), to within 4 * eps * |x| + TOL with eps the machine
// precision of doubles. F(BX) = 0 returns BX at once. A quiet NaN when an
// end or TOL is not a finite number, or when the bracket does not close
// within 10,000 steps (a negative TOL that leaves no tolerance).
double ZEROIN(double AX, double BX, const std::function<double(double)>& F, double TOL);

}  // namespace torvi
