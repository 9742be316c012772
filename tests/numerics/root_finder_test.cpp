#include "numerics/root_finder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace torvi {
namespace {

TEST(Zeroin, FindsTheRootsOfKnownFunctions) {
  // The real root of x^3 - 2x - 5 (the classical test of root finders).
  const double cubic = ZEROIN(2.0, 3.0, [](double x) { return (x * x - 2.0) * x - 5.0; }, 1e-10);
  EXPECT_NEAR(cubic, 2.0945514815423265, 1e-9);
  // The bracket given in either order, a root of a transcendental function.
  EXPECT_NEAR(ZEROIN(2.0, 0.0, [](double x) { return std::cos(x); }, 1e-12),
              std::numbers::pi / 2.0, 1e-11);
  // A loose tolerance still lands within it.
  EXPECT_NEAR(ZEROIN(0.0, 10.0, [](double x) { return x - 3.3; }, 1e-3), 3.3, 1e-3);
  // A function that is flat near its root (x - 1)^3.
  EXPECT_NEAR(ZEROIN(0.0, 3.0, [](double x) { return std::pow(x - 1.0, 3); }, 1e-12), 1.0, 1e-10);
}

TEST(Zeroin, AZeroAtAnEndReturnsThatEnd) {
  int calls = 0;
  const auto f = [&calls](double x) {
    ++calls;
    return x - 1.0;
  };
  EXPECT_EQ(ZEROIN(0.0, 1.0, f, 1e-5), 1.0);
  EXPECT_EQ(calls, 2);  // F(AX) and F(BX), nothing more
  calls = 0;
  EXPECT_EQ(ZEROIN(1.0, 5.0, f, 1e-5), 1.0);
  EXPECT_EQ(calls, 2);
}

// A bracket whose tolerance cannot be met ends with no root instead of
// stepping for ever; the widest bracket of doubles with no tolerance of its
// own still closes on its root.
TEST(Zeroin, NoRootWhereTheBracketCannotClose) {
  // A step from -1 to 1 at 1/3: F is 0 nowhere, so only the tolerance ends
  // the search.
  const auto step = [](double x) { return x < 1.0 / 3.0 ? -1.0 : 1.0; };
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double a, b, tol;
  };
  for (const Case c : {Case{nan, 10.0, 1e-5}, Case{0.0, inf, 1e-5}, Case{-inf, 10.0, 1e-5},
                       Case{0.0, 10.0, nan}, Case{0.0, 10.0, -1.0}})
    EXPECT_TRUE(std::isnan(ZEROIN(c.a, c.b, step, c.tol))) << c.a << " " << c.b << " " << c.tol;
  EXPECT_NEAR(ZEROIN(-1e300, 1e300, step, 0.0), 1.0 / 3.0, 1e-15);
}

}  // namespace
}  // namespace torvi
