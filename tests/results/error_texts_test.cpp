/*
 * Checks EMSG73, which writes the message text for a result status into a caller's character
 * field. Known statuses give the same text whatever their sign. Any other status gives a fallback
 * text that carries the status right-aligned in nine columns. The text is cut to the field's
 * length or padded out to it. text_of fills the field with '?' first, so any column that EMSG73
 * leaves unwritten shows up when compared with padded.
 */
#include "results/error_texts.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "common/test_support.hpp"

namespace torvi {
namespace {

using test::padded;

// The default length of 60 is the width every padded comparison below is built with.
std::string text_of(std::int32_t status, std::size_t length = 60) {
  std::string field(length, '?');
  EMSG73(status, field);
  return field;
}

struct TextCase {
  std::int32_t status;
  const char* text;
};

TEST(ErrorTexts, StatusTextsOfEitherSign) {
  // Each status whose text is listed under both signs, such as 7304 and -7304, must give the same
  // text.
  const std::vector<TextCase> cases = {
      {7301, "End of result file."},
      {-7304, "Data group longer than buffer."},
      {7304, "Data group longer than buffer."},
      {-7331, "Unknown data group type."},
      {7338, "Wrong number of Reference values."},
      {7347, "Result data with same reference already exists."},
      {7353, "Record type 5 cannot be extended by PREM73."},
      {-7356, "Record is empty or destroyed."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text_of(c.status), padded(c.text, 60)) << c.status;
  }
}

// The fallback carries the status, as I9, in columns 28 to 36.
TEST(ErrorTexts, FallbackShowsTheStatus) {
  // 7300 and 7357 sit just outside the defined texts 7301 to 7356 listed above, so they fall back
  // like any unknown status.
  const std::vector<TextCase> cases = {
      {7320, "ERROR MESSAGE NOT DEFINED,      7320"},
      {-7355, "ERROR MESSAGE NOT DEFINED,     -7355"},
      {7399, "ERROR MESSAGE NOT DEFINED,      7399"},
      {-7399, "ERROR MESSAGE NOT DEFINED,     -7399"},
      {7300, "ERROR MESSAGE NOT DEFINED,      7300"},
      {7357, "ERROR MESSAGE NOT DEFINED,      7357"},
      {0, "ERROR MESSAGE NOT DEFINED,         0"},
      {123456789, "ERROR MESSAGE NOT DEFINED, 123456789"},
      // Too wide for nine columns: the field is filled with asterisks.
      {std::numeric_limits<std::int32_t>::min(), "ERROR MESSAGE NOT DEFINED, *********"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text_of(c.status), padded(c.text, 60)) << c.status;
  }
}

// A length of 36 holds the fallback exactly. A length of 30 ends among the blanks that lead the
// nine-column number, so no digit of -7399 is left.
TEST(ErrorTexts, CallersFieldIsCutOrPadded) {
  EXPECT_EQ(text_of(-7399, 36), "ERROR MESSAGE NOT DEFINED,     -7399");
  EXPECT_EQ(text_of(7399, 30), "ERROR MESSAGE NOT DEFINED,    ");
  EXPECT_EQ(text_of(7304, 10), "Data group");
  EXPECT_EQ(text_of(7304, 80), padded("Data group longer than buffer.", 80));
}

}  // namespace
}  // namespace torvi
