#include "runtime/data_write_failure.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "runtime/runtime_state.hpp"

namespace torvi {
namespace {

// The line of a failed write of an output file, by status: the operation,
// the file and the status text of the I/O status table; a value refused as
// not finite, and success, are no write failures.
TEST(OutputWriteFailure, TheLineNamesTheOperationTheFileAndTheStatusText) {
  const struct {
    std::int32_t status;
    const char* line;  // empty: nothing kept
  } cases[] = {
      {608, "Error writing out/L1.FEM.tmp: 608:NO SPACE LEFT ON DEVICE"},
      {38, "Error writing out/L1.FEM.tmp: 38:ERROR DURING WRITE"},
      {28, "Error closing out/L1.FEM.tmp: 28:CLOSE ERROR"},
      {63, ""},
      {0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    reset_runtime_state();
    EXPECT_EQ(note_output_write_failure("out/L1.FEM.tmp", c.status), c.line);
    EXPECT_EQ(data_write_failure().value_or(""), c.line);
  }
  reset_runtime_state();
}

TEST(OutputWriteFailure, TheFirstFailureOfTheRunIsKept) {
  reset_runtime_state();
  note_output_write_failure("S1030.SER.tmp", 608);
  EXPECT_EQ(note_output_write_failure("S1.FEM.tmp", 38), "Error writing S1.FEM.tmp: 38:ERROR DURING WRITE");
  EXPECT_EQ(data_write_failure().value_or(""), "Error writing S1030.SER.tmp: 608:NO SPACE LEFT ON DEVICE");
  reset_runtime_state();
}

}  // namespace
}  // namespace torvi
