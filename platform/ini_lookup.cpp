/*
 * Looks up a key in an ini file. candidates turns the file name into the paths to try. ini_lookup
 * reads the first of those that opens, line by line, and tracks whether the latest section header
 * matches. It returns the trimmed text after the first '=' of the first matching key. strip trims
 * blanks and same_no_case compares names ignoring ASCII letter case, for both sections and keys.
 */
#include "platform/ini_lookup.hpp"

#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/file_names.hpp"

namespace torvi {
namespace {

// A text of blanks only gives an empty view, so the caller skips such lines.
std::string_view strip(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

bool same_no_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Only ASCII A-Z are folded; other bytes must match exactly.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The places where the ini file is looked for, in order.
std::vector<std::string> candidates(std::string_view ini_file) {
  const std::string name = io::host_path(ini_file);
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos) return {name};
  std::vector<std::string> places;
  // An unset or empty HOME is skipped, leaving /etc as the only place.
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
    places.push_back(std::string(home) + "/" + name);
  places.push_back("/etc/" + name);
  return places;
}

}  // namespace

std::optional<std::string> ini_lookup(std::string_view section, std::string_view key,
                                      std::string_view ini_file) {
  const std::string_view wanted_section = strip(section);
  const std::string_view wanted_key = strip(key);
  for (const std::string& place : candidates(ini_file)) {
    std::ifstream file(place);
    if (!file) continue;
    // The first file found is the one that counts, also when the key is
    // missing in it.
    bool in_section = false;
    std::string line;
    while (std::getline(file, line)) {
      const std::string_view text = strip(line);
      if (text.empty() || text[0] == ';' || text[0] == '#') continue;
      if (text.front() == '[') {
        const auto close = text.find(']');
        // A header without ']', such as "[main", clears in_section, so key lines are ignored until
        // the next full header.
        in_section = close != std::string_view::npos &&
                     same_no_case(strip(text.substr(1, close - 1)), wanted_section);
        continue;
      }
      if (!in_section) continue;
      const auto equals = text.find('=');
      if (equals == std::string_view::npos) continue;
      // Only the first '=' splits the line: "a=b=c" gives key "a" and value "b=c". A later
      // duplicate of the key is never reached.
      if (same_no_case(strip(text.substr(0, equals)), wanted_key))
        return std::string(strip(text.substr(equals + 1)));
    }
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace torvi
