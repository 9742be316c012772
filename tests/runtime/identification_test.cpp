#include "runtime/identification.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/test_support.hpp"
#include "runtime/runtime_state.hpp"

namespace torvi {
namespace {

std::vector<std::string> identification_lines(std::int32_t count, std::size_t length) {
  std::string lines(static_cast<std::size_t>(count) * length, '?');
  IDHEAD("torvi", "1.0-01 ", "14-dec-2026", count, lines, static_cast<std::int32_t>(length));
  std::vector<std::string> result;
  for (std::int32_t n = 0; n < count; ++n) result.push_back(lines.substr(n * length, length));
  return result;
}

TEST(IdentificationLines, FourLinesWithLabelsAndValuesInTheirColumnsInUpperCase) {
  reset_runtime_state();
  const std::vector<std::string> lines = identification_lines(5, 80);
  // Labels from columns 9 and 39, values from 19 and 53.
  EXPECT_EQ(lines[0].substr(8, 5), "DATE:");
  EXPECT_TRUE(test::has_shape(lines[0].substr(18, 11), "99-AAA-9999")) << lines[0];
  EXPECT_EQ(lines[0].substr(38, 5), "TIME:");
  EXPECT_TRUE(test::has_shape(lines[0].substr(52, 8), "99:99:99")) << lines[0];
  // Columns 9-18 label, 19-38 value, 39-52 label, 53-72 value, 73-80 blank.
  EXPECT_EQ(lines[1], std::string(8, ' ') + "PROGRAM:  " + "ZEPLO TORVI         " +
                          "VERSION:      " + "1.0-01 14-DEC-2026  " + std::string(8, ' '));
  EXPECT_EQ(lines[2].substr(8, 10), "COMPUTER: ");
  EXPECT_EQ(lines[2].substr(38, 14), "INSTALLATION: ");
  EXPECT_EQ(lines[3].substr(0, 18), std::string(8, ' ') + "USER:     ");
  EXPECT_EQ(lines[3].substr(38, 14), "ACCOUNT:      ");
  EXPECT_EQ(lines[4], std::string(80, ' '));
  for (const std::string& line : lines)
    for (char c : line) EXPECT_FALSE(c >= 'a' && c <= 'z') << line;
}

TEST(IdentificationLines, LinesAreAsLongAsTheCallerSays) {
  // Four lines of 72 characters in a span with room for more: the lines lie
  // at 72-character steps and the rest of the span is not touched.
  std::string lines(4 * 80, '?');
  IDHEAD("TORVI", "1.0-01", "14-DEC-2026", 4, lines, 72);
  EXPECT_EQ(lines.substr(72 + 8, 8), "PROGRAM:");
  EXPECT_EQ(lines.substr(3 * 72 + 8, 5), "USER:");
  EXPECT_EQ(lines.substr(4 * 72), std::string(32, '?'));
  // A span too short for the lines named takes only the whole lines it holds.
  std::string short_span(100, '?');
  IDHEAD("TORVI", "1.0-01", "14-DEC-2026", 4, short_span, 72);
  EXPECT_EQ(short_span, std::string(72, ' ') + std::string(28, '?'));
}

TEST(IdentificationLines, FewerThanFourLinesOrNarrowerThan72ComeBackBlank) {
  EXPECT_EQ(identification_lines(3, 80), std::vector<std::string>(3, std::string(80, ' ')));
  EXPECT_EQ(identification_lines(4, 71), std::vector<std::string>(4, std::string(71, ' ')));
  std::string untouched = "xyz";
  IDHEAD("TORVI", "1.0", "DATE", 0, untouched, 3);
  EXPECT_EQ(untouched, "xyz");
}

}  // namespace
}  // namespace torvi
