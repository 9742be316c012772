// The large zeroed buffer: zero throughout, writable, and given up whole when
// it is moved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <utility>

#include "platform/zeroed_reals.hpp"

namespace torvi::io {
namespace {

TEST(ZeroedReals, HoldsZerosThatCanBeWrittenAndMovesWhole) {
  // Less than a huge page, a few huge pages and a part of one more.
  for (const std::size_t n : {std::size_t{1}, std::size_t{1000}, (std::size_t{5} << 19) + 3}) {
    SCOPED_TRACE(n);
    ZeroedReals buffer(n);
    ASSERT_FALSE(buffer.empty());
    auto reals = buffer.reals();
    ASSERT_EQ(reals.size(), n);
    EXPECT_TRUE(std::all_of(reals.begin(), reals.end(), [](float v) { return v == 0.0f; }));
    reals.front() = 1.5f;
    reals.back() = -2.5f;
    ZeroedReals moved(std::move(buffer));
    EXPECT_TRUE(buffer.empty());
    EXPECT_EQ(buffer.reals().size(), 0u);
    ASSERT_EQ(moved.reals().size(), n);
    EXPECT_EQ(moved.reals().front(), n == 1 ? -2.5f : 1.5f);
    EXPECT_EQ(moved.reals().back(), -2.5f);
    ZeroedReals assigned;
    assigned = std::move(moved);
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(assigned.reals().back(), -2.5f);
  }
}

TEST(ZeroedReals, NothingAskedOrTooMuchGivesAnEmptyBuffer) {
  EXPECT_TRUE(ZeroedReals(0).empty());
  EXPECT_TRUE(ZeroedReals(static_cast<std::size_t>(-1) / 2).empty());  // bytes past the size type
  EXPECT_TRUE(ZeroedReals(std::size_t{1} << 58).empty());               // past any address space
}

}  // namespace
}  // namespace torvi::io
