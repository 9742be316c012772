/*
 * Builds sea-surface time series with FFTW's single-precision complex-to-real transform. RPS
 * derives the length N = 2^M and the 1/sqrt(N) scale. InverseRealFft owns one plan with its two
 * FFTW buffers; transform copies the packed cosine and sine words into the Hermitian spectrum,
 * runs the plan and writes the scaled samples plus a closing copy of the first. RFTINV makes a
 * transform for a single call. Both FFTSYN forms first turn ordinates and phases into packed
 * coefficients with pack_components and then transform in place; the second reuses a plan the
 * caller keeps for many series of one length.
 */
#include "analysis/waves/inverse_fft.hpp"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace torvi {

struct InverseRealFft::Plan {
  fftwf_complex* spectrum = nullptr;  // N/2 + 1 complex values
  float* samples = nullptr;           // N reals
  fftwf_plan plan = nullptr;
  // Runs on every constructor exit that does not reach the final move, so a half-made plan
  // releases what was allocated; plan_ then stays empty and transform refuses.
  ~Plan() {
    if (plan != nullptr) fftwf_destroy_plan(plan);
    fftwf_free(samples);
    fftwf_free(spectrum);
  }
};

namespace {

constexpr std::int32_t kLargestExponent = 30;

bool fits(std::size_t size, std::int32_t count, std::int32_t stride) {
  // The last index touched is (count - 1) * stride: for N = 4 and INCY 2 the series reaches index
  // 8, so it needs 9 words. The product is taken in 64 bits.
  return stride >= 1 && static_cast<std::int64_t>(size) > static_cast<std::int64_t>(count - 1) * stride;
}

}  // namespace

std::int32_t RPS(std::int32_t M, FftParameters& parameters) {
  if (M < 2) {
    std::printf("1* ERROR IN RPS ... M =%5d, SHOULD BE .GE. 2 *\n", M);
    std::fflush(stdout);
    return -1;
  }
  if (M > kLargestExponent) return -1;
  parameters.M = M;
  // M = 4 gives N4 = 4, N2 = 8, N = 16 and a scale of 0.25.
  parameters.N4 = std::int32_t{1} << (M - 2);
  parameters.N2 = 2 * parameters.N4;
  parameters.N = 4 * parameters.N4;
  parameters.scale = static_cast<float>(1.0 / std::sqrt(static_cast<double>(parameters.N)));
  return 0;
}

InverseRealFft::InverseRealFft(std::int32_t M, std::int32_t& IERR) {
  IERR = 0;
  if (RPS(M, parameters_) != 0) {
    IERR = -1;
    return;
  }
  auto plan = std::make_unique<Plan>();
  const auto n = static_cast<std::size_t>(parameters_.N);
  plan->spectrum = fftwf_alloc_complex(n / 2 + 1);
  plan->samples = fftwf_alloc_real(n);
  if (plan->spectrum == nullptr || plan->samples == nullptr) {
    std::fprintf(stderr, " Array allocation error, stat=%8d\n", -1);
    IERR = -1;
    return;
  }
  plan->plan = fftwf_plan_dft_c2r_1d(parameters_.N, plan->spectrum, plan->samples, FFTW_ESTIMATE);
  if (plan->plan == nullptr) {
    IERR = -1;
    return;
  }
  plan_ = std::move(plan);
}

InverseRealFft::~InverseRealFft() = default;

void InverseRealFft::transform(std::span<const float> coefficients, std::int32_t INCX,
                               std::span<float> series, std::int32_t INCY, std::int32_t& IERR) {
  const std::int32_t n = parameters_.N;
  if (!plan_ || !fits(coefficients.size(), n, INCX) || !fits(series.size(), n + 1, INCY)) {
    IERR = -1;
    return;
  }
  IERR = 0;
  const auto a = [&](std::int32_t word) { return coefficients[static_cast<std::size_t>((word - 1) * INCX)]; };
  // Hermitian half of the spectrum: X_k = a_k - i b_k, so that the sum
  // X_k e^{i 2 pi k j/N} over all k is a_k cos + b_k sin, twice for
  // 0 < k < N/2. The zero and highest components are real.
  fftwf_complex* X = plan_->spectrum;
  const std::int32_t half = parameters_.N2;
  // The whole input is copied into the FFTW buffer before any sample is written, which lets
  // COEFFICIENTS and SERIES share storage. The spectrum is refilled on every call because an FFTW
  // complex-to-real execution may overwrite its input.
  X[0][0] = a(1);
  X[0][1] = 0.0f;
  for (std::int32_t k = 1; k < half; ++k) {
    X[k][0] = a(k + 1);
    X[k][1] = -a(half + 1 + k);
  }
  X[half][0] = a(half + 1);
  X[half][1] = 0.0f;
  fftwf_execute(plan_->plan);
  const float scale = parameters_.scale;
  for (std::int32_t j = 0; j < n; ++j)
    series[static_cast<std::size_t>(j * INCY)] = plan_->samples[j] * scale;
  series[static_cast<std::size_t>(n * INCY)] = series[0];
}

void RFTINV(std::int32_t M, std::int32_t INCX, std::int32_t INCY, std::span<const float> coefficients,
            std::span<float> series, std::int32_t& IERR) {
  InverseRealFft fft(M, IERR);
  if (IERR != 0) return;
  fft.transform(coefficients, INCX, series, INCY, IERR);
}

namespace {

// The packed coefficients a = A cos(PH), b = A sin(PH), A = sqrt(S K/2 DW),
// after the phases of the first and the last component are set to 0.
void pack_components(std::int32_t K, float DW, std::int32_t NC, std::span<const float> S,
                     std::span<float> PH, std::span<float> packed) {
  const auto components = static_cast<std::size_t>(NC);
  PH[0] = 0.0f;
  // a_0 and a_{N/2} have no sine coefficient, so their phases are zeroed.
  PH[components - 1] = 0.0f;
  const float q = static_cast<float>(K) * 0.5f * DW;
  for (std::int32_t i = 1; i <= NC; ++i) {
    const auto at = static_cast<std::size_t>(i - 1);
    const float A = std::sqrt(S[at] * q);
    packed[at] = A * std::cos(PH[at]);
    // With K = 8 and NC = 5, i = 2..4 put their sines in words 6..8 and i = 5 is skipped. i = 1
    // writes A sin(0) = 0 into word 5, which i = 5 later overwrites with its cosine, so the loop
    // order matters.
    if (NC + i - 1 <= K) packed[static_cast<std::size_t>(NC + i - 2)] = A * std::sin(PH[at]);
  }
}

}  // namespace

void FFTSYN(std::int32_t M, std::int32_t K, float DW, std::int32_t NC, std::span<const float> S,
            std::span<float> PH, std::span<float> FFTDAT, std::span<float> FFTRES, std::int32_t& IERR) {
  IERR = -1;
  if (M < 2 || M > kLargestExponent || K != (std::int32_t{1} << M) || NC != K / 2 + 1) {
    if (M < 2) {
      FftParameters refused;
      // Called only for its console message when M is below 2; the parameters are discarded.
      RPS(M, refused);
    }
    return;
  }
  const auto words = static_cast<std::size_t>(K) + 1;
  const auto components = static_cast<std::size_t>(NC);
  if (S.size() < components || PH.size() < components || FFTDAT.size() < words || FFTRES.size() < words)
    return;
  pack_components(K, DW, NC, S, PH, FFTDAT);
  RFTINV(M, 1, 1, FFTDAT, FFTDAT, IERR);
  if (IERR != 0) return;
  std::copy_n(FFTDAT.begin(), words, FFTRES.begin());
}

void FFTSYN(InverseRealFft& fft, float DW, std::int32_t NC, std::span<const float> S,
            std::span<float> PH, std::span<float> SERGRD, std::int32_t& IERR) {
  IERR = -1;
  const std::int32_t K = fft.parameters().N;
  const auto words = static_cast<std::size_t>(K) + 1;
  const auto components = static_cast<std::size_t>(NC);
  if (K < 4 || NC != K / 2 + 1 || S.size() < components || PH.size() < components ||
      SERGRD.size() < words)
    return;
  pack_components(K, DW, NC, S, PH, SERGRD);
  fft.transform(SERGRD, 1, SERGRD, 1, IERR);
}

}  // namespace torvi
