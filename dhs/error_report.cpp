/*
 * Prints the error reports of the data handling system on the print unit KELE.IW, sends the
 * channel layer's messages to both the message log and the printer, and fetches the library's
 * error texts without trailing blanks. report_dhs_error only prints; fail_with_report and
 * fail_call first put the report's flag into KELE.IERR, so a caller that tests IERR afterwards
 * sees the failure, and fail_call never asks for the walk-back.
 */
#include "dhs/error_report.hpp"

#include <array>

#include "dhs/channel_io.hpp"
#include "dhs/control_area.hpp"
#include "dhs/message_log.hpp"
#include "platform/fixed_text.hpp"
#include "platform/units.hpp"
#include "runtime/files.hpp"

namespace torvi {

void report_dhs_error(const DhsErrorReport& report) {
  const std::int32_t unit = KELE.IW;
  for (int i = 0; i < report.blank_lines; ++i) io::write_line(unit, "");
  io::write_line(unit, " *** ERROR RETURN FROM " + std::string(report.routine) + " ***");
  for (const std::string& cause : report.causes) io::write_line(unit, "     " + cause);
  if (report.blank_before_flag) io::write_line(unit, "");
  // The flag's width is spliced into the format, so the default width 3 gives (5X,A,I3) and a flag
  // of -13 fills all three columns.
  io::write_formatted(unit, "(5X,A,I" + std::to_string(report.flag_width) + ")",
                      {"ERROR FLAG =", report.flag});
  if (!report.argument_line.empty()) io::write_line(unit, report.argument_line);
  if (report.trace) report.trace();
  // walk_back defaults to true, so only reports that set it false leave out ABRT00.
  if (report.walk_back) ABRT00();
}

void report_channel_error(std::string_view error_line, std::string message, bool transfer,
                          std::string_view explanation) {
  if (!error_line.empty()) io::write_line(KELE.IW, error_line);
  std::array<char, 131> text;
  if (transfer) message.replace(0, std::min<std::size_t>(5, message.size()), " *** ");
  assign_text(text, message);
  CMSG00(text_view(text));
  PRNT00(text, static_cast<std::int32_t>(text.size()));
  if (explanation.empty()) return;
  assign_text(text, "     " + std::string(explanation));
  CMSG00(text_view(text));
  PRNT00(text, static_cast<std::int32_t>(text.size()));
}

std::string system_error_text(std::int32_t error_number) {
  std::array<char, 126> text;
  SysErrText(error_number, text, static_cast<std::int32_t>(text.size()));
  return std::string(trim_text(text_view(text)));
}

std::string io_status_text(std::int32_t status) {
  std::array<char, 126> text;
  IOSTXT(status, text);
  return std::string(trim_text(text_view(text)));
}

void fail_with_report(const DhsErrorReport& report) {
  KELE.IERR = report.flag;
  report_dhs_error(report);
}

void fail_call(std::string_view routine, std::int32_t flag, const std::string& argument_line) {
  fail_with_report({.routine = routine, .flag = flag, .argument_line = argument_line, .walk_back = false});
}

}  // namespace torvi
