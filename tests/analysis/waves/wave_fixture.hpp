// A fixture for the wave routines: every analysis area as at program start,
// the print file on unit 6 in a scratch directory, and its lines on demand.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/test_support.hpp"

namespace torvi::test {

class WaveFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The print file's lines without trailing blanks (closes the unit).
  std::vector<std::string> printed();

  // Row I of the wave table as the sea-state preparation leaves it.
  static void set_wave(std::int32_t i, float theory, float H, float T, float current = 0.0f,
                       float heading = 0.0f);

  ScratchDir dir_;
};

bool contains(const std::vector<std::string>& lines, const std::string& line);
std::size_t count_of(const std::vector<std::string>& lines, const std::string& line);

}  // namespace torvi::test
