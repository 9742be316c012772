// Print pieces shared by the input summaries: section headings, lists whose
// column header comes back at the top of every new page, the member-range
// line in its three forms and the integer readings of stored reals.
#pragma once

#include <array>
#include <initializer_list>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace torvi {

// Integer readings of the reals that stand for integers: truncated is the
// integer part of v + 0.1, rounded the nearest integer (halves away from 0).
std::int32_t truncated(float v);
std::int32_t rounded(float v);

// Two empty lines, the heading after one blank and a line of dashes as long
// as the heading; four lines counted.
void section_heading(std::string_view heading);

// Lines that LINCNT counts one by one.
void counted_line(std::string_view line);

// A list with a column header: the header is printed by start() and again
// before the first row on every later page.
class PagedList {
 public:
  explicit PagedList(std::vector<std::string> header) : header_(std::move(header)) {}
  void start();
  // The INTRO lines and the header kept on one page with the first row.
  void start(std::initializer_list<std::string_view> intro);
  // Counts the line; a new page brings the header back before it.
  void row(std::string_view line);
  // Lines that belong to the list without being rows (messages): the header
  // comes back before the next row if they started a new page.
  void note_page();

 private:
  std::vector<std::string> header_;
  std::int32_t page_ = 0;
};

// Column titles, each of up to three lines, right-aligned in fields of
// WIDTH characters after an indent of four blanks.
std::vector<std::string> column_titles(const std::vector<std::array<const char*, 3>>& columns,
                                       std::size_t width = 12);

// A column of up to five title lines, right-aligned in WIDTH characters.
struct TitledColumn {
  std::size_t width;
  std::array<const char*, 5> titles;
};
// The title lines of the columns after the carriage-control blank, without
// trailing empty lines.
std::vector<std::string> titled_columns(const std::vector<TitledColumn>& columns);

// One member-range entry, its values as stored.
struct RangeEntry {
  float first = 0.0f;
  float last = 0.0f;
  float step = 0.0f;
  float type = 0.0f;
  float index = 0.0f;
  std::string_view name;  // the 8-character set name
};

// The five range columns (I12 each, the set name right-aligned) in the form
// the entry takes: set name, single member or range. CONVERT reads the
// reals; with ZERO_AS_ONE a step or index of 0 is shown as 1.
std::string range_columns(const RangeEntry& e, std::int32_t (*convert)(float), bool zero_as_one);

// The column titles of a member-range list, with EXTRA columns after the
// five range columns.
std::vector<std::string> range_titles(const std::vector<std::array<const char*, 3>>& extra);

}  // namespace torvi

namespace torvi {

// The entry and exit traces of a summary: at IPSW08 5 or more the entering
// and leaving lines, at 6 or more also the argument lines with the flag in L1.
void trace_summary_entry(std::string_view name, std::string_view input_heading, bool LOGCHK);
void trace_summary_exit(std::string_view name, bool LOGERR);

// An error printed as it stands after an empty line (the forms that do not
// start with the four blanks of summary_error); LOGERR := true.
void plain_error(bool& LOGERR, std::initializer_list<std::string_view> lines);

}  // namespace torvi
