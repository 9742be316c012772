// The print forms that every analysis routine repeats: lines on the print
// unit through the page line counter, the entry and leave traces under the
// analysis debug level IPSW08, the error return, the check lines of the input
// summaries and the card-error lines of the card interpreter.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "dhs/control_area.hpp"
#include "platform/format.hpp"

namespace torvi {

// One record of a run-time format as a text (empty when the format fails).
std::string edit_line(std::string_view format, std::initializer_list<io::FmtArg> items);

// Writes the line as it stands on the print unit KELE.IW (column 1 is the
// carriage-control character). Counts nothing: callers count their blocks
// with LINCNT as each routine specifies.
void print_line(std::string_view line);

// Writes the lines and counts them with LINCNT.
void print_block(std::initializer_list<std::string_view> lines);

// True when the analysis debug level IPSW08 is at least THRESHOLD. Inline:
// the routines of the load pass ask it at every point.
inline bool debug_level_at_least(std::int32_t threshold) { return KELE.IPSW08 >= threshold; }

namespace detail {
void print_trace(std::string_view heading, std::string_view name);
}  // namespace detail

// An empty line and " ENTERING SUBROUTINE " (or " LEAVING SUBROUTINE ") with
// the name, counted as two lines, when IPSW08 is at least THRESHOLD. True when
// printed, so that the caller can add its argument lines.
inline bool trace_entering(std::string_view name, std::int32_t threshold) {
  if (!debug_level_at_least(threshold)) return false;
  detail::print_trace(" ENTERING SUBROUTINE ", name);
  return true;
}
inline bool trace_leaving(std::string_view name, std::int32_t threshold) {
  if (!debug_level_at_least(threshold)) return false;
  detail::print_trace(" LEAVING SUBROUTINE ", name);
  return true;
}

// An empty line, " *** ERROR RETURN FROM " with the name and
// "     ERROR FLAG = " with the flag in I5; three lines counted.
void print_error_return(std::string_view name, std::int32_t flag);

// A routine that fails: IERR := FLAG and the error return of NAME with it,
// in one call.
void fail_with_error_return(std::int32_t& IERR, std::string_view name, std::int32_t flag = -1);

// The allocation-failure lines: 5 blanks, " Array allocation error, stat="
// (or " Array deallocation error, stat=") and the status in I8; one line
// counted.
void print_allocation_error(std::int32_t status);
void print_deallocation_error(std::int32_t status);

// A failed check of an input summary: an empty line, "    *** ERROR:" with
// TEXT on the same line and the further lines as they stand; LOGERR := true.
void summary_error(bool& LOGERR, std::string_view text,
                   std::initializer_list<std::string_view> more = {});
// The warning form "    *** WARNING:"; a warning leaves LOGERR alone.
void summary_warning(std::string_view text, std::initializer_list<std::string_view> more = {});

// A card error: six blanks, "*** ERROR CARD NO", the card number in I4 and
// TEXT; one line counted; IERR := -1.
void card_error(std::int32_t NCARD, std::string_view text, std::int32_t& IERR);

// Unknown keyword: "      *** ERROR CARD NO " I4 ": UNKNOWN KEYWORD * " KEY " *".
void ERUNKW(std::int32_t NCARD, std::string_view KEY, std::int32_t& IERR);
// Data not according to the format, showing the 40-character format.
void ERFORM(std::string_view FORMAT, std::int32_t NCARD, std::int32_t& IERR);
// Too many cards of the type KEY, whose maximum is MAXC.
void ERNCRD(std::int32_t NCARD, std::int32_t MAXC, std::string_view KEY, std::int32_t& IERR);
// A member range given backwards on a card of type KEY.
void ERMRNG(std::int32_t NCARD, std::string_view KEY, std::int32_t& IERR);

}  // namespace torvi
