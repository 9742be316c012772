#include "runtime/print_pages.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/fixed_text.hpp"
#include "platform/units.hpp"
#include "runtime/unit_register.hpp"

namespace torvi {

struct PAGSTA PAGSTA;

namespace {

// Copies at most COUNT characters of TEXT (blank-padded) into HEADER from the
// 1-based column FIRST on.
void place(std::span<char> header, std::size_t first, std::size_t count, std::string_view text) {
  if (first > header.size()) return;
  count = std::min(count, header.size() - (first - 1));
  assign_text(header.subspan(first - 1, count), text.substr(0, std::min(count, text.size())));
}

}  // namespace

void LINCNT(const std::int32_t& N) {
  // Both sums in 64 bits, so that a huge block or reservation cannot wrap
  // round and stop the page breaks. A sum that is stored is below the page
  // length, so it fits the count.
  const std::int64_t sum = std::int64_t{PAGSTA.line_count} + (N >= 0 ? N : -std::int64_t{N});
  if (sum >= PAGSTA.lines_per_page) {
    PAGHED();
  } else if (N >= 0) {
    PAGSTA.line_count = static_cast<std::int32_t>(sum);
  }
}

void PAGHED() {
  ++PAGSTA.page_number;
  if (PAGSTA.section_pages >= 0) ++PAGSTA.section_pages;
  io::write_formatted(PAGSTA.header_unit, "('1',A,' PAGE :',I6)",
                      {io::FmtArg(PAGSTA.header_text), io::FmtArg(PAGSTA.page_number)});
  PAGSTA.line_count = 2;
}

void PAGINI() {
  blank_text(PAGSTA.header_text);
  PAGSTA.line_count = 0;
  if (PAGSTA.lines_per_page <= 0) PAGSTA.lines_per_page = 63;
  PAGSTA.page_number = 0;
  PAGSTA.section_pages = -1;
  PAGSTA.header_unit = 6;
}

void fill_page_header(std::span<char> HEADER, std::string_view DATE, std::string_view TIME,
                      std::string_view PROGRAM, std::string_view VERSION,
                      std::string_view RELEASE_DATE) {
  blank_text(HEADER);
  place(HEADER, 1, 5, "DATE:");
  place(HEADER, 7, 11, DATE);
  place(HEADER, 19, 5, "TIME:");
  place(HEADER, 25, 8, TIME);
  place(HEADER, 36, 7, "ZEPLO :");
  place(HEADER, 44, 7, PROGRAM);
  place(HEADER, 51, 8, "VERSION:");
  place(HEADER, 60, 8, VERSION);
  place(HEADER, 68, 11, RELEASE_DATE);
}

bool print_listing_block(std::span<const std::string> LINES) {
  std::int32_t input = 0, print = 0;
  IOUNIT(2, input, print);
  if (!io::inquire_unit(print).opened) return false;
  io::write_line(print, "");
  for (const std::string& line : LINES) io::write_line(print, line);
  LINCNT(static_cast<std::int32_t>(LINES.size()) + 1);
  return true;
}

namespace detail {
void reset_print_pages() {
  PAGSTA.line_count = 0;
  PAGSTA.lines_per_page = 0;
  PAGSTA.page_number = 0;
  PAGSTA.section_pages = 0;
  PAGSTA.header_unit = 0;
  blank_text(PAGSTA.header_text);
}
}  // namespace detail

}  // namespace torvi
