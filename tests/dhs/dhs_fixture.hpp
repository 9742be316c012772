// The fixture of the data handling system tests: a fresh current directory,
// the system and the run-time services at their start state, and the print
// unit connected to a file whose lines a test can read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "common/print_capture.hpp"
#include "dhs/control_area.hpp"
#include "platform/units.hpp"
#include "runtime/runtime_state.hpp"
#include "runtime/unit_register.hpp"

namespace torvi::test {

class DhsTest : public PrintCapture {
 protected:
  static constexpr std::int32_t kPrintUnit = 17;

  DhsTest() : PrintCapture(kPrintUnit, "print.lis") {}

  void SetUp() override {
    reset_runtime_state();
    reset_dhs_state();
    open_print(io::OpenStatus::New);
    std::int32_t input = 5, print = kPrintUnit;
    IOUNIT(1, input, print);
    KELE.IW = kPrintUnit;
  }

  void TearDown() override {
    io::close_all_units();
    reset_dhs_state();
    reset_runtime_state();
  }
};

}  // namespace torvi::test
