#include "numerics/small_matrix.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace torvi {
namespace {

// Column-stored 4 x 4: a rotation about z with a translation, then a skew
// that makes pivoting necessary (the first column's largest entry is in row 3).
constexpr std::array<float, 16> kA = {
    0.5f, -2.0f, 4.0f, 1.0f,   // column 1
    1.0f, 3.0f, 0.5f, -1.0f,   // column 2
    -2.0f, 1.0f, 1.0f, 2.5f,   // column 3
    3.0f, 0.0f, -1.5f, 2.0f,   // column 4
};

TEST(Matinv, FourByFourTimesItsInverseIsTheIdentity) {
  std::array<float, 16> inv{};
  std::vector<float> w(4 * 6);
  std::array<std::int32_t, 4> ip{};
  std::int32_t ierr = 99;
  MATINV(kA, 4, inv, w, ip, ierr);
  ASSERT_EQ(ierr, 0);
  std::array<float, 16> left{};
  std::array<float, 16> right{};
  MATPRD(kA, inv, left, 4, 4, 4);
  MATPRD(inv, kA, right, 4, 4, 4);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      const float expected = i == j ? 1.0f : 0.0f;
      EXPECT_NEAR(left[static_cast<std::size_t>(j * 4 + i)], expected, 1e-5f) << i << "," << j;
      EXPECT_NEAR(right[static_cast<std::size_t>(j * 4 + i)], expected, 1e-5f) << i << "," << j;
    }
}

TEST(Matinv, OneByOneAndErrors) {
  std::array<float, 1> a = {4.0f};
  std::array<float, 1> inv{};
  std::array<float, 3> w{};
  std::array<std::int32_t, 1> ip{};
  std::int32_t ierr = 99;
  MATINV(a, 1, inv, w, ip, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(inv[0], 0.25f);

  MATINV(a, 0, inv, w, ip, ierr);
  EXPECT_EQ(ierr, -1);
  MATINV(a, -3, inv, w, ip, ierr);
  EXPECT_EQ(ierr, -1);
  // A work array shorter than N (N + 2) is a bad size, not an overrun.
  std::array<float, 2> short_work{};
  MATINV(a, 1, inv, short_work, ip, ierr);
  EXPECT_EQ(ierr, -1);

  // A zero column is singular.
  std::array<float, 9> singular = {1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 4.0f, 5.0f, 7.0f};
  std::array<float, 9> inv3{};
  std::array<float, 15> w3{};
  std::array<std::int32_t, 3> ip3{};
  MATINV(singular, 3, inv3, w3, ip3, ierr);
  EXPECT_EQ(ierr, -2);
  // Two equal rows are singular too (an exact zero pivot at the last step).
  std::array<float, 4> equal_rows = {1.0f, 1.0f, 2.0f, 2.0f};
  std::array<float, 4> inv2{};
  std::array<float, 8> w2{};
  std::array<std::int32_t, 2> ip2{};
  MATINV(equal_rows, 2, inv2, w2, ip2, ierr);
  EXPECT_EQ(ierr, -2);
}

TEST(Lufact, ZeroFirstColumnFailsAtTheFirstStepAndPivotsByIndex) {
  std::array<float, 4> zero_first = {0.0f, 0.0f, 1.0f, 2.0f};
  std::array<std::int32_t, 2> ip{};
  std::int32_t ierr = 99;
  LUFACT(zero_first, ip, 2, ierr);
  EXPECT_EQ(ierr, -2);
  EXPECT_EQ(zero_first[2], 1.0f);  // nothing eliminated
  EXPECT_EQ(zero_first[3], 2.0f);

  // [[1, 2], [3, 4]]: row 2 is the pivot; rows stay where they are and the
  // multiplier 1/3 sits in row 1. Ties keep the earlier row.
  std::array<float, 4> w = {1.0f, 3.0f, 2.0f, 4.0f};
  LUFACT(w, ip, 2, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(ip[0], 2);
  EXPECT_EQ(ip[1], 1);
  EXPECT_FLOAT_EQ(w[0], 1.0f / 3.0f);
  EXPECT_FLOAT_EQ(w[2], 2.0f - 4.0f / 3.0f);
  std::array<float, 4> tie = {-3.0f, 3.0f, 1.0f, 1.0f};
  LUFACT(tie, ip, 2, ierr);
  EXPECT_EQ(ip[0], 1);

  // Solve [[1, 2], [3, 4]] x = (5, 6): x = (-4, 4.5), component i at X(IP(i)).
  ip = {2, 1};
  const std::array<float, 2> b = {5.0f, 6.0f};
  std::array<float, 2> x{};
  LUSOLV(w, ip, 2, x, b, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_FLOAT_EQ(x[static_cast<std::size_t>(ip[0] - 1)], -4.0f);
  EXPECT_FLOAT_EQ(x[static_cast<std::size_t>(ip[1] - 1)], 4.5f);
}

TEST(Matprd, ProductOfRectangularMatricesAndCopy) {
  // A = [[1, 2, 3], [4, 5, 6]] (2 x 3), B = [[1, 0], [0, 1], [2, -1]] (3 x 2):
  // A B = [[7, -1], [16, -1]].
  const std::array<float, 6> a = {1.0f, 4.0f, 2.0f, 5.0f, 3.0f, 6.0f};
  const std::array<float, 6> b = {1.0f, 0.0f, 2.0f, 0.0f, 1.0f, -1.0f};
  std::array<float, 4> p = {9.0f, 9.0f, 9.0f, 9.0f};
  MATPRD(a, b, p, 2, 3, 2);
  EXPECT_EQ(p, (std::array<float, 4>{7.0f, 16.0f, -1.0f, -1.0f}));

  std::array<float, 6> copy{};
  MATCPY(a, copy, 2, 3);
  EXPECT_EQ(copy, a);
  std::array<float, 6> untouched{};
  MATCPY(a, untouched, 0, 3);
  MATCPY(a, untouched, 2, 4);  // more than the arrays hold
  EXPECT_EQ(untouched, (std::array<float, 6>{}));
}

}  // namespace
}  // namespace torvi
