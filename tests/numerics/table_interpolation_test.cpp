#include "numerics/table_interpolation.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string_view>

namespace torvi {
namespace {

// Points (1, 10), (2, 30), (4, 40).
constexpr std::array<float, 3> kX = {1.0f, 2.0f, 4.0f};
constexpr std::array<float, 3> kY = {10.0f, 30.0f, 40.0f};

struct Case {
  std::string_view low, high;
  float xv, yv;
  std::int32_t flag;
};

TEST(Tabint, InsideAndBeyondBothEnds) {
  const Case cases[] = {
      {"C", "C", 1.0f, 10.0f, 0},            // the first abscissa belongs to the table
      {"C", "C", 2.0f, 30.0f, 0},            // an inner abscissa ends the first interval
      {"C", "C", 4.0f, 40.0f, 0},
      {"C", "C", 1.5f, 20.0f, 0},
      {"C", "C", 3.0f, 35.0f, 0},
      {"CONSTANT", "C", 0.0f, 10.0f, 1},
      {" L", "C", 0.0f, 10.0f, 1},           // only the first character counts
      {"", "", 0.0f, 10.0f, 1},
      {"LINEAR", "C", 0.0f, -10.0f, 1},
      {"l", "C", 0.5f, 0.0f, 1},
      {"C", "C", 6.0f, 40.0f, 2},
      {"C", "c", 6.0f, 40.0f, 2},
      {"C", "LINEAR", 6.0f, 50.0f, 2},
      {"C", "", 8.0f, 60.0f, 2},
  };
  for (const Case& c : cases) {
    float yv = -999.0f;
    std::int32_t flag = 99;
    TABINT(c.low, c.high, 3, kX, kY, c.xv, yv, flag);
    EXPECT_EQ(flag, c.flag) << c.low << "/" << c.high << " at " << c.xv;
    EXPECT_FLOAT_EQ(yv, c.yv) << c.low << "/" << c.high << " at " << c.xv;
  }
}

TEST(Tabint, ErrorsOfSizeAndOrder) {
  float yv = -1.0f;
  std::int32_t flag = 99;
  TABINT("C", "C", 1, kX, kY, 1.0f, yv, flag);
  EXPECT_EQ(flag, -1);
  TABINT("C", "C", 0, kX, kY, 1.0f, yv, flag);
  EXPECT_EQ(flag, -1);
  TABINT("C", "C", 4, kX, kY, 1.0f, yv, flag);  // more points than the arrays hold
  EXPECT_EQ(flag, -1);
  EXPECT_EQ(yv, -1.0f);

  // The order is checked only on the way to XV: the fault between the 3rd
  // and 4th points is missed for an argument in the first interval.
  const std::array<float, 4> x = {1.0f, 2.0f, 3.0f, 3.0f};
  const std::array<float, 4> y = {0.0f, 1.0f, 2.0f, 3.0f};
  TABINT("C", "C", 4, x, y, 1.5f, yv, flag);
  EXPECT_EQ(flag, 0);
  EXPECT_FLOAT_EQ(yv, 0.5f);
  TABINT("C", "C", 4, x, y, 3.5f, yv, flag);
  EXPECT_EQ(flag, -2);
  // Below the table: only a linear extrapolation looks at the first interval.
  const std::array<float, 2> flat = {2.0f, 2.0f};
  TABINT("C", "C", 2, flat, y, 1.0f, yv, flag);
  EXPECT_EQ(flag, 1);
  TABINT("L", "C", 2, flat, y, 1.0f, yv, flag);
  EXPECT_EQ(flag, -2);
}

}  // namespace
}  // namespace torvi
