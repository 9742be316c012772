/*
 * Keeps a run's model file error and warnings in two function-local statics, made on first use:
 * the note functions fill them, the readers return them by reference, and reset_model_file_error
 * empties both.
 */
#include "runtime/model_file_error.hpp"

#include <utility>

#include "runtime/first_line.hpp"

namespace torvi {

namespace {

FirstLine& first_error() {
  static FirstLine line;
  return line;
}

std::vector<std::string>& warnings() {
  static std::vector<std::string> lines;
  return lines;
}

}  // namespace

void note_model_file_error(std::string line) { first_error().note(std::move(line)); }

const std::optional<std::string>& model_file_error() { return first_error().line(); }

// Warnings pile up in call order, duplicates included.
void note_model_file_warning(std::string line) { warnings().push_back(std::move(line)); }

const std::vector<std::string>& model_file_warnings() { return warnings(); }

namespace detail {
void reset_model_file_error() {
  first_error().reset();
  warnings().clear();
}
}  // namespace detail

}  // namespace torvi
