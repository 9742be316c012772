// The error reports of the data handling system, each built in one place:
// the error return of a system routine and the report of the channel layer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace torvi {

// The error return of a routine of the system, on the print unit KELE.IW:
//   BLANK_LINES empty lines
//   " *** ERROR RETURN FROM " ROUTINE " ***"
//   each cause line after five blanks
//   [an empty line when BLANK_BEFORE_FLAG]
//   "     ERROR FLAG =" FLAG in FLAG_WIDTH columns
//   the argument line as given (none when empty)
//   the trace line of the caller (when TRACE is given)
//   the walk-back text (when WALK_BACK)
// Fields not named in a designated initializer keep the defaults below.
struct DhsErrorReport {
  std::string_view routine{};
  std::int32_t flag = 0;
  std::vector<std::string> causes{};
  std::string argument_line{};
  int blank_lines = 3;
  int flag_width = 3;
  bool blank_before_flag = false;
  std::function<void()> trace{};
  bool walk_back = true;
};
void report_dhs_error(const DhsErrorReport& report);

// A routine of the system that fails: IERR becomes the report's flag and the
// report is printed, in one call.
void fail_with_report(const DhsErrorReport& report);

// A failed call: IERR becomes FLAG and the error return of ROUTINE is printed
// with the argument line (none when empty), without the walk-back.
void fail_call(std::string_view routine, std::int32_t flag, const std::string& argument_line = {});

// The report of the channel layer: ERROR_LINE (when not empty) on the print
// unit; then MESSAGE to the message log and the printer, its first five
// characters replaced by " *** " for the transfer routines; then, when the
// library gave an explanation, a line with it from column 6, to the log and
// the printer as well.
void report_channel_error(std::string_view error_line, std::string message, bool transfer,
                          std::string_view explanation);

// The library's texts for an error number of the operating system and for an
// I/O status of the numbered units, without trailing blanks.
std::string system_error_text(std::int32_t error_number);
std::string io_status_text(std::int32_t status);

}  // namespace torvi
