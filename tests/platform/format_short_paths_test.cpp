// The short paths of real output (the float path of decimal rounding, the
// exponent form written from digits held in one integer) against what they
// replace: the float path's digits against the exact decimal expansion of
// each float, worked here with big-integer arithmetic, and every field
// against the same field made by the general rounding, byte for byte. The
// values are chosen to hit the edges: random bit patterns of every exponent,
// the floats at and around the decimal rounding boundaries, exact halves,
// powers of ten and the values that round up into the next decade. The
// sample is smaller in builds without optimisation or with sanitizers, so
// that the test stays within seconds there.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/decimal_rounding.hpp"
#include "platform/format.hpp"
#include "platform/io_status.hpp"

namespace torvi::io {
namespace {

#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__)
constexpr int kSampleScale = 1;
#else
constexpr int kSampleScale = 10;
#endif

// ---------------------------------------------------------------------------
// The exact decimal expansion of a float, by big integers in base 10^9
// ---------------------------------------------------------------------------

constexpr std::uint64_t kLimb = 1'000'000'000;

// A non-negative integer, least significant limb first.
using Big = std::vector<std::uint64_t>;

void multiply(Big& b, std::uint64_t factor) {  // factor < 2^33
  std::uint64_t carry = 0;
  for (std::uint64_t& limb : b) {
    const std::uint64_t v = limb * factor + carry;
    limb = v % kLimb;
    carry = v / kLimb;
  }
  while (carry != 0) {
    b.push_back(carry % kLimb);
    carry /= kLimb;
  }
}

std::string decimal(const Big& b) {
  std::string s = std::to_string(b.back());
  for (std::size_t i = b.size() - 1; i-- > 0;) {
    const std::string limb = std::to_string(b[i]);
    s += std::string(9 - limb.size(), '0') + limb;
  }
  return s;
}

// value = 0.digits x 10^exp, digits without leading or trailing zeros.
struct Expansion {
  std::string digits;
  int exp = 0;
};

// A positive finite float is m x 2^q with m < 2^24: m x 2^q itself when
// q >= 0, else m x 5^-q x 10^q.
Expansion expand(float f) {
  int e = 0;
  const float fraction = std::frexp(f, &e);  // f = fraction x 2^e, fraction in [0.5, 1)
  // Every float is a whole multiple of 2^-149, and the fraction has 24 bits.
  const int q = std::max(e - 24, -149);
  const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, e - q));
  Big b{m % kLimb, m / kLimb};
  if (b.back() == 0) b.pop_back();
  for (int k = 0; k < q; k += 20) multiply(b, std::uint64_t{1} << std::min(20, q - k));
  for (int k = 0; k < -q; k += 13) {
    std::uint64_t p = 1;
    for (int j = 0; j < std::min(13, -q - k); ++j) p *= 5;
    multiply(b, p);
  }
  Expansion x;
  x.digits = decimal(b);
  x.exp = static_cast<int>(x.digits.size()) + std::min(q, 0);
  x.digits.erase(x.digits.find_last_not_of('0') + 1);
  return x;
}

// The expansion rounded to n significant digits, halves away from zero, as
// exactly n digits.
Expansion round_to(const Expansion& x, int n) {
  Expansion r{x.digits.substr(0, static_cast<std::size_t>(std::min<int>(n, static_cast<int>(x.digits.size())))), x.exp};
  r.digits.resize(static_cast<std::size_t>(n), '0');
  if (static_cast<int>(x.digits.size()) > n && x.digits[static_cast<std::size_t>(n)] >= '5') {
    int i = n - 1;
    while (i >= 0 && r.digits[static_cast<std::size_t>(i)] == '9') r.digits[static_cast<std::size_t>(i--)] = '0';
    if (i >= 0) {
      ++r.digits[static_cast<std::size_t>(i)];
    } else {
      r.digits.insert(r.digits.begin(), '1');
      r.digits.pop_back();
      ++r.exp;
    }
  }
  return r;
}

TEST(ExactExpansion, WorkedByHand) {
  EXPECT_EQ(expand(0.1f).digits, "100000001490116119384765625");  // 13421773 x 2^-27
  EXPECT_EQ(expand(0.1f).exp, 0);
  EXPECT_EQ(expand(1024.0f).digits, "1024");
  EXPECT_EQ(expand(1024.0f).exp, 4);
  EXPECT_EQ(expand(0x1p-149f).exp, -44);  // 1.40129846...e-45
  EXPECT_EQ(expand(0x1p-149f).digits.size(), 105U);
  EXPECT_EQ(round_to(expand(0.125f), 2).digits, "13");
  EXPECT_EQ(round_to(expand(9.96f), 2).digits, "10");
  EXPECT_EQ(round_to(expand(9.96f), 2).exp, 2);
}

// ---------------------------------------------------------------------------
// The values
// ---------------------------------------------------------------------------

float next_up(float f, int steps) {
  for (int i = 0; i < steps; ++i) f = std::nextafter(f, std::numeric_limits<float>::infinity());
  for (int i = 0; i > steps; --i) f = std::nextafter(f, 0.0f);
  return f;
}

// Positive finite floats that hit the edges, each with its neighbours.
std::vector<float> edge_floats(std::mt19937_64& gen, int count) {
  std::vector<float> v;
  const auto near = [&v](float f) {
    for (int s = -2; s <= 2; ++s) {
      const float g = next_up(f, s);
      if (g > 0.0f && std::isfinite(g)) v.push_back(g);
    }
  };
  // The nearest floats to 10^k and to 99..95 x 10^k (rounding into the next
  // decade at every digit count), the smallest and largest floats.
  for (int k = -46; k <= 38; ++k) {
    near(std::strtof(("1e" + std::to_string(k)).c_str(), nullptr));
    for (int nines = 1; nines <= 10; ++nines)
      near(std::strtof((std::string(static_cast<std::size_t>(nines), '9') + "5e" + std::to_string(k)).c_str(), nullptr));
  }
  near(std::numeric_limits<float>::denorm_min());
  near(std::numeric_limits<float>::min());
  near(std::numeric_limits<float>::max());
  std::uniform_int_distribution<int> digits(1, 9);
  std::uniform_int_distribution<int> decade(-46, 38);
  for (int i = 0; i < count; ++i) {
    // The float nearest a decimal midpoint d.dd..5 x 10^k of n+1 digits.
    const int n = digits(gen);
    std::string text = std::to_string(1 + gen() % 9);
    for (int j = 1; j < n; ++j) text += std::to_string(gen() % 10);
    text += "5e" + std::to_string(decade(gen));
    near(std::strtof(text.c_str(), nullptr));
    // An exact half: an odd m x 2^-j has j decimals, the last a 5.
    const auto m = static_cast<float>((gen() >> (40 + gen() % 24)) | 1);
    near(std::ldexp(m, -static_cast<int>(1 + gen() % 40)));
  }
  return v;
}

float random_float(std::mt19937_64& gen) {
  return std::bit_cast<float>(static_cast<std::uint32_t>(gen()));
}

// ---------------------------------------------------------------------------
// The float path's digits against the exact expansion
// ---------------------------------------------------------------------------

void check_float_digits(float f) {
  const Expansion x = expand(f);
  const double a = f;
  for (int n = 1; n <= 9; ++n) {
    std::uint64_t digits = 0;
    int exp = 0;
    ASSERT_TRUE(detail::float_significant_digits(a, n, digits, exp)) << std::hexfloat << f;
    const Expansion r = round_to(x, n);
    ASSERT_EQ(std::to_string(digits), r.digits) << std::hexfloat << f << " to " << n << " digits";
    ASSERT_EQ(exp, r.exp) << std::hexfloat << f << " to " << n << " digits";
  }
}

TEST(FloatDigits, EdgeValuesAgreeWithTheExactExpansion) {
  std::mt19937_64 gen(3101);
  for (const float f : edge_floats(gen, 8000 * kSampleScale)) check_float_digits(f);
}

TEST(FloatDigits, RandomBitPatternsAgreeWithTheExactExpansion) {
  std::mt19937_64 gen(3102);
  for (int i = 0; i < 250000 * kSampleScale; ++i) {
    const float f = std::fabs(random_float(gen));
    if (f != 0.0f && std::isfinite(f)) check_float_digits(f);
  }
}

TEST(FloatDigits, TakesOnlyFloatsAndDigitCountsUpToNine) {
  std::uint64_t digits = 0;
  int exp = 0;
  for (const double a : {0.1, 1.0 + 0x1p-30, 0x1p-150, 0x1p128, 0.0, -1.0,
                         std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
    EXPECT_FALSE(detail::float_significant_digits(a, 9, digits, exp)) << a;
  EXPECT_FALSE(detail::float_significant_digits(1.0, 10, digits, exp));
  EXPECT_FALSE(detail::float_significant_digits(1.0, 0, digits, exp));
  ASSERT_TRUE(detail::float_significant_digits(static_cast<double>(0x1.fffffep127f), 9, digits, exp));
  EXPECT_EQ(digits, 340282347U);  // 3.40282346638...e38
  EXPECT_EQ(exp, 39);
}

// ---------------------------------------------------------------------------
// Whole fields: the short paths against the general rounding
// ---------------------------------------------------------------------------

// Every shape of the exponent form and of G: 1P and other scale factors on
// both sides, digit counts within and beyond those of a float and of a
// double, Ee, exponents that do not fit, fields too narrow for the optional
// zero or for the number or just wide enough, D, and G switching between its
// forms.
constexpr std::array kFormats{
    "(1P,E16.8)",  "(E16.8)",   "(1P,E24.16)", "(E24.16)",  "(1P,E15.7)", "(E15.9)",
    "(2P,E12.4)",  "(3P,E11.3)", "(5P,E10.3)", "(-1P,E12.4)", "(-2P,E12.4)", "(-3P,E9.5)",
    "(E12.4E3)",   "(1P,E11.3E1)", "(E9.2E1)", "(1P,E10.3E4)", "(E8.6)",   "(E7.1)",
    "(1P,E6.1)",   "(E5.0)",    "(1P,E7.0)",  "(E30.18)",  "(1P,E30.17)", "(D20.9)",
    "(1P,D12.4)",  "(G14.6)",   "(G16.8)",    "(1P,G16.8)", "(G11.4)",   "(G10.3E1)",
    "(2P,G12.4E2)", "(G9.1)",   "(G6.2)",     "(G13.9)",   "(G25.17)",  "(-1P,G12.4)",
    // Widths that the number fills exactly with or without its sign and
    // with or without the optional zero.
    "(E13.8)",     "(E14.8)",   "(1P,E14.8)", "(1P,E15.8)", "(-1P,E9.3)", "(G7.2)",
    "(G8.2)",      "(G6.1)",    "(G10.5)",    "(G11.5)",    "(G9.3E1)"};

// The fields of the value in every format, by both paths, compared.
void check_fields(const FmtArg& item) {
  static FormattedRecords short_made;
  static FormattedRecords general_made;
  const std::span<const FmtArg> items(&item, 1);
  for (const char* format : kFormats) {
    const std::int32_t st = format_into(format, items, short_made);
    ASSERT_EQ(st, detail::format_into_general(format, items, general_made)) << format;
    if (st != kOk) continue;
    ASSERT_EQ(short_made.size(), 1U);
    ASSERT_EQ(short_made[0], general_made[0]) << format << " of " << std::hexfloat << item.real();
  }
}

// The value as a float item and as a double item (which takes the float path
// too), and its negative.
void check_float_fields(float f) {
  for (const float g : {f, -f}) {
    check_fields(FmtArg(g));
    check_fields(FmtArg(static_cast<double>(g)));
  }
}

TEST(ShortPathFields, EdgeFloatsMatchTheGeneralRounding) {
  std::mt19937_64 gen(3103);
  for (const float f : edge_floats(gen, 400 * kSampleScale)) check_float_fields(f);
  for (const float f : {0.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
    check_float_fields(f);
}

TEST(ShortPathFields, RandomFloatsMatchTheGeneralRounding) {
  std::mt19937_64 gen(3104);
  for (int i = 0; i < 1500 * kSampleScale; ++i) check_float_fields(random_float(gen));
  // Ordinary magnitudes of loads, with every number of decimals.
  std::uniform_real_distribution<double> log_magnitude(-8.0, 9.0);
  for (int i = 0; i < 1500 * kSampleScale; ++i)
    check_float_fields(static_cast<float>(std::pow(10.0, log_magnitude(gen))));
}

TEST(ShortPathFields, DoublesMatchTheGeneralRounding) {
  std::mt19937_64 gen(3105);
  for (int i = 0; i < 1500 * kSampleScale; ++i) {
    check_fields(FmtArg(std::bit_cast<double>(gen())));
    const double p = std::pow(10.0, static_cast<int>(gen() % 80) - 40);
    const double below = (1.0 - 5.0 * std::pow(10.0, -static_cast<int>(1 + gen() % 17))) * p;
    for (const double a : {p, below, std::nextafter(below, 0.0), std::nextafter(below, 1e300)})
      check_fields(FmtArg(-a));
  }
}

// ---------------------------------------------------------------------------
// The directly edited 1P,Ew.d field against the engine's
// ---------------------------------------------------------------------------

// The loads-file fields (w = 16 and 24), and shapes that take the engine's
// own conversion: more digits than one integer holds, fields too narrow for
// the number or its sign, a width of exactly the mark.
constexpr std::array<std::array<int, 2>, 9> kDirectShapes{
    {{16, 8}, {24, 16}, {15, 8}, {14, 8}, {7, 0}, {6, 1}, {30, 17}, {32, 20}, {2, 0}}};

void check_direct_field(double v) {
  static FormattedRecords made;
  for (const auto& [w, d] : kDirectShapes) {
    const std::string format = "(1P,E" + std::to_string(w) + "." + std::to_string(d) + ")";
    const FmtArg item(v);
    ASSERT_EQ(format_into(format, std::span<const FmtArg>(&item, 1), made), kOk);
    std::string field(static_cast<std::size_t>(w), '?');
    ASSERT_TRUE(edit_scaled_exponent(field, v, d)) << format;
    ASSERT_EQ(field, made[0]) << format << " of " << std::hexfloat << v;
  }
}

void check_direct_float(float f) {
  check_direct_field(f);
  check_direct_field(-f);
}

TEST(DirectExponentField, EdgeFloatsMatchTheEngine) {
  std::mt19937_64 gen(3106);
  for (const float f : edge_floats(gen, 400 * kSampleScale)) check_direct_float(f);
  for (const float f : {0.0f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
                        std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max()})
    check_direct_float(f);
}

TEST(DirectExponentField, RandomFloatsAndDoublesMatchTheEngine) {
  std::mt19937_64 gen(3107);
  for (int i = 0; i < 5000 * kSampleScale; ++i) check_direct_float(random_float(gen));
  // Doubles beyond the float range give exponents of three digits.
  for (int i = 0; i < 500 * kSampleScale; ++i) check_direct_field(std::bit_cast<double>(gen()));
  for (const double v : {1.0e100, 9.9999999995e99, 1.0e-99, 9.99999999e-100, -1.0e-300})
    check_direct_field(v);
}

TEST(DirectExponentField, WorkedByHandAndRefusals) {
  std::string field(16, '?');
  // 0.1f is 0.100000001490116...; -0 prints without its sign.
  ASSERT_TRUE(edit_scaled_exponent(field, 0.1f, 8));
  EXPECT_EQ(field, "  1.00000001E-01");
  ASSERT_TRUE(edit_scaled_exponent(field, -0.0, 8));
  EXPECT_EQ(field, "  0.00000000E+00");
  ASSERT_TRUE(edit_scaled_exponent(field, 1.0e100, 8));
  EXPECT_EQ(field, "  1.00000000+100");
  ASSERT_TRUE(edit_scaled_exponent(field, std::numeric_limits<double>::infinity(), 8));
  EXPECT_EQ(field, std::string(kNonFiniteMark) + std::string(14, ' '));
  std::string narrow(5, '?');
  ASSERT_TRUE(edit_scaled_exponent(narrow, -1.5, 1));
  EXPECT_EQ(narrow, "*****");
  // A negative d, or a field narrower than the mark, has no field.
  std::string one(1, '?');
  EXPECT_FALSE(edit_scaled_exponent(field, 1.0, -1));
  EXPECT_FALSE(edit_scaled_exponent(one, 1.0, 0));
  EXPECT_EQ(one, "?");
}

// A few fields of the float path worked by hand.
TEST(ShortPathFields, WorkedByHand) {
  std::vector<std::string> records;
  ASSERT_EQ(format_records("(A8,1P,4E16.8)", {"BNLOAD  ", 0.1f, -0.0f, 0x1p-149f, -3.4028235e38f}, records), kOk);
  EXPECT_EQ(records, std::vector<std::string>{
                         "BNLOAD    1.00000001E-01  0.00000000E+00  1.40129846E-45 -3.40282347E+38"});
  records.clear();
  // 9.96000003... rounds into the next decade at 2 digits; 0.125 is an exact
  // half; 10^10 has an exponent of 11, too wide for E1.
  ASSERT_EQ(format_records("(E9.2,E9.2,E8.2E1)", {9.96f, 0.125f, 1.0e10f}, records), kOk);
  EXPECT_EQ(records, std::vector<std::string>{" 0.10E+02 0.13E+00********"});
}

}  // namespace
}  // namespace torvi::io
