/*
 * Builds failure lines from an operation, a file name and the text of an I/O status, and hands
 * each to one function-local FirstLine that keeps the run's first. data_write_failure reads that
 * line; the reset clears it.
 */
#include "runtime/data_write_failure.hpp"

#include <utility>

#include "platform/io_status.hpp"
#include "runtime/files.hpp"
#include "runtime/first_line.hpp"

namespace torvi {

namespace {

FirstLine& first_failure() {
  static FirstLine line;
  return line;
}

}  // namespace

void note_data_write_failure(std::string line) {
  first_failure().note(std::move(line));
}

namespace {

std::string note_output_failure(std::string_view operation, std::string_view file, std::int32_t iostat,
                                std::string_view cause = {}) {
  std::string line = "Error " + std::string(operation) + " " + std::string(file) + ": " + iostat_text(iostat);
  // An empty cause adds nothing; the cause "it is a folder" appends " (it is a folder)".
  if (!cause.empty()) line += " (" + std::string(cause) + ")";
  note_data_write_failure(line);
  return line;
}

}  // namespace

std::string note_output_write_failure(std::string_view file, std::int32_t iostat) {
  // Success and status 63, which the driver names, are not write failures: nothing is noted and
  // the empty line leaves the caller nothing to print.
  if (iostat == io::kOk || iostat == io::kOutputConversion) return {};
  // A close error reads "closing", since the close writes what the unit still held.
  return note_output_failure(iostat == io::kCloseError ? "closing" : "writing", file, iostat);
}

std::string note_output_open_failure(std::string_view file, std::int32_t iostat, std::string_view cause) {
  return iostat == io::kOk ? std::string() : note_output_failure("opening", file, iostat, cause);
}

const std::optional<std::string>& data_write_failure() { return first_failure().line(); }

namespace detail {
void reset_data_write_failure() { first_failure().reset(); }
}  // namespace detail

}  // namespace torvi
