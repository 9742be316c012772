/*
 * Writes and reads lines and records holding an 8-character name followed by up to four reals.
 * These are either text in narrow (kNarrowField) or wide (kWideField) exponent fields, or
 * unformatted records. A width of 0 counts as narrow; any other unknown width returns
 * io::kFormatSyntax before any input or output. read_number_line reads one line and hands it to
 * parse_number_line, and parse_number_line_tiny_as_zero reads again field by field when a value
 * does not fit a real.
 */
#include "results/sequential_lines.hpp"

#include <algorithm>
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
  // More than four values cannot fit the line, so kFormatSyntax is returned and nothing is
  // written.
  if (!known_width(width) || values.size() > 4) return io::kFormatSyntax;
  // The line that "(A8,1P,4E16.8)" (or 4E24.16) makes of the name and the
  // values, edited field by field without the format; the values are widened
  // exactly to print.
  const int field = width == kWideField ? kWideField : kNarrowField;
  // The buffer is sized for four wide fields; size counts only the columns filled, so fewer values
  // give a shorter line.
  const int decimals = width == kWideField ? 16 : 8;
  std::array<char, 8 + 4 * kWideField> line;
  const auto name_columns = name_field(name);
  std::copy(name_columns.begin(), name_columns.end(), line.begin());
  std::size_t size = name_columns.size();
  for (const float v : values) {
    io::edit_scaled_exponent(std::span<char>(line.data() + size, static_cast<std::size_t>(field)), v, decimals);
    size += static_cast<std::size_t>(field);
  }
  return io::write_line(unit, std::string_view(line.data(), size));
}

std::int32_t read_number_line(std::int32_t unit, std::span<char, 8> name,
                              std::span<float, 4> values, std::int32_t width) {
  if (!known_width(width)) return io::kFormatSyntax;
  std::string line;
  const std::int32_t status = io::read_line(unit, line);
  // A failed read or end of file returns its status without parsing.
  if (status != io::kOk) return status;
  return parse_number_line(line, name, values, width);
}

std::int32_t parse_number_line(std::string_view line, std::span<char, 8> name, std::span<float, 4> values,
                               std::int32_t width) {
  if (!known_width(width)) return io::kFormatSyntax;
  // Width 0 reads with the narrow format.
  const std::string_view format = width == kWideField ? "(A8,4E24.16)" : "(A8,4E16.8)";
  return io::read_text(line, format,
                       {std::span<char>(name), values[0], values[1], values[2], values[3]});
}

std::int32_t parse_number_line_tiny_as_zero(std::string_view line, std::span<char, 8> name,
                                            std::span<float, 4> values, std::int32_t width,
                                            std::array<bool, 4>& tiny) {
  tiny.fill(false);
  const std::int32_t status = parse_number_line(line, name, values, width);
  // Only the overflow/underflow status leads to the field-by-field read; success and every other
  // status pass straight back.
  if (status != io::kOverflowUnderflow) return status;
  // The read stopped at the field that does not fit a real: each field read
  // again on its own. An underflow gives 0 with the status, an overflow the
  // largest real.
  const std::size_t columns = width == kWideField ? kWideField : kNarrowField;
  const std::string_view format = width == kWideField ? "(E24.16)" : "(E16.8)";
  for (std::size_t i = 0; i < values.size(); ++i) {
    // Example: at narrow width, field 2 starts at column 8 + 2*kNarrowField; a line ending before
    // that gives an empty field.
    const std::size_t from = 8 + i * columns;
    const std::string_view field = from < line.size() ? line.substr(from, columns) : std::string_view();
    float v = 0.0F;
    const std::int32_t st = io::read_text(field, format, {v});
    // A field counts as tiny only when the read flagged it and gave 0; an overflow, which gives
    // the largest real, returns its status.
    tiny[i] = st == io::kOverflowUnderflow && v == 0.0F;
    if (st != io::kOk && !tiny[i]) return st;
    values[i] = tiny[i] ? 0.0F : v;
  }
  return io::kOk;
}

std::string_view number_field(std::string_view line, std::int32_t width, std::size_t i) {
  const std::size_t columns = width == kWideField ? kWideField : kNarrowField;
  const std::size_t from = 8 + i * columns;
  // An index past 3, or a field starting beyond the line, gives an empty view.
  if (i > 3 || from >= line.size()) return {};
  const std::string_view field = trim_text(line.substr(from, columns));
  // Leading blanks are dropped too, so an all-blank field comes back empty.
  return field.substr(std::min(field.find_first_not_of(' '), field.size()));
}

std::int32_t write_number_record(std::int32_t unit, std::string_view name,
                                 std::span<const float, 4> values) {
  const auto field = name_field(name);
  // One record: the 8 name bytes, then the bytes of the four reals.
  return io::write_unformatted(unit, {std::as_bytes(std::span<const char>(field)),
                                      std::as_bytes(values)});
}

std::int32_t read_number_record(std::int32_t unit, std::span<char, 8> name,
                                std::span<float, 4> values, std::size_t* record_bytes) {
  // record_bytes is passed on to io::read_unformatted unchanged.
  return io::read_unformatted(unit, {std::as_writable_bytes(std::span<char>(name)),
                                     std::as_writable_bytes(values)},
                              record_bytes);
}

}  // namespace torvi
