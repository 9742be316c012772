#include "results/sequential_lines.hpp"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/fixed_text.hpp"
#include "platform/format.hpp"
#include "platform/io_status.hpp"
#include "platform/units.hpp"

namespace torvi {

namespace {

bool known_width(std::int32_t width) {
  return width == 0 || width == kNarrowField || width == kWideField;
}

// The name cut or padded with blanks to 8 characters.
std::array<char, 8> name_field(std::string_view name) {
  const std::uint64_t word = name_word(name);
  std::array<char, 8> field;
  std::memcpy(field.data(), &word, field.size());
  return field;
}

}  // namespace

std::int32_t write_number_line(std::int32_t unit, std::string_view name,
                               std::span<const float> values, std::int32_t width) {
  if (!known_width(width) || values.size() > 4) return io::kFormatSyntax;
  const auto field = name_field(name);
  // The values are widened exactly to print; items past the values are not written.
  const auto value = [values](std::size_t i) { return i < values.size() ? values[i] : 0.0F; };
  const std::array<io::FmtArg, 5> items{field, value(0), value(1), value(2), value(3)};
  const std::string_view format =
      width == kWideField ? "(A8,1P,4E24.16)" : "(A8,1P,4E16.8)";
  return io::write_formatted(unit, format, std::span<const io::FmtArg>(items).first(values.size() + 1));
}

std::int32_t read_number_line(std::int32_t unit, std::span<char, 8> name,
                              std::span<float, 4> values, std::int32_t width) {
  if (!known_width(width)) return io::kFormatSyntax;
  std::string line;
  const std::int32_t status = io::read_line(unit, line);
  if (status != io::kOk) return status;
  const std::string_view format = width == kWideField ? "(A8,4E24.16)" : "(A8,4E16.8)";
  return io::read_text(line, format,
                       {std::span<char>(name), values[0], values[1], values[2], values[3]});
}

std::int32_t write_number_record(std::int32_t unit, std::string_view name,
                                 std::span<const float, 4> values) {
  const auto field = name_field(name);
  return io::write_unformatted(unit, {std::as_bytes(std::span<const char>(field)),
                                      std::as_bytes(values)});
}

std::int32_t read_number_record(std::int32_t unit, std::span<char, 8> name,
                                std::span<float, 4> values) {
  return io::read_unformatted(unit, {std::as_writable_bytes(std::span<char>(name)),
                                     std::as_writable_bytes(values)});
}

}  // namespace torvi
