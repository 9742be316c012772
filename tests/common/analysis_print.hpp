// The print file of the analysis tests.
#pragma once

#include "common/print_capture.hpp"
#include "dhs/control_area.hpp"
#include "platform/units.hpp"
#include "runtime/print_pages.hpp"
#include "runtime/runtime_state.hpp"

namespace torvi::test {

// The print of the analysis: PRINT.LIS on unit 6 with pages of 60 lines, the
// run-time services and the data handling system at their start state.
class AnalysisPrintTest : public PrintCapture {
 protected:
  AnalysisPrintTest() : PrintCapture(6, "PRINT.LIS") {}
  void SetUp() override {
    reset_runtime_state();
    reset_dhs_state();
    clear_control_area(6);
    PAGINI();
    PAGSTA.lines_per_page = 60;
    open_print(io::OpenStatus::Unknown);
  }
  void TearDown() override { io::close_all_units(); }
};

}  // namespace torvi::test
