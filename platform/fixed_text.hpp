// Fixed-length blank-padded texts: the one place where texts are assigned,
// padded, cut, trimmed and compared.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace torvi {

// The text without its trailing blanks and NUL characters.
std::string_view trim_text(std::string_view text);

// Length of the text without its trailing blanks and NUL characters.
std::size_t text_length(std::string_view text);

// Copies source into the fixed-length destination: blank-padded when the
// source is shorter, cut when it is longer.
void assign_text(std::span<char> destination, std::string_view source);

// Fills the destination with blanks.
void blank_text(std::span<char> destination);

// Compares two texts as fixed-length texts do: the shorter one is taken as
// padded with blanks, so trailing blanks never make a difference.
bool text_equal(std::string_view a, std::string_view b);

// A view of a fixed-length text field.
inline std::string_view text_view(std::span<const char> text) {
  return {text.data(), text.size()};
}
template <std::size_t N>
std::string_view text_view(const std::array<char, N>& text) {
  return {text.data(), N};
}

}  // namespace torvi
