// Decimal rounding of a double for the E, F and G edit descriptors: the
// value's exact binary expansion rounded half away from zero, ties decided on
// the exact expansion.
//
// round_significant and round_places first try an exact integer path
// (128-bit products and quotients of the binary significand by powers of five
// and two) and fall back to a path through the exact decimal printing, at a
// chosen precision, of the standard library when the powers or the result do
// not fit.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace torvi::io::detail {

// |value| rounded: value ~ 0.digits x 10^exp, digits beyond those held are 0.
// The digits live in the object itself; the capacity covers the longest
// expansion the fallback can give (a double has fewer than 770 significant
// decimal digits, and a carry adds one).
struct Rounded {
  static constexpr std::size_t kCapacity = 800;
  // Only the first size characters of buf are ever read, so neither Rounded r
  // nor Rounded{} spends time filling it.
  Rounded() {}  // NOLINT: user-provided on purpose, see above
  std::array<char, kCapacity> buf;
  std::size_t size = 0;
  int exp = 0;

  std::string_view digits() const { return {buf.data(), size}; }
  bool zero() const { return digits().find_first_not_of('0') == std::string_view::npos; }
  char at(int i) const {
    return i >= 0 && static_cast<std::size_t>(i) < size ? buf[static_cast<std::size_t>(i)] : '0';
  }
};

// A positive finite value rounded to n >= 1 significant digits.
Rounded round_significant(double a, int n);

// A positive finite value rounded to the digits whose place value is at least
// 10^place.
Rounded round_places(double a, int place);

// The exact integer path alone: false (out untouched) when the value, the
// digit count or the place lies outside what it computes exactly.
bool fast_round_significant(double a, int n, Rounded& out);
bool fast_round_places(double a, int place, Rounded& out);

// The same rounding to n significant digits held in one integer: value ~
// 0.digits x 10^exp, digits of exactly n digits (none of them leading zeros).
// fast_significant_digits is the exact integer path for any double and
// n <= 17. float_significant_digits takes only a value that a float holds
// exactly (a significand of at most 24 bits) and n <= 9: the exact expansion
// of such a value times a power of ten is held by 64-bit products and
// quotients (128-bit at the ends of the float range), so it answers for every
// such value; false (out untouched) for any other.
bool fast_significant_digits(double a, int n, std::uint64_t& digits, int& exp);
bool float_significant_digits(double a, int n, std::uint64_t& digits, int& exp);

// The count decimal digits of n < 10^count, leading zeros included, at p.
void write_digits(std::uint64_t n, int count, char* p);

// The path through the standard library's decimal printing alone.
Rounded reference_round_significant(double a, int n);
Rounded reference_round_places(double a, int place);

}  // namespace torvi::io::detail
