// Bessel functions of the first and second kind, Jn(x) and Yn(x), of integer
// order and real argument, as single-precision values. Polynomials are
// evaluated in double; arguments, phases and results are single precision.
#pragma once

#include <cstdint>

namespace torvi {

// Jn(x) by order: J0, J1, Jn for n >= 2; 0 for n < 0.
float BESJN(std::int32_t n, float x);
// Yn(x) by order: Y0, Y1, Yn for n >= 2; 0 for n < 0. At x = 0 the fixed
// values -50 (n = 0) and -1e15 (n > 0).
float BESYN(std::int32_t n, float x);

float BESSJ0(float x);
float BESSJ1(float x);
// n >= 2; a smaller n raises the pause "BAD ARGUMENT N IN BESSJ" and goes on.
float BESSJ(std::int32_t n, float x);
// The Y functions take x > 0 (x itself, not |x|).
float BESSY0(float x);
float BESSY1(float x);
// n >= 2; a smaller n raises the pause "BAD ARGUMENT N IN BESSY" and goes on.
float BESSY(std::int32_t n, float x);

}  // namespace torvi
