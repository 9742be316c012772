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

std::string note_output_write_failure(std::string_view file, std::int32_t iostat) {
  if (iostat == io::kOk || iostat == io::kOutputConversion) return {};
  const std::string_view operation = iostat == io::kCloseError ? "closing" : "writing";
  std::string line = "Error " + std::string(operation) + " " + std::string(file) + ": " + iostat_text(iostat);
  note_data_write_failure(line);
  return line;
}

const std::optional<std::string>& data_write_failure() { return first_failure().line(); }

namespace detail {
void reset_data_write_failure() { first_failure().reset(); }
}  // namespace detail

}  // namespace torvi
