/*
 * Helpers for blank-padded fixed-length texts: trimming, padded or cut assignment, blanking,
 * masking control characters, and comparison that ignores trailing blanks.
 */
#include "platform/fixed_text.hpp"

#include <algorithm>

namespace torvi {

std::string_view trim_text(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\0')) --n;
  return text.substr(0, n);
}

std::size_t text_length(std::string_view text) { return trim_text(text).size(); }

void assign_text(std::span<char> destination, std::string_view source) {
  const std::size_t n = std::min(destination.size(), source.size());
  std::copy_n(source.data(), n, destination.data());
  // When the source is longer, n equals the destination size and nothing is filled.
  std::fill(destination.begin() + static_cast<std::ptrdiff_t>(n), destination.end(), ' ');
}

void blank_text(std::span<char> destination) {
  std::fill(destination.begin(), destination.end(), ' ');
}

void mask_control_characters(std::span<char> text, bool keep_tabs) {
  for (char& c : text) {
    const auto code = static_cast<unsigned char>(c);
    if ((code < 32 || code == 127) && !(keep_tabs && c == '\t')) c = '?';
  }
}

bool text_equal(std::string_view a, std::string_view b) {
  // With a as the longer text, b must be its prefix and the rest only blanks: "AB " equals "AB",
  // "ABC" does not.
  if (a.size() < b.size()) std::swap(a, b);
  if (a.substr(0, b.size()) != b) return false;
  return a.find_first_not_of(' ', b.size()) == std::string_view::npos;
}

}  // namespace torvi
