#include "platform/decimal_rounding.hpp"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace torvi::io::detail {

namespace {

// ---------------------------------------------------------------------------
// The exact integer path
// ---------------------------------------------------------------------------

__extension__ typedef unsigned __int128 u128;

// 5^k for k up to the largest that fits in 128 bits.
constexpr int kPowersOfFive = 56;
constexpr std::array<u128, kPowersOfFive> kPow5 = [] {
  std::array<u128, kPowersOfFive> p{};
  p[0] = 1;
  for (int k = 1; k < kPowersOfFive; ++k) p[static_cast<std::size_t>(k)] = p[static_cast<std::size_t>(k - 1)] * 5;
  return p;
}();

// 10^k for k up to 19, the largest that fits in 64 bits.
constexpr std::array<std::uint64_t, 20> kPow10 = [] {
  std::array<std::uint64_t, 20> p{};
  p[0] = 1;
  for (std::size_t k = 1; k < p.size(); ++k) p[k] = p[k - 1] * 10;
  return p;
}();

constexpr int kMaxSignificant = 17;

int bit_width(u128 x) {
  const auto hi = static_cast<std::uint64_t>(x >> 64);
  return hi != 0 ? 64 + std::bit_width(hi) : std::bit_width(static_cast<std::uint64_t>(x));
}

// A positive finite double as m x 2^q with m odd.
struct Binary {
  std::uint64_t m;
  int q;
  int e2;  // the exponent of frexp: 2^(e2-1) <= value < 2^e2
};

Binary decompose(double a) {
  const auto bits = std::bit_cast<std::uint64_t>(a);
  const auto biased = static_cast<int>(bits >> 52);  // the sign bit is 0
  constexpr std::uint64_t kFraction = (std::uint64_t{1} << 52) - 1;
  Binary b{};
  // A subnormal has no implicit bit and the exponent of the smallest normal.
  b.m = biased == 0 ? bits & kFraction : (bits & kFraction) | (std::uint64_t{1} << 52);
  b.q = (biased == 0 ? 1 : biased) - 1075;
  b.e2 = std::bit_width(b.m) + b.q;
  const int z = std::countr_zero(b.m);
  b.m >>= z;
  b.q += z;
  return b;
}

// floor(log10(2^k)) for |k| up to 2620.
int floor_log10_pow2(int k) { return (k * 78913) >> 18; }

// The integer nearest m x 2^q x 10^s, halves rounded up; nothing when the
// powers or the products leave 128 bits.
std::optional<u128> scaled_round(std::uint64_t m, int q, int s) {
  if (s >= kPowersOfFive || -s >= kPowersOfFive) return std::nullopt;
  const int shift = q + s;  // m x 5^s x 2^shift, or m x 2^shift / 5^-s
  if (s >= 0 && shift < 0 && shift > -64) {
    // The common case of a field's digits: the same in 64 bits when the
    // product fits.
    const auto p = static_cast<std::uint64_t>(kPow5[static_cast<std::size_t>(s)]);
    if (std::bit_width(m) + std::bit_width(p) <= 64) {
      const std::uint64_t num = m * p;
      const int r = -shift;
      const std::uint64_t half = std::uint64_t{1} << (r - 1);
      const std::uint64_t rem = num & ((half << 1) - 1);
      return u128{(num >> r) + (rem >= half ? 1U : 0U)};
    }
  }
  if (s >= 0) {
    const u128 p = kPow5[static_cast<std::size_t>(s)];
    if (std::bit_width(m) + bit_width(p) > 128) return std::nullopt;
    const u128 num = m * p;
    if (shift >= 0) {
      if (bit_width(num) + shift > 128) return std::nullopt;
      return num << shift;
    }
    const int r = -shift;
    if (r > 128) return u128{0};  // below 2^(r-1): less than a half
    if (r == 128) return std::nullopt;
    const u128 half = u128{1} << (r - 1);
    const u128 rem = num & ((half << 1) - 1);
    return (num >> r) + (rem >= half ? 1 : 0);
  }
  const u128 p = kPow5[static_cast<std::size_t>(-s)];
  u128 num = m;
  u128 den = p;
  if (shift >= 0) {
    if (std::bit_width(m) + shift > 127) return std::nullopt;
    num <<= shift;
  } else {
    // A divisor beyond 2^128 exceeds twice any significand: the result is 0.
    if (bit_width(p) - shift > 128) return u128{0};
    den <<= -shift;
  }
  const u128 quotient = num / den;
  const u128 rem = num - quotient * den;
  return quotient + (rem >= den - rem ? 1 : 0);
}

// "00" to "99".
constexpr std::array<char, 200> kTwoDigits = [] {
  std::array<char, 200> t{};
  for (std::size_t i = 0; i < 100; ++i) {
    t[2 * i] = static_cast<char>('0' + i / 10);
    t[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return t;
}();

// The four digits of v < 10^4 at p.
void put_four(std::uint32_t v, char* p) {
  const std::uint32_t hi = v / 100;
  const std::uint32_t lo = v % 100;
  std::copy_n(&kTwoDigits[2 * hi], 2, p);
  std::copy_n(&kTwoDigits[2 * lo], 2, p + 2);
}

// The count digits of n < 10^count (leading zeros included) at p: blocks of
// eight from the right, whose halves do not wait for each other, then pairs.
void put_fixed(std::uint64_t n, int count, char* p) {
  while (count >= 8) {
    const auto block = static_cast<std::uint32_t>(n % 100000000);
    n /= 100000000;
    count -= 8;
    put_four(block / 10000, p + count);
    put_four(block % 10000, p + count + 4);
  }
  auto rest = static_cast<std::uint32_t>(n);
  while (count >= 2) {
    count -= 2;
    std::copy_n(&kTwoDigits[2 * (rest % 100)], 2, p + count);
    rest /= 100;
  }
  if (count == 1) p[0] = static_cast<char>('0' + rest);
}

// The digits of n, which has exactly count of them.
void put_digits(std::uint64_t n, int count, int exp, Rounded& out) {
  put_fixed(n, count, out.buf.data());
  out.size = static_cast<std::size_t>(count);
  out.exp = exp;
}

// ---------------------------------------------------------------------------
// The path through the standard library's exact decimal printing
// ---------------------------------------------------------------------------

// The first precision+1 significant digits of a positive finite value,
// correctly rounded, and the exponent of its 0.ddd form.
void split_scientific(double a, int precision, std::string& mant, int& exp) {
  std::array<char, 840> buf;
  const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), a,
                                 std::chars_format::scientific, precision);
  mant.clear();
  const char* p = buf.data();
  for (; p != res.ptr && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') mant.push_back(*p);
  exp = 1;
  if (p != res.ptr) {
    int e = 0;
    std::from_chars(p + (p[1] == '+' ? 2 : 1), res.ptr, e);
    exp = e + 1;
  }
}

// Rounds a positive finite value keeping the digits whose place value is at
// least 10^place (place_of_exp gives that place from the value's exponent).
template <class PlaceOf>
Rounded round_decimal(double a, PlaceOf place_of, int digits_wanted) {
  constexpr int kExactDigits = 780;   // a double's exact expansion is shorter
  // A few digits beyond those kept decide the rounding, except when they read
  // as an exact half (checked below on the exact expansion).
  std::string mant;
  int exp = 0;
  split_scientific(a, std::clamp(digits_wanted + 3, 4, 40), mant, exp);
  int keep = exp - place_of(exp);
  if (keep + 1 > static_cast<int>(mant.size())) {
    split_scientific(a, std::min(keep + 16, kExactDigits), mant, exp);
    keep = exp - place_of(exp);
  }
  Rounded r;
  r.exp = exp;
  if (keep < 0) return r;  // below half of the last place kept: zero
  bool up = false;
  if (keep < static_cast<int>(mant.size())) {
    const std::string_view tail(mant.data() + keep, mant.size() - static_cast<std::size_t>(keep));
    up = tail[0] >= '5';
    if (tail[0] == '5' && tail.find_first_not_of('0', 1) == std::string_view::npos) {
      // Possibly an exact half, or a value just below it rounded up in the
      // printout: decide on the exact expansion.
      std::string exact;
      int exact_exp = 0;
      split_scientific(a, kExactDigits, exact, exact_exp);
      const int k = exact_exp - place_of(exact_exp);
      up = k >= 0 && k < static_cast<int>(exact.size()) && exact[static_cast<std::size_t>(k)] >= '5';
    }
    mant.resize(static_cast<std::size_t>(keep));
  }
  if (up) {
    int i = static_cast<int>(mant.size()) - 1;
    while (i >= 0 && mant[static_cast<std::size_t>(i)] == '9') mant[static_cast<std::size_t>(i--)] = '0';
    if (i >= 0) {
      ++mant[static_cast<std::size_t>(i)];
    } else {
      mant.insert(mant.begin(), '1');
      ++r.exp;
    }
  }
  r.size = std::min(mant.size(), Rounded::kCapacity);
  std::copy_n(mant.begin(), r.size, r.buf.begin());
  return r;
}

}  // namespace

bool fast_round_significant(double a, int n, Rounded& out) {
  if (n < 1 || n > kMaxSignificant || !(a > 0.0) || !std::isfinite(a)) return false;
  const Binary b = decompose(a);
  // The estimate is the exponent of 2^(e2-1), at most one below the value's.
  int exp = floor_log10_pow2(b.e2 - 1) + 1;
  const std::uint64_t low = kPow10[static_cast<std::size_t>(n - 1)];
  const std::uint64_t high = kPow10[static_cast<std::size_t>(n)];
  for (int attempt = 0; attempt < 2; ++attempt) {
    const std::optional<u128> rounded = scaled_round(b.m, b.q, n - exp);
    if (!rounded) return false;
    if (*rounded > high) {
      ++exp;  // n+1 digits: the estimate was one low
      continue;
    }
    if (*rounded < low) return false;  // cannot happen: the estimate is never high
    // Exactly 10^n: the value rounds up into the next decade.
    if (*rounded == high) put_digits(low, n, exp + 1, out);
    else put_digits(static_cast<std::uint64_t>(*rounded), n, exp, out);
    return true;
  }
  return false;
}

bool fast_round_places(double a, int place, Rounded& out) {
  if (!(a > 0.0) || !std::isfinite(a)) return false;
  const Binary b = decompose(a);
  const std::optional<u128> rounded = scaled_round(b.m, b.q, -place);
  if (!rounded || *rounded >= kPow10.back()) return false;
  const auto n = static_cast<std::uint64_t>(*rounded);
  if (n == 0) {
    out.size = 0;
    out.exp = place;
    return true;
  }
  const auto digits = static_cast<int>(std::upper_bound(kPow10.begin(), kPow10.end(), n) - kPow10.begin());
  put_digits(n, digits, place + digits, out);
  return true;
}

Rounded reference_round_places(double a, int place) {
  // The decimal exponent is at most one above ceil(e2 log10(2)).
  int e2 = 0;
  std::frexp(a, &e2);
  const int exp_bound = static_cast<int>(std::ceil(e2 * 0.30103)) + 1;
  return round_decimal(a, [place](int) { return place; }, exp_bound - place);
}

Rounded reference_round_significant(double a, int n) {
  return round_decimal(a, [n](int exp) { return exp - n; }, n);
}

Rounded round_significant(double a, int n) {
  Rounded r;
  if (!fast_round_significant(a, n, r)) r = reference_round_significant(a, n);
  return r;
}

Rounded round_places(double a, int place) {
  Rounded r;
  if (!fast_round_places(a, place, r)) r = reference_round_places(a, place);
  return r;
}

}  // namespace torvi::io::detail
