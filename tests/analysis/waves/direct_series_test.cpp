// The series of a simulated sea at a point against the linear-wave
// superposition summed directly in double precision, a single component's
// closed form and period, Parseval's identity, and the clipping of points
// above still water.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "analysis/waves/direct_series.hpp"
#include "analysis/waves/inverse_fft.hpp"
#include "wave_fixture.hpp"

namespace torvi {
namespace {

constexpr double kPi = std::numbers::pi;

// A component table of NC components by DIRS directions, with its storage.
struct Table {
  // NC counts the frequencies 0 to N/2 of an N = 2^p series, so p 5 gives 17; dirs is the number
  // of direction rows in S and phi.
  std::int32_t NC = 0, dirs = 0;
  float dw = 0.0f;
  // S and phi hold one row of NC values per direction, entry j*NC + i, as superposition reads
  // them.
  std::vector<float> omega, k, S, phi;

  Table(std::int32_t p, std::int32_t ndir, float timestep) : NC((1 << p) / 2 + 1), dirs(ndir) {
    // The single-component test takes this step as 2 pi over N timesteps: p 6 at 0.25 s gives
    // pi/8, so component 5 has a period of 4 s.
    dw = direct_frequency_step(1 << p, timestep);
    const auto n = static_cast<std::size_t>(NC);
    omega.resize(n), k.resize(n);
    S.assign(n * static_cast<std::size_t>(ndir), 0.0f), phi.assign(n * static_cast<std::size_t>(ndir), 0.0f);
    for (std::size_t i = 0; i < n; ++i) {
      omega[i] = static_cast<float>(i) * dw;
      // Deep-water k = omega^2/g; the floor keeps the zero-frequency component's k above zero.
      k[i] = std::max(omega[i] * omega[i] / 9.81f, 1e-5f);  // deep-water wave numbers
    }
  }
  // The view refers to this table's vectors, so the Table must outlive every call made with it.
  DirectComponents view() const { return {NC, dirs, omega, k, S, phi}; }
};

// Seven columns of N+1 rows stored column after column: elevation, the three velocities, then the
// three accelerations, in the order superposition fills them.
struct Series {
  std::int32_t rows;
  std::vector<float> v;
  // The row after the last timestep is kept so tests can check that the series repeats: row N+1
  // must equal row 1.
  explicit Series(std::int32_t NT) : rows(NT + 1), v(7 * static_cast<std::size_t>(NT + 1)) {}
  float at(std::int32_t column, std::int32_t row) const {
    return v[static_cast<std::size_t>((column - 1) * rows + row - 1)];
  }
};

std::int32_t run(const Table& t, float depth, float x, float y, float& z, const std::vector<float>& theta,
                 std::int32_t p, Series& out) {
  // The flag starts at 99, so a returned 0 shows WSIM84 set it. z is passed by reference because
  // WSIM84 may move a point above still water down to it.
  std::int32_t ierr = 99;
  WSIM84(t.view(), depth, x, y, z, static_cast<std::int32_t>(theta.size()), theta, t.NC, p, 1 << p, t.dw, out.v, ierr);
  return ierr;
}

// The seven values at time t summed over the inner components and every
// direction, in double precision.
std::array<double, 7> superposition(const Table& t, double depth, double x, double y, double z,
                                    const std::vector<float>& theta, double time) {
  std::array<double, 7> s{};
  for (std::size_t j = 0; j < theta.size(); ++j) {
    const double c = std::cos(theta[j]), sn = std::sin(theta[j]), xj = x * c + y * sn;
    // The first and last components, zero frequency and N/2, are left out of the sum.
    for (std::size_t i = 1; i + 1 < static_cast<std::size_t>(t.NC); ++i) {
      const double w = t.omega[i], kk = t.k[i];
      const double kd = kk * depth;
      // Above kd 6.28 the exponential deep-water factor stands in for the hyperbolic one; the test
      // that follows relies on this limit to give mixed cases at depth 12.
      const double dh = kd > 6.28 ? std::exp(kk * z) : std::cosh(kk * (z + depth)) / std::sinh(kd);
      const double dv = kd > 6.28 ? std::exp(kk * z) : std::sinh(kk * (z + depth)) / std::sinh(kd);
      const std::size_t at = j * static_cast<std::size_t>(t.NC) + i;
      // With amplitude a = sqrt(2 S dw), each component adds a^2/2 = S dw to the variance, which
      // is the identity the variance test checks.
      const double a = std::sqrt(2.0 * t.S[at] * t.dw), psi = kk * xj + t.phi[at] - w * time;
      s[0] += a * std::cos(psi);
      s[1] += c * w * dh * a * std::cos(psi), s[2] += sn * w * dh * a * std::cos(psi);
      s[3] += w * dv * a * std::sin(psi);
      s[4] += c * w * w * dh * a * std::sin(psi), s[5] += sn * w * w * dh * a * std::sin(psi);
      s[6] -= w * w * dv * a * std::cos(psi);
    }
  }
  return s;
}

class DirectSeries : public test::WaveFixture {};

TEST_F(DirectSeries, FiveDirectionsEqualTheDirectSumAtEveryRow) {
  const std::int32_t p = 5;
  Table t(p, 5, 0.5f);
  std::mt19937 gen(7);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  for (std::size_t i = 0; i < t.S.size(); ++i) {
    // Giving the end components no energy makes the sums agree, since superposition skips them.
    const bool end = i % static_cast<std::size_t>(t.NC) == 0 || i % static_cast<std::size_t>(t.NC) == static_cast<std::size_t>(t.NC - 1);
    t.S[i] = end ? 0.0f : 0.2f * u(gen);
    t.phi[i] = 6.2831855f * u(gen);
  }
  const std::vector<float> theta{-1.5707964f, -0.7853982f, 0.0f, 0.7853982f, 1.5707964f};
  // Depth 12: the slow components take the hyperbolic factors, the fast the
  // exponential ones.
  for (const float depth : {12.0f, 400.0f}) {
    SCOPED_TRACE(depth);
    Series out(1 << p);
    float z = -4.0f;
    ASSERT_EQ(run(t, depth, 3.0f, -2.0f, z, theta, p, out), 0);
    for (std::int32_t row = 1; row <= out.rows; ++row) {
      // Row r is at time (r - 1) timesteps, starting from t = 0.
      const auto ref = superposition(t, depth, 3.0, -2.0, -4.0, theta, (row - 1) * 0.5);
      for (std::int32_t c = 1; c <= 7; ++c)
        EXPECT_NEAR(out.at(c, row), ref[static_cast<std::size_t>(c - 1)], 2e-5 + 2e-5 * std::fabs(ref[static_cast<std::size_t>(c - 1)]))
            << "column " << c << " row " << row;
    }
  }
}

TEST_F(DirectSeries, OneComponentIsTheLinearWaveWithItsPeriodOnRowsTimestepApart) {
  // p 6: 64 rows 0.25 s apart; component 5 has omega = 4 dw, period 4 s =
  // 16 rows. Amplitude 1.5, phase 0.3, one direction 0 at x 7.
  const std::int32_t p = 6;
  const float step = 0.25f;
  Table t(p, 1, step);
  const double a = 1.5;
  // S = a^2/(2 dw) is chosen so that sqrt(2 S dw) gives back exactly a = 1.5.
  t.S[4] = static_cast<float>(a * a / (2.0 * t.dw));
  t.phi[4] = 0.3f;
  Series out(1 << p);
  float z = -3.0f;
  ASSERT_EQ(run(t, 50.0f, 7.0f, 11.0f, z, {0.0f}, p, out), 0);
  const double w = 2.0 * kPi / 4.0, k = t.k[4];
  // Here k = (pi/2)^2/9.81 = 0.2515 and kd = 12.6, so both factors are exp(kz).
  const double dh = std::exp(k * -3.0), dv = dh;  // kd > 6.28
  for (std::int32_t row = 1; row <= out.rows; ++row) {
    const double psi = k * 7.0 + 0.3 - w * (row - 1) * step;
    const std::array<double, 7> ref{a * std::cos(psi), w * dh * a * std::cos(psi), 0.0, w * dv * a * std::sin(psi),
                                    w * w * dh * a * std::sin(psi), 0.0, -w * w * dv * a * std::cos(psi)};
    for (std::int32_t c = 1; c <= 7; ++c) {
      EXPECT_NEAR(out.at(c, row), ref[static_cast<std::size_t>(c - 1)], 2e-5) << "column " << c << " row " << row;
      // Four seconds at 0.25 s steps is 16 rows, so each value repeats 16 rows later.
      if (row + 16 <= out.rows) {
        EXPECT_NEAR(out.at(c, row + 16), out.at(c, row), 2e-5);
      }
    }
  }
  for (std::int32_t c = 1; c <= 7; ++c) EXPECT_EQ(out.at(c, out.rows), out.at(c, 1));
  for (std::int32_t row = 1; row <= out.rows; ++row) {
    // Columns 3 and 6 are the y components, and heading 0 has sin 0 = 0.
    EXPECT_EQ(out.at(3, row), 0.0f);
    EXPECT_EQ(out.at(6, row), 0.0f);
  }
}

TEST_F(DirectSeries, VarianceEqualsTheSpectralSumAndHigherPointsTakeStillWater) {
  const std::int32_t p = 10;  // 513 components
  Table t(p, 1, 0.1f);
  ASSERT_EQ(t.NC, 513);
  std::mt19937 gen(11);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  double eta_sum = 0.0, u_sum = 0.0;
  for (std::size_t i = 1; i + 1 < 513; ++i) {
    t.S[i] = u(gen), t.phi[i] = 6.2831855f * u(gen);
    eta_sum += t.S[i] * t.dw;
    // Deep water at z = 0 gives a horizontal velocity amplitude of omega*a, so its mean square is
    // the sum of omega^2 S dw.
    u_sum += std::pow(t.omega[i], 2) * t.S[i] * t.dw;  // deep water, z = 0: DH = 1
  }
  Series at0(1 << p), above(1 << p);
  float z0 = 0.0f, z1 = 0.5f;
  ASSERT_EQ(run(t, 5000.0f, 0.0f, 0.0f, z0, {0.0f}, p, at0), 0);
  ASSERT_EQ(run(t, 5000.0f, 0.0f, 0.0f, z1, {0.0f}, p, above), 0);
  // The point at 0.5 m is moved to still water and gives the same series as the point at z = 0.
  EXPECT_EQ(z1, 0.0f);
  EXPECT_EQ(above.v, at0.v);
  double e2 = 0.0, u2 = 0.0;
  for (std::int32_t row = 1; row <= 1 << p; ++row) e2 += std::pow(at0.at(1, row), 2), u2 += std::pow(at0.at(2, row), 2);
  // Averaging over the N distinct rows, with row N+1 left out, gives the mean square over one
  // period (Parseval).
  EXPECT_NEAR(e2 / (1 << p), eta_sum, 1e-4 * eta_sum);
  EXPECT_NEAR(u2 / (1 << p), u_sum, 1e-4 * u_sum);

  float z = 1.0E-6f;
  Series out(1 << p);
  ASSERT_EQ(run(t, 5000.0f, 0.0f, 0.0f, z, {0.0f}, p, out), 0);
  // A height of 1e-6 comes back unchanged, unlike 0.5.
  EXPECT_EQ(z, 1.0E-6f);
}

TEST_F(DirectSeries, ArgumentsThatDoNotFitAreRefused) {
  Table t(4, 1, 0.5f);
  Series out(16);
  float z = -1.0f;
  std::int32_t ierr = 0;
  // The four calls each break one fit in turn: a component count other than 2^4/2+1, five
  // directions against a one-direction table, an output of 16 rows instead of 17, and a transform
  // of order 5.
  WSIM84(t.view(), 10.0f, 0.0f, 0.0f, z, 1, std::vector<float>{0.0f}, 8, 4, 16, t.dw, out.v, ierr);  // NC not 9
  EXPECT_EQ(ierr, -1);
  WSIM84(t.view(), 10.0f, 0.0f, 0.0f, z, 5, std::vector<float>(5, 0.0f), 9, 4, 16, t.dw, out.v, ierr);  // one direction in the table
  EXPECT_EQ(ierr, -1);
  std::vector<float> short_out(7 * 16);
  WSIM84(t.view(), 10.0f, 0.0f, 0.0f, z, 1, std::vector<float>{0.0f}, 9, 4, 16, t.dw, short_out, ierr);
  EXPECT_EQ(ierr, -1);
  InverseRealFft other_length(5, ierr);
  ASSERT_EQ(ierr, 0);
  WSIM84(other_length, t.view(), 10.0f, 0.0f, 0.0f, z, 1, std::vector<float>{0.0f}, 9, 4, 16, t.dw, out.v, ierr);
  EXPECT_EQ(ierr, -1);
}

// One kept transform serves the points of a run one after the other: each
// series is the one its point gets alone, nothing of the point before.
TEST_F(DirectSeries, AKeptTransformGivesEveryPointItsOwnSeries) {
  const std::int32_t p = 5;
  Table t(p, 5, 0.5f);
  for (std::size_t i = 0; i < t.S.size(); ++i) {
    t.S[i] = 0.01f * static_cast<float>(i % 7);
    t.phi[i] = 0.37f * static_cast<float>(i);
  }
  const std::vector<float> theta{-1.5707964f, -0.7853982f, 0.0f, 0.7853982f, 1.5707964f};
  std::int32_t ierr = 0;
  InverseRealFft fft(p, ierr);
  ASSERT_EQ(ierr, 0);
  for (const auto& [x, y, z0] : {std::array<float, 3>{3.0f, -2.0f, -4.0f}, std::array<float, 3>{-8.0f, 5.0f, -11.0f}}) {
    Series alone(1 << p), kept(1 << p);
    float z1 = z0, z2 = z0;
    ASSERT_EQ(run(t, 30.0f, x, y, z1, theta, p, alone), 0);
    // The kept transform has to give the same bits as a fresh run, so nothing may carry over from
    // the point before.
    WSIM84(fft, t.view(), 30.0f, x, y, z2, 5, theta, t.NC, p, 1 << p, t.dw, kept.v, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(kept.v, alone.v) << "point " << x << ", " << y;
  }
}

}  // namespace
}  // namespace torvi
