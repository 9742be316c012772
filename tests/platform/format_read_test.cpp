// Input by run-time formats. Expected values follow the rules of formatted
// input worked by hand.
#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <string>
#include <vector>

#include "platform/format.hpp"
#include "platform/io_status.hpp"

namespace torvi::io {
namespace {

// One real input case: the format, the field text, and the value expected in both a double and a
// float.
struct RealCase {
  const char* format;
  const char* field;
  double expected;
};

void PrintTo(const RealCase& c, std::ostream* os) { *os << c.format << " '" << c.field << "'"; }

class FormatReadReal : public ::testing::TestWithParam<RealCase> {};

TEST_P(FormatReadReal, ReadsTheValue) {
  const RealCase& c = GetParam();
  // The -7 preset makes a value that was never stored fail the check.
  double d = -7.0;
  ASSERT_EQ(read_text(c.field, c.format, {d}), kOk);
  EXPECT_EQ(d, c.expected);
  float f = -7.0f;
  ASSERT_EQ(read_text(c.field, c.format, {f}), kOk);
  // The float is compared with the expected value rounded to float, since values such as 0.01 are
  // exact in neither type.
  EXPECT_EQ(f, static_cast<float>(c.expected));
}

// Worked examples: with E10.2 and no point, 125 takes two implied decimals and reads 1.25. In 15E1
// the implied decimals come before the exponent, so 0.15 x 10 gives 1.5. 2P divides by 100 only
// when no exponent is written, so 5 reads 0.05 but 5E0 reads 5.
INSTANTIATE_TEST_SUITE_P(Cases, FormatReadReal, ::testing::Values(
    RealCase{"(E10.2)", "125       ", 1.25},         // implicit decimal point
    RealCase{"(E10.2)", "       125", 1.25},
    RealCase{"(F5.2)", "    1", 0.01},
    RealCase{"(F10.2)", "  1.5", 1.5},               // an explicit point wins
    RealCase{"(E10.2)", "1.0E5", 1.0e5},
    RealCase{"(E10.2)", "1.0D5", 1.0e5},
    RealCase{"(E10.2)", "1.0+05", 1.0e5},
    RealCase{"(E10.2)", "1.0E+05", 1.0e5},
    RealCase{"(E10.2)", "1.0-05", 1.0e-5},
    RealCase{"(E10.2)", " 1 . 5E 1", 15.0},          // blanks ignored in the exponent too
    RealCase{"(E10.2)", "", 0.0},
    RealCase{"(E10.2)", "1.0e-2", 0.01},
    RealCase{"(E10.2)", "-1.5d+1", -15.0},
    RealCase{"(E10.2)", "15E1", 1.5},                // implicit decimals, then the exponent
    RealCase{"(F10.0)", "", 0.0},                    // short record reads blanks
    RealCase{"(F10.0)", "          ", 0.0},
    RealCase{"(F5.0)", "1 2", 12.0},                 // blanks inside are ignored
    RealCase{"(F8.3)", " -.5", -0.5},
    RealCase{"(F8.3)", "+7.", 7.0},
    RealCase{"(G10.4)", "2.5", 2.5},
    RealCase{"(2PF10.0)", "5", 0.05},                // scale factor without exponent
    RealCase{"(2PF10.0)", "5E0", 5.0},               // ... and not with one
    RealCase{"(-2PF10.0)", "5", 500.0},
    RealCase{"(6PE12.4)", "5", 5.0e-10},             // any factor on input, E12.4 or not
    RealCase{"(E10.0)", "125", 125.0},               // d = 0 is fine on input
    RealCase{"(10X,F5.1)", "ABCDEFGHIJ 12.5", 12.5}));

TEST(FormatRead, FieldsThatDoNotConvert) {
  // Each field breaks the number syntax: a stray letter, a sign or exponent with no digits, a tab
  // or comma, a second point or sign, or a point in the exponent.
  const char* const bad[] = {"12A", "1.0E", "1.2.3", "+", "--1", ".", "1,5", "E5", "1.0E+",
                             "1.0Q5", "1.0E5X", "1\t2", "1.0E5.0", "1.0+-5"};
  for (const char* field : bad) {
    float f = 3.0f;
    EXPECT_EQ(read_text(field, "(F10.2)", {f}), kInputConversion) << field;
  }
  std::int32_t i = 0;
  EXPECT_EQ(read_text("1.0", "(I5)", {i}), kInputConversion);
  // Eleven digits exceed the int32 range.
  EXPECT_EQ(read_text("99999999999", "(I12)", {i}), kInputConversion);
  EXPECT_EQ(read_text("-", "(I5)", {i}), kInputConversion);
}

TEST(FormatRead, Integers) {
  std::int32_t a = 1, b = 1, c = 1, d = 1;
  // The fields are columns 1-5, 6-10, 11-15 and 16-26. The second field " 4 2 " reads 42 because
  // inner blanks are ignored.
  ASSERT_EQ(read_text("  -42 4 2      -2147483648", "(I5,I5,I5,I11)", {a, b, c, d}), kOk);
  EXPECT_EQ(a, -42);
  EXPECT_EQ(b, 42);
  EXPECT_EQ(c, 0);          // an all-blank field
  // Written as -2147483647 - 1 because the literal 2147483648 does not fit an int.
  EXPECT_EQ(d, -2147483647 - 1);
}

TEST(FormatRead, NumbersThatDoNotFitTheirItem) {
  float f = 0.0f;
  // On float overflow the status comes back and the item gets the largest float of that sign;
  // underflow stores zero.
  EXPECT_EQ(read_text("1.0E40", "(E10.2)", {f}), kOverflowUnderflow);
  EXPECT_EQ(f, FLT_MAX);
  EXPECT_EQ(read_text("-1.0E40", "(E10.2)", {f}), kOverflowUnderflow);
  EXPECT_EQ(f, -FLT_MAX);
  EXPECT_EQ(read_text("1.0E-50", "(E10.2)", {f}), kOverflowUnderflow);
  EXPECT_EQ(f, 0.0f);
  double d = 0.0;
  EXPECT_EQ(read_text("1.0E40", "(E10.2)", {d}), kOk);
  EXPECT_EQ(d, 1.0e40);
  // This exponent is beyond even a double.
  EXPECT_EQ(read_text("1.0E999999999999", "(E20.2)", {d}), kOverflowUnderflow);
}

TEST(FormatRead, CardWithSkipAndRepeat) {
  // Only as many fields are read as there are items.
  float v[3] = {9.0f, 9.0f, 9.0f};
  // 10X skips "SEA". Only two of the seven E fields are used, so "xx" is never converted and v[2]
  // stays 9.
  ASSERT_EQ(read_text("SEA       1.5       2.        xx", "(10X,7E10.2)", {v[0], v[1]}), kOk);
  EXPECT_EQ(v[0], 1.5f);
  EXPECT_EQ(v[1], 2.0f);
  EXPECT_EQ(v[2], 9.0f);
}

TEST(FormatRead, Texts) {
  std::array<char, 8> long_text{};
  std::array<char, 4> short_text{};
  std::array<char, 6> whole{};
  // A4 fills 8 and pads on the right. A8 into 4 keeps the rightmost 4 of "12345678". A with no
  // width takes the item's 6, but only "AB" is left in the record.
  ASSERT_EQ(read_text("ABCD12345678AB", "(A4,A8,A)", {long_text, short_text, whole}), kOk);
  EXPECT_EQ(std::string(long_text.data(), 8), "ABCD    ");   // padded with blanks
  EXPECT_EQ(std::string(short_text.data(), 4), "5678");      // rightmost characters
  EXPECT_EQ(std::string(whole.data(), 6), "AB    ");         // past the record: blanks
}

TEST(FormatRead, Logicals) {
  bool a = false, b = true, c = false;
  // L1 reads T. L3 reads " .F", where the blank and point are skipped before the letter. L2 reads
  // ".t", and a lowercase t still gives true.
  ASSERT_EQ(read_text("T .F.t", "(L1,L3,L2)", {a, b, c}), kOk);
  EXPECT_TRUE(a);
  EXPECT_FALSE(b);
  EXPECT_TRUE(c);
  // Neither T nor F: a letter, a bare point, a blank field, a field past the
  // end of a short record.
  const char* const bad[][2] = {{"X ", "(L2)"}, {".", "(L1)"}, {"   ", "(L3)"}, {"T", "(1X,L2)"}};
  for (const auto& [field, format] : bad) {
    bool v = true;
    EXPECT_EQ(read_text(field, format, {v}), kInputConversion) << format << " '" << field << "'";
  }
}

TEST(FormatRead, SeveralRecords) {
  const std::vector<std::string> lines = {" 1 2", " 3", " 4"};
  std::size_t next = 0;
  const RecordSource source = [&](std::string& record) -> std::int32_t {
    if (next >= lines.size()) return kEndOfFile;
    record = lines[next++];
    return kOk;
  };
  std::int32_t a = 0, b = 0, c = 0, d = 0;
  // The first record gives 1 and 2; reversion starts the second record for 3. The next call then
  // starts at the third record, " 4".
  ASSERT_EQ(read_records(source, "(2I2)", {a, b, c}), kOk);   // reversion to a new record
  EXPECT_EQ((std::vector<std::int32_t>{a, b, c}), (std::vector<std::int32_t>{1, 2, 3}));
  ASSERT_EQ(read_records(source, "(I2)", {d}), kOk);
  EXPECT_EQ(d, 4);
  EXPECT_EQ(read_records(source, "(I2)", {d}), kEndOfFile);

  std::int32_t x = 0, y = 0;
  // read_text has only one record, so the slash asking for a second ends the file.
  EXPECT_EQ(read_text("1", "(I1/I1)", {x, y}), kEndOfFile);
  next = 0;
  // After the reset, the slash skips the rest of " 1 2", so y reads 3 from the next record.
  ASSERT_EQ(read_records(source, "(I2/I2)", {x, y}), kOk);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 3);
}

TEST(FormatRead, FormatsThatCannotBeRead) {
  float f = 0.0f;
  std::int32_t i = 0;
  // A literal on input, an unclosed group and T5 are all syntax errors. An item with only 1X to
  // take it loops.
  EXPECT_EQ(read_text("1", "('A',F5.1)", {f}), kFormatSyntax);
  EXPECT_EQ(read_text("1", "(F5.1", {f}), kFormatSyntax);
  EXPECT_EQ(read_text("1", "(10X,T5,F5.1)", {f}), kFormatSyntax);
  EXPECT_EQ(read_text("1", "(I5)", {f}), kFormatTypeMismatch);
  EXPECT_EQ(read_text("1", "(F5.1)", {i}), kFormatTypeMismatch);
  EXPECT_EQ(read_text("1", "(1X)", {f}), kInfiniteFormatLoop);
}

}  // namespace
}  // namespace torvi::io
