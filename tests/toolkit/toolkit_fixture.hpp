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
#include <string>
#include <vector>

#include "common/print_capture.hpp"
#include "dhs/control_area.hpp"
#include "platform/units.hpp"
#include "results/results_state.hpp"
#include "runtime/message_module.hpp"
#include "runtime/runtime_state.hpp"
#include "toolkit/toolkit_start.hpp"
#include "toolkit/toolkit_state.hpp"

namespace torvi::test {

class ToolkitFixture : public PrintCapture {
 public:
  static constexpr std::int32_t kPrintUnit = 17;

 protected:
  // NSTARS is the width of the message module's star gauge.
  explicit ToolkitFixture(std::int32_t nstars = 0) : PrintCapture(kPrintUnit, "print.lis"), nstars_(nstars) {}

  void SetUp() override {
    reset_runtime_state();
    reset_dhs_state();
    reset_results_state();
    reset_toolkit_state();
    tmpdir_.emplace("TMPDIR", dir_.path().string());
    open_print(io::OpenStatus::New);
    std::int32_t nstars = nstars_, mstaru = 3;
    MESSAG(kPrintUnit, nstars, mstaru);
  }

  void TearDown() override {
    show_print_on_failure();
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

 private:
  std::int32_t nstars_;
  std::optional<ScopedEnv> tmpdir_;
};

}  // namespace torvi::test
