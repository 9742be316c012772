// Random phases, the inverse real transform of the simulated sea, the
// simulation spectra and the vertical decay of the grid levels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "analysis/waves/inverse_fft.hpp"
#include "analysis/waves/random_phases.hpp"
#include "analysis/waves/simulation_spectra.hpp"
#include "analysis/waves/vertical_decay.hpp"
#include "wave_fixture.hpp"
#include "common/linear_wave.hpp"

namespace torvi {
namespace {

constexpr std::int64_t kM = 67099547;

// ---------------------------------------------------------------- phases

struct SeedCase {
  std::int32_t seed;
  std::int32_t normalised;
  std::vector<std::int32_t> states;  // the states after each draw
};

TEST(RandomPhases, SeedsAreNormalisedAndTheStatesFollowTheGenerator) {
  const std::vector<SeedCase> cases = {
      {0, 131, {1073152, 1220527, 724681}},         // 131 * 8192 is below the modulus
      {12345, 12345, {34030693, 47918818, 18607106}},
      {-5, 643, {5267456}},                          // 5 -> 5*128+3
      {200, 201, {static_cast<std::int32_t>(201LL * 8192 % kM)}},
      {std::numeric_limits<std::int32_t>::max(), 298143, {static_cast<std::int32_t>(298143LL * 8192 % kM)}},
      {std::numeric_limits<std::int32_t>::min(), 298145, {static_cast<std::int32_t>(298145LL * 8192 % kM)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seed);
    std::int32_t first = 1;
    std::int32_t seed = c.seed;
    RPHASE(first, seed, 0, {});
    EXPECT_EQ(first, 0);
    EXPECT_EQ(seed, c.normalised);
    for (std::int32_t expected : c.states) {
      const float value = RANUNI(seed);
      EXPECT_EQ(seed, expected);
      EXPECT_FLOAT_EQ(value, static_cast<float>(static_cast<double>(expected) / kM));
    }
  }
}

TEST(RandomPhases, StatesOutsideTheRangeAreBroughtIntoIt) {
  // 0, negative and a multiple of the modulus all count as 1.
  for (std::int32_t start : {0, -7, static_cast<std::int32_t>(kM), static_cast<std::int32_t>(2 * kM)}) {
    std::int32_t s = start;
    RANUNI(s);
    EXPECT_EQ(s, 8192) << start;
  }
  // A state at or above the modulus gives the same next state as its residue.
  std::int32_t big = static_cast<std::int32_t>(kM + 12345);
  RANUNI(big);
  EXPECT_EQ(big, 34030693);
}

TEST(RandomPhases, PhaseSetsContinueOneSequenceWithinZeroAndTwoPi) {
  std::int32_t first = 1, seed = 777;
  std::vector<float> whole(4000);
  RPHASE(first, seed, 4000, whole);
  std::int32_t first2 = 1, seed2 = 777;
  std::vector<float> a(1500), b(2500);
  RPHASE(first2, seed2, 1500, a);
  RPHASE(first2, seed2, 2500, b);  // no second normalisation
  EXPECT_EQ(seed, seed2);
  for (std::size_t i = 0; i < whole.size(); ++i) {
    EXPECT_EQ(whole[i], i < a.size() ? a[i] : b[i - a.size()]);
    EXPECT_GT(whole[i], 0.0f);
    EXPECT_LT(whole[i], 6.2831855f);
  }
  // The first phase of seed 0 is the first value times 2 pi in single precision.
  std::int32_t f = 1, s = 0;
  std::vector<float> one(1);
  RPHASE(f, s, 1, one);
  EXPECT_EQ(one[0], static_cast<float>(1073152.0 / kM) * 6.2831855f);
}

TEST(RandomPhases, NeverWritesPastTheCallersArray) {
  std::vector<float> buffer(5, -1.0f);
  std::int32_t first = 1, seed = 9;
  RPHASE(first, seed, 100, std::span<float>(buffer).first(3));
  EXPECT_EQ(buffer[3], -1.0f);
  EXPECT_EQ(buffer[4], -1.0f);
}

// ------------------------------------------------------------- transform

// The defining sum, in double.
std::vector<double> direct_sum(const std::vector<float>& c) {
  const std::size_t n = c.size(), half = n / 2;
  std::vector<double> x(n);
  const double pi = std::acos(-1.0);
  for (std::size_t j = 0; j < n; ++j) {
    double sum = c[0] + ((j % 2) ? -1.0 : 1.0) * c[half];
    for (std::size_t k = 1; k < half; ++k) {
      const double angle = 2.0 * pi * static_cast<double>(k * j % n) / static_cast<double>(n);
      sum += 2.0 * (c[k] * std::cos(angle) + c[half + k] * std::sin(angle));
    }
    x[j] = sum / std::sqrt(static_cast<double>(n));
  }
  return x;
}

std::vector<float> random_coefficients(std::size_t n, std::uint32_t seed) {
  std::mt19937 gen(seed);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  std::vector<float> c(n);
  for (auto& v : c) v = u(gen);
  return c;
}

TEST(InverseTransform, AgreesWithTheDirectSumAndKeepsParseval) {
  for (std::int32_t M = 2; M <= 10; ++M) {
    SCOPED_TRACE(M);
    const std::size_t n = std::size_t{1} << M;
    const std::vector<float> c = random_coefficients(n, 100u + static_cast<std::uint32_t>(M));
    std::vector<float> x(n + 1);
    std::int32_t ierr = 7;
    RFTINV(M, 1, 1, c, x, ierr);
    ASSERT_EQ(ierr, 0);
    if (M <= 6) {
      const std::vector<double> ref = direct_sum(c);
      double peak = 0.0;
      for (double v : ref) peak = std::max(peak, std::abs(v));
      for (std::size_t j = 0; j < n; ++j) EXPECT_NEAR(x[j], ref[j], 1.0e-6 * peak) << j;
    }
    EXPECT_EQ(x[n], x[0]);
    // Sum of squares of the samples = a0^2 + a_{N/2}^2 + 2 sum (a_k^2 + b_k^2).
    double energy = static_cast<double>(c[0]) * c[0] + static_cast<double>(c[n / 2]) * c[n / 2];
    for (std::size_t k = 1; k < n / 2; ++k)
      energy += 2.0 * (static_cast<double>(c[k]) * c[k] + static_cast<double>(c[n / 2 + k]) * c[n / 2 + k]);
    double samples = 0.0;
    for (std::size_t j = 0; j < n; ++j) samples += static_cast<double>(x[j]) * x[j];
    EXPECT_NEAR(samples, energy, 2.0e-6 * energy);
  }
}

TEST(InverseTransform, SingleCoefficientsGiveTheirClosedForms) {
  constexpr std::int32_t M = 3;
  constexpr std::size_t n = 8;
  const double root = std::sqrt(8.0), pi = std::acos(-1.0);
  struct Unit {
    std::size_t word;  // 0-based coefficient word set to 1
    double (*x)(double j, double root, double pi);
  };
  const std::vector<Unit> cases = {
      {0, [](double, double r, double) { return 1.0 / r; }},
      {4, [](double j, double r, double) { return (static_cast<int>(j) % 2 ? -1.0 : 1.0) / r; }},
      {1, [](double j, double r, double p) { return 2.0 / r * std::cos(2.0 * p * j / 8.0); }},
      {5, [](double j, double r, double p) { return 2.0 / r * std::sin(2.0 * p * j / 8.0); }},
  };
  for (const auto& u : cases) {
    SCOPED_TRACE(u.word);
    std::vector<float> c(n, 0.0f), x(n + 1);
    c[u.word] = 1.0f;
    std::int32_t ierr = 0;
    RFTINV(M, 1, 1, c, x, ierr);
    ASSERT_EQ(ierr, 0);
    for (std::size_t j = 0; j <= n; ++j)
      EXPECT_NEAR(x[j], u.x(static_cast<double>(j % n), root, pi), 1.0e-7) << j;
  }
  // a_0 alone is exactly the scale: 1/sqrt(8) correctly rounded.
  std::vector<float> c(n, 0.0f), x(n + 1);
  c[0] = 1.0f;
  std::int32_t ierr = 0;
  RFTINV(M, 1, 1, c, x, ierr);
  EXPECT_EQ(x[3], static_cast<float>(1.0 / root));
}

TEST(InverseTransform, StridesAndTheShortestLength) {
  const std::vector<float> c = random_coefficients(4, 5u);
  std::vector<float> plain(5), spread_in(4 * 2), spread_out(4 * 3 + 1, -9.0f);
  for (std::size_t k = 0; k < 4; ++k) spread_in[2 * k] = c[k];
  std::int32_t ierr = 0;
  RFTINV(2, 1, 1, c, plain, ierr);
  ASSERT_EQ(ierr, 0);
  RFTINV(2, 2, 3, spread_in, spread_out, ierr);
  ASSERT_EQ(ierr, 0);
  const std::vector<double> ref = direct_sum(c);
  for (std::size_t j = 0; j <= 4; ++j) {
    EXPECT_EQ(spread_out[3 * j], plain[j]);
    EXPECT_NEAR(plain[j], ref[j % 4], 1.0e-6);
  }
  EXPECT_EQ(spread_out[1], -9.0f);  // between the strided samples nothing is written
}

TEST(InverseTransform, RefusalsReturnTheFlagAndWriteNothing) {
  std::vector<float> c(8, 1.0f), x(9, -3.0f);
  std::int32_t ierr = 0;
  testing::internal::CaptureStdout();
  RFTINV(1, 1, 1, c, x, ierr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "1* ERROR IN RPS ... M =    1, SHOULD BE .GE. 2 *\n");
  EXPECT_EQ(ierr, -1);
  ierr = 0;
  RFTINV(3, 1, 1, std::span<const float>(c).first(7), x, ierr);  // too few coefficients
  EXPECT_EQ(ierr, -1);
  ierr = 0;
  RFTINV(3, 1, 1, c, std::span<float>(x).first(8), ierr);  // no room for the closing sample
  EXPECT_EQ(ierr, -1);
  ierr = 0;
  RFTINV(3, 0, 1, c, x, ierr);
  EXPECT_EQ(ierr, -1);
  for (float v : x) EXPECT_EQ(v, -3.0f);
  FftParameters p;
  EXPECT_EQ(RPS(31, p), -1);
}

TEST(InverseTransform, SynthesisGivesComponentsOfTheSpectrum) {
  constexpr std::int32_t M = 4, K = 16, NC = 9;
  const float DW = 0.1f;
  const double pi = std::acos(-1.0);
  // One component k = 3 of ordinate 2 and phase 0.7: sqrt(2 S DW) cos(2 pi k j/N - phase).
  std::vector<float> S(NC, 0.0f), PH(NC, 0.0f), dat(K + 1), res(K + 1);
  S[3] = 2.0f;
  PH[3] = 0.7f;
  PH[0] = 1.0f;
  PH[NC - 1] = 2.0f;
  std::int32_t ierr = 0;
  FFTSYN(M, K, DW, NC, S, PH, dat, res, ierr);
  ASSERT_EQ(ierr, 0);
  EXPECT_EQ(PH[0], 0.0f);
  EXPECT_EQ(PH[NC - 1], 0.0f);
  const double amplitude = std::sqrt(2.0 * 2.0 * 0.1);
  for (std::int32_t j = 0; j <= K; ++j) {
    EXPECT_NEAR(dat[j], amplitude * std::cos(2.0 * pi * 3 * j / K - 0.7), 2.0e-7) << j;
    EXPECT_EQ(res[j], dat[j]);
  }
  // Random ordinates and phases: mean square = DW (S_1/2 + S_2 + ... + S_{NC-1} + S_NC/2),
  // whatever the phases of the end components.
  std::mt19937 gen(3);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  for (auto& v : S) v = u(gen);
  for (auto& v : PH) v = 6.2831855f * u(gen);
  FFTSYN(M, K, DW, NC, S, PH, dat, res, ierr);
  ASSERT_EQ(ierr, 0);
  double expected = 0.5 * (S[0] + S[NC - 1]);
  for (std::int32_t i = 1; i < NC - 1; ++i) expected += S[i];
  expected *= 0.1;
  double mean = 0.0;
  for (std::int32_t j = 0; j < K; ++j) mean += static_cast<double>(dat[j]) * dat[j] / K;
  EXPECT_NEAR(mean, expected, 2.0e-6 * expected);
  // NC must be K/2 + 1.
  FFTSYN(M, K, DW, NC - 1, S, PH, dat, res, ierr);
  EXPECT_EQ(ierr, -1);
}

// --------------------------------------------------------------- spectra

class SimulationSpectra : public test::WaveFixture {};

double pm_double(double w, double HS, double TZ) {
  const double pi = std::acos(-1.0), x = w * TZ / (2.0 * pi);
  return HS * HS * TZ / (8.0 * pi * pi) * std::pow(x, -5.0) * std::exp(-std::pow(x, -4.0) / pi);
}

std::vector<float> midpoints(std::int32_t n) {
  std::vector<float> w(static_cast<std::size_t>(n));
  for (std::int32_t k = 0; k < n; ++k) w[static_cast<std::size_t>(k)] = 0.025f + 0.05f * static_cast<float>(k);
  return w;
}

TEST_F(SimulationSpectra, IntegrationPointsAndDefaults) {
  EXPECT_EQ(spectrum_integration_points(8.0f), 137);  // int(137.5), midpoints up to 6.825
  EXPECT_EQ(spectrum_integration_points(11.0f), 100);
  EXPECT_EQ(spectrum_integration_points(0.0f), 0);
  EXPECT_EQ(spectrum_integration_points(-2.0f), 0);
  float sa = 0.0f, sb = 0.0f, gamma = 0.0f, alpha = 0.0f;
  std::vector<float> w{0.5f}, pm(1), jw(1);
  SPECTR(1, 0.0f, 4.0f, 8.0f, sa, sb, gamma, alpha, 3, 9.81f, w, pm, jw);
  EXPECT_EQ(sa, 0.07f);
  EXPECT_EQ(sb, 0.09f);
  EXPECT_EQ(gamma, 3.3f);
  EXPECT_EQ(alpha, 0.0081f);
  float sa2 = 0.05f, sb2 = 0.2f, gamma2 = 2.0f, alpha2 = 0.01f;
  SPECTR(1, 0.0f, 4.0f, 8.0f, sa2, sb2, gamma2, alpha2, 3, 9.81f, w, pm, jw);
  EXPECT_EQ(sa2, 0.05f);
  EXPECT_EQ(gamma2, 2.0f);
  EXPECT_EQ(alpha2, 0.01f);
  EXPECT_TRUE(printed().empty());  // type 3 prints nothing
}

TEST_F(SimulationSpectra, PiersonMoskowitzOrdinatesAndGammaOneJonswap) {
  const std::vector<float> w = {0.0f, 0.4f, 0.6f, 0.8f, 1.2f, 2.0f};
  std::vector<float> pm(w.size(), -1.0f), jw(w.size(), -1.0f);
  float sa = 0.0f, sb = 0.0f, gamma = 1.0f, alpha = 0.0f;
  SPECTR(static_cast<std::int32_t>(w.size()), 0.0f, 4.0f, 8.0f, sa, sb, gamma, alpha, 1, 9.81f, w, pm, jw);
  EXPECT_EQ(pm[0], 0.0f);
  EXPECT_EQ(jw[0], 0.0f);
  for (std::size_t i = 1; i < w.size(); ++i) {
    EXPECT_NEAR(pm[i], pm_double(w[i], 4.0, 8.0), 1.0e-5 * pm_double(w[i], 4.0, 8.0)) << w[i];
    // With gamma 1 the JONSWAP shape is the PM shape of the same TZ; both
    // carry nearly HS^2/16 over the band, so the levels agree closely.
    EXPECT_NEAR(jw[i] / pm[i], jw[1] / pm[1], 1.0e-5) << w[i];
  }
  EXPECT_NEAR(jw[1] / pm[1], 1.0, 1.0e-3);
  const auto lines = printed();
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[1], "    PIERSON-MOSKOWITZ (PM) SPECTRUM (COMPUTED) :");
  // ALFA = 0.3125 HS^2 (2 pi/TP0)^4 / g^2 with TP0 = 1.4077158 TZ.
  const double wp = 2.0 * std::acos(-1.0) / (1.4077158 * 8.0);
  char alfa[16];
  std::snprintf(alfa, sizeof alfa, "%8.4f", 0.3125 * 16.0 * std::pow(wp, 4.0) / (9.81 * 9.81));
  EXPECT_NE(lines[3].find(std::string("  ALFA  =") + alfa + "  TP    =   11.26"), std::string::npos) << lines[3];
  EXPECT_EQ(lines[3].substr(0, 30), "       HS    =    4.00  TZ    ");
}

TEST_F(SimulationSpectra, JonswapMeetsTheZeroCrossingPeriodAndCarriesTheHeight) {
  const float HS = 4.0f, TZ = 8.0f;
  const std::int32_t n = spectrum_integration_points(TZ);
  const std::vector<float> w = midpoints(n);
  std::vector<float> pm(w.size()), jw(w.size());
  float sa = 0.0f, sb = 0.0f, gamma = 0.0f, alpha = 0.0f;
  SPECTR(n, 0.0f, HS, TZ, sa, sb, gamma, alpha, 2, 9.81f, w, pm, jw);
  // Over the integration band: m0 = HS^2/16 and 2 pi sqrt(m0/m2) within the tolerance of TZ.
  double m0 = 0.0, m2 = 0.0;
  for (std::size_t i = 0; i < w.size(); ++i) {
    m0 += 0.05 * jw[i];
    m2 += 0.05 * static_cast<double>(w[i]) * w[i] * jw[i];
  }
  EXPECT_NEAR(m0, HS * HS / 16.0, 1.0e-5);
  EXPECT_NEAR(2.0 * std::acos(-1.0) * std::sqrt(m0 / m2), TZ, 0.0101);
  const auto lines = printed();
  std::size_t heading = 0;
  while (heading < lines.size() && lines[heading] != "    JONSWAP (JW) SPECTRUM (COMPUTED) :") ++heading;
  ASSERT_LT(heading + 3, lines.size());
  EXPECT_EQ(lines[heading + 2].substr(0, 14), "       HS    =");
  EXPECT_EQ(lines[heading + 3], "       GAMMA =    3.30  SIGMAA=  0.0700  SIGMAB=  0.0900");
  // For gamma 3.3 the published ratio TP/TZ is about 1.2865 (well below the
  // PM ratio 1.4077); the band ends at 6.85 rad/s, so allow a few hundredths.
  const double TP = std::stod(lines[heading + 2].substr(lines[heading + 2].rfind('=') + 1));
  EXPECT_NEAR(TP, 1.2865 * TZ, 0.06);
}

TEST_F(SimulationSpectra, TableOfOrdinatesOnRequestAndNoWorkWithoutPoints) {
  std::vector<float> w{0.5f, 1.0f}, pm(2, -1.0f), jw(2, -1.0f);
  float sa = 0.0f, sb = 0.0f, gamma = 0.0f, alpha = 0.0f;
  SPECTR(2, 0.0f, 4.0f, 0.0f, sa, sb, gamma, alpha, 1, 9.81f, w, pm, jw);
  EXPECT_EQ(pm[0], 0.0f);
  EXPECT_EQ(jw[1], 0.0f);
  SPECTR(2, 1.0f, 4.0f, 8.0f, sa, sb, gamma, alpha, 3, 9.81f, w, pm, jw);
  const auto lines = printed();
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[3], "             OMEGA       PM         JW");
  EXPECT_EQ(lines[5].substr(0, 22), "            0.5000E+00");
}

// A spectrum given point by point is linear between its points and 0 outside
// them; its moments are the exact integrals of that broken line.
TEST(TabulatedSpectrum, OrdinatesAreLinearBetweenThePointsAndZeroOutside) {
  // WAVFRQ: the count, two band words, then the frequencies; WAVAMP the ordinates.
  const std::vector<float> frq{6.0f, 0.0f, 0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.4f, 9.0f};
  const std::vector<float> amp{0.0f, 2.0f, 5.0f, 3.0f, 1.0f, 0.0f, 7.0f};
  const TabulatedSpectrum t = user_spectrum_table(frq, amp);
  ASSERT_EQ(t.omega.size(), 6u);
  ASSERT_EQ(t.S.size(), 6u);
  struct Case {
    float w, S;
  };
  for (const Case c : {Case{0.1f, 0.0f}, Case{0.2f, 0.0f}, Case{0.3f, 1.0f}, Case{0.4f, 2.0f}, Case{0.5f, 3.5f},
                       Case{0.7f, 4.0f}, Case{1.2f, 0.5f}, Case{1.4f, 0.0f}, Case{1.5f, 0.0f}, Case{9.0f, 0.0f}})
    EXPECT_NEAR(tabulated_ordinate(t, c.w), c.S, 1.0e-6f) << c.w;

  // At the component frequencies: none at frequency 0, even where the table
  // starts there with an ordinate, so that the sea has no constant part.
  const std::vector<float> from_zero_frq{2.0f, 0.0f, 0.0f, 0.0f, 1.0f}, from_zero_amp{4.0f, 0.0f};
  const std::vector<float> omega{0.0f, 0.25f, 1.0f, 1.25f};
  std::vector<float> S(4, -1.0f);
  tabulated_ordinates(user_spectrum_table(from_zero_frq, from_zero_amp), omega, S);
  EXPECT_EQ(S, (std::vector<float>{0.0f, 3.0f, 0.0f, 0.0f}));

  // A count beyond what the tables hold is cut to them.
  const std::vector<float> short_amp{1.0f, 2.0f};
  EXPECT_EQ(user_spectrum_table(frq, short_amp).omega.size(), 2u);
}

TEST(TabulatedSpectrum, MomentsAreTheIntegralsOfTheBrokenLine) {
  const double pi = std::acos(-1.0);
  struct Case {
    std::vector<float> omega, S;
    double m0, m2;
  };
  const std::vector<Case> cases{
      // A rectangle of height 1 from 0.5 to 1.5: m0 = 1, m2 = (1.5^3 - 0.5^3)/3.
      {{0.5f, 1.5f}, {1.0f, 1.0f}, 1.0, (3.375 - 0.125) / 3.0},
      // A triangle over 0 .. 2 with its apex 2 at 1: m0 = 2, m2 = 1/2 + 11/6 = 7/3.
      {{0.0f, 1.0f, 2.0f}, {0.0f, 2.0f, 0.0f}, 2.0, 7.0 / 3.0},
      // Trapezoids 0.2 (0+2)/2 + 0.2 (2+5)/2 + 0.2 (5+3)/2 + 0.2 (3+1)/2 + 0.4 (1+0)/2; m2
      // segment by segment, h/12 [Sa (3a^2 + 2ab + b^2) + Sb (a^2 + 2ab + 3b^2)].
      {{0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 1.4f}, {0.0f, 2.0f, 5.0f, 3.0f, 1.0f, 0.0f}, 2.3,
       (0.2 * 1.36 + 0.2 * 11.24 + 0.2 * 23.12 + 0.2 * 18.8 + 0.4 * 7.76) / 12.0},
  };
  for (const Case& c : cases) {
    const SpectrumMoments m = tabulated_moments({c.omega, c.S});
    EXPECT_NEAR(m.m0, c.m0, 1.0e-6 * c.m0);
    EXPECT_NEAR(m.m2, c.m2, 1.0e-6 * c.m2);
    const double HS = 4.0 * std::sqrt(c.m0), TZ = 2.0 * pi * std::sqrt(c.m0 / c.m2);
    EXPECT_NEAR(m.HS, HS, 1.0e-6 * HS);
    EXPECT_NEAR(m.TZ, TZ, 1.0e-6 * TZ);
  }
  // No energy: neither a height nor a period.
  const std::vector<float> omega{0.5f, 1.0f}, zero{0.0f, 0.0f};
  const SpectrumMoments flat = tabulated_moments({omega, zero});
  EXPECT_EQ(flat.HS, 0.0f);
  EXPECT_EQ(flat.TZ, 0.0f);
}

// ----------------------------------------------------------------- decay

TEST(VerticalDecay, RatioAtTheSurfaceBelowItAndInDeepWater) {
  const double pi = std::acos(-1.0);
  struct Case {
    float D, T, Z;
  };
  for (const Case c : {Case{30.0f, 12.0f, 0.0f}, Case{30.0f, 12.0f, -10.0f}, Case{50.0f, 6.0f, -5.0f},
                       Case{200.0f, 6.0f, -5.0f}}) {
    SCOPED_TRACE(c.D);
    const double k = test::linear_wave_number(2.0 * pi / c.T, c.D, 9.81);
    const double expected = k * c.D > 6.28 ? std::exp(k * c.Z) : std::cosh(k * (c.D + c.Z)) / std::sinh(k * c.D);
    if (c.Z == 0.0f && k * c.D <= 6.28) {
      EXPECT_NEAR(expected, 1.0 / std::tanh(k * c.D), 1.0e-12);
    }
    float R = 0.0f;
    WDECAY(c.D, 6.2831855f, 9.81f, c.T, c.Z, R);
    EXPECT_NEAR(R, expected, 2.0e-5 * expected);
  }
}

TEST(VerticalDecay, CutOffLengthByTries) {
  struct Case {
    float D, Z, WLEN;
    std::int32_t NEVAL;
  };
  // Above mid-depth kD > 6.28 with L = -2Z, and exp(-3.14) = 0.0433 ends at
  // once; at Z = -80 in 100 m the ratios 0.0523, 0.0505, 0.0488 take three
  // tries; without depth the ratio never falls and the 500 tries run out.
  const std::vector<Case> cases = {{100.0f, -10.0f, 20.0f, 1},
                                   {100.0f, -49.0f, 98.0f, 1},
                                   {100.0f, -80.0f, 156.816f, 3},
                                   {0.0f, -1.0f, static_cast<float>(2.0 * std::pow(0.99, 500)), 500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Z);
    float wlen = 0.0f;
    std::int32_t neval = 0;
    WCUTLN(c.D, c.Z, wlen, neval);
    EXPECT_EQ(neval, c.NEVAL);
    EXPECT_NEAR(wlen, c.WLEN, 1.0e-4f * c.WLEN);
  }
}

}  // namespace
}  // namespace torvi
