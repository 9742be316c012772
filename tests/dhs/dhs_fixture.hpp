// The fixture of the data handling system tests: a fresh current directory,
// the system and the run-time services at their start state, and the print
// unit connected to a file whose lines a test can read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/test_support.hpp"
#include "dhs/control_area.hpp"
#include "platform/units.hpp"
#include "runtime/runtime_state.hpp"
#include "runtime/unit_register.hpp"

namespace torvi::test {

class DhsTest : public ::testing::Test {
 protected:
  static constexpr std::int32_t kPrintUnit = 17;

  void SetUp() override {
    reset_runtime_state();
    reset_dhs_state();
    io::OpenOptions options;
    options.file = "print.lis";
    options.status = io::OpenStatus::New;
    ASSERT_EQ(io::open_unit(kPrintUnit, options), 0);
    std::int32_t input = 5, print = kPrintUnit;
    IOUNIT(1, input, print);
    KELE.IW = kPrintUnit;
  }

  void TearDown() override {
    io::close_all_units();
    reset_dhs_state();
    reset_runtime_state();
  }

  // The lines of a file written through a unit, trailing blanks removed.
  static std::vector<std::string> lines_of(std::int32_t unit, const std::string& file) {
    io::flush_unit(unit);
    std::istringstream in(read_file(file));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      line.erase(line.find_last_not_of(' ') + 1);
      lines.push_back(line);
    }
    return lines;
  }

  std::vector<std::string> printed() const { return lines_of(kPrintUnit, "print.lis"); }

  // True when a printed line equals the text.
  bool printed_line(const std::string& text) const {
    for (const std::string& line : printed())
      if (line == text) return true;
    return false;
  }

  ScratchDir dir_;
};

}  // namespace torvi::test
