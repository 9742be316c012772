/*
 * Builds the report lines of the results interface: integers right-justified in fixed-width
 * fields, one line written to the message unit, and names cut or blank-padded to eight characters.
 */
#include "results/report_lines.hpp"

#include <array>

#include "dhs/control_area.hpp"
#include "platform/fixed_text.hpp"
#include "platform/units.hpp"

namespace torvi::report {

std::string field(std::int64_t value, int width) {
  std::string text = std::to_string(value);
  // A value wider than the field fills it with asterisks, so field(123456, 5) gives "*****" rather
  // than a wider line.
  if (static_cast<int>(text.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

void print(std::string_view line) { io::write_line(KELE.IW, line); }

std::string name8(std::string_view name) {
  std::array<char, 8> text{};
  assign_text(text, name);
  return std::string(text_view(text));
}

}  // namespace torvi::report
