// Records of the interface-record form written as the sequential-record
// writer writes them: the name in columns 1-8, four words of 16 columns in
// exponent form to a line (the last line filled up with zeros), and after a
// TEXT or DATE record its text lines.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace torvi::test {

inline std::string record(std::string name, const std::vector<float>& words) {
  std::vector<float> padded = words;
  padded.resize((words.size() + 3) / 4 * 4, 0.0f);
  name.resize(8, ' ');
  std::string text;
  for (std::size_t i = 0; i < padded.size(); i += 4) {
    text += i == 0 ? name : std::string(8, ' ');
    for (std::size_t k = i; k < i + 4; ++k) {
      char field[32];
      std::snprintf(field, sizeof field, "%16.8E", static_cast<double>(padded[k]));
      text += field;
    }
    text += "\n";
  }
  return text;
}

// A TEXT record of kind KIND with its lines (word 3 the number of lines,
// word 4 the 72 characters of the last one).
inline std::string text_record(int kind, const std::vector<std::string>& lines) {
  std::string text = record("TEXT", {static_cast<float>(kind), 0.0f,
                                     static_cast<float>(lines.size()), 72.0f});
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace torvi::test
