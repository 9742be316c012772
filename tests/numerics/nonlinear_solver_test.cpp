#include "numerics/nonlinear_solver.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/test_support.hpp"
#include "platform/units.hpp"

namespace torvi {
namespace {

constexpr std::int32_t kUnit = 16;

using System = std::function<void(std::span<const float> x, std::span<float> f)>;

struct Outcome {
  std::vector<float> x, f, ajinv;
  std::int32_t iprint = 0;
  std::vector<std::vector<float>> calls;  // the points CALFUN was given
  std::string print;                      // what was printed
};

struct Settings {
  float acc = 1e-5f;
  std::int32_t maxfun = 1000;
  std::int32_t iprint = 0;
  float dstep = 1e-5f;
  float dmax = 1000.0f;
};

float sum_of_squares(std::span<const float> f) {
  float s = 0.0f;
  for (const float v : f) s += v * v;
  return s;
}

// Runs the solver with a print unit on a scratch file, recording every call.
Outcome run(const System& system, std::vector<float> start, const Settings& s = {}) {
  const test::ScratchDir dir;
  io::OpenOptions options;
  options.file = "solver.lis";
  EXPECT_EQ(io::open_unit(kUnit, options), 0);
  const auto n = static_cast<std::int32_t>(start.size());
  Outcome o;
  o.x = std::move(start);
  o.f.assign(o.x.size(), -1.0f);
  o.ajinv.assign(o.x.size() * o.x.size(), 0.0f);
  std::vector<float> w(static_cast<std::size_t>(2 * n * n + 5 * n));
  o.iprint = s.iprint;
  const SNS01A_Residuals calfun = [&](std::int32_t count, std::span<const float> x,
                                      std::span<float> f) {
    EXPECT_EQ(count, n);
    o.calls.emplace_back(x.begin(), x.end());
    system(x, f);
  };
  SNS01A(n, o.x, o.f, n, o.ajinv, s.dstep, s.dmax, s.acc, s.maxfun, o.iprint, w, calfun, kUnit);
  io::close_unit(kUnit);
  o.print = test::read_file(dir.path() / "solver.lis");
  return o;
}

// The residuals at the returned point are the ones returned.
void expect_consistent(const System& system, const Outcome& o) {
  std::vector<float> f(o.x.size());
  system(o.x, f);
  EXPECT_EQ(f, o.f);
}

// x^2 + y^2 = 4 and y = x meet at (sqrt 2, sqrt 2).
void circle_line(std::span<const float> x, std::span<float> f) {
  f[0] = x[0] * x[0] + x[1] * x[1] - 4.0f;
  f[1] = x[1] - x[0];
}
// 10 (y - x^2) = 0 and 1 - x = 0: the root (1, 1) at the end of a curved valley.
void rosenbrock(std::span<const float> x, std::span<float> f) {
  f[0] = 10.0f * (x[1] - x[0] * x[0]);
  f[1] = 1.0f - x[0];
}
void square_root_of_two(std::span<const float> x, std::span<float> f) { f[0] = x[0] * x[0] - 2.0f; }
// x + y^3 = 0 and exp(x) - y = 0.
void exponential_cubic(std::span<const float> x, std::span<float> f) {
  f[0] = x[0] + x[1] * x[1] * x[1];
  f[1] = std::exp(x[0]) - x[1];
}

// A badly scaled pair: 1e4 x y = 1 and exp(-x) + exp(-y) = 1.0001, whose
// root (1.098159e-5, 9.106146) the published test collections of nonlinear
// solvers give; it needs many trust-region changes and special steps.
void badly_scaled(std::span<const float> x, std::span<float> f) {
  f[0] = 1e4f * x[0] * x[1] - 1.0f;
  f[1] = std::exp(-x[0]) + std::exp(-x[1]) - 1.0001f;
}
// A helical valley in three variables with the root (1, 0, 0).
void helical_valley(std::span<const float> x, std::span<float> f) {
  const float turn = std::atan2(x[1], x[0]) / (2.0f * 3.14159265f);
  f[0] = 10.0f * (x[2] - 10.0f * turn);
  f[1] = 10.0f * (std::sqrt(x[0] * x[0] + x[1] * x[1]) - 1.0f);
  f[2] = x[2];
}

TEST(Sns01a, ConvergesOnSystemsWithKnownRoots) {
  struct Case {
    const char* name;
    System system;
    std::vector<float> start;
    std::vector<std::vector<float>> roots;  // the solution is one of these
    float tolerance = 2e-5f;                // relative to max(floor, |root|)
    float floor = 1.0f;
  };
  // x + y^3 = 0 and y = e^x: y = exp(-y^3), by a damped fixed-point
  // iteration in double (the plain one oscillates).
  double y = 0.7;
  for (int i = 0; i < 200; ++i) y = 0.5 * (y + std::exp(-y * y * y));
  const float r2 = std::sqrt(2.0f);
  const Case cases[] = {
      {"circle and line", circle_line, {1.0f, 0.5f}, {{r2, r2}}},
      {"circle and line, far start", circle_line, {-30.0f, 80.0f}, {{r2, r2}, {-r2, -r2}}},
      {"curved valley", rosenbrock, {-1.2f, 1.0f}, {{1.0f, 1.0f}}},
      {"one equation", square_root_of_two, {1.0f}, {{r2}}},
      // Residuals within ACC leave this ill-conditioned root uncertain by about 1 %.
      {"badly scaled", badly_scaled, {0.0f, 1.0f}, {{1.098159e-5f, 9.106146f}}, 2e-2f, 0.0f},
      {"helical valley", helical_valley, {-1.0f, 0.0f, 0.0f}, {{1.0f, 0.0f, 0.0f}}},
      {"exponential and cubic", exponential_cubic, {0.0f, 0.0f},
       {{static_cast<float>(-y * y * y), static_cast<float>(y)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = run(c.system, c.start);
    EXPECT_EQ(o.iprint, 0);
    EXPECT_LE(sum_of_squares(o.f), 1e-10f);
    expect_consistent(c.system, o);
    bool near_a_root = false;
    for (const auto& root : c.roots) {
      bool near = true;
      for (std::size_t i = 0; i < root.size(); ++i)
        near = near && std::fabs(o.x[i] - root[i]) < c.tolerance * std::max(c.floor, std::fabs(root[i]));
      near_a_root = near_a_root || near;
    }
    EXPECT_TRUE(near_a_root) << o.x[0] << " " << o.x[1];
    EXPECT_TRUE(o.print.empty());
  }
}

// A x = b with A = [[2, 1, 0], [1, 3, 1], [0, 1, 4]], b = (3, 5, 5): x = (1, 1, 1).
void linear3(std::span<const float> x, std::span<float> f) {
  f[0] = 2.0f * x[0] + x[1] - 3.0f;
  f[1] = x[0] + 3.0f * x[1] + x[2] - 5.0f;
  f[2] = x[1] + 4.0f * x[2] - 5.0f;
}

TEST(Sns01a, LinearSystemIsSolvedByACauchyThenANewtonStep) {
  Settings s;
  s.dstep = 1.0f / 1024.0f;  // exact differences of the linear residuals
  s.acc = 1e-4f;
  const Outcome o = run(linear3, {0.0f, 0.0f, 0.0f}, s);
  EXPECT_EQ(o.iprint, 0);
  // The start and one difference step per variable. The first step has no
  // trust region yet: it becomes |Cauchy step|^2, with g = A b = (11, 23, 25),
  // |g|^2 = 1275, |A g|^2 = 28179, t = 1275 / 28179, |t g|^2 = 2.61 below the
  // Newton step's 3, so the step goes to the Cauchy point t g. The Newton step
  // from there, of squared length 0.271, lies inside and solves the system.
  ASSERT_EQ(o.calls.size(), 6u);
  EXPECT_EQ(o.calls[0], (std::vector<float>{0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(o.calls[1], (std::vector<float>{s.dstep, 0.0f, 0.0f}));
  EXPECT_EQ(o.calls[2], (std::vector<float>{0.0f, s.dstep, 0.0f}));
  EXPECT_EQ(o.calls[3], (std::vector<float>{0.0f, 0.0f, s.dstep}));
  const float t = 1275.0f / 28179.0f;
  EXPECT_NEAR(o.calls[4][0], 11.0f * t, 1e-6f);
  EXPECT_NEAR(o.calls[4][1], 23.0f * t, 1e-6f);
  EXPECT_NEAR(o.calls[4][2], 25.0f * t, 1e-6f);
  for (const float v : o.x) EXPECT_NEAR(v, 1.0f, 1e-5f);
  // AJINV is the inverse of A: inverse = [[11, -4, 1], [-4, 8, -2], [1, -2, 5]] / 18.
  const float inverse[9] = {11, -4, 1, -4, 8, -2, 1, -2, 5};
  for (std::size_t k = 0; k < 9; ++k) EXPECT_NEAR(o.ajinv[k], inverse[k] / 18.0f, 1e-5f) << k;
}

TEST(Sns01a, SuccessTestUsesTheSquareOfAcc) {
  // Residuals (0.5, 0) have the sum of squares 0.25 = ACC^2: a solution.
  Settings s;
  s.acc = 0.5f;
  s.iprint = 0;
  const System at_bound = [](std::span<const float> x, std::span<float> f) {
    f[0] = 0.5f + x[0];
    f[1] = x[1];
  };
  Outcome o = run(at_bound, {0.0f, 0.0f}, s);
  EXPECT_EQ(o.iprint, 0);
  EXPECT_EQ(o.calls.size(), 1u);
  EXPECT_EQ(o.f, (std::vector<float>{0.5f, 0.0f}));

  // With ACC 1e-5 a residual of 9e-6 is a solution, one of 3e-3 (whose
  // square is below ACC itself) is not.
  s.acc = 1e-5f;
  s.maxfun = 1;
  const System constant = [](std::span<const float> x, std::span<float> f) {
    f[0] = x[0];
    f[1] = 0.0f;
  };
  o = run(constant, {9e-6f, 5.0f}, s);
  EXPECT_EQ(o.iprint, 0);
  o = run(constant, {3e-3f, 5.0f}, s);
  EXPECT_EQ(o.iprint, -2);
}

TEST(Sns01a, RunningOutOfCallsKeepsTheBetterPoint) {
  Settings s;
  s.maxfun = 1;
  Outcome o = run(rosenbrock, {-1.2f, 1.0f}, s);
  EXPECT_EQ(o.iprint, -2);
  EXPECT_EQ(o.calls.size(), 1u);
  EXPECT_EQ(o.x, (std::vector<float>{-1.2f, 1.0f}));
  expect_consistent(rosenbrock, o);
  EXPECT_EQ(o.print,
            "\n\n\n     ERROR RETURN FROM SNS01A BECAUSE THERE HAVE BEEN    1 CALLS OF CALFUN\n");

  s.maxfun = 9;
  o = run(rosenbrock, {-1.2f, 1.0f}, s);
  EXPECT_EQ(o.iprint, -2);
  EXPECT_EQ(o.calls.size(), 9u);
  expect_consistent(rosenbrock, o);
  // The point left is the best of those tried that the solver could accept:
  // never worse than the start, and no difference point (the 2nd and 3rd).
  std::vector<float> f0(2);
  rosenbrock(o.calls[0], f0);
  EXPECT_LE(sum_of_squares(o.f), sum_of_squares(f0));
  EXPECT_NE(o.x, o.calls[1]);
  EXPECT_NE(o.x, o.calls[2]);
}

TEST(Sns01a, SingularDifferenceJacobianStopsAtOnce) {
  // Neither residual depends on the second variable.
  const System flat = [](std::span<const float> x, std::span<float> f) {
    f[0] = x[0] - 1.0f;
    f[1] = 2.0f * x[0] + 3.0f;
  };
  const Outcome o = run(flat, {0.25f, 7.0f});
  EXPECT_EQ(o.iprint, -1);
  EXPECT_EQ(o.calls.size(), 3u);
  EXPECT_EQ(o.x, (std::vector<float>{0.25f, 7.0f}));
  expect_consistent(flat, o);
  EXPECT_EQ(o.print,
            "\n\n\n     ERROR RETURN FROM SNS01A BECAUSE A NEARBY STATIONARY POINT OF F(X) IS "
            "PREDICTED\n");
}

TEST(Sns01a, SystemWithoutRootEndsWithAnErrorAtItsBestPoint) {
  // x^2 + 1 and y never vanish together: the least sum of squares is 1 at (0, 0).
  const System no_root = [](std::span<const float> x, std::span<float> f) {
    f[0] = x[0] * x[0] + 1.0f;
    f[1] = x[1];
  };
  const Outcome o = run(no_root, {2.0f, 1.0f});
  EXPECT_TRUE(o.iprint == -1 || o.iprint == -3 || o.iprint == -4) << o.iprint;
  EXPECT_LT(o.calls.size(), 1000u);
  expect_consistent(no_root, o);
  EXPECT_LT(sum_of_squares(o.f), 1.01f);
  EXPECT_NE(o.print.find("ERROR RETURN FROM SNS01A BECAUSE"), std::string::npos);
}

TEST(Sns01a, PrintsEveryCallAndTheSolutionWhenAsked) {
  Settings s;
  s.iprint = 1;
  s.dstep = 0.5f;
  s.acc = 1e-3f;
  // x - 1 = 0 and 2y = 0 from (0, 0): exact differences, and the Cauchy
  // step (1, 0) is the Newton step, which solves the system.
  const System linear = [](std::span<const float> x, std::span<float> f) {
    f[0] = x[0] - 1.0f;
    f[1] = 2.0f * x[1];
  };
  const Outcome o = run(linear, {0.0f, 0.0f}, s);
  EXPECT_EQ(o.iprint, 1);
  ASSERT_EQ(o.calls.size(), 4u);
  const std::string first_call =
      "1\n\n\n\n"
      "     AT THE    1 TH CALL OF CALFUN WE HAVE\n\n\n"
      "    I       X(I)            F(I)\n\n"
      "    1   0.00000000E+00  -0.10000000E+01\n"
      "    2   0.00000000E+00   0.00000000E+00\n\n"
      "     THE SUM OF SQUARES IS   0.10000000E+01\n";
  EXPECT_EQ(o.print.substr(0, first_call.size()), first_call);
  const std::string solution =
      "\n\n\n     THE FINAL SOLUTION CALCULATED BY SNS01A REQUIRED    4 CALLS OF CALFUN, AND IS\n\n\n"
      "    I       X(I)            F(I)\n\n"
      "    1   0.10000000E+01   0.00000000E+00\n"
      "    2   0.00000000E+00   0.00000000E+00\n\n"
      "     THE SUM OF SQUARES IS   0.00000000E+00\n";
  ASSERT_GE(o.print.size(), solution.size());
  EXPECT_EQ(o.print.substr(o.print.size() - solution.size()), solution);
  EXPECT_NE(o.print.find("     AT THE    3 TH CALL OF CALFUN WE HAVE\n"), std::string::npos);
}

TEST(Sns01a, RefusesMoreThanTwentyEquations) {
  std::vector<float> x(21, 0.0f);
  std::vector<float> f(21), ajinv(21 * 21), w(2 * 21 * 21 + 5 * 21);
  const test::ScratchDir dir;
  io::OpenOptions options;
  options.file = "solver.lis";
  ASSERT_EQ(io::open_unit(kUnit, options), 0);
  int calls = 0;
  std::int32_t iprint = 0;
  SNS01A(21, x, f, 21, ajinv, 1e-5f, 1000.0f, 1e-5f, 1000, iprint, w,
         [&calls](std::int32_t, std::span<const float>, std::span<float>) { ++calls; }, kUnit);
  io::close_unit(kUnit);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(iprint, -5);
  EXPECT_EQ(test::read_file(dir.path() / "solver.lis"), " (SNS01A) N=        21 IS TOO LARGE\n");

  // A work array shorter than 2 N^2 + 5 N is refused the same way.
  iprint = 0;
  SNS01A(2, x, f, 2, ajinv, 1e-5f, 1000.0f, 1e-5f, 1000, iprint, std::span<float>(w).first(17),
         [&calls](std::int32_t, std::span<const float>, std::span<float>) { ++calls; }, kUnit);
  EXPECT_EQ(iprint, -5);
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace torvi
