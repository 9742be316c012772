#include "runtime/model_file_error.hpp"

#include <utility>

namespace torvi {

namespace {

std::optional<std::string>& first_error() {
  static std::optional<std::string> line;
  return line;
}

}  // namespace

void note_model_file_error(std::string line) {
  if (!first_error()) first_error() = std::move(line);
}

const std::optional<std::string>& model_file_error() { return first_error(); }

namespace detail {
void reset_model_file_error() { first_error().reset(); }
}  // namespace detail

}  // namespace torvi
