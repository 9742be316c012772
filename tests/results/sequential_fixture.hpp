// Sequential interface files for the tests of the sequential media and the
// whole-file transfer: lines typed as the format lays them out (independently
// of the writer under test), units opened and selected as input or output,
// and the record readers called with a given array size.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/io_status.hpp"
#include "records_fixture.hpp"

namespace torvi::test {

// A formatted line: the name in columns 1-8 and the values in 16-column
// exponent fields (C's %16.8E gives the same text as 1PE16.8).
inline std::string number_line(const std::string& name, const std::vector<double>& values, int width = 16) {
  char field[64];
  std::string line = name;
  line.resize(8, ' ');
  for (const double v : values) {
    std::snprintf(field, sizeof field, "%*.*E", width, width == 24 ? 16 : 8, v);
    line += field;
  }
  return line;
}

inline std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

inline std::vector<std::string> file_lines(const std::string& file) { return lines_of(read_file(file)); }

class SequentialTest : public RecordsTest {
 protected:
  static constexpr std::int32_t kIn = 4;
  static constexpr std::int32_t kOut = 8;

  static io::OpenOptions options(const std::string& file, bool formatted) {
    io::OpenOptions o;
    o.file = file;
    o.form = formatted ? io::Form::Formatted : io::Form::Unformatted;
    return o;
  }

  // Opens the file on unit kIn and selects it as the input results file.
  void select_input(const std::string& file, bool formatted = true) {
    file_ = file;
    ASSERT_EQ(io::open_unit(kIn, options(file_, formatted)), 0);
    std::int32_t in = kIn, none = 0, st = -1;
    SRES73(in, formatted ? "FORMATTED" : "UNFORMATTED", none, "DEFAULT", 0, st);
    ASSERT_EQ(st, 0);
  }

  // Opens a new file on unit kOut and selects it as the output results file.
  void select_output(const std::string& file, bool formatted = true) {
    out_file_ = file;
    ASSERT_EQ(io::open_unit(kOut, options(out_file_, formatted)), 0);
    std::int32_t none = 0, out = kOut, st = -1;
    SRES73(none, "DEFAULT", out, formatted ? "FORMATTED" : "UNFORMATTED", 0, st);
    ASSERT_EQ(st, 0);
  }

  struct Got {
    std::int32_t status = 0;
    std::int32_t nwr = 0;
    std::string name;
    std::vector<float> words;  // the first nwr words of the array
    std::vector<float> array;  // the whole array
  };

  static Got next_record(std::int32_t room) {
    Got g;
    std::array<char, 8> name{};
    std::vector<float> rec(static_cast<std::size_t>(room), -99.0F);
    GREC73(name, g.nwr, rec, room, g.status);
    g.name = std::string(trim_text(text_view(name)));
    if (g.nwr > 0 && g.nwr <= room) g.words.assign(rec.begin(), rec.begin() + g.nwr);
    g.array = rec;
    return g;
  }

  // The part of the record from word IPREC on; NWR goes in holding the words
  // delivered before it (IPREC - 1).
  static Got next_part(const std::string& name, std::int32_t room, std::int32_t IPREC = 1) {
    Got g;
    g.nwr = IPREC - 1;
    std::vector<float> rec(static_cast<std::size_t>(room), -99.0F);
    const std::array<std::int32_t, 1> none{0};
    GREM73(name, g.nwr, none, 0, IPREC, rec, room, g.status);
    g.name = name;
    if (g.nwr > 0 && g.nwr <= room) g.words.assign(rec.begin(), rec.begin() + g.nwr);
    g.array = rec;
    return g;
  }

  std::string file_;
  std::string out_file_;
};

}  // namespace torvi::test
