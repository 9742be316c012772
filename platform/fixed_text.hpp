// Fixed-length blank-padded texts: the one place where texts are assigned,
// padded, cut, trimmed and compared.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// Replaces each control character of the text (codes below 32 and 127) by
// '?', so that text read from a file cannot carry one into a print; tabs stay
// where KEEP_TABS is set.
void mask_control_characters(std::span<char> text, bool keep_tabs = false);

// Compares two texts as fixed-length texts do: the shorter one is taken as
// padded with blanks, so trailing blanks never make a difference.
bool text_equal(std::string_view a, std::string_view b);

// An 8-character name as one word: the first 8 characters of the text, padded
// with blanks. Two texts of at most 8 characters are text_equal exactly when
// their words are equal, so a name searched in a table of 8-character fields
// is padded once and each field compared as one word.
inline std::uint64_t name_word(std::string_view text) {
  char padded[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  if (!text.empty()) std::memcpy(padded, text.data(), text.size() < 8 ? text.size() : 8);
  std::uint64_t word = 0;
  std::memcpy(&word, padded, 8);
  return word;
}
inline std::uint64_t name_word(const std::array<char, 8>& field) {
  std::uint64_t word = 0;
  std::memcpy(&word, field.data(), 8);
  return word;
}

// A view of a fixed-length text field.
inline std::string_view text_view(std::span<const char> text) {
  return {text.data(), text.size()};
}
template <std::size_t N>
std::string_view text_view(const std::array<char, N>& text) {
  return {text.data(), N};
}

}  // namespace torvi
