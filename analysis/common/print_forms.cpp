/*
 * Edits printer lines through format strings, writes them to unit KELE.IW, and reports to LINCNT
 * how many lines each routine wrote, after writing them. Trace lines, error returns, allocation
 * messages, summary checks and card errors all go through print_line. The error routines also set
 * the caller's flag: IERR to -1 for card errors, the given flag for error returns, and LOGERR to
 * true for summary errors.
 */
#include "analysis/common/print_forms.hpp"

#include <string>
#include <vector>

#include "dhs/control_area.hpp"
#include "platform/units.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

// The text cut or blank-padded to N characters, as a fixed-length field.
std::string field(std::string_view text, std::size_t n) {
  // Cut to n characters first, then pad with blanks: "ab" with n = 4 gives "ab  ", and "abcdef"
  // gives "abcd".
  std::string out(text.substr(0, std::min(n, text.size())));
  out.resize(n, ' ');
  return out;
}

void count_lines(std::int32_t n) { LINCNT(n); }

}  // namespace

std::string edit_line(std::string_view format, std::initializer_list<io::FmtArg> items) {
  std::vector<std::string> records;
  io::format_records(format, items, records);
  // Only the first record of the edit is kept; an edit that yields no record gives an empty line.
  return records.empty() ? std::string() : records.front();
}

void print_line(std::string_view line) { io::write_line(KELE.IW, line); }

void print_block(std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) print_line(line);
  // One LINCNT call covers the whole block; an empty list passes 0.
  count_lines(static_cast<std::int32_t>(lines.size()));
}

namespace detail {
void print_trace(std::string_view heading, std::string_view name) {
  // The leading empty string prints a blank line before the heading, so two lines are counted.
  print_block({"", std::string(heading) + std::string(name)});
}
}  // namespace detail

void print_error_return(std::string_view name, std::int32_t flag) {
  print_block({"", std::string(" *** ERROR RETURN FROM ") + std::string(name),
               edit_line("('     ERROR FLAG = ',I5)", {flag})});
}

void fail_with_error_return(std::int32_t& IERR, std::string_view name, std::int32_t flag) {
  // IERR is set before printing, so the message shows the value the caller receives.
  IERR = flag;
  print_error_return(name, IERR);
}

void print_allocation_error(std::int32_t status) {
  print_block({edit_line("(5X,' Array allocation error, stat=',I8)", {status})});
}

void print_deallocation_error(std::int32_t status) {
  print_block({edit_line("(5X,' Array deallocation error, stat=',I8)", {status})});
}

namespace {
void summary_check(std::string_view head, std::string_view text,
                   std::initializer_list<std::string_view> more) {
  print_line("");
  print_line(std::string(head) + std::string(text));
  for (std::string_view line : more) print_line(line);
  // Counts the blank line and the head line plus each extra line: two extra lines give 4.
  count_lines(2 + static_cast<std::int32_t>(more.size()));
}
}  // namespace

void summary_error(bool& LOGERR, std::string_view text,
                   std::initializer_list<std::string_view> more) {
  summary_check("    *** ERROR:", text, more);
  // Only errors set LOGERR, and only after the message is printed; warnings leave it as it was.
  LOGERR = true;
}

void summary_warning(std::string_view text, std::initializer_list<std::string_view> more) {
  summary_check("    *** WARNING:", text, more);
}

void card_error(std::int32_t NCARD, std::string_view text, std::int32_t& IERR) {
  print_line(edit_line("(6X,'*** ERROR CARD NO',I4,A)", {NCARD, text}));
  count_lines(1);
  // Any card error sets IERR to -1 whatever it held, so several errors on one card still leave -1.
  IERR = -1;
}

void ERUNKW(std::int32_t NCARD, std::string_view KEY, std::int32_t& IERR) {
  print_line(edit_line("(6X,'*** ERROR CARD NO ',I4,': UNKNOWN KEYWORD * ',A,' *')",
                       {NCARD, field(KEY, 4)}));
  count_lines(1);
  IERR = -1;
}

void ERFORM(std::string_view FORMAT, std::int32_t NCARD, std::int32_t& IERR) {
  card_error(NCARD, ": DATA NOT ACCORDING TO FORMAT : " + field(FORMAT, 40), IERR);
}

void ERNCRD(std::int32_t NCARD, std::int32_t MAXC, std::string_view KEY, std::int32_t& IERR) {
  // The count message is edited first and then becomes the tail of the card error line.
  card_error(NCARD,
             edit_line("(': ALREADY ',I4,' CARD(S) OF TYPE *',A,'* HAVE BEEN INPUT')",
                       {MAXC, field(KEY, 4)}),
             IERR);
}

void ERMRNG(std::int32_t NCARD, std::string_view KEY, std::int32_t& IERR) {
  card_error(NCARD, ": WRONG MEMBER RANGE DEFINITION, CARD TYPE *" + field(KEY, 4) + "*", IERR);
}

}  // namespace torvi
