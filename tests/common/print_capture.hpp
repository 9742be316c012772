// The print file of a test: a fresh current directory and a print unit
// connected to a file there whose lines the test reads back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "common/test_support.hpp"
#include "platform/units.hpp"

namespace torvi::test {

// The lines of FILE written through UNIT so far, without trailing blanks; the
// unit stays connected.
inline std::vector<std::string> unit_lines(std::int32_t unit, const std::filesystem::path& file,
                                           TrailingBlanks trailing = TrailingBlanks::kRemoved) {
  io::flush_unit(unit);
  return lines_of(read_file(file), trailing);
}

class PrintCapture : public ::testing::Test {
 protected:
  PrintCapture(std::int32_t unit, std::string file) : print_unit_(unit), print_file_(std::move(file)) {}

  // Connects the print unit to its file in the fresh directory.
  void open_print(io::OpenStatus status) {
    io::OpenOptions options;
    options.file = print_file_;
    options.status = status;
    ASSERT_EQ(io::open_unit(print_unit_, options), 0);
  }

  // Writes the printed lines to standard error when the test failed.
  void show_print_on_failure() const {
    if (HasFailure())
      for (const std::string& line : printed()) std::cerr << "print: " << line << '\n';
  }

  std::vector<std::string> printed(TrailingBlanks trailing = TrailingBlanks::kRemoved) const {
    return unit_lines(print_unit_, print_file_, trailing);
  }
  bool printed_line(const std::string& line) const { return has_line(printed(), line); }
  // The number of printed lines that are LINE.
  std::size_t count_lines(const std::string& line) const { return count_of(printed(), line); }
  // The number of printed lines holding TEXT.
  std::size_t count_printed(const std::string& text) const { return count_containing(printed(), text); }

  ScratchDir dir_;

 private:
  std::int32_t print_unit_;
  std::string print_file_;
};

}  // namespace torvi::test
