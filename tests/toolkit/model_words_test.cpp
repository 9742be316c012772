#include "toolkit/model_words.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace torvi {
namespace {

// A whole number within the rounding of a single-precision word (2^-22 of
// its size): 1.0000001 reads as the real next to 1, 1.000001 is eight steps
// away; above 2^23 every real is whole.
TEST(ModelWords, WholeNumbersWithinTheRoundingOfASinglePrecisionWord) {
  const struct {
    float value;
    bool whole;
  } cases[] = {
      {0.0f, true},         {-0.0f, true},         {15.0f, true},      {-5.0f, true},     {1.0000001f, true},
      {0.9999999f, true},   {1004.0001f, true},    {8388609.0f, true}, {3.0e38f, true},   {1.000001f, false},
      {2.4f, false},        {15.5f, false},        {-4.6f, false},     {1004.01f, false}, {0.5f, false},
      {std::numeric_limits<float>::quiet_NaN(), false}, {std::numeric_limits<float>::infinity(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(whole_number(c.value), c.whole) << c.value;
}

// The counts inside the records that count their own words, worked by hand:
// SCONMESH groups (kind, count, numbers) end at the last word; SCONPLIS and
// SPROSELE hold 3 + 2 x pairs words; words of zero may follow as padding; a
// GSETMEMB holds 5 words before its members; other groups are not counted.
TEST(ModelWords, CountWordsAgreeWithTheWordsThatFollow) {
  const struct {
    const char* name;
    std::vector<float> rec;
    const char* fault;  // empty when the counts agree
  } cases[] = {
      {"SCONMESH", {9, 1, 1, 2, 4, 1, 2, 3, 4}, ""},
      {"SCONMESH", {11, 1, 2, 2, 2, 1, 2, 3, 2, 3, 4}, ""},
      {"SCONMESH", {3, 1, 0}, ""},
      {"SCONMESH", {9, 1, 1, 2, 6, 1, 2, 3, 4}, "group 1 counts 6 numbers in word 5, but 4 words follow it"},
      {"SCONMESH", {9, 1, 1, 2, 2, 1, 2, 3, 4}, "its 1 groups end at word 7, but the record holds 9 words"},
      {"SCONMESH", {9, 1, 2, 2, 4, 1, 2, 3, 4}, "word 3 counts 2 groups, but the record ends after 1"},
      {"SCONMESH", {9, 1, 1, 2, -1, 1, 2, 3, 4}, "group 1 counts -1 numbers in word 5, but 4 words follow it"},
      {"SCONMESH", {4, 1, -1, 0}, "word 3, its number of groups, is -1"},
      {"SCONMESH", {2, 1}, "it holds 2 words, fewer than its 3 first"},
      {"SCONPLIS", {5, 1, 1, 1, 1}, ""},
      {"SCONPLIS", {5, 1, 2, 1, 1}, "word 3 counts 2 pairs, but 2 words follow it"},
      {"SPROSELE", {7, 1, 2, 5, 1, 5, 2}, ""},
      {"SPROSELE", {5, 1, 0, 5, 1}, "word 3 counts 0 pairs, but 2 words follow it"},
      {"SPROSELE", {2, 1}, "word 3 counts 0 pairs, but 0 words follow it"},
      // Words of zero after the counted groups or pairs are padding; a
      // non-zero word there is what a count too small leaves unread.
      {"SCONMESH", {10, 1, 1, 2, 4, 1, 2, 3, 4, 0}, ""},
      {"SPROSELE", {6, 1, 1, 5, 1, 0}, ""},
      {"SCONPLIS", {8, 1, 1, 1, 1, 0, 0, 0}, ""},
      {"SPROSELE", {6, 1, 1, 5, 1, 2}, "word 3 counts 1 pairs, but 3 words follow it"},
      // A count far beyond the record's words, or none, named as the file
      // gives it (no arithmetic on it can overflow).
      {"SCONPLIS", {5, 1, 5e18f, 1, 1}, "word 3 counts 5e+18 pairs, but 2 words follow it"},
      {"SPROSELE", {5, 1, 1e19f, 5, 1}, "word 3 counts 1e+19 pairs, but 2 words follow it"},
      {"SPROSELE", {5, 1, std::numeric_limits<float>::quiet_NaN(), 5, 1}, "word 3 counts NaN pairs, but 2 words follow it"},
      {"SCONMESH", {9, 1, 5e18f, 2, 4, 1, 2, 3, 4}, "word 3 counts 5e+18 groups, but the record holds 9 words"},
      {"SCONMESH", {9, 1, 1, 2, 9e18f, 1, 2, 3, 4}, "group 1 counts 9e+18 numbers in word 5, but 4 words follow it"},
      // A count within the rounding of a single-precision word is its whole
      // number, as the reader takes it; one further away is not.
      {"SPROSELE", {5, 1, 1.0000001f, 5, 1}, ""},
      {"SCONPLIS", {5, 1, 1.0000001f, 1, 1}, ""},
      {"SCONMESH", {9, 1, 1.0000001f, 2, 4.0000005f, 1, 2, 3, 4}, ""},
      {"SPROSELE", {5, 1, 1.000001f, 5, 1}, "word 3 counts 1.000001 pairs, but 2 words follow it"},
      {"SCONMESH", {9, 1, 1, 2, 4.000002f, 1, 2, 3, 4}, "group 1 counts 4.000002 numbers in word 5, but 4 words follow it"},
      {"GSETMEMB", {5, 1, 1, 2, 0}, ""},
      {"GSETMEMB", {4, 1, 1, 2}, "it holds 4 words, fewer than the 5 before its members"},
      {"SPROHYDR", {4, 1, 0, 501}, ""},
      {"GNODE", {1, 2}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(count_words_fault(c.name, c.rec), c.fault) << c.name << " " << c.rec.size();
}

}  // namespace
}  // namespace torvi
