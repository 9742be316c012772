#include "analysis/waves/random_phases.hpp"

#include <algorithm>
#include <cstdlib>

namespace torvi {

namespace {

constexpr std::int64_t kModulus = kRandomModulus;

// A state in 1 .. modulus - 1 for any 64-bit start value.
std::int64_t in_range(std::int64_t x) {
  if (x <= 0) return 1;
  if (x >= kModulus) x %= kModulus;
  return x == 0 ? 1 : x;
}

}  // namespace

float RANUNI(std::int32_t& ISEED) {
  std::int64_t x = in_range(ISEED);
  x = (32 * x) % kModulus;
  x = (32 * x) % kModulus;
  x = (8 * x) % kModulus;
  ISEED = static_cast<std::int32_t>(x);
  return static_cast<float>(static_cast<double>(x) / static_cast<double>(kModulus));
}

void RPHASE(std::int32_t& IFIRST, std::int32_t& ISEED, std::int32_t N, std::span<float> PHASES) {
  if (IFIRST == 1) {
    // In 64 bits: the absolute value of the most negative seed and the
    // products below do not fit in 32.
    std::int64_t s = ISEED;
    if (s == 0) s = 1 * 128 + 3;
    s = std::llabs(s);
    if (s < 128) s = s * 128 + 3;
    if (s % 2 == 0) s += 1;
    if (s >= kModulus) s = in_range(s);
    ISEED = static_cast<std::int32_t>(s);
    IFIRST = 0;
  }
  const std::size_t count = std::min(static_cast<std::size_t>(std::max(N, 0)), PHASES.size());
  for (std::size_t i = 0; i < count; ++i) PHASES[i] = RANUNI(ISEED) * 6.2831855f;
}

}  // namespace torvi
