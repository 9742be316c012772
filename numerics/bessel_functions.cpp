/*
 * Computes integer-order Bessel functions J and Y in single precision. Below an argument of 8,
 * orders 0 and 1 are ratios of polynomials in x squared, with Y adding a term built from J and the
 * logarithm. From 8 upward they use the amplitude-and-phase form through Phase, with polynomials
 * in (8/x) squared. Higher orders use the three-term recurrence. J runs upward from J0 and J1 when
 * |x| exceeds n, and otherwise uses Miller's downward recurrence. Y always runs upward. BESJN and
 * BESYN choose the routine by order.
 */
#include "numerics/bessel_functions.hpp"

#include "platform/windows_standin.hpp"

#include <array>
#include <cmath>
#include <cstddef>

namespace torvi {

namespace {

// Polynomial coefficients in ascending powers.
constexpr std::array<double, 6> R0 = {57568490574.0, -13362590354.0, 651619640.7,
                                      -11214424.18,  77392.33017,    -184.9052456};
constexpr std::array<double, 6> S0 = {57568490411.0, 1029532985.0, 9494680.718,
                                      59272.64853,   267.8532712,  1.0};
constexpr std::array<double, 6> R1 = {72362614232.0, -7895059235.0, 242396853.1,
                                      -2972611.439,  15704.4826,    -30.16036606};
constexpr std::array<double, 6> S1 = {144725228442.0, 2300535178.0, 18583304.74,
                                      99447.43394,    376.9991397,  1.0};
constexpr std::array<double, 6> R2 = {-2957821389.0, 7062834065.0, -512359803.6,
                                      10879881.29,   -86327.92757, 228.4622733};
constexpr std::array<double, 6> S2 = {40076544269.0, 745249964.8, 7189466.438,
                                      47447.2647,    226.1030244, 1.0};
constexpr std::array<double, 6> R3 = {-4.900604943e12, 1.275274390e12, -5.153438139e10,
                                      7.349264551e8,   -4.237922726e6, 8.511937935e3};
constexpr std::array<double, 7> S3 = {2.499580570e13, 4.244419664e11, 3.733650367e9,
                                      2.245904002e7,  1.020426050e5,  3.549632885e2,
                                      1.0};
constexpr std::array<double, 5> P0 = {1.0, -1.098628627e-3, 2.734510407e-5, -2.073370639e-6,
                                      2.093887211e-7};
constexpr std::array<double, 5> Q0 = {-1.562499995e-2, 1.430488765e-4, -6.911147651e-6,
                                      7.621095161e-7, -9.34945152e-8};
constexpr std::array<double, 5> P1 = {1.0, 1.83105e-3, -3.516396496e-5, 2.457520174e-6,
                                      -2.40337019e-7};
constexpr std::array<double, 5> Q1 = {4.687499995e-2, -2.002690873e-4, 8.449199096e-6,
                                      -8.8228987e-7, 1.05787412e-7};

// Single-precision 2/pi, pi/4 and 3pi/4; the last two are the phase shifts of orders 0 and 1.
constexpr float kTwoOverPi = 0.636619772f;
constexpr float kQuarterPi = 0.785398164f;
constexpr float kThreeQuarterPi = 2.356194491f;

// Evaluates c[0] + c[1] y + ... + c[N-1] y^(N-1) in double, innermost coefficient first; for N = 2
// and y = 3 it returns c[0] + 3 c[1].
template <std::size_t N>
double horner(const std::array<double, N>& c, float y) {
  const double w = y;
  double s = c[N - 1];
  for (std::size_t i = N - 1; i-- > 0;) s = c[i] + w * s;
  return s;
}

// The single-precision pieces of the large-argument forms (ax >= 8).
struct Phase {
  float root;    // sqrt(2/(pi ax))
  float cosine;  // of ax - shift
  float sine;
  float z;       // 8/ax
  float w;       // z^2
};

Phase phase(float ax, float shift) {
  const float z = 8.0f / ax;
  const float xx = ax - shift;
  return {std::sqrt(kTwoOverPi / ax), std::cos(xx), std::sin(xx), z, z * z};
}

// Jn: root (cos P - z sin Q); Yn: root (sin P + z cos Q).
float first_kind(const Phase& f, double p, double q) {
  return static_cast<float>(f.root * (f.cosine * p - static_cast<float>(f.z * f.sine) * q));
}
float second_kind(const Phase& f, double p, double q) {
  return static_cast<float>(f.root * (f.sine * p + static_cast<float>(f.z * f.cosine) * q));
}

// Stands in for the operator pause of an order below 2; the run goes on.
void bad_order(const char* text) { winsys::message_box(0, text, "PAUSE", winsys::Icon::none); }

// Miller's downward recurrence for Jn, 0 < ax <= n, normalised by
// J0 + 2 (J2 + J4 + ...) = 1, with rescaling against overflow.
float downward(std::int32_t n, float ax) {
  const float t = 2.0f / ax;
  // The recurrence starts at an even index m near n + sqrt(40 n), so that J0 falls on the last
  // step: for n = 10, sqrt(400) = 20 and m = 2 * 15 = 30.
  const float root = std::sqrt(static_cast<float>(40LL * n));
  const std::int64_t start = root >= 0.0f ? static_cast<std::int64_t>(root) : 0;
  const std::int64_t m = 2 * ((n + start) / 2);
  // After the step at j, bj holds the unscaled value of index j - 1; the alternating flag adds
  // only even indices, so sum ends as J0 + J2 + ... + J(m-2).
  bool add = false;
  float sum = 0.0f;
  float b = 0.0f;
  float bjp = 0.0f;
  float bj = 1.0f;
  for (std::int64_t j = m; j >= 1; --j) {
    const float bjm = static_cast<float>(j) * t * bj - bjp;
    bjp = bj;
    bj = bjm;
    // All four running quantities are scaled together, so their ratios, and the final quotient, do
    // not change.
    if (std::abs(bj) > 1.0e10f) {
      bj *= 1.0e-10f;
      bjp *= 1.0e-10f;
      b *= 1.0e-10f;
      sum *= 1.0e-10f;
    }
    if (add) sum += bj;
    add = !add;
    // Right after the step at j = n, bjp holds the unscaled Jn.
    if (j == n) b = bjp;
  }
  // bj is now the unscaled J0, which 2 sum counts twice, so the divisor is J0 + 2 (J2 + J4 + ...).
  return b / (2.0f * sum - bj);
}

}  // namespace

float BESSJ0(float x) {
  const float ax = std::abs(x);
  if (ax < 8.0f) {
    const float y = x * x;
    return static_cast<float>(horner(R0, y) / horner(S0, y));
  }
  const Phase f = phase(ax, kQuarterPi);
  return first_kind(f, horner(P0, f.w), horner(Q0, f.w));
}

float BESSJ1(float x) {
  const float ax = std::abs(x);
  if (ax < 8.0f) {
    const float y = x * x;
    return static_cast<float>(x * horner(R1, y) / horner(S1, y));
  }
  const Phase f = phase(ax, kThreeQuarterPi);
  const float value = first_kind(f, horner(P1, f.w), horner(Q1, f.w));
  return x < 0.0f ? -value : value;
}

float BESSJ(std::int32_t n, float x) {
  // The pause only shows a message; the computation continues with the given n.
  if (n < 2) bad_order("BAD ARGUMENT N IN BESSJ");
  const float ax = std::abs(x);
  // Returning here keeps t = 2/ax from dividing by zero.
  if (ax == 0.0f) return 0.0f;
  float value = 0.0f;
  // The upward recurrence is used only while the argument exceeds the order; otherwise the
  // downward one is used.
  if (ax > static_cast<float>(n)) {
    const float t = 2.0f / ax;
    float bjm = BESSJ0(ax);
    float bj = BESSJ1(ax);
    for (std::int32_t j = 1; j < n; ++j) {
      const float bjp = static_cast<float>(j) * t * bj - bjm;
      bjm = bj;
      bj = bjp;
    }
    value = bj;
  } else {
    value = downward(n, ax);
  }
  // Jn(-x) = (-1)^n Jn(x), so odd orders change sign for a negative argument.
  return x < 0.0f && n % 2 != 0 ? -value : value;
}

float BESSY0(float x) {
  if (x < 8.0f) {
    const float y = x * x;
    // The logarithm needs x > 0; BESYN catches x = 0 before it gets here.
    const float logarithmic = kTwoOverPi * BESSJ0(x) * std::log(x);
    return static_cast<float>(horner(R2, y) / horner(S2, y) + logarithmic);
  }
  const Phase f = phase(x, kQuarterPi);
  return second_kind(f, horner(P0, f.w), horner(Q0, f.w));
}

float BESSY1(float x) {
  if (x < 8.0f) {
    const float y = x * x;
    const float logarithmic = kTwoOverPi * (BESSJ1(x) * std::log(x) - 1.0f / x);
    return static_cast<float>(x * horner(R3, y) / horner(S3, y) + logarithmic);
  }
  const Phase f = phase(x, kThreeQuarterPi);
  return second_kind(f, horner(P1, f.w), horner(Q1, f.w));
}

float BESSY(std::int32_t n, float x) {
  if (n < 2) bad_order("BAD ARGUMENT N IN BESSY");
  // Y grows with the order, so there is no downward branch here and x is used as given.
  const float t = 2.0f / x;
  float bym = BESSY0(x);
  float by = BESSY1(x);
  // Once the recurrence has overflowed, the next step would subtract two
  // infinities: the overflowed value is the answer.
  for (std::int32_t j = 1; j < n && std::isfinite(by); ++j) {
    const float byp = static_cast<float>(j) * t * by - bym;
    bym = by;
    by = byp;
  }
  return by;
}

float BESJN(std::int32_t n, float x) {
  // Negative orders are not computed; they give 0.
  if (n < 0) return 0.0f;
  if (n == 0) return BESSJ0(x);
  if (n == 1) return BESSJ1(x);
  return BESSJ(n, x);
}

float BESYN(std::int32_t n, float x) {
  if (n < 0) return 0.0f;
  // Y is unbounded at 0, so these fixed large negative values are returned instead.
  if (x == 0.0f) return n == 0 ? -50.0f : -1.0e15f;
  if (n == 0) return BESSY0(x);
  if (n == 1) return BESSY1(x);
  return BESSY(n, x);
}

}  // namespace torvi
