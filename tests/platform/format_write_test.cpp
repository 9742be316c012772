// Output by run-time formats. Every expected text is worked out by hand from
// the rules of formatted output.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/format.hpp"
#include "platform/io_status.hpp"

namespace torvi::io {
namespace {

struct WriteCase {
  const char* format;
  std::vector<FmtArg> items;
  std::vector<std::string> expected;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.format; }

class FormatWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(FormatWrite, MakesTheRecords) {
  const WriteCase& c = GetParam();
  std::vector<std::string> records;
  ASSERT_EQ(format_records(c.format, c.items, records), kOk);
  EXPECT_EQ(records, c.expected);
}

// The same records made into one kept text, whose room every case reuses
// after the one before, longer or shorter.
TEST_P(FormatWrite, MakesTheSameRecordsIntoAKeptText) {
  const WriteCase& c = GetParam();
  static FormattedRecords kept;
  ASSERT_EQ(format_into(c.format, c.items, kept), kOk);
  ASSERT_EQ(kept.size(), c.expected.size());
  for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i], c.expected[i]) << "record " << i;
}

INSTANTIATE_TEST_SUITE_P(Integers, FormatWrite, ::testing::Values(
    WriteCase{"(I5)", {42}, {"   42"}},
    WriteCase{"(I5)", {-42}, {"  -42"}},
    WriteCase{"(I3)", {1234}, {"***"}},
    WriteCase{"(I3)", {-99}, {"-99"}},
    WriteCase{"(I3)", {-100}, {"***"}},
    WriteCase{"(I5.3)", {7}, {"  007"}},
    WriteCase{"(I5.3)", {-7}, {" -007"}},
    WriteCase{"(I4.0)", {0}, {"    "}},
    WriteCase{"(I1)", {0}, {"0"}},
    WriteCase{"(I10)", {2147483647}, {"2147483647"}},
    WriteCase{"(I10)", {std::int32_t{-2147483647 - 1}}, {"**********"}},
    WriteCase{"(I20)", {std::int64_t{-9000000000}}, {"         -9000000000"}}));

INSTANTIATE_TEST_SUITE_P(Fixed, FormatWrite, ::testing::Values(
    WriteCase{"(F8.3)", {3.14159}, {"   3.142"}},
    WriteCase{"(F5.2)", {0.5}, {" 0.50"}},
    WriteCase{"(F4.2)", {0.5}, {"0.50"}},
    WriteCase{"(F4.2)", {-0.5}, {"-.50"}},          // no room for the zero
    WriteCase{"(F3.2)", {-0.5}, {"***"}},
    WriteCase{"(F5.0)", {10000.0}, {"*****"}},
    WriteCase{"(F5.0)", {1.0}, {"   1."}},
    WriteCase{"(F5.0)", {0.0}, {"   0."}},
    WriteCase{"(F5.2)", {-0.001}, {" 0.00"}},       // prints as zero: no sign
    WriteCase{"(F5.2)", {-0.0}, {" 0.00"}},
    WriteCase{"(F6.2)", {2.675}, {"  2.67"}},       // 2.675 is 2.67499999... in binary
    WriteCase{"(F5.2)", {0.125}, {" 0.13"}},        // an exact half rounds away from zero
    WriteCase{"(F5.2)", {-0.125}, {"-0.13"}},
    WriteCase{"(F4.0)", {2.5}, {"  3."}},
    WriteCase{"(F4.0)", {-2.5}, {" -3."}},
    WriteCase{"(F4.0)", {0.5}, {"  1."}},
    WriteCase{"(F6.2)", {9.996}, {" 10.00"}},       // carry into a new digit
    WriteCase{"(F10.2)", {1.0e30}, {"**********"}},
    WriteCase{"(F12.4)", {0.1f}, {"      0.1000"}},
    WriteCase{"(F12.10)", {0.1f}, {"0.1000000015"}},  // the float's own value
    WriteCase{"(F7.2)", {-123.456f}, {"-123.46"}},
    WriteCase{"(2PF8.2)", {1.5}, {"  150.00"}},
    WriteCase{"(-1PF6.3)", {12.5}, {" 1.250"}}));

INSTANTIATE_TEST_SUITE_P(Exponent, FormatWrite, ::testing::Values(
    WriteCase{"(E10.4)", {1.0}, {"0.1000E+01"}},
    WriteCase{"(E10.4)", {-1.0}, {"-.1000E+01"}},   // no room for the zero
    WriteCase{"(E11.4)", {-1.0}, {"-0.1000E+01"}},
    WriteCase{"(E10.4)", {0.0}, {"0.0000E+00"}},
    WriteCase{"(E12.3)", {123456.0}, {"   0.123E+06"}},
    WriteCase{"(E10.3)", {9999.6}, {" 0.100E+05"}},
    WriteCase{"(E12.4)", {1.0e-120}, {"  0.1000-119"}},  // three-digit exponent
    WriteCase{"(E12.4E3)", {1.0e5}, {" 0.1000E+006"}},
    WriteCase{"(E8.2)", {1.0e5}, {"0.10E+06"}},
    WriteCase{"(E7.2)", {1.0e5}, {".10E+06"}},
    WriteCase{"(E6.2)", {1.0e5}, {"******"}},
    WriteCase{"(D12.4)", {2.5}, {"  0.2500D+01"}},
    WriteCase{"(1PE10.2)", {1234.5}, {"  1.23E+03"}},
    WriteCase{"(1PE10.2)", {-0.00123}, {" -1.23E-03"}},
    WriteCase{"(1P,E16.8)", {1.0f}, {"  1.00000000E+00"}},
    WriteCase{"(2PE12.4)", {1234.5}, {"  12.345E+02"}},
    WriteCase{"(-1PE12.4)", {1234.5}, {"  0.0123E+05"}},
    WriteCase{"(-3PE10.4)", {1.0}, {"0.0001E+04"}},  // the smallest factor E10.4 allows
    WriteCase{"(5PE12.4)", {1.0}, {"  10000.E-04"}},  // ... and the largest
    WriteCase{"(1PE10.0)", {2.5}, {"    3.E+00"}},    // E10.0 takes only k = 1
    WriteCase{"(E10.3)", {-1.0e-30f}, {"-0.100E-29"}}));

INSTANTIATE_TEST_SUITE_P(General, FormatWrite, ::testing::Values(
    WriteCase{"(G10.4)", {1.0}, {" 1.000    "}},
    WriteCase{"(G10.4)", {0.5}, {"0.5000    "}},
    WriteCase{"(G10.4)", {-0.5}, {"-.5000    "}},
    WriteCase{"(G10.4)", {12345.6}, {"0.1235E+05"}},
    WriteCase{"(G10.4)", {9999.4}, {" 9999.    "}},
    WriteCase{"(G10.4)", {9999.6}, {"0.1000E+05"}},   // rounds up to 10^4
    WriteCase{"(G10.4)", {0.0}, {"0.0000E+00"}},      // zero is not from 0.1 to 10^4
    WriteCase{"(G10.4)", {0.001}, {"0.1000E-02"}},
    WriteCase{"(G10.4)", {0.09999}, {"0.9999E-01"}},
    WriteCase{"(G10.4)", {0.099996}, {"0.1000    "}},  // rounds up to 0.1
    WriteCase{"(G11.4)", {123.456}, {"  123.5    "}},
    WriteCase{"(1P,G12.4)", {0.001}, {"  1.0000E-03"}},
    WriteCase{"(1P,G12.4)", {5.0}, {"   5.000    "}},  // fixed form ignores the scale
    WriteCase{"(6P,G12.4)", {5.0}, {"   5.000    "}},  // ... even one E12.4 could not take
    WriteCase{"(G6.2)", {42}, {"    42"}},
    WriteCase{"(G3.1)", {true}, {"  T"}},
    WriteCase{"(G5.1)", {"AB"}, {"   AB"}}));

INSTANTIATE_TEST_SUITE_P(TextsAndLogicals, FormatWrite, ::testing::Values(
    WriteCase{"(A)", {"HELLO"}, {"HELLO"}},
    WriteCase{"(A8)", {"AB"}, {"      AB"}},
    WriteCase{"(A2)", {"ABCD"}, {"AB"}},
    WriteCase{"(A4,A)", {"AB", "CD"}, {"  ABCD"}},
    WriteCase{"(L1)", {true}, {"T"}},
    WriteCase{"(L3)", {false}, {"  F"}},
    WriteCase{"(1X,'ABC',2X,I2)", {5}, {" ABC   5"}},
    WriteCase{"('IT''S',A)", {"!"}, {"IT'S!"}},
    WriteCase{"(\"Q\"\"Q\")", {}, {"Q\"Q"}},
    WriteCase{"(i2, a 3)", {7, "X"}, {" 7  X"}}));   // blanks and lower case

INSTANTIATE_TEST_SUITE_P(RecordsGroupsAndReversion, FormatWrite, ::testing::Values(
    WriteCase{"(I2/I2)", {1, 2}, {" 1", " 2"}},
    WriteCase{"(I2,2/I2)", {1, 2}, {" 1", "", " 2"}},
    WriteCase{"(I2/)", {1}, {" 1", ""}},
    WriteCase{"(2I3)", {1, 2, 3, 4, 5}, {"  1  2", "  3  4", "  5"}},
    WriteCase{"(A4,(2I3))", {"AB", 1, 2, 3, 4, 5}, {"  AB  1  2", "  3  4", "  5"}},
    WriteCase{"(I2,2(I2,'-'))", {1, 2, 3, 4, 5, 6}, {" 1 2- 3-", " 4- 5-", " 6-"}},
    WriteCase{"(2(I1,2(I1)))", {1, 2, 3, 4, 5, 6}, {"123456"}},
    WriteCase{"(A8,4(8X,F8.2))", {"IEND    ", 1.0, 2.0},
              {"IEND                1.00            2.00"}},   // ends after its last item
    WriteCase{"(I2,5X)", {1}, {" 1"}},
    WriteCase{"('1',A)", {}, {"1"}},
    WriteCase{"(I5)", {}, {""}},
    WriteCase{"()", {}, {""}},
    WriteCase{"(A8,1P,4E16.8)", {"GNODE   ", 1.0f, 2.0f, 3.0f, 4.0f},
              {"GNODE     1.00000000E+00  2.00000000E+00  3.00000000E+00  4.00000000E+00"}},
    WriteCase{"(8X,1P,4E16.8)", {-0.5f, 1.5e-7f},
              {"         -5.00000000E-01  1.50000005E-07"}},   // the float's own value
    WriteCase{"(1PE10.2,(E10.2))", {1.0, 2.0, 3.0}, {"  1.00E+00  2.00E+00", "  3.00E+00"}}));  // scale kept on reversion

// NaN and Infinity have no field: every real descriptor writes the mark that
// no record of a file may hold, blank-padded to the field width, and the
// rest of the record is made as usual.
TEST(FormatWriteNonFinite, RealsWithoutAValueWriteTheMark) {
  const std::string mark(kNonFiniteMark);
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* format;
    FmtArg value;
    std::string expected;
  };
  for (const Case& c : {Case{"(I2,F8.3,I2)", FmtArg(nan), " 1" + mark + "      " + " 2"},
                        Case{"(I2,E10.3,I2)", FmtArg(-inf), " 1" + mark + "        " + " 2"},
                        Case{"(I2,1P,D10.3,I2)", FmtArg(inf), " 1" + mark + "        " + " 2"},
                        Case{"(I2,G10.4,I2)", FmtArg(std::numeric_limits<float>::infinity()),
                             " 1" + mark + "        " + " 2"},
                        Case{"(I2,F1.0,I2)", FmtArg(nan), " 1" + mark + " 2"}}) {
    SCOPED_TRACE(c.format);
    std::vector<std::string> records;
    ASSERT_EQ(format_records(c.format, {FmtArg(1), c.value, FmtArg(2)}, records), kOk);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0], c.expected);
  }
  // The largest finite values still print as numbers.
  std::vector<std::string> records;
  ASSERT_EQ(format_records("(1P,E12.4)", {std::numeric_limits<float>::max()}, records), kOk);
  EXPECT_EQ(records[0], "  3.4028E+38");
}

TEST(FormatWriteStatus, MalformedFormatsAreRefused) {
  const char* const bad[] = {
      "", "I5", "(I5", "(I5,)", "(,I5)", "(Q5)", "(I)", "(F5)", "(F5.)", "(E10.2E0)",
      "(0I5)", "(I0)", "(0X)", "(-2X)", "('abc)", "(I5 I5)", "(99999I5)", "(I5.7)",
      "(2())", "(A,,A)", "(((((((((((((((((((I1)))))))))))))))))))",
  };
  for (const char* f : bad) {
    std::vector<std::string> records;
    EXPECT_EQ(format_records(f, {1}, records), kFormatSyntax) << f;
    EXPECT_TRUE(records.empty()) << f;
  }
}

TEST(FormatWriteStatus, ItemNotSuitingItsDescriptor) {
  std::vector<std::string> records;
  EXPECT_EQ(format_records("(I5)", {1.0f}, records), kFormatTypeMismatch);
  EXPECT_EQ(format_records("(F5.1)", {7}, records), kFormatTypeMismatch);
  EXPECT_EQ(format_records("(A)", {3}, records), kFormatTypeMismatch);
  EXPECT_EQ(format_records("(L1)", {"T"}, records), kFormatTypeMismatch);
  // Reversion without a group goes back to A8, which cannot take a real.
  EXPECT_EQ(format_records("(A8,4E16.8)", {"X", 1.0f, 2.0f, 3.0f, 4.0f, 5.0f}, records),
            kFormatTypeMismatch);
  EXPECT_TRUE(records.empty());
}

TEST(FormatWriteStatus, ScaleFactorsTheExponentFormCannotTake) {
  // Ew.d takes -d < k <= 0 or 0 < k < d+2; Gw.d in exponent form the same.
  const struct {
    const char* format;
    double value;
  } cases[] = {
      {"(6PE12.4)", 1.0},  {"(-4PE10.4)", 1.0}, {"(E10.0)", 1.0},     {"(2PD12.0)", 1.0},
      {"(4PE10.2)", 0.0},  {"(6PG12.4)", 1.0e6}, {"(G10.0)", 5.0},    {"(6P,F10.2,E12.4)", 1.0},
  };
  for (const auto& c : cases) {
    std::vector<std::string> records;
    EXPECT_EQ(format_records(c.format, {c.value, c.value}, records), kFormatSyntax) << c.format;
    EXPECT_TRUE(records.empty()) << c.format;
  }
}

// A failed write into a kept text leaves it empty, not holding the records
// of the call before or a part of its own.
TEST(FormatWriteStatus, FailedWriteIntoAKeptTextLeavesItEmpty) {
  FormattedRecords kept;
  ASSERT_EQ(format_into("(I3/I3)", std::vector<FmtArg>{1, 2}, kept), kOk);
  ASSERT_EQ(kept.size(), 2U);
  EXPECT_EQ(format_into("(I3,I3,F5.1)", std::vector<FmtArg>{1, 2, 3}, kept), kFormatTypeMismatch);
  EXPECT_EQ(kept.size(), 0U);
  EXPECT_TRUE(kept.text.empty());
  EXPECT_EQ(format_into("(I3", std::vector<FmtArg>{1}, kept), kFormatSyntax);
  EXPECT_EQ(kept.size(), 0U);
}

TEST(FormatText, WritesOneRecordIntoAFixedText) {
  std::array<char, 8> text{};
  EXPECT_EQ(format_text(text, "(I6)", {42}), kOk);
  EXPECT_EQ(std::string(text.data(), text.size()), "    42  ");
  EXPECT_EQ(format_text(text, "(I9)", {42}), kRecordOverflow);
  EXPECT_EQ(std::string(text.data(), text.size()), "        ");
  EXPECT_EQ(format_text(text, "(I2/I2)", {1, 2}), kRecordOverflow);
  EXPECT_EQ(format_text(text, "(I2", {1}), kFormatSyntax);
}


// Parsed formats are kept by their text: formats that differ in one character
// or only in letter case, used in turn, each keep their own meaning, a failed
// parse leaves nothing behind, and a format used again after more others than
// are kept is parsed anew with the same result.
TEST(FormatReuse, EachTextKeepsItsOwnMeaning) {
  const struct {
    const char* format;
    const char* expected;
  } cases[] = {
      {"(1P,E12.4)", "  2.5000E+00"}, {"(1P,E12.3)", "   2.500E+00"}, {"(E12.4)", "  0.2500E+01"},
      {"(e12.4)", "  0.2500E+01"},    {"(F12.4)", "      2.5000"},   {"(F12.4) trailing", "      2.5000"},
      {"(G12.4)", "   2.500    "},    {"(D12.4)", "  0.2500D+01"},
  };
  for (int round = 0; round < 3; ++round) {
    for (const auto& c : cases) {
      std::vector<std::string> records;
      ASSERT_EQ(format_records(c.format, {2.5}, records), kOk) << c.format;
      EXPECT_EQ(records, std::vector<std::string>{c.expected}) << c.format << " round " << round;
      // A malformed neighbour of the same text is refused every time.
      EXPECT_EQ(format_records(std::string(c.format).substr(0, 6), {2.5}, records), kFormatSyntax);
    }
    // More distinct formats than are kept, between the rounds.
    for (int w = 1; w <= 600; ++w) {
      std::vector<std::string> records;
      ASSERT_EQ(format_records("(I" + std::to_string(w) + ")", {7}, records), kOk);
      ASSERT_EQ(records[0], std::string(static_cast<std::size_t>(w - 1), ' ') + "7");
    }
  }
}

}  // namespace
}  // namespace torvi::io
