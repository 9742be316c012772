// Real-to-integer conversions used throughout: counts, numbers and references
// are kept in reals and turned back into integers by these rules only.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace torvi {

namespace detail {
template <class T>
std::int32_t clamp_to_int32(T v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<T>(std::numeric_limits<std::int32_t>::max()))
    return std::numeric_limits<std::int32_t>::max();
  if (v <= static_cast<T>(std::numeric_limits<std::int32_t>::min()))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}
}  // namespace detail

// Nearest integer, halves away from zero. Values beyond the 32-bit range give
// the nearest end of the range, NaN gives 0.
template <class T>
std::int32_t nint(T v) {
  return detail::clamp_to_int32(std::round(v));
}

// Truncation toward zero.
template <class T>
std::int32_t itrunc(T v) {
  return detail::clamp_to_int32(std::trunc(v));
}

// Truncation after adding a small nudge in the value's own precision, as in
// int(v + 0.1) for a real that holds a whole number.
template <class T>
std::int32_t itrunc_nudged(T v, T nudge) {
  return itrunc(static_cast<T>(v + nudge));
}

}  // namespace torvi
