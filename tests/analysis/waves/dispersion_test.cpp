#include "analysis/waves/dispersion.hpp"

#include <gtest/gtest.h>

namespace torvi {
namespace {

TEST(Wk508, Placeholder) {
  float k = 0.0f;
  std::int32_t n = 0;
  WK508(0.6283185f, k, 9.81f, 20.0f, 1.0E-5f, n);
  EXPECT_EQ(n, 4);
}

}  // namespace
}  // namespace torvi
