/*
 * Builds the print lines shared by the hydrodynamic summary sections and sends them to print_line
 * or print_block, keeping the page line count with LINCNT: a negative count asks for room before
 * printing, and a positive one records lines already printed. Continuation lines and member-range
 * columns are padded to fixed widths so they line up under the message words and under a column
 * header built from the same widths. MemberRangeList prints its header when it is constructed,
 * remembers the page the header landed on and, in row(), prints it again once a later page has
 * begun.
 */
#include "analysis/driver/summary_hydrodynamic_forms.hpp"

#include "analysis/common/print_forms.hpp"
#include "platform/conversions.hpp"
#include "platform/fixed_text.hpp"
#include "runtime/print_pages.hpp"

namespace torvi::hydro {

namespace {

// Widths of the member columns: member or set name, through member, by step
// of, superelement type, actual superelement index.
constexpr std::int32_t kMemberWidths[] = {12, 10, 10, 14, 15};

// Text as long as the width or longer is returned whole, not cut, so it pushes later columns
// right; "ACTUAL" in a width of 15 gets 9 leading blanks.
std::string right_aligned(std::string_view text, std::int32_t width) {
  const auto w = static_cast<std::size_t>(width);
  if (text.size() >= w) return std::string(text);
  return std::string(w - text.size(), ' ') + std::string(text);
}

// Nearest rounds with nint, while Truncated uses itrunc_nudged with a 0.1 margin.
std::int32_t member_integer(float v, MemberRounding rounding) {
  return rounding == MemberRounding::Nearest ? nint(v) : itrunc_nudged(v, 0.1f);
}

// A step or an index of 0 is shown as 1.
std::int32_t at_least_one(std::int32_t v) { return v == 0 ? 1 : v; }

}  // namespace

std::string error_more(std::string_view text) { return std::string(15, ' ') + std::string(text); }
std::string warning_more(std::string_view text) { return std::string(17, ' ') + std::string(text); }

void heading(std::string_view title, std::int32_t room) {
  LINCNT(-room);
  const std::string head = " " + std::string(title);
  const std::string dashes = " " + std::string(title.size(), '-');
  print_block({"", "", head, dashes});
}

void text_lines(std::initializer_list<std::string_view> lines) {
  // Empty lines get no indent, so they print with no trailing blanks; all lines are counted with
  // one LINCNT after printing.
  for (std::string_view line : lines)
    print_line(line.empty() ? std::string() : std::string(kIndent) + std::string(line));
  LINCNT(static_cast<std::int32_t>(lines.size()));
}

void conflict(bool& LOGERR, std::string_view line, std::string_view second) {
  constexpr std::string_view kConflict = " INPUT SPECIFICATIONS IN CONFLICT. ";
  // An empty second line gives a one-line conflict.
  if (second.empty())
    summary_error(LOGERR, kConflict, {error_more(line)});
  else
    summary_error(LOGERR, kConflict, {error_more(line), error_more(second)});
}

void single_blank_message(std::initializer_list<std::string_view> lines) {
  print_line("");
  for (std::string_view line : lines) print_line(line);
  // The count includes the leading empty line, so two message lines count as 3.
  LINCNT(1 + static_cast<std::int32_t>(lines.size()));
}

void longitudinal_warning() {
  const std::string more =
      std::string(15, ' ') +
      "LONGITUDINAL DRAG FORCES ARE NOT TRANSFERRED TO THE LOADS INTERFACE FILES";
  print_block({"", " *** WARNING : LONGITUDINAL DRAG COEFFICIENT DEFINED ", more, ""});
}

void member_axes_warning() {
  const std::string more(14, ' ');
  LINCNT(-12);
  const std::string lines[] = {
      "",
      " *** WARNING: DIRECTIONAL DEPENDENT COEFFICIENTS GIVEN THROUGH THE TORVI ANALYSIS"
      " CONTROL DATA, MUST BE",
      more +
          "SPECIFIED RELATIVE TO THE AXES OF THE MEMBER LOCAL COORDINATE SYSTEM USED IN TORVI. "
          "THIS",
      more +
          "COORDINATE SYSTEM IS NOT NECESSARILY CORRESPONDING TO THE ONE DEFINED IN THE"
          " PREPROCESSOR ",
      more + "HAVING CREATED THE MODEL.",
      "",
      more +
          "THE RELATION BETWEEN THE LOCAL COORDINATE SYSTEM IN TORVI AND THE LOCAL COORDINATE "
          "SYSTEM",
      more + "IN THE ZEPLO PREPROCESSORS IS:",
      "",
      more + "TORVI         PREPROCESSOR",
      more + "-----         ------------",
      more + "  X               -Y",
      more + "  Y                X",
      more + "  Z                Z",
  };
  for (const std::string& line : lines) print_line(line);
  // Lines are counted after printing, by the size of the array.
  LINCNT(static_cast<std::int32_t>(std::size(lines)));
}

std::string member_range_text(const MemberRange& entry, MemberRounding rounding) {
  const std::int32_t first = member_integer(entry.first, rounding);
  const std::int32_t last = member_integer(entry.last, rounding);
  const std::int32_t step = at_least_one(member_integer(entry.step, rounding));
  const std::int32_t type = member_integer(entry.type, rounding);
  const std::int32_t index = at_least_one(member_integer(entry.index, rounding));
  const std::string tail = edit_line("(I14,I15)", {type, index});
  // A set name is printed only when the first member is 0 and a name is given; a first member of 0
  // without a name falls through to the cases below.
  if (first == 0 && !entry.set_name.empty())
    return std::string(kIndent) + right_aligned(entry.set_name, kMemberWidths[0]) +
           std::string(20, ' ') + tail;
  // Twenty blanks fill the THROUGH and BY STEP columns, which are 10 wide each.
  if (last == 0)
    return std::string(kIndent) + edit_line("(I12)", {first}) + std::string(20, ' ') + tail;
  // Example: first 5, last 20 and step 0 print 5, 20 and 1; type and index use I14 and I15, the
  // widths of the last two header columns.
  return std::string(kIndent) + edit_line("(I12,2I10)", {first, last, step}) + tail;
}

MemberRangeList::MemberRangeList(std::initializer_list<ValueColumn> values, bool repeat_header)
    : repeat_header_(repeat_header) {
  static constexpr std::string_view kTop[] = {"MEMBER", "THROUGH", "BY STEP", "SUPERELEMENT",
                                              "ACTUAL"};
  static constexpr std::string_view kBottom[] = {"OR SET NAME", "MEMBER", "OF", "TYPE",
                                                 "SUPEREL.INDEX"};
  std::string top(kIndent);
  std::string bottom(kIndent);
  for (std::size_t k = 0; k < std::size(kTop); ++k) {
    top += right_aligned(kTop[k], kMemberWidths[k]);
    bottom += right_aligned(kBottom[k], kMemberWidths[k]);
  }
  // Value column names go on the second header line only, and the first line ends over the member
  // columns. The third header line is empty.
  for (const ValueColumn& column : values) bottom += right_aligned(column.name, column.width);
  header_ = {top, bottom, ""};
  // Constructing the list already prints its header.
  print_header();
}

void MemberRangeList::print_header() {
  // The header never stands alone at the foot of a page.
  LINCNT(-(static_cast<std::int32_t>(header_.size()) + 1));
  // The page is read after the room request, so a page break caused by that request is not taken
  // by row() as a new page.
  header_page_ = PAGSTA.page_number;
  for (const std::string& line : header_) print_line(line);
  LINCNT(static_cast<std::int32_t>(header_.size()));
}

void MemberRangeList::row(const std::string& line) {
  // Example: with the header printed on page 4, a row arriving on page 5 prints the three header
  // lines again first.
  if (repeat_header_ && PAGSTA.page_number != header_page_) print_header();
  print_line(line);
  LINCNT(1);
}

}  // namespace torvi::hydro
