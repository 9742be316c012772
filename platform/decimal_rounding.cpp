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

// The integer nearest x / d, halves rounded up.
template <class U>
U divide_round(U x, U d) {
  const U quotient = x / d;
  const U rem = x - quotient * d;
  return quotient + (rem >= d - rem ? 1 : 0);
}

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
  return divide_round(num, den);
}

// The float path: a significand m < 2^24 times 2^q, q from -149, scaled by
// 10^s to below 10^9 (where the exponent of the value is known exactly).

constexpr int kMaxFloatSignificant = 9;

// 10^k for k from -44 to 39 as the nearest doubles, the decades of every
// positive float. A float compares with 10^k as with its double: the double
// is 10^k itself (0 <= k <= 22) or is no float (checked below), and no double
// lies nearer to 10^k.
constexpr int kFirstFloatDecade = -44;
constexpr std::array<double, 84> kFloatDecades = {
    1e-44, 1e-43, 1e-42, 1e-41, 1e-40, 1e-39, 1e-38, 1e-37, 1e-36, 1e-35, 1e-34, 1e-33,
    1e-32, 1e-31, 1e-30, 1e-29, 1e-28, 1e-27, 1e-26, 1e-25, 1e-24, 1e-23, 1e-22, 1e-21,
    1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9,
    1e-8,  1e-7,  1e-6,  1e-5,  1e-4,  1e-3,  1e-2,  1e-1,  1e0,   1e1,   1e2,   1e3,
    1e4,   1e5,   1e6,   1e7,   1e8,   1e9,   1e10,  1e11,  1e12,  1e13,  1e14,  1e15,
    1e16,  1e17,  1e18,  1e19,  1e20,  1e21,  1e22,  1e23,  1e24,  1e25,  1e26,  1e27,
    1e28,  1e29,  1e30,  1e31,  1e32,  1e33,  1e34,  1e35,  1e36,  1e37,  1e38,  1e39};
static_assert([] {
  for (int k = kFirstFloatDecade; k <= 38; ++k) {
    const double p = kFloatDecades[static_cast<std::size_t>(k - kFirstFloatDecade)];
    const bool exact = k >= 0 && k <= 22;
    if (!exact && static_cast<double>(static_cast<float>(p)) == p) return false;
  }
  return true;
}());

// 10^k for k up to 38 in 128 bits.
constexpr std::array<u128, 39> kPow10Wide = [] {
  std::array<u128, 39> p{};
  p[0] = 1;
  for (std::size_t k = 1; k < p.size(); ++k) p[k] = p[k - 1] * 10;
  return p;
}();

// m x 2^q x 10^s rounded half up to an integer, for m < 2^24 and a result
// that is at most 10^9: m x 5^s x 2^(q+s), or m x 2^q / 10^-s.
std::uint64_t float_scaled_round(std::uint64_t m, int q, int s) {
  if (s >= 0) {
    const int shift = q + s;
    if (s < 28) {  // 5^s < 2^64: the product m x 5^s < 2^88
      const u128 num = u128{m} * static_cast<std::uint64_t>(kPow5[static_cast<std::size_t>(s)]);
      if (shift >= 0) return static_cast<std::uint64_t>(num << shift);
      // The result is at least 1, so 2^-shift <= num < 2^88.
      const int r = -shift;
      return static_cast<std::uint64_t>((num >> r) + ((num >> (r - 1)) & 1));
    }
    // A value below 10^-19: m x 5^s (s <= 53) needs up to 150 bits, held as
    // high x 2^64 + low, and the shift is well over 32 places.
    const u128 p = kPow5[static_cast<std::size_t>(s)];
    const u128 lo = u128{m} * static_cast<std::uint64_t>(p);
    const u128 high = u128{m} * static_cast<std::uint64_t>(p >> 64) + (lo >> 64);
    const auto low = static_cast<std::uint64_t>(lo);
    const int r = -shift;
    if (r >= 64) {
      const u128 whole = high >> (r - 64);
      const u128 half = r == 64 ? low >> 63 : (high >> (r - 65)) & 1;
      return static_cast<std::uint64_t>(whole + half);
    }
    const u128 whole = (high << (64 - r)) | (low >> r);
    return static_cast<std::uint64_t>(whole + ((low >> (r - 1)) & 1));
  }
  // m x 2^q / 10^t; a value of at least 10 whose q < 0 is below 2^24, so
  // that t <= 7 and the divisor 10^t x 2^-q < 2^64 then.
  const int t = -s;
  if (q < 0) return divide_round(m, static_cast<std::uint64_t>(kPow10Wide[static_cast<std::size_t>(t)]) << -q);
  const u128 num = u128{m} << q;
  const u128 den = kPow10Wide[static_cast<std::size_t>(t)];
  if ((num >> 64) == 0 && (den >> 64) == 0)
    return divide_round(static_cast<std::uint64_t>(num), static_cast<std::uint64_t>(den));
  return static_cast<std::uint64_t>(divide_round(num, den));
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

// The count digits of v < 10^count (count <= 9, leading zeros included) at
// p, in pairs from the right.
void put_pairs(std::uint32_t v, int count, char* p) {
  while (count >= 2) {
    count -= 2;
    std::copy_n(&kTwoDigits[2 * (v % 100)], 2, p + count);
    v /= 100;
  }
  if (count == 1) p[0] = static_cast<char>('0' + v);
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
  put_pairs(static_cast<std::uint32_t>(n), count, p);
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

bool fast_significant_digits(double a, int n, std::uint64_t& digits, int& exp) {
  if (n < 1 || n > kMaxSignificant || !(a > 0.0) || !std::isfinite(a)) return false;
  const Binary b = decompose(a);
  // The estimate is the exponent of 2^(e2-1), at most one below the value's.
  int x = floor_log10_pow2(b.e2 - 1) + 1;
  const std::uint64_t low = kPow10[static_cast<std::size_t>(n - 1)];
  const std::uint64_t high = kPow10[static_cast<std::size_t>(n)];
  for (int attempt = 0; attempt < 2; ++attempt) {
    const std::optional<u128> rounded = scaled_round(b.m, b.q, n - x);
    if (!rounded) return false;
    if (*rounded > high) {
      ++x;  // n+1 digits: the estimate was one low
      continue;
    }
    if (*rounded < low) return false;  // cannot happen: the estimate is never high
    // Exactly 10^n: the value rounds up into the next decade.
    if (*rounded == high) {
      digits = low;
      exp = x + 1;
    } else {
      digits = static_cast<std::uint64_t>(*rounded);
      exp = x;
    }
    return true;
  }
  return false;
}

bool fast_round_significant(double a, int n, Rounded& out) {
  std::uint64_t digits = 0;
  int exp = 0;
  if (!fast_significant_digits(a, n, digits, exp)) return false;
  put_digits(digits, n, exp, out);
  return true;
}

bool float_significant_digits(double a, int n, std::uint64_t& digits, int& exp) {
  if (n < 1 || n > kMaxFloatSignificant || !(a > 0.0) || !std::isfinite(a)) return false;
  const Binary b = decompose(a);
  // A float: at most 24 significant bits, from 2^-149 up to below 2^128.
  if (std::bit_width(b.m) > 24 || b.q < -149 || b.e2 > 128) return false;
  // 10^(x-1) <= 2^(e2-1) <= a; the value's exponent is x or x+1.
  int x = floor_log10_pow2(b.e2 - 1) + 1;
  if (a >= kFloatDecades[static_cast<std::size_t>(x - kFirstFloatDecade)]) ++x;
  const std::uint64_t rounded = float_scaled_round(b.m, b.q, n - x);
  // Exactly 10^n: the value rounds up into the next decade.
  if (rounded == kPow10[static_cast<std::size_t>(n)]) {
    digits = kPow10[static_cast<std::size_t>(n - 1)];
    exp = x + 1;
  } else {
    digits = rounded;
    exp = x;
  }
  return true;
}

void write_digits(std::uint64_t n, int count, char* p) {
  if (count > 9) return put_fixed(n, count, p);
  // Below 10^9: pairs from the right in 32 bits.
  put_pairs(static_cast<std::uint32_t>(n), count, p);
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
