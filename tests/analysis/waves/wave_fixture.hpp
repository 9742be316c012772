// A fixture for the wave routines: every analysis area as at program start,
// the print file on unit 6 in a scratch directory, and its lines on demand.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/analysis_print.hpp"

namespace torvi::test {

class WaveFixture : public AnalysisPrintTest {
 protected:
  void SetUp() override;

  // Row I of the wave table as the sea-state preparation leaves it.
  static void set_wave(std::int32_t i, float theory, float H, float T, float current = 0.0f,
                       float heading = 0.0f);
};

}  // namespace torvi::test
