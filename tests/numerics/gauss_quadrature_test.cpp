/*
 * Checks the GAUSSQ rule generator and the GAUSQ2 eigenvalue routine. legendre_rule calls GAUSSQ
 * with fixed arguments and collects its nodes t and weights w. The tests check small rules against
 * their closed forms. For larger n they check ordering, symmetry, weights summing to 2, exactness
 * on powers, and agreement with a Legendre recurrence. GAUSQ2 is then checked to sort its
 * eigenvalues upward and to carry the vector z along with them.
 */
#include "numerics/gauss_quadrature.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace torvi {
namespace {

struct Rule {
  std::vector<double> t, w;
};

Rule legendre_rule(std::int32_t n) {
  Rule r{std::vector<double>(static_cast<std::size_t>(n)), std::vector<double>(static_cast<std::size_t>(n))};
  std::vector<double> b(static_cast<std::size_t>(n));
  // The vector b is passed to GAUSSQ but never read back.
  GAUSSQ(1, n, 0.0, 0.0, 0, {0.0, 0.0}, b, r.t, r.w);
  return r;
}

// P_n(x) and P_n'(x) by the three-term recurrence of the Legendre polynomials.
std::pair<double, double> legendre(std::int32_t n, double x) {
  double p0 = 1.0;
  double p1 = x;
  for (std::int32_t k = 2; k <= n; ++k) {
    const double p2 = ((2.0 * k - 1.0) * x * p1 - (k - 1.0) * p0) / k;
    p0 = p1;
    p1 = p2;
  }
  // The derivative formula divides by x^2 - 1, so it only holds strictly inside (-1, 1). For n = 1
  // the loop does not run and the derivative is (x^2 - 1) / (x^2 - 1) = 1.
  return {p1, n * (x * p1 - p0) / (x * x - 1.0)};
}

TEST(Gaussq, SmallRulesHaveTheirClosedForms) {
  const Rule one = legendre_rule(1);
  EXPECT_EQ(one.t[0], 0.0);
  EXPECT_EQ(one.w[0], 2.0);

  const Rule two = legendre_rule(2);
  EXPECT_NEAR(two.t[0], -1.0 / std::sqrt(3.0), 1e-15);
  EXPECT_NEAR(two.t[1], 1.0 / std::sqrt(3.0), 1e-15);
  EXPECT_NEAR(two.w[0], 1.0, 1e-15);
  EXPECT_NEAR(two.w[1], 1.0, 1e-15);

  const Rule three = legendre_rule(3);
  EXPECT_NEAR(three.t[0], -std::sqrt(0.6), 1e-15);
  EXPECT_NEAR(three.t[1], 0.0, 1e-15);
  EXPECT_NEAR(three.t[2], std::sqrt(0.6), 1e-15);
  EXPECT_NEAR(three.w[0], 5.0 / 9.0, 1e-15);
  EXPECT_NEAR(three.w[1], 8.0 / 9.0, 1e-15);
  EXPECT_NEAR(three.w[2], 5.0 / 9.0, 1e-15);
}

TEST(Gaussq, LargeRulesAreTheLegendreRules) {
  for (const std::int32_t n : {7, 60, 120}) {
    SCOPED_TRACE(n);
    const Rule r = legendre_rule(n);
    double sum = 0.0;
    for (std::size_t i = 0; i < r.t.size(); ++i) {
      sum += r.w[i];
      if (i > 0) {
        EXPECT_LT(r.t[i - 1], r.t[i]);
      }
      const std::size_t mirror = r.t.size() - 1 - i;
      EXPECT_NEAR(r.t[i], -r.t[mirror], 1e-14);
      EXPECT_NEAR(r.w[i], r.w[mirror], 1e-14);
      // Nodes are the roots of P_n; weights 2 / ((1 - t^2) P_n'(t)^2).
      const auto [p, dp] = legendre(n, r.t[i]);
      // The Newton correction p / dp is independent of how P_n is scaled, so one tolerance fits
      // every n.
      EXPECT_NEAR(p / dp, 0.0, 1e-14);
      // This is the weight formula rearranged so that it should equal 1.
      EXPECT_NEAR(r.w[i] * (1.0 - r.t[i] * r.t[i]) * dp * dp / 2.0, 1.0, 1e-11);
    }
    EXPECT_NEAR(sum, 2.0, 1e-13);
    EXPECT_GT(r.t.front(), -1.0);
    EXPECT_LT(r.t.back(), 1.0);
    // Exact for every power up to 2n - 1: the integral of x^k over (-1, 1).
    for (std::int32_t k = 0; k <= 2 * n - 1; ++k) {
      double q = 0.0;
      for (std::size_t i = 0; i < r.t.size(); ++i) q += r.w[i] * std::pow(r.t[i], k);
      // Odd powers integrate to 0; for example k = 2 gives 2/3.
      const double exact = k % 2 == 1 ? 0.0 : 2.0 / (k + 1.0);
      EXPECT_NEAR(q, exact, 1e-13) << "x^" << k;
    }
  }
}

TEST(Gausq2, DiagonalAndNonConvergingMatrices) {
  // An already diagonal matrix: only the sort, the first unit vector follows.
  std::vector<double> d = {3.0, -1.0, 2.0};
  std::vector<double> e = {0.0, 0.0, 0.0};
  std::vector<double> z = {1.0, 0.0, 0.0};
  std::int32_t ierr = 99;
  GAUSQ2(3, d, e, z, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(d, (std::vector<double>{-1.0, 2.0, 3.0}));
  // The entry 1 of z belonged to eigenvalue 3, so after the sort it moves to the last place.
  EXPECT_EQ(z, (std::vector<double>{0.0, 0.0, 1.0}));

  // [[2, 1], [1, 2]]: eigenvalues 1 and 3, eigenvectors (1, -1)/sqrt2, (1, 1)/sqrt2.
  d = {2.0, 2.0};
  e = {1.0, 0.0};
  z = {1.0, 0.0};
  GAUSQ2(2, d, e, z, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_NEAR(d[0], 1.0, 1e-15);
  EXPECT_NEAR(d[1], 3.0, 1e-15);
  // Only the squares are compared, since each eigenvector's sign is arbitrary.
  EXPECT_NEAR(z[0] * z[0], 0.5, 1e-15);
  EXPECT_NEAR(z[1] * z[1], 0.5, 1e-15);

  // A NaN never satisfies the split test: the first eigenvalue gives up.
  d = {NAN, 1.0};
  e = {1.0, 0.0};
  z = {1.0, 0.0};
  GAUSQ2(2, d, e, z, ierr);
  EXPECT_EQ(ierr, 1);
}

}  // namespace
}  // namespace torvi
