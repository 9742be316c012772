/*
 * Provides the print pieces that the input summaries share, all written through print_block and
 * print_line with LINCNT. PagedList prints its header through start() and stores the page number
 * PAGSTA gives at that point. Each row then counts its line first and reprints the header if the
 * page number has changed. column_titles and titled_columns build right-aligned title lines, and
 * range_columns picks one of three layouts of a member-range entry.
 */
#include "analysis/driver/summary_forms.hpp"

#include "analysis/common/print_forms.hpp"
#include "platform/conversions.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

// The 0.1 nudge makes 2.95 read as 3 but 2.85 as 2.
std::int32_t truncated(float v) { return itrunc_nudged(v, 0.1f); }
std::int32_t rounded(float v) { return nint(v); }

void section_heading(std::string_view heading) {
  const std::string head(heading);
  print_block({"", "", " " + head, " " + std::string(head.size(), '-')});
}

void counted_line(std::string_view line) { print_block({line}); }

// Records the page the header went to; row and note_page compare against it to notice a page
// break.
void PagedList::start() {
  LINCNT(static_cast<std::int32_t>(header_.size()));
  for (const std::string& line : header_) print_line(line);
  page_ = PAGSTA.page_number;
}

void PagedList::start(std::initializer_list<std::string_view> intro) {
  // The negated count covers the intro, the header and one row together, per the class's own rule
  // of keeping them on one page.
  LINCNT(-static_cast<std::int32_t>(intro.size() + header_.size() + 1));
  print_block(intro);
  start();
}

void PagedList::row(std::string_view line) {
  // The line is counted before the page check, so a page break caused by this very line brings the
  // header back ahead of it.
  LINCNT(1);
  if (PAGSTA.page_number != page_) start();
  print_line(line);
}

void PagedList::note_page() {
  if (PAGSTA.page_number != page_) start();
}

std::vector<std::string> column_titles(const std::vector<std::array<const char*, 3>>& columns,
                                       std::size_t width) {
  std::vector<std::string> lines(3, "    ");
  for (const auto& column : columns) {
    for (std::size_t k = 0; k < 3; ++k) {
      // With WIDTH 12, "THROUGH" (7 characters) gets 5 blanks. A title longer than WIDTH is not
      // cut and shifts the later columns right.
      const std::string title = column[k];
      lines[k] += std::string(width > title.size() ? width - title.size() : 0, ' ') + title;
    }
  }
  while (!lines.empty() && lines.back().find_first_not_of(' ') == std::string::npos) lines.pop_back();
  for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
  return lines;
}

std::vector<std::string> titled_columns(const std::vector<TitledColumn>& columns) {
  std::vector<std::string> lines(5, " ");
  for (const TitledColumn& c : columns) {
    for (std::size_t k = 0; k < 5; ++k) {
      const std::string t = c.titles[k];
      lines[k] += std::string(c.width - std::min(c.width, t.size()), ' ') + t;
    }
  }
  while (!lines.empty() && lines.back().find_first_not_of(' ') == std::string::npos) lines.pop_back();
  for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
  return lines;
}

std::string range_columns(const RangeEntry& e, std::int32_t (*convert)(float), bool zero_as_one) {
  auto shown = [&](float v) {
    const std::int32_t i = convert(v);
    return zero_as_one && i == 0 ? 1 : i;
  };
  const std::int32_t first = convert(e.first);
  const std::int32_t last = convert(e.last);
  // A first member of 0 means a set name. A last of 0 means a single member. Otherwise it is a
  // range, so first 12, last 20 and step 0 with ZERO_AS_ONE print as 12, 20, 1, type and index.
  if (first == 0) {
    return edit_line("(8X,A8,24X,2I12)", {std::string(e.name.substr(0, 8)), shown(e.type), shown(e.index)});
  }
  if (last == 0) return edit_line("(4X,I12,24X,2I12)", {first, shown(e.type), shown(e.index)});
  return edit_line("(4X,5I12)", {first, last, shown(e.step), shown(e.type), shown(e.index)});
}

std::vector<std::string> range_titles(const std::vector<std::array<const char*, 3>>& extra) {
  std::vector<std::array<const char*, 3>> columns = {
      {"MEMBER OR", "SET NAME", ""},
      {"THROUGH", "MEMBER", ""},
      {"BY STEP", "OF", ""},
      {"SUPERELEM.", "TYPE", ""},
      {"ACTUAL", "SUPERELEM.", "INDEX"},
  };
  columns.insert(columns.end(), extra.begin(), extra.end());
  return column_titles(columns);
}

}  // namespace torvi

namespace torvi {

void trace_summary_entry(std::string_view name, std::string_view input_heading, bool LOGCHK) {
  if (!trace_entering(std::string(name) + " ", 5) || !debug_level_at_least(6)) return;
  print_block({input_heading, edit_line("('       LOGCHK = ',L1)", {LOGCHK})});
}

void trace_summary_exit(std::string_view name, bool LOGERR) {
  if (!trace_leaving(std::string(name) + " ", 5) || !debug_level_at_least(6)) return;
  print_block({"    WITH OUTPUT PARAMETERS: ", edit_line("('       LOGERR = ',L1)", {LOGERR})});
}

void plain_error(bool& LOGERR, std::initializer_list<std::string_view> lines) {
  print_line("");
  for (std::string_view line : lines) print_line(line);
  // The lines are counted after printing, including the leading empty line.
  LINCNT(1 + static_cast<std::int32_t>(lines.size()));
  LOGERR = true;
}

}  // namespace torvi
