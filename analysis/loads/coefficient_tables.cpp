/*
 * Interpolates coefficient tables linearly and derives a conductor shielding factor. The diameter
 * table is looked up directly. The roughness tables are interpolated first in the Reynolds or KC
 * abscissa and then across roughness. The shielding factor blends the factors of the two array
 * spacings by heading. Every lookup clamps to the end values instead of extrapolating.
 */
#include "analysis/loads/coefficient_tables.hpp"

#include <cmath>

namespace torvi {

namespace {

// Piecewise-linear lookup in points 1..n of (x(i), y(i)): held constant
// beyond the ends, a point's value where x hits it.
template <class X, class Y>
float lookup(X x, Y y, std::int32_t n, float v) {
  if (v <= x(1)) return y(1);
  if (v >= x(n)) return y(n);
  // lo ends at the last point at or below v and hi at the first at or above it: with x 1, 2, 4 and
  // y 10, 20, 40, v = 3 gives lo 2, hi 3 and 20 + 20 * 1 / 2 = 30.
  std::int32_t lo = 1, hi = n;
  for (std::int32_t i = 1; i <= n; ++i)
    if (x(i) <= v) lo = i;
  for (std::int32_t i = n; i >= 1; --i)
    if (x(i) >= v) hi = i;
  if (lo == hi) return y(lo);
  return y(lo) + (y(hi) - y(lo)) * (v - x(lo)) / std::fabs(x(hi) - x(lo));
}

float one_factor(float a, float r) {
  // Between the limits it rises linearly in a, from 1 at a = 0.5 to 0.25 r at a = 2.5; a = 1.5
  // with r = 2 gives 1 + 0.5 * (0.5 - 1) = 0.75.
  if (a < 0.5f || r > 4.0f) return 1.0f;
  if (a >= 2.5f) return 0.25f * r;
  return 1.0f + (a - 0.5f) * 0.5f * (0.25f * r - 1.0f);
}

}  // namespace

void HDIA84(float DDRG, float DINR, std::array<float, 3>& CD, std::array<float, 3>& CM) {
  const auto& t = INPCTL.CDIA;
  std::int32_t n = 2 * INPCTL.cdia_cards;
  if (n > 0 && t(n, 1) == 0.0f) n = n - 1;
  const auto dia = [&](std::int32_t i) { return t(i, 1); };
  const float cd = lookup(dia, [&](std::int32_t i) { return t(i, 2); }, n, DDRG);
  const float cm = lookup(dia, [&](std::int32_t i) { return t(i, 3); }, n, DINR);
  CD[0] = CD[2] = cd;
  CM[0] = CM[2] = cm;
}

float HTAB84(const CoefficientBlock& block, float X, float RR) {
  const std::int32_t nr = block.roughness_count;
  const auto value = [&](std::int32_t tab) {
    const std::int32_t np = block.pair_counts[static_cast<std::size_t>(tab - 1)];
    return lookup([&](std::int32_t p) { return block.TAB(tab, 2 * p); },
                  [&](std::int32_t p) { return block.TAB(tab, 2 * p + 1); }, np, X);
  };
  const auto R = [&](std::int32_t tab) { return block.TAB(tab, 1); };
  if (RR <= R(1)) return value(1);
  if (RR >= R(nr)) return value(nr);
  std::int32_t lo = 1, hi = nr;
  for (std::int32_t t = 1; t <= nr; ++t)
    if (R(t) <= RR) lo = t;
  for (std::int32_t t = nr; t >= 1; --t)
    if (R(t) >= RR) hi = t;
  if (std::fabs(R(lo) - R(hi)) < 1e-6f) return value(lo);
  const float vlo = value(lo), vhi = value(hi);
  return vlo + (RR - R(lo)) / (R(hi) - R(lo)) * (vhi - vlo);
}

float shielding_factor(float UM, float T, float D, float DX, float DY, float COSB, std::int32_t& IERR) {
  IERR = 0;
  std::array<float, 2> f{};
  const std::array<float, 2> s{DX, DY};
  for (std::size_t i = 0; i < 2; ++i) {
    if (s[i] < 1e-5f) {
      IERR = -1;
      return 1.0f;
    }
    const float a = UM * T / (6.2831855f * s[i]);
    f[i] = one_factor(a, s[i] / D);
  }
  // Heading cosine 0 gives f[1] and ±1 gives f[0]; f of 1 and 0.5 with c2 = 0.5 give sqrt(0.25 /
  // 0.625) ≈ 0.63.
  if (std::fabs(COSB) == 1.0f) return f[0];
  const float c2 = COSB * COSB;
  return std::sqrt(f[1] * f[1] / (1.0f - ((f[0] * f[0] - f[1] * f[1]) / (f[0] * f[0])) * c2));
}

}  // namespace torvi
