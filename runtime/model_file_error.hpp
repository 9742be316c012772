// The first error found in a model file of the run: a record that is missing,
// cut short or that names something the file does not hold. The run ends as
// failed with status 2 and no output in place, and ExitProgram names this
// error first on standard error, in the words the listing printed it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace torvi {

// Keeps LINE, which names the file, the line of a formatted file, the record
// and what the file needs ("T1.FEM line 212: GELMNT1 of element 1006 names
// node 99, which no GNODE defines ..."), unless an error was noted before: the
// first one is the cause of what follows.
void note_model_file_error(std::string line);

// The line of the first model file error noted in this run, if any.
const std::optional<std::string>& model_file_error();

// Keeps LINE, a warning about a model file that the run reads on (records it
// skips), for standard error when the run ends: after the model file error,
// if any, so that the error stays the first line.
void note_model_file_warning(std::string line);

// The model file warnings noted in this run, in their order.
const std::vector<std::string>& model_file_warnings();

namespace detail {
// Part of reset_runtime_state: no model file error or warning noted.
void reset_model_file_error();
}  // namespace detail

}  // namespace torvi
