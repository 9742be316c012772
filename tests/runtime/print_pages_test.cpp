/*
 * Checks the page routines that share the PAGSTA state and write to a print file on unit 6. PAGINI
 * must run first: it sets the counters and a blank 117-character header. After that, LINCNT adds
 * lines and starts a new page when the page is full, fill_page_header lays out the header fields
 * in fixed columns, and PAGHED writes one header record per call. Each test opens the file in
 * SetUp and reads the records back only after closing the unit.
 */
#include "runtime/print_pages.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/test_support.hpp"
#include "platform/units.hpp"
#include "runtime/dates.hpp"
#include "runtime/runtime_state.hpp"

namespace torvi {
namespace {

// The page routines writing to a print file on unit 6.
class PrintPagesTest : public ::testing::Test {
 protected:
  // Resetting first keeps PAGSTA values set by an earlier test out of this one; the unit is opened
  // under the relative name that records() later looks up under dir_.
  void SetUp() override {
    reset_runtime_state();
    io::OpenOptions options;
    options.file = "print.lis";
    ASSERT_EQ(io::open_unit(6, options), 0);
  }
  void TearDown() override {
    io::close_unit(6);
    reset_runtime_state();
  }
  // Closes unit 6 before reading, so call it only after the last page routine of a test; any write
  // after it no longer reaches the file.
  std::vector<std::string> records() {
    io::close_unit(6);
    return test::lines_of(test::read_file(dir_.path() / "print.lis"));
  }
  test::ScratchDir dir_;
};

// Each row gives the count before, N, the count after and whether a page was started, with 60
// lines per page. For example, 59 + 1 reaches 60, so a page is started and the count restarts at
// 2. A negative N only reserves lines: 50 + 10 reaches 60 and starts a page, while 50 + 9 stays
// below it and leaves the count at 50.
TEST_F(PrintPagesTest, LineCounterForPositiveAndNegativeBlocks) {
  struct Case {
    std::int32_t count, n, count_after;
    bool new_page;
  };
  const Case cases[] = {
      {58, 1, 59, false},  {59, 1, 2, true},    // the block that breaks is not counted
      {50, -10, 2, true},  {50, -9, 50, false},  // a reservation never counts
      {60, 0, 2, true},    {0, 0, 0, false},     {10, 100, 2, true},
      {5, -2147483647, 2, true},  {10, 2147483647, 2, true},  // sums past 32 bits
      {2147483647, 1, 2, true},
  };
  PAGSTA.lines_per_page = 60;
  PAGINI();
  std::int32_t pages = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "count " << c.count << " N " << c.n);
    // The count is set directly, so each row starts from its own state while page_number keeps
    // adding up across rows.
    PAGSTA.line_count = c.count;
    const std::int32_t n = c.n;
    LINCNT(n);
    EXPECT_EQ(PAGSTA.line_count, c.count_after);
    if (c.new_page) ++pages;
    EXPECT_EQ(PAGSTA.page_number, pages);
  }
  // Every page start wrote exactly one record: carriage control '1', then the page field from
  // column 119.
  const auto lines = records();
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(pages));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].substr(0, 1), "1");
    EXPECT_EQ(lines[i].substr(118), " PAGE :" + std::string(5, ' ') + std::to_string(i + 1));
  }
}

// A length of zero or below becomes 63, while any positive length is kept, even 1. The counters go
// back to zero, the section counter to -1 and the header unit to 6, whatever came before.
TEST_F(PrintPagesTest, InitialisationKeepsAPositivePageLength) {
  for (auto [before, after] : {std::pair{60, 60}, {0, 63}, {-4, 63}, {1, 1}}) {
    PAGSTA.lines_per_page = before;
    PAGSTA.line_count = 17;
    PAGSTA.page_number = 9;
    PAGSTA.header_text.fill('X');
    PAGINI();
    EXPECT_EQ(PAGSTA.lines_per_page, after);
    EXPECT_EQ(PAGSTA.line_count, 0);
    EXPECT_EQ(PAGSTA.page_number, 0);
    EXPECT_EQ(PAGSTA.section_pages, -1);
    EXPECT_EQ(PAGSTA.header_unit, 6);
    EXPECT_EQ(std::string(PAGSTA.header_text.begin(), PAGSTA.header_text.end()),
              std::string(117, ' '));
  }
}

// Date and time depend on the clock, so their columns (8 for 11 and 26 for 8) are masked in the
// comparison and checked only for their shape. Each PAGHED call adds one to line_count and leaves
// the section counter off at -1.
TEST_F(PrintPagesTest, HeaderLineIsByteExact) {
  PAGSTA.lines_per_page = 60;
  PAGINI();
  std::array<char, 11> date{};
  std::array<char, 8> time{};
  GETDAT(date);
  GETTIM(time);
  fill_page_header(PAGSTA.header_text, std::string_view(date.data(), date.size()),
                   std::string_view(time.data(), time.size()), "TORVI", "1.2-03",
                   "01-MAR-2024");
  PAGHED();
  PAGHED();
  EXPECT_EQ(PAGSTA.line_count, 2);
  EXPECT_EQ(PAGSTA.section_pages, -1);
  const auto lines = records();
  ASSERT_EQ(lines.size(), 2u);

  // Columns of the record: '1', then the header text in 2-118.
  const std::string expected = "1DATE: ########### TIME: ########   ZEPLO : TORVI  VERSION: "
                               "1.2-03  01-MAR-2024" +
                               std::string(39, ' ') + " PAGE :     1";
  // 1 control character + 117 header characters + 13 for " PAGE :" and the right-aligned number
  // give 131.
  ASSERT_EQ(expected.size(), 131u);
  EXPECT_EQ(test::mask_columns(test::mask_columns(lines[0], 8, 11), 26, 8), expected);
  EXPECT_TRUE(test::has_shape(lines[0].substr(7, 11), "99-AAA-9999"));
  EXPECT_TRUE(test::has_shape(lines[0].substr(25, 8), "99:99:99"));
  // The second header matches the first up to column 125; only the page number differs.
  EXPECT_EQ(lines[1].substr(0, 125), lines[0].substr(0, 125));
  EXPECT_EQ(lines[1].substr(125), "     2");
}

// Each field is cut to its own width: program name 7 characters, version 8 after the fixed
// "VERSION:" label, date 11. The columns after the date stay blank up to 117.
TEST_F(PrintPagesTest, HeaderFieldsAreCutToTheirColumns) {
  std::array<char, 117> header{};
  fill_page_header(header, "01-JAN-2000", "12:00:00", "LONGPROGRAMNAME", "VERSION-TOO-LONG",
                   "01-JAN-2000XYZ");
  const std::string text(header.begin(), header.end());
  EXPECT_EQ(text.substr(43, 7), "LONGPRO");
  EXPECT_EQ(text.substr(50, 8), "VERSION:");
  EXPECT_EQ(text.substr(59, 8), "VERSION-");
  EXPECT_EQ(text.substr(67, 11), "01-JAN-2000");
  EXPECT_EQ(text.substr(78), std::string(39, ' '));
}

// A section counter of -1 means off, and PAGHED then leaves it alone. Once it is set to 0, the
// next header counts it to 1, while page_number counts both headers.
TEST_F(PrintPagesTest, SectionCounterCountsOnlyWhenSwitchedOn) {
  PAGSTA.lines_per_page = 60;
  PAGINI();
  PAGHED();
  EXPECT_EQ(PAGSTA.section_pages, -1);
  PAGSTA.section_pages = 0;
  PAGHED();
  EXPECT_EQ(PAGSTA.section_pages, 1);
  EXPECT_EQ(PAGSTA.page_number, 2);
}

}  // namespace
}  // namespace torvi
