/*
 * Tests text held in fixed-length char arrays, and two number conversions. Assignment pads with
 * blanks or cuts to the array length. Trimming drops trailing blanks and NULs, but comparison
 * ignores trailing blanks only. name_word compares names by their first 8 characters. nint rounds
 * halves away from zero and saturates at the int32 limits, while itrunc cuts toward zero, with an
 * optional nudge.
 */
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>

#include "platform/conversions.hpp"
#include "platform/fixed_text.hpp"

namespace torvi {
namespace {

TEST(FixedText, AssignPadsAndCuts) {
  std::array<char, 6> t{};
  assign_text(t, "AB");
  EXPECT_EQ(text_view(t), "AB    ");
  assign_text(t, "ABCDEFGH");
  EXPECT_EQ(text_view(t), "ABCDEF");
  // An empty source blanks the whole field.
  assign_text(t, "");
  EXPECT_EQ(text_view(t), "      ");
}

TEST(FixedText, TrimDropsTrailingBlanksAndNuls) {
  EXPECT_EQ(trim_text(std::string_view("AB \0 \0", 6)), "AB");
  EXPECT_EQ(trim_text("  A  "), "  A");
  EXPECT_EQ(text_length("    "), 0u);
  // The length runs through the inner NUL up to Y, giving 3.
  EXPECT_EQ(text_length(std::string_view("X\0Y ", 4)), 3u);   // an inner NUL stays
}

TEST(FixedText, ComparisonIgnoresTrailingBlanksOnly) {
  EXPECT_TRUE(text_equal("OLD", "OLD    "));
  EXPECT_TRUE(text_equal("", "   "));
  EXPECT_FALSE(text_equal("OLD", "old"));
  EXPECT_FALSE(text_equal("OLD", " OLD"));
  EXPECT_FALSE(text_equal("OLD", "OLDX"));
  // A trailing NUL counts in comparison, though trim_text drops it.
  EXPECT_FALSE(text_equal("OLD", std::string_view("OLD\0", 4)));
}

// Names of at most 8 characters have equal words exactly when text_equal
// holds; longer texts are cut to their first 8 characters.
TEST(FixedText, NameWordsAgreeWithTextComparison) {
  struct Case {
    std::string_view a, b;
    bool same;
  };
  const Case cases[] = {
      {"GBOX", "GBOX    ", true},     {"", "        ", true},          {"GPIPE", "GPIPE", true},
      {"GBOX", "GBOXR", false},       {"GBOX", " GBOX", false},         {"gbox", "GBOX", false},
      {"BELOAD1", "BELOAD2", false},  {"HIERARCH", "HIERARCH", true},   {"HIERARCH", "HIERARC", false},
      {"ABC", std::string_view("ABC\0", 4), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(name_word(c.a) == name_word(c.b), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(text_equal(c.a, c.b), c.same) << c.a << " / " << c.b;
  }
  std::array<char, 8> field{};
  assign_text(field, "GIORH");
  EXPECT_EQ(name_word(field), name_word("GIORH"));
  // The ninth character is dropped, so HIERARCHY and HIERARCH share a word.
  EXPECT_EQ(name_word("HIERARCHY"), name_word("HIERARCH"));
}

TEST(Conversions, NearestIntegerRoundsHalvesAwayFromZero) {
  EXPECT_EQ(nint(2.5), 3);
  EXPECT_EQ(nint(-2.5), -3);
  EXPECT_EQ(nint(2.4999f), 2);
  EXPECT_EQ(nint(-0.5f), -1);
  // Values beyond int32 give its limits, and NaN gives 0.
  EXPECT_EQ(nint(1.0e20), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(nint(-1.0e20), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(nint(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(Conversions, TruncationTowardZero) {
  EXPECT_EQ(itrunc(2.9), 2);
  EXPECT_EQ(itrunc(-2.9), -2);
  // 2.9999998f truncates to 2; nudged by 0.1 it gives the whole number meant.
  EXPECT_EQ(itrunc(2.9999998f), 2);
  // The expected 3 and 7 are what a nudge added before truncating gives: 2.9999998 + 0.1 =
  // 3.0999998, and 6.99995 + 0.0001 = 7.00005.
  EXPECT_EQ(itrunc_nudged(2.9999998f, 0.1f), 3);
  EXPECT_EQ(itrunc_nudged(6.99995, 0.0001), 7);
}

}  // namespace
}  // namespace torvi
