/*
 * Tests the text helpers in three groups. Texts that may be null (optional strings and OwnedText)
 * are copied, joined, compared and read as numbers. Fixed-length texts are trimmed, split into
 * fields, adjusted and filled from integers, with positions counted from 1. Small helpers fill
 * arrays with an identity matrix or a repeated integer. Most tests are tables of cases; a message
 * names the failing input.
 */
#include "runtime/strings.hpp"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <string>
#include <vector>

namespace torvi {
namespace {

using namespace std::string_literals;

// ------------------------------------------------------------ frame texts

TEST(StringsFrame, NullTexts) {
  // A null text has length 0 and is empty but not blank. Joining treats null as nothing, and every
  // comparison with a null gives 0, even of two nulls.
  EXPECT_EQ(TextLength(std::nullopt), 0);
  EXPECT_EQ(CopyText(std::nullopt), std::nullopt);
  EXPECT_EQ(CopyTextN(std::nullopt, 3), std::nullopt);
  EXPECT_EQ(IsBlankText(std::nullopt), 0);
  EXPECT_EQ(IsEmptyText(std::nullopt), 1);
  EXPECT_EQ(JoinText(std::nullopt, std::nullopt), std::nullopt);
  EXPECT_EQ(JoinText("A", std::nullopt), "A");
  EXPECT_EQ(JoinText(std::nullopt, "B"), "B");
  EXPECT_EQ(UpperText(std::nullopt), std::nullopt);
  EXPECT_EQ(SameText("A", std::nullopt), 0);
  EXPECT_EQ(SameTextNoCase(std::nullopt, std::nullopt), 0);
  EXPECT_EQ(SameTextPrefix("A", std::nullopt, 1), 0);

  // A default OwnedText is null, and AppendText does not create it; ReleaseText sets it back to
  // null.
  OwnedText place;
  AppendText(place, "X");  // nothing for a null place
  EXPECT_EQ(place, std::nullopt);
  place = "AB";
  AppendText(place, std::nullopt);
  EXPECT_EQ(place, "AB");
  AppendText(place, "CD");
  EXPECT_EQ(place, "ABCD");
  ReleaseText(place);
  EXPECT_EQ(place, std::nullopt);
}

// CopyTextN keeps at most n characters, and a negative n gives an empty text. Blank means only
// whitespace, tab and newline included, so an empty text is blank too. SameTextPrefix ignores case
// and gives 1 when both texts end before n at the same point, 0 when only one does.
TEST(StringsFrame, CopyJoinCompare) {
  EXPECT_EQ(TextLength("ABC"), 3);
  EXPECT_EQ(CopyTextN("ABCDE", 3), "ABC");
  EXPECT_EQ(CopyTextN("AB", 5), "AB");
  EXPECT_EQ(CopyTextN("AB", -1), "");
  EXPECT_EQ(IsBlankText(" \t\n"), 1);
  EXPECT_EQ(IsBlankText(""), 1);
  EXPECT_EQ(IsBlankText(" x "), 0);
  EXPECT_EQ(IsEmptyText(""), 1);
  EXPECT_EQ(IsEmptyText(" "), 0);
  EXPECT_EQ(JoinText("AB", "CD"), "ABCD");
  EXPECT_EQ(UpperText("aZ9-b"), "AZ9-B");
  EXPECT_EQ(SameText("Ab", "Ab"), 1);
  EXPECT_EQ(SameText("Ab", "AB"), 0);
  EXPECT_EQ(SameTextNoCase("Ab", "aB"), 1);
  EXPECT_EQ(SameTextNoCase("Ab", "aBc"), 0);
  EXPECT_EQ(SameTextPrefix("ABCx", "abcy", 3), 1);
  EXPECT_EQ(SameTextPrefix("ABCx", "abcy", 4), 0);
  EXPECT_EQ(SameTextPrefix("AB", "ab", 5), 1);   // both end before n
  EXPECT_EQ(SameTextPrefix("AB", "abc", 5), 0);  // one ends before the other
  EXPECT_EQ(NewWords(0).size(), 0u);
  EXPECT_EQ(NewWords(3), (std::vector<std::int32_t>{0, 0, 0}));
}

// value is checked when a number was read, or when a partial read still left a non-zero value.
struct RealCase {
  const char* text;
  std::int32_t result;
  double value;  // checked when a number was read
};

// Both D and E are accepted as the exponent letter, and trailing blanks or tabs are allowed, but a
// leading blank is not. An underflow such as 1e-400 reads as 0 with success, while 1e400, hex, inf
// and nan fail. After a failed read, value can hold the part read ("1.5 x" gives 1.5, "1e" gives
// 1).
TEST(StringsFrame, TextToRealReadsOnlyDecimalNumbers) {
  const RealCase cases[] = {
      {"1.5D3", 1, 1500.0},   {"1.5d3", 1, 1500.0}, {"-2.5e-1 \t", 1, -0.25},
      {"+.5", 1, 0.5},        {"7", 1, 7.0},        {"1.", 1, 1.0},
      {"1e-400", 1, 0.0},     {"1.5 x", 0, 1.5},    {"1e", 0, 1.0},
      {"e5", 0, 0.0},         {" 1", 0, 0.0},       {".", 0, 0.0},
      {"0x10", 0, 0.0},       {"-inf", 0, 0.0},     {"nan", 0, 0.0},
      {"1e400", 0, 0.0},      {"", 0, 0.0},         {"   ", 0, 0.0},
  };
  for (const RealCase& c : cases) {
    // A sentinel, so a read that succeeds must overwrite it.
    double value = -99.0;
    EXPECT_EQ(TextToReal(c.text, value), c.result) << c.text;
    if (c.result == 1 || c.value != 0.0) {
      EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
  }
  double value = 0.0;
  EXPECT_EQ(TextToReal(std::nullopt, value), 0);
}

// The text must read as a whole number: "1e3" gives 1000 and "7.5" fails. 2147483646 is the
// largest accepted, and 2147483647 and -2147483647 both fail. A failure leaves value unchanged at
// -5.
TEST(StringsFrame, TextToIntegerNeedsAWholeNumberInsideTheRange) {
  struct Case {
    const char* text;
    std::int32_t result;
    std::int32_t value;
  };
  const Case cases[] = {
      {"7.0", 1, 7},          {"7.5", 0, -5},         {"-12", 1, -12},
      {"1e3", 1, 1000},       {"2147483646", 1, 2147483646},
      {"2147483647", 0, -5},  {"-2147483647", 0, -5}, {"12x", 0, -5},
  };
  for (const Case& c : cases) {
    std::int32_t value = -5;
    EXPECT_EQ(TextToInteger(c.text, value), c.result) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

// ------------------------------------------------------ fixed-length texts

TEST(StringsFixed, TrimmedLengthAndFirstNonBlank) {
  // Trailing NUL characters count as blank, so "AB \0\0" has length 2. FirstNonBlank also skips a
  // NUL and gives one past the end for an all-blank text: 4 for three blanks, 1 for an empty one.
  // The OrNone form gives -1 instead.
  EXPECT_EQ(LENTRM("AB \0\0"s), 2);
  EXPECT_EQ(LENTRM("    "), 0);
  EXPECT_EQ(LENTRM(""), 0);
  EXPECT_EQ(FirstNonBlank(" \0Y "s), 3);
  EXPECT_EQ(FirstNonBlank("   "), 4);
  EXPECT_EQ(FirstNonBlank(""), 1);
  EXPECT_EQ(FirstNonBlankOrNone("  X"), 3);
  EXPECT_EQ(FirstNonBlankOrNone("   "), -1);
  EXPECT_EQ(FirstNonBlankOrNone(""), -1);
}

// field_length is the size of the output buffer, so each expected field shows the padding or the
// cut.
struct FieldCase {
  const char* text;
  std::int32_t n;
  const char* sep;
  std::size_t field_length;
  const char* field;
  std::int32_t status;
};

// A run of the separator counts as one, but leading blanks stay in the first field. Field 0 gives
// blanks with status 0, and a field past the last gives blanks with -1; ",,," has no field at all.
// A multi-character separator must match whole, so in "A---B-" the spare hyphen begins field 2. An
// empty separator makes the whole text one field. The '?' fill shows that the whole buffer is
// written.
TEST(StringsFixed, GetFieldSplitsAtRunsOfTheSeparator) {
  const FieldCase cases[] = {
      {"  X,,Y ,Z", 2, ",", 2, "Y ", 0},
      {"  X,,Y ,Z", 1, ",", 3, "  X", 0},
      {"  X,,Y ,Z", 3, ",", 2, "Z ", 0},
      {"  X,,Y ,Z", 4, ",", 2, "  ", -1},
      {"  X,,Y ,Z", 0, ",", 2, "  ", 0},
      {"  ALPHA   BETA  ", 2, " ", 6, "BETA  ", 0},
      {"  ALPHA   BETA  ", 1, " ", 3, "ALP", 0},        // cut to the field
      {",,,", 1, ",", 2, "  ", -1},
      {"A--B", 2, "--", 2, "B ", 0},
      {"X", 1, "--", 2, "X ", 0},                     // shorter than the separator
      {"A---B-", 2, "--", 3, "-B-", 0},               // a run of three: one separator and a hyphen
      {"AB", 1, "", 3, "AB ", 0},                     // no separator: one field
      {"AB", 2, "", 3, "   ", -1},
  };
  for (const FieldCase& c : cases) {
    std::string field(c.field_length, '?');
    std::int32_t status = 99;
    GETFLD(c.text, c.n, c.sep, field, status);
    EXPECT_EQ(field, c.field) << c.text << " N=" << c.n << " SEP=" << c.sep;
    EXPECT_EQ(status, c.status) << c.text << " N=" << c.n << " SEP=" << c.sep;
  }
}

struct AdjustCase {
  std::string text;
  std::string kind;
  std::string expected;
};

// Centre puts an odd blank on the right: 3 blanks become 1 left and 2 right. Initial sets the
// first letter of each blank-separated word and lowers the rest, but only when the text has no
// lower-case letter. +H turns blanks into hyphens and -H turns hyphens into blanks. "X:" removes
// the listed characters and pads on the right, and -T turns tabs into blanks. The other kinds
// shown leave the text as it is.
TEST(StringsFixed, TextAdjustOperations) {
  const AdjustCase cases[] = {
      {"   ABC", "Left", "ABC   "},
      {"abc", "Upper", "ABC"},
      {"abC", "LOWER", "abc"},
      {"AB   ", "Centre", " AB  "},
      {"AB   ", "CENTRELEFT", "  AB "},        // seventh character L: odd blank left
      {"AB    ", "CENTRELEFT", "  AB  "},      // even number of blanks: no shift
      {"     ", "C", "     "},
      {"HELLO WORLD-X", "Initial", "Hello World-x"},
      {"Hello WORLD", "I", "Hello WORLD"},     // holds a lower-case letter
      {"  A B ", "Right", "   A B"},
      {" A B C ", "+H", " A-B-C "},
      {"-A-B-", "-H", "-A B-"},
      {"A,B;C ", "X:,;", "ABC   "},
      {"A B C", "X: ", "ABC  "},                // a blank in KIND removes blanks
      {"\tA\tB", "-T", " A B"},
      {"abc", "L", "abc"},                      // "L" and a blank is no operation
      {"abc", "", "abc"},
      {"abc", "Q", "abc"},
  };
  for (const AdjustCase& c : cases) {
    std::string text = c.text;
    TXTADJ(text, c.kind);
    EXPECT_EQ(text, c.expected) << "'" << c.text << "' " << c.kind;
  }
}

struct IntegerTextCase {
  std::int32_t value;
  const char* kind;
  std::int32_t width;
  std::size_t text_length;
  const char* text;
  std::int32_t length;
};

// Z pads with zeros to WIDTH and keeps the sign in front, R right-justifies within WIDTH, and C
// starts at (WIDTH - digits) / 2 + 1. A left-justified number ignores WIDTH and returns its own
// length, INT32_MIN included. A number too long for its field gives asterisks over the field, and
// a WIDTH past the buffer is cut to the buffer length.
TEST(StringsFixed, IntegerText) {
  const IntegerTextCase cases[] = {
      {-42, "Z", 6, 6, "-00042", 6},
      {42, "Z", 4, 6, "0042  ", 4},
      {42, "R", 5, 6, "   42 ", 5},
      {42, "C", 6, 6, "  42  ", 6},
      {-7, "C", 5, 5, " -7  ", 5},             // (5 - 2) / 2 + 1 = 2
      {123, "Left", 2, 6, "123   ", 3},        // left-justified: WIDTH not used
      {INT32_MIN, "L", 0, 11, "-2147483648", 11},
      {12345, "R", 3, 5, "***  ", 3},          // does not fit its WIDTH
      {42, "R", 10, 4, "  42", 4},             // WIDTH beyond the text
      {123456, "L", 0, 4, "****", 4},
  };
  for (const IntegerTextCase& c : cases) {
    std::string text(c.text_length, '?');
    std::int32_t length = -9;
    INTTXT(c.value, c.kind, text, c.width, length);
    EXPECT_EQ(text, c.text) << c.value << " " << c.kind << " " << c.width;
    EXPECT_EQ(length, c.length) << c.value << " " << c.kind << " " << c.width;
  }
}

// Only the bytes a to z change; the two bytes of the multibyte character stay as they were.
TEST(StringsFixed, UpcaseTouchesOnlyAsciiLetters) {
  std::string text = "az AZ 09 -\xc3\xa9";  // ends in a UTF-8 e acute
  UPCASE(text);
  EXPECT_EQ(text, "AZ AZ 09 -\xc3\xa9");
}

// UNITMX writes the identity by columns into the first rows × columns reals. Zero rows, or more
// reals than the array holds, leave it unchanged.
TEST(StringsArrays, IdentityMatrixAndIntegerFill) {
  std::array<float, 6> a;
  a.fill(7.0f);
  UNITMX(a, 2, 3);  // 2 x 3 by columns
  EXPECT_EQ(a, (std::array<float, 6>{1, 0, 0, 1, 0, 0}));
  a.fill(7.0f);
  UNITMX(a, 3, 3);  // needs 9 reals: refused
  UNITMX(a, 0, 3);
  EXPECT_EQ(a, (std::array<float, 6>{7, 7, 7, 7, 7, 7}));

  std::array<std::int32_t, 4> ia{1, 2, 3, 4};
  // IFILL sets the first N entries: N = 0 changes nothing and N = 10 is cut to the 4 entries.
  IFILL(3, -1, ia);
  EXPECT_EQ(ia, (std::array<std::int32_t, 4>{-1, -1, -1, 4}));
  IFILL(0, 9, ia);
  IFILL(10, 5, ia);  // cut to the array
  EXPECT_EQ(ia, (std::array<std::int32_t, 4>{5, 5, 5, 5}));
}

}  // namespace
}  // namespace torvi
