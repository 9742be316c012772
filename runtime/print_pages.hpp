// Paging of the print file: the page state, the page line counter, the new
// page with its header line, and the initialisation of the page state.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace torvi {

// The page state of the print file.
struct PAGSTA {
  std::int32_t line_count = 0;      // lines counted on the current page
  std::int32_t lines_per_page = 0;  // page length (60 from the run defaults)
  std::int32_t page_number = 0;     // current page, 0 before the first header
  std::int32_t section_pages = 0;   // pages of the current section, -1 when off
  std::int32_t header_unit = 0;     // unit that receives the header line
  std::array<char, 117> header_text{};  // repeated on every page header
};
extern struct PAGSTA PAGSTA;

// Announces a block of N print lines. N >= 0 counts them and starts a new page
// when the count reaches the page length (the block is then not counted on the
// new page). N < 0 only makes sure |N| more lines fit on the page, starting a
// new page when they do not; it counts nothing.
void LINCNT(const std::int32_t& N);

// Writes a blank line and LINES to the print file and counts them on its
// page (LINCNT); false, writing nothing, while the print file is not open
// (lines kept for it from before it opened wait for a later call).
bool print_listing_block(std::span<const std::string> LINES);

// Starts a new page: next page number, then the header line
// '1' + header text (117) + " PAGE :" + page number (I6) on the header unit;
// the line count becomes 2 (the header and the line after it).
void PAGHED();

// Initialises the page state: blank header text, no lines, no pages, section
// counter off, header unit 6; a page length of 0 or less becomes 63.
void PAGINI();

// Fills the 117 columns of HEADER in the page header layout: "DATE:" and the
// date (DD-MMM-YYYY) in 1-17, "TIME:" and the time (HH:MM:SS) in 19-32,
// "ZEPLO :" in 36-42, the first 7 characters of the program name in 44-50,
// "VERSION:" in 51-58, the first 8 characters of the version in 60-67 and the
// 11 characters of the release date in 68-78; blank elsewhere.
void fill_page_header(std::span<char> HEADER, std::string_view DATE, std::string_view TIME,
                      std::string_view PROGRAM, std::string_view VERSION,
                      std::string_view RELEASE_DATE);

namespace detail {
// Part of reset_runtime_state: the page state as at program start (all zero,
// header text blank).
void reset_print_pages();
}  // namespace detail

}  // namespace torvi
