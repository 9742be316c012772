// Decimal rounding for E, F and G fields: the exact integer path against the
// path through the standard library's exact decimal printing, which serves as
// the independent reference, and a few results worked by hand.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/decimal_rounding.hpp"
#include "platform/format.hpp"
#include "platform/io_status.hpp"

namespace torvi::io {
namespace {

using detail::Rounded;

// Digits without the trailing zeros that carry no value.
std::string_view significant(const Rounded& r) {
  const std::string_view d = r.digits();
  const std::size_t last = d.find_last_not_of('0');
  return last == std::string_view::npos ? std::string_view{} : d.substr(0, last + 1);
}

// Same value: both zero, or the same digits at the same exponent.
::testing::AssertionResult same(const Rounded& fast, const Rounded& ref) {
  if (fast.zero() && ref.zero()) return ::testing::AssertionSuccess();
  if (significant(fast) == significant(ref) && fast.exp == ref.exp)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "fast 0." << fast.digits() << "e" << fast.exp
                                       << ", reference 0." << ref.digits() << "e" << ref.exp;
}

// Compares both paths for n = 1..17 significant digits and for places from
// 10^-12 to 10^3; returns how many cases the exact path took.
int compare_paths(double a) {
  int fast_cases = 0;
  for (int n = 1; n <= 17; ++n) {
    Rounded fast;
    if (detail::fast_round_significant(a, n, fast)) {
      ++fast_cases;
      EXPECT_TRUE(same(fast, detail::reference_round_significant(a, n)))
          << "value " << std::hexfloat << a << " to " << n << " digits";
    }
  }
  for (int place = -12; place <= 3; ++place) {
    Rounded fast;
    if (detail::fast_round_places(a, place, fast)) {
      ++fast_cases;
      const Rounded ref = detail::reference_round_places(a, place);
      EXPECT_TRUE(same(fast, ref)) << "value " << std::hexfloat << a << " at place " << place;
      // A zero result keeps an exponent no higher than the place, so that a
      // fixed field prints no integer digit for it.
      if (fast.zero()) {
        EXPECT_LE(fast.exp, place);
      }
    }
  }
  return fast_cases;
}

TEST(DecimalRounding, RandomDoublesOverTheWholeRangeAgreeWithTheReference) {
  std::mt19937_64 gen(29);
  int fast_cases = 0;
  for (int i = 0; i < 6000; ++i) {
    // Random bits give every exponent alike, subnormals included.
    const double a = std::bit_cast<double>(gen() & 0x7fff'ffff'ffff'ffffULL);
    if (!std::isfinite(a) || a == 0.0) continue;
    fast_cases += compare_paths(a);
  }
  EXPECT_GT(fast_cases, 0);
}

TEST(DecimalRounding, RandomDoublesOfOrdinaryMagnitudeAgreeWithTheReference) {
  std::mt19937_64 gen(291);
  std::uniform_real_distribution<double> log_magnitude(-16.0, 31.0);
  for (int i = 0; i < 6000; ++i) compare_paths(std::pow(10.0, log_magnitude(gen)));
}

TEST(DecimalRounding, FloatsWidenedToDoubleAgreeWithTheReference) {
  std::mt19937 gen(2929);
  for (int i = 0; i < 8000; ++i) {
    const float f = std::bit_cast<float>(static_cast<std::uint32_t>(gen() & 0x7fff'ffffU));
    if (!std::isfinite(f) || f == 0.0f) continue;
    compare_paths(static_cast<double>(f));
  }
}

// m x 2^-k with m odd has exactly k decimals ending in 5: rounding off its
// last digit is an exact half. Its neighbours fall just either side of it.
TEST(DecimalRounding, ExactHalvesAndTheirNeighboursAgreeWithTheReference) {
  std::mt19937_64 gen(2930);
  for (int i = 0; i < 3000; ++i) {
    const std::uint64_t m = (gen() >> (11 + gen() % 40)) | 1;
    const int k = 1 + static_cast<int>(gen() % 60);
    const double half = std::ldexp(static_cast<double>(m), -k);
    for (const double a : {half, std::nextafter(half, 0.0), std::nextafter(half, 1e300)})
      compare_paths(a);
  }
}

TEST(DecimalRounding, PowersOfTenTheirNeighboursAndDecadeBoundariesAgree) {
  for (int e = -20; e <= 35; ++e) {
    const double p = std::pow(10.0, e);
    for (const double a : {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300)}) compare_paths(a);
    // Just below a decade: 0.99...95 x 10^e for 1..16 nines rounds into the
    // next decade at the digit before the 5.
    for (int nines = 1; nines <= 16; ++nines) {
      const double below = (1.0 - 5.0 * std::pow(10.0, -nines - 1)) * p;
      for (const double a : {below, std::nextafter(below, 0.0), std::nextafter(below, 1e300)})
        compare_paths(a);
    }
  }
}

// Load values and the digit counts of the interface fields are in the range
// the exact path covers; outside it the reference path answers alone.
TEST(DecimalRounding, ExactPathCoversOrdinaryMagnitudes) {
  std::mt19937_64 gen(2931);
  std::uniform_real_distribution<double> log_magnitude(-15.0, 30.0);
  for (int i = 0; i < 2000; ++i) {
    const double a = std::pow(10.0, log_magnitude(gen));
    Rounded r;
    for (int n = 1; n <= 17; ++n) EXPECT_TRUE(detail::fast_round_significant(a, n, r)) << a;
    if (a < 1e-10 || a > 1e8) continue;
    for (int place = -10; place <= 0; ++place) EXPECT_TRUE(detail::fast_round_places(a, place, r)) << a;
  }
  Rounded r;
  EXPECT_FALSE(detail::fast_round_significant(1.0, 18, r));
  EXPECT_FALSE(detail::fast_round_significant(1e-300, 9, r));
  EXPECT_FALSE(detail::fast_round_places(1e300, -2, r));
}

struct HandCase {
  double value;
  int n_or_place;
  const char* digits;
  int exp;
};

void PrintTo(const HandCase& c, std::ostream* os) { *os << c.value << " / " << c.n_or_place; }

class Significant : public ::testing::TestWithParam<HandCase> {};

TEST_P(Significant, RoundsHalfAwayOnTheExactExpansion) {
  const HandCase& c = GetParam();
  const Rounded r = detail::round_significant(c.value, c.n_or_place);
  EXPECT_EQ(significant(r), c.digits);
  EXPECT_EQ(r.exp, c.exp);
}

INSTANTIATE_TEST_SUITE_P(ByHand, Significant, ::testing::Values(
    HandCase{0.125, 2, "13", 0},              // exact half
    HandCase{2.5, 1, "3", 1},
    HandCase{1.5, 1, "2", 1},
    HandCase{0x3p-18, 13, "1144409179688", -4},  // 1.1444091796875e-5, exact half
    HandCase{99999999.5, 8, "1", 9},          // carries into a new digit
    HandCase{99999999.5, 9, "999999995", 8},
    HandCase{2.675, 3, "267", 1},             // 2.67499999... in binary
    HandCase{1.0 / 3.0, 9, "333333333", 0},
    HandCase{static_cast<double>(0.1f), 9, "100000001", 0},  // 0.100000001490116...
    HandCase{1e23, 17, "99999999999999992", 23}));  // 99999999999999991611392

class Places : public ::testing::TestWithParam<HandCase> {};

TEST_P(Places, RoundsHalfAwayOnTheExactExpansion) {
  const HandCase& c = GetParam();
  const Rounded r = detail::round_places(c.value, c.n_or_place);
  EXPECT_EQ(significant(r), c.digits);
  if (*c.digits != '\0') {
    EXPECT_EQ(r.exp, c.exp);
  }
}

INSTANTIATE_TEST_SUITE_P(ByHand, Places, ::testing::Values(
    HandCase{0.125, -2, "13", 0},
    HandCase{2.5, 0, "3", 1},
    HandCase{0.05, -1, "1", 0},               // 0.05000000000000000277...
    HandCase{0.15, -1, "1", 0},               // 0.14999999999999999444...
    HandCase{9.996, -2, "1", 2},              // carries: 10.00
    HandCase{0.004, -2, "", 0},               // below half of the last place
    HandCase{0.5, 0, "1", 1},
    HandCase{1234.5, 1, "123", 4}));          // to tens: 1230

TEST(DecimalRoundingFields, InterfaceFieldsWorkedByHand) {
  std::vector<std::string> records;
  ASSERT_EQ(format_records("(1P,3E16.8)", {1.0 / 3.0, -2.5e-10, 99999999.5}, records), kOk);
  EXPECT_EQ(records,
            std::vector<std::string>{"  3.33333333E-01 -2.50000000E-10  9.99999995E+07"});
  records.clear();
  ASSERT_EQ(format_records("(E16.8)", {99999999.5}, records), kOk);
  EXPECT_EQ(records, std::vector<std::string>{"  0.10000000E+09"});
}

}  // namespace
}  // namespace torvi::io
