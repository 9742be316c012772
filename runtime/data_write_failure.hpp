// The first write error that the run met on a file it writes: a file of the
// data handling system (a database, a work or scratch file) or an output file
// written on a numbered unit (the loads files, the card images, the global
// response files, the series files), or a file of either that could not be
// made; also a line of the input file that could not be read. Such a run may
// have lost data, so it ends as failed whatever phase it reached: the
// analysis driver prints no normal end, and ExitProgram ends the process with
// status 1, names the failure on standard error and puts no output in place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace torvi {

// Keeps LINE, which says what failed on which file and why ("Error writing
// scratch file /tmp/root1234R1.KAQ: Input/output error"), unless a failure
// was noted before: the first one is the cause of what follows.
void note_data_write_failure(std::string line);

// A write to the output file FILE that failed with the I/O status IOSTAT, or
// its close (which writes what the unit still held): keeps the line "Error
// writing FILE: " with the status text ("Error writing L1.FEM.tmp: 608:NO
// SPACE LEFT ON DEVICE"; "Error closing" when the close itself failed) as
// note_data_write_failure does, and returns it for the caller's print file.
// A record refused for a value that is not a finite number (63) is no write
// failure, the driver names it: nothing is kept and the line is empty.
std::string note_output_write_failure(std::string_view file, std::int32_t iostat);

// An output file FILE that could not be opened with the I/O status IOSTAT:
// keeps and returns the line "Error opening FILE: " with the status text and
// the host's CAUSE in parentheses where it is known ("Error opening
// L1.FEM.tmp: 30:OPEN FAILURE (it is a folder)"), as note_output_write_failure
// does.
std::string note_output_open_failure(std::string_view file, std::int32_t iostat, std::string_view cause = {});

// The line of the first write error noted in this run, if any.
const std::optional<std::string>& data_write_failure();

namespace detail {
// Part of reset_runtime_state: no write error noted.
void reset_data_write_failure();
}  // namespace detail

}  // namespace torvi
