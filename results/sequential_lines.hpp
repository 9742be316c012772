// The lines of the sequential interface files: a record name of 8 columns and
// up to four numbers in fields of 16 columns (24 after a "FORMAT24" record) on
// the formatted medium, or the name and four 4-byte reals as one record on the
// unformatted medium; text lines of 72 columns.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace torvi {

inline constexpr std::int32_t kNarrowField = 16;   // number field width of a line
inline constexpr std::int32_t kWideField = 24;     // width after a "FORMAT24" record
inline constexpr std::int32_t kTextLine = 72;      // columns of a text line

// Writes one formatted line: the name left-justified in columns 1-8 (blank for
// a continuation line) and the values, at most four, each in exponent form
// with one digit before the point (8 decimals in 16 columns, 16 decimals in
// 24). The line ends after its last value. A width of 0 counts as 16; a width
// other than 16 or 24 gives the status of an unusable format.
std::int32_t write_number_line(std::int32_t unit, std::string_view name,
                               std::span<const float> values, std::int32_t width);

// Reads one formatted line by column position: the name from columns 1-8 and
// four numbers in fields of the width (0 counts as 16). Empty fields read 0,
// fixed-point numbers are accepted, a field without a decimal point takes its
// last digits as decimals (8 in 16 columns, 16 in 24).
std::int32_t read_number_line(std::int32_t unit, std::span<char, 8> name,
                              std::span<float, 4> values, std::int32_t width);
// The same of a line already read.
std::int32_t parse_number_line(std::string_view line, std::span<char, 8> name, std::span<float, 4> values,
                               std::int32_t width);
// The same, but a number below the smallest single-precision real (1E-46,
// 0.10000000-119) reads as 0, as the readers of these files take it, and
// its field (0-3) is set in TINY; the other fields are read as ever. A number
// beyond the largest real still gives its status.
std::int32_t parse_number_line_tiny_as_zero(std::string_view line, std::span<char, 8> name,
                                            std::span<float, 4> values, std::int32_t width,
                                            std::array<bool, 4>& tiny);
// The text of number field I (0-3) of a line at the width (0 counts as 16),
// without its leading and trailing blanks; empty beyond the line.
std::string_view number_field(std::string_view line, std::int32_t width, std::size_t i);

// Writes one unformatted line: the name (8 characters) and four reals.
std::int32_t write_number_record(std::int32_t unit, std::string_view name,
                                 std::span<const float, 4> values);

// Reads one unformatted line: the name and four reals; RECORD_BYTES, when
// given, receives the length of the record in bytes.
std::int32_t read_number_record(std::int32_t unit, std::span<char, 8> name,
                                std::span<float, 4> values, std::size_t* record_bytes = nullptr);

}  // namespace torvi
