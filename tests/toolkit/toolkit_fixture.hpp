// The set-up shared by the toolkit's test fixtures: every subsystem reset, a
// fresh current directory that also takes the scratch files, the print unit
// connected to a file whose lines a test reads back, the message module on
// it, and the toolkit start as the work database opening makes it.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/test_support.hpp"
#include "dhs/control_area.hpp"
#include "platform/units.hpp"
#include "results/results_state.hpp"
#include "runtime/message_module.hpp"
#include "runtime/runtime_state.hpp"
#include "toolkit/toolkit_start.hpp"
#include "toolkit/toolkit_state.hpp"

namespace torvi::test {

class ToolkitFixture : public ::testing::Test {
 public:
  static constexpr std::int32_t kPrintUnit = 17;

  // The lines of FILE, written through UNIT, without trailing blanks.
  static std::vector<std::string> lines(const std::string& file, std::int32_t unit) {
    io::flush_unit(unit);
    std::istringstream in(read_file(file));
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
      line.erase(line.find_last_not_of(' ') + 1);
      out.push_back(line);
    }
    return out;
  }

 protected:
  // NSTARS is the width of the message module's star gauge.
  explicit ToolkitFixture(std::int32_t nstars = 0) : nstars_(nstars) {}

  void SetUp() override {
    reset_runtime_state();
    reset_dhs_state();
    reset_results_state();
    reset_toolkit_state();
    tmpdir_.emplace("TMPDIR", dir_.path().string());
    io::OpenOptions options;
    options.file = "print.lis";
    options.status = io::OpenStatus::New;
    ASSERT_EQ(io::open_unit(kPrintUnit, options), 0);
    std::int32_t nstars = nstars_, mstaru = 3;
    MESSAG(kPrintUnit, nstars, mstaru);
  }

  void TearDown() override {
    if (HasFailure())
      for (const std::string& line : printed()) std::cerr << "print: " << line << '\n';
    io::close_all_units();
    reset_toolkit_state();
    reset_results_state();
    reset_dhs_state();
    reset_runtime_state();
    tmpdir_.reset();
  }

  // The toolkit start of the work database opening: 7 MD-files, the first on
  // channel unit 10 with an allocation account, the others on 11 to 16.
  // UNITS in and out; returns the start's status.
  static std::int32_t start_toolkit(std::int32_t& units) {
    const std::array<std::int32_t, 2> icdf{8, 9};
    const std::array<std::int32_t, 7> mdspec{10, -11, -12, -13, -14, -15, -16};
    std::int32_t ierr = 99;
    KAFTOL(kPrintUnit, -1, units, icdf, 7, mdspec, ierr);
    return ierr;
  }

  std::vector<std::string> printed() const { return lines("print.lis", kPrintUnit); }

  // The number of printed lines holding TEXT.
  std::size_t count_printed(const std::string& text) const {
    std::size_t n = 0;
    for (const std::string& line : printed()) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
  }

  ScratchDir dir_;

 private:
  std::int32_t nstars_;
  std::optional<ScopedEnv> tmpdir_;
};

}  // namespace torvi::test
