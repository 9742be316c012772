#include "numerics/dense_linear.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace torvi {
namespace {

TEST(VectorRoutines, ContractsOfTheFourLevelOneRoutines) {
  const std::array<float, 6> v = {1.0f, -4.0f, 2.0f, 4.0f, -5.0f, 0.5f};
  EXPECT_EQ(ISAMAX(6, v, 1), 5);
  EXPECT_EQ(ISAMAX(4, v, 1), 2);  // ties: the first of largest magnitude
  EXPECT_EQ(ISAMAX(3, v, 2), 3);  // elements 1, 2, -5 with stride 2
  EXPECT_EQ(ISAMAX(1, v, 1), 1);
  EXPECT_EQ(ISAMAX(0, v, 1), 0);
  EXPECT_EQ(ISAMAX(-2, v, 1), 0);

  EXPECT_EQ(SASUM(6, v, 1), 16.5f);
  EXPECT_EQ(SASUM(3, v, 2), 8.0f);
  EXPECT_EQ(SASUM(0, v, 1), 0.0f);

  // SA = 0 stores exact zeros, even over infinities and NaNs.
  const float inf = std::numeric_limits<float>::infinity();
  std::array<float, 3> x = {inf, std::nanf(""), -2.0f};
  SSCAL(3, 0.0f, x, 1);
  EXPECT_EQ(x, (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
  x = {1.0f, -2.0f, 3.0f};
  SSCAL(3, -1.0f, x, 1);
  EXPECT_EQ(x, (std::array<float, 3>{-1.0f, 2.0f, -3.0f}));
  SSCAL(2, 0.5f, x, 2);
  EXPECT_EQ(x, (std::array<float, 3>{-0.5f, 2.0f, -1.5f}));
  SSCAL(0, 7.0f, x, 1);
  EXPECT_EQ(x, (std::array<float, 3>{-0.5f, 2.0f, -1.5f}));

  // A negative stride starts from the far end.
  std::array<float, 3> a = {1.0f, 2.0f, 3.0f};
  std::array<float, 3> b = {4.0f, 5.0f, 6.0f};
  SSWAP(3, a, 1, b, -1);
  EXPECT_EQ(a, (std::array<float, 3>{6.0f, 5.0f, 4.0f}));
  EXPECT_EQ(b, (std::array<float, 3>{3.0f, 2.0f, 1.0f}));
  SSWAP(0, a, 1, b, 1);
  EXPECT_EQ(a, (std::array<float, 3>{6.0f, 5.0f, 4.0f}));
}

TEST(Sgefa, PivotsZeroColumnsAndTheOneByOneCase) {
  // [[1, 2], [3, 4]] stored by columns: row 2 is the pivot of step 1.
  std::array<float, 4> a = {1.0f, 3.0f, 2.0f, 4.0f};
  std::array<std::int32_t, 2> ipvt{};
  std::int32_t info = 99;
  SGEFA(a, 2, 2, ipvt, info);
  EXPECT_EQ(info, 0);
  EXPECT_EQ(ipvt, (std::array<std::int32_t, 2>{2, 2}));
  // U = [[3, 4], [0, 2/3]], the multiplier 1/3 stored negated.
  EXPECT_EQ(a[0], 3.0f);
  EXPECT_FLOAT_EQ(a[1], -1.0f / 3.0f);
  EXPECT_EQ(a[2], 4.0f);
  EXPECT_FLOAT_EQ(a[3], 2.0f / 3.0f);

  // A zero first column: INFO names step 1 and the elimination goes on.
  std::array<float, 4> z = {0.0f, 0.0f, 1.0f, 1.0f};
  SGEFA(z, 2, 2, ipvt, info);
  EXPECT_EQ(info, 1);
  std::array<float, 1> zero = {0.0f};
  std::array<std::int32_t, 1> ip1{};
  SGEFA(zero, 1, 1, ip1, info);
  EXPECT_EQ(info, 1);
  EXPECT_EQ(ip1[0], 1);
}

TEST(Sgeco, ConditionEstimates) {
  std::array<std::int32_t, 3> ipvt{};
  std::array<float, 3> z{};
  float rcond = -1.0f;

  std::array<float, 1> one = {-7.5f};
  SGECO(one, 1, 1, ipvt, rcond, z);
  EXPECT_FLOAT_EQ(rcond, 1.0f);

  // diag(1, 1e-8): the reciprocal condition number is 1e-8, singular to
  // single precision.
  std::array<float, 4> diag = {1.0f, 0.0f, 0.0f, 1e-8f};
  SGECO(diag, 2, 2, ipvt, rcond, z);
  EXPECT_NEAR(rcond / 1e-8f, 1.0f, 1e-4f);
  EXPECT_EQ(1.0f + rcond, 1.0f);

  std::array<float, 9> zeros{};
  SGECO(zeros, 3, 3, ipvt, rcond, z);
  EXPECT_EQ(rcond, 0.0f);

  // Leading dimension larger than N: the extra rows are never read. For
  // diag(2, 4) the estimator, worked by hand, picks w = (2/3, 1/3) and ends
  // with z = (1/3, 1/12) / (5/12): YNORM 2.4, ANORM 4, RCOND 0.6 (the true
  // value is 0.5; the estimate never lies below it).
  std::array<float, 6> padded = {2.0f, 0.0f, 99.0f, 0.0f, 4.0f, 99.0f};
  SGECO(padded, 3, 2, ipvt, rcond, z);
  EXPECT_FLOAT_EQ(rcond, 0.6f);
}

// A random matrix with a dominant diagonal, stored with leading dimension lda.
std::vector<float> random_matrix(std::mt19937& rng, std::int32_t n, std::int32_t lda) {
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  std::vector<float> a(static_cast<std::size_t>(lda * n), 0.0f);
  for (std::int32_t j = 0; j < n; ++j)
    for (std::int32_t i = 0; i < n; ++i)
      a[static_cast<std::size_t>(j * lda + i)] = u(rng) + (i == j ? 2.0f : 0.0f);
  return a;
}

TEST(Sgedi, InverseSolvesWellConditionedSystems) {
  std::mt19937 rng(20240611);
  for (const std::int32_t n : {2, 3, 5, 8, 20}) {
    SCOPED_TRACE(n);
    const std::int32_t lda = n + 1;
    const std::vector<float> a = random_matrix(rng, n, lda);
    std::vector<float> f = a;
    std::vector<std::int32_t> ipvt(static_cast<std::size_t>(n));
    std::vector<float> z(static_cast<std::size_t>(n));
    float rcond = 0.0f;
    SGECO(f, lda, n, ipvt, rcond, z);
    ASSERT_GT(1.0f + rcond, 1.0f);
    std::array<float, 2> det{};
    SGEDI(f, lda, n, ipvt, det, z, 1);
    auto at = [lda](const std::vector<float>& m, std::int32_t i, std::int32_t j) {
      return m[static_cast<std::size_t>(j * lda + i)];
    };
    // A * inverse(A) = I, and x = inverse(A) b has a small residual; the
    // norm of the inverse bounds the condition estimate from below.
    double anorm = 0.0;
    double inorm = 0.0;
    for (std::int32_t j = 0; j < n; ++j) {
      double acol = 0.0;
      double icol = 0.0;
      for (std::int32_t i = 0; i < n; ++i) {
        double s = 0.0;
        for (std::int32_t k = 0; k < n; ++k) s += double{at(a, i, k)} * at(f, k, j);
        EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-5) << i << "," << j;
        acol += std::fabs(at(a, i, j));
        icol += std::fabs(at(f, i, j));
      }
      anorm = std::max(anorm, acol);
      inorm = std::max(inorm, icol);
    }
    const double true_rcond = 1.0 / (anorm * inorm);
    EXPECT_GE(rcond, 0.999 * true_rcond);
    EXPECT_LE(rcond, 10.0 * true_rcond);
    std::vector<float> b(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) b[static_cast<std::size_t>(i)] = static_cast<float>(i + 1);
    for (std::int32_t i = 0; i < n; ++i) {
      double xi = 0.0;
      for (std::int32_t k = 0; k < n; ++k) xi += double{at(f, i, k)} * b[static_cast<std::size_t>(k)];
      z[static_cast<std::size_t>(i)] = static_cast<float>(xi);
    }
    for (std::int32_t i = 0; i < n; ++i) {
      double r = -b[static_cast<std::size_t>(i)];
      for (std::int32_t k = 0; k < n; ++k) r += double{at(a, i, k)} * z[static_cast<std::size_t>(k)];
      EXPECT_NEAR(r, 0.0, 1e-4 * n);
    }
  }
}

TEST(Sgedi, DeterminantAsMantissaAndExponent) {
  // [[0, 2, 0], [3, 0, 0], [0, 0, 250]]: det = -1500 = -1.5e3 (one exchange).
  std::array<float, 9> a = {0.0f, 3.0f, 0.0f, 2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 250.0f};
  std::array<std::int32_t, 3> ipvt{};
  std::array<float, 3> z{};
  float rcond = 0.0f;
  SGECO(a, 3, 3, ipvt, rcond, z);
  std::array<float, 2> det{};
  SGEDI(a, 3, 3, ipvt, det, z, 10);
  EXPECT_FLOAT_EQ(det[0], -1.5f);
  EXPECT_EQ(det[1], 3.0f);
  EXPECT_EQ(a[8], 250.0f);  // JOB 10 leaves the factors

  // det of diag(0.002, 0.5) = 1e-3; JOB 11 also inverts.
  std::array<float, 4> d = {0.002f, 0.0f, 0.0f, 0.5f};
  SGECO(d, 2, 2, ipvt, rcond, z);
  SGEDI(d, 2, 2, ipvt, det, z, 11);
  EXPECT_FLOAT_EQ(det[0], 1.0f);
  EXPECT_EQ(det[1], -3.0f);
  EXPECT_FLOAT_EQ(d[0], 500.0f);
  EXPECT_FLOAT_EQ(d[3], 2.0f);
}

}  // namespace
}  // namespace torvi
