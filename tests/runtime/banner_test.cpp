#include "runtime/banner.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/test_support.hpp"
#include "platform/units.hpp"
#include "runtime/arguments.hpp"
#include "runtime/configuration.hpp"
#include "runtime/runtime_state.hpp"

namespace torvi {
namespace {

TEST(BlockLetters, WidthIsGlyphsAndTwoColumnGaps) {
  struct Case {
    const char* text;
    std::int32_t row_length;
    std::int32_t width;
  };
  const Case cases[] = {
      {"TORVI", 131, 43},  // 5 glyphs of 7 and 4 gaps of 2
      {"torvi", 131, 43},
      {"A-B", 131, 16},    // the hyphen has no glyph and takes no gap
      {"TORVI", 20, 16},   // cut at the last glyph that fits
      {"K1.", 131, 20},    // widths 6, 5 and 5
      {"", 131, 0},
      {"---", 131, 0},
  };
  for (const Case& c : cases) {
    std::string picture(7 * static_cast<std::size_t>(c.row_length), '?');
    std::int32_t width = -1;
    BIGTXT(c.text, '*', picture, width, c.row_length);
    EXPECT_EQ(width, c.width) << c.text;
  }
}

TEST(BlockLetters, RowsFollowTheBitPatternsLeftmostColumnHighestBit) {
  std::string picture(7 * 16, '?');
  std::int32_t width = 0;
  BIGTXT("TO", '#', picture, width, 16);
  // T: 7F 08 ...; O: 3E 41 ... 3E.
  EXPECT_EQ(picture.substr(0, 16), "#######   ##### ");
  EXPECT_EQ(picture.substr(16, 16), "   #     #     #");
  EXPECT_EQ(picture.substr(6 * 16, 16), "   #      ##### ");
}

using test::lines_of;

// The 1-based column of the first non-blank character of a line.
std::size_t first_column(const std::string& line) { return line.find_first_not_of(' ') + 1; }

class Banner : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_runtime_state();
  }
  void TearDown() override {
    io::close_all_units();
    reset_runtime_state();
  }
  // The banner lines written through the print unit 6.
  std::vector<std::string> banner(std::string_view style, std::string_view description = "") {
    io::OpenOptions options;
    options.file = "banner.lis";
    options.status = io::OpenStatus::Unknown;
    EXPECT_EQ(io::open_unit(6, options), 0);
    BANNER(6, "TORVI", description, "1.0-01", " ", " ", "14-DEC-2026", style);
    io::close_unit(6);
    return lines_of(test::read_file("banner.lis"));
  }
  void configure(const std::string& family_lines) {
    const auto home = scratch_.path() / "family";
    std::filesystem::create_directories(home / "etc");
    test::write_file(scratch_.path() / "zeplo.ini", "[Zeplo]\nZEPLO_HOME=" + home.string() + "/\n");
    test::write_file(home / "etc" / "z80cnfg", family_lines);
    std::int32_t status = 0;
    CFGFIL(99, "TORVI", status);
  }
  test::ScratchDir scratch_;
  test::ScopedEnv home_{"HOME", scratch_.path().string()};
};

TEST_F(Banner, StyleNoneWritesNothing) { EXPECT_TRUE(banner("NONE").empty()); }

TEST_F(Banner, LongDescriptionMovesTheMakerLineAndWidensTheFrame) {
  const std::string description = std::string(80, 'D') + std::string(20, 'E');
  const std::vector<std::string> lines = banner("LONG", description);
  ASSERT_GE(lines.size(), 47u);
  EXPECT_EQ(lines[0], "1");
  // Characters 1 to 80 on line 33 from column 65 - 40, 81 to 100 on line 40
  // from column 65 - 10.
  EXPECT_EQ(first_column(lines[32]), 18u);  // the frame, 58 - 40
  EXPECT_EQ(lines[32].substr(24, 80), std::string(80, 'D'));
  EXPECT_EQ(lines[39], std::string(54, ' ') + std::string(20, 'E'));
  EXPECT_EQ(lines[19], std::string(17, ' ') + std::string(112 - 17, '*'));  // 18 to 72 + 40
  EXPECT_NE(lines[41].find("Developed by"), std::string::npos);
  EXPECT_EQ(lines[44].substr(15, 15), "Program id   : ");
}

// The same banner with every letter in upper case: without the setting it
// has lower-case letters (the maker line, "Program id"), with it none, and
// line for line the same text otherwise.
TEST_F(Banner, LetterCaseUpperWritesEveryLineInUpperCase) {
  const std::vector<std::string> mixed = banner("LONG");
  ASSERT_GE(mixed.size(), 47u);
  EXPECT_TRUE(std::any_of(mixed.begin(), mixed.end(), [](const std::string& line) {
    return std::any_of(line.begin(), line.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  }));
  reset_runtime_state();  // the setting is read once per run
  configure("  LETTER-CASE UPPER\n");
  const std::vector<std::string> upper = banner("LONG");
  ASSERT_EQ(upper.size(), mixed.size());
  for (std::size_t i = 0; i < upper.size(); ++i) {
    std::string expected = mixed[i];
    for (char& c : expected)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    EXPECT_EQ(upper[i], expected) << "line " << i + 1;
  }
}

TEST_F(Banner, UnknownStyleIsLargeInBatchModeAndCompactOtherwise) {
  const std::vector<std::string> compact = banner("OTHER");
  ASSERT_GE(compact.size(), 26u);
  EXPECT_NE(compact[0], "1");
  for (const std::string& line : compact) EXPECT_LE(line.size(), 79u);
  // Compact, not paged: name spaced on line 18 from column 40 - 5, frame
  // from line 16 to 22 between columns 35 - 5 and 5 + 44.
  EXPECT_EQ(compact[17], std::string(29, ' ') + "*    T O R V I     *");
  EXPECT_EQ(compact[15], std::string(29, ' ') + std::string(20, '*'));
  EXPECT_EQ(compact[21], compact[15]);
  EXPECT_EQ(compact[25].substr(2, 15), "Program id   : ");  // two lines below the maker line

  // Batch mode is decided once per run: a fresh run with RUN-MODE=BATCH.
  reset_runtime_state();
  const std::string_view words[] = {"TORVI", "/RUN-MODE=BATCH"};
  ReadArguments("TORVI", words);
  const std::vector<std::string> large = banner("OTHER");
  EXPECT_EQ(large[0], "1");
  EXPECT_EQ(large[23].substr(43, 7), "*******");  // the T from column 44
}

TEST_F(Banner, LocalAddressesFollowTheNoticeLine) {
  configure("  LOCAL-ADDRESSES first.site\n    second.site\n");
  const std::vector<std::string> lines = banner("LONG");
  ASSERT_EQ(lines.size(), 54u);  // notice on 50, addresses on 51 and 52, two more lines
  EXPECT_EQ(lines[50], std::string(18, ' ') + "first.site");
  EXPECT_EQ(lines[51], std::string(18, ' ') + "second.site");
}

}  // namespace
}  // namespace torvi
