#include "runtime/model_file_error.hpp"

#include <utility>

#include "runtime/first_line.hpp"

namespace torvi {

namespace {

FirstLine& first_error() {
  static FirstLine line;
  return line;
}

}  // namespace

void note_model_file_error(std::string line) { first_error().note(std::move(line)); }

const std::optional<std::string>& model_file_error() { return first_error().line(); }

namespace detail {
void reset_model_file_error() { first_error().reset(); }
}  // namespace detail

}  // namespace torvi
