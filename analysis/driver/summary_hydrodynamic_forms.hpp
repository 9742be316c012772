// Print forms shared by the sections of the hydrodynamic input summary:
// section headings, text lines, conflict messages, the messages that start
// with a single blank, the member-range lines with their column header and
// the warning on the member axes of directional coefficients.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace torvi::hydro {

// Texts of the summary stand after four blanks.
inline constexpr std::string_view kIndent = "    ";
// Continuation lines of "    *** ERROR: " and "    *** WARNING: " messages
// start under the first word of the message.
std::string error_more(std::string_view text);
std::string warning_more(std::string_view text);

// Makes sure ROOM lines fit on the page, then two empty lines, the heading
// after one blank and a dash line as long as the heading.
void heading(std::string_view title, std::int32_t room = 6);

// Text lines, each after the indent (empty lines stay empty), counted.
void text_lines(std::initializer_list<std::string_view> lines);

// "*** ERROR: INPUT SPECIFICATIONS IN CONFLICT. " with the one or two lines
// naming the conflict below it; LOGERR := true.
void conflict(bool& LOGERR, std::string_view line, std::string_view second = {});

// A message that starts with a single blank (" *** ERROR ..." or
// " *** WARNING ..."), after an empty line; the further lines as they stand.
void single_blank_message(std::initializer_list<std::string_view> lines);

// " *** WARNING : LONGITUDINAL DRAG COEFFICIENT DEFINED " and its second line,
// between empty lines.
void longitudinal_warning();

// The warning that directional coefficients are given on the member local
// axes of this program, with the table relating them to the preprocessor's.
void member_axes_warning();

// How the member fields of a member-range entry become integers.
enum class MemberRounding { Nearest, Truncated };

// One member-range entry as stored: first member 0 names a set (when the
// table has set names), last member 0 the first member alone.
struct MemberRange {
  float first = 0.0f;
  float last = 0.0f;
  float step = 0.0f;
  float type = 0.0f;
  float index = 0.0f;
  std::string_view set_name;  // empty for tables without set names
};

// The member columns of a member-range line (set name, single member or range;
// a step or index of 0 shown as 1).
std::string member_range_text(const MemberRange& entry, MemberRounding rounding);

// A value column after the member columns: its name right-aligned in WIDTH.
struct ValueColumn {
  std::string_view name;
  std::int32_t width;
};

// The rows of a member-range section under their two-line column header; the
// header is printed again before a row when a page has started since it was
// last printed (unless REPEAT_HEADER is false).
class MemberRangeList {
 public:
  MemberRangeList(std::initializer_list<ValueColumn> values, bool repeat_header = true);
  void row(const std::string& line);

 private:
  void print_header();
  std::vector<std::string> header_;
  bool repeat_header_;
  std::int32_t header_page_ = 0;
};

}  // namespace torvi::hydro
