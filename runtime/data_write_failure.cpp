#include "runtime/data_write_failure.hpp"

#include <utility>

namespace torvi {

namespace {

std::optional<std::string>& first_failure() {
  static std::optional<std::string> line;
  return line;
}

}  // namespace

void note_data_write_failure(std::string line) {
  if (!first_failure()) first_failure() = std::move(line);
}

const std::optional<std::string>& data_write_failure() { return first_failure(); }

namespace detail {
void reset_data_write_failure() { first_failure().reset(); }
}  // namespace detail

}  // namespace torvi
