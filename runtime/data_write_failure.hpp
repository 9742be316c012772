// The first write error that the data handling system met on one of its files
// (a database, a work or scratch file) during the run. Such a run may have
// lost words of its data, so it ends as failed whatever phase it reached:
// the analysis driver prints no normal end, and ExitProgram ends the process
// with status 1, names the failure on standard error and puts no output in
// place.
#pragma once

#include <optional>
#include <string>

namespace torvi {

// Keeps LINE, which says what failed on which file and why ("Error writing
// scratch file /tmp/root1234R1.KAQ: Input/output error"), unless a failure
// was noted before: the first one is the cause of what follows.
void note_data_write_failure(std::string line);

// The line of the first write error noted in this run, if any.
const std::optional<std::string>& data_write_failure();

namespace detail {
// Part of reset_runtime_state: no write error noted.
void reset_data_write_failure();
}  // namespace detail

}  // namespace torvi
