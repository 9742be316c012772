// The inverse real transform of the simulated sea (RFTINV: plan, buffers and
// packing made on every call, as the point series use it) beside the same
// transform by FFTW with a plan made once.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cstdint>
#include <vector>

#include "analysis/waves/inverse_fft.hpp"

namespace {

void BM_RFTINV(benchmark::State& state) {
  const auto M = static_cast<std::int32_t>(state.range(0));
  const std::size_t n = std::size_t{1} << M;
  std::vector<float> coefficients(n, 0.25f), series(n + 1);
  for (auto _ : state) {
    std::int32_t ierr = 0;
    torvi::RFTINV(M, 1, 1, coefficients, series, ierr);
    benchmark::DoNotOptimize(series.data());
  }
}

// The same transform through an InverseRealFft kept for the length.
void BM_InverseRealFftReused(benchmark::State& state) {
  const auto M = static_cast<std::int32_t>(state.range(0));
  const std::size_t n = std::size_t{1} << M;
  std::vector<float> coefficients(n, 0.25f), series(n + 1);
  std::int32_t ierr = 0;
  torvi::InverseRealFft fft(M, ierr);
  for (auto _ : state) {
    fft.transform(coefficients, 1, series, 1, ierr);
    benchmark::DoNotOptimize(series.data());
  }
}

void BM_FftwDirect(benchmark::State& state) {
  const auto M = static_cast<int>(state.range(0));
  const int n = 1 << M;
  fftwf_complex* spectrum = fftwf_alloc_complex(static_cast<std::size_t>(n / 2 + 1));
  float* samples = fftwf_alloc_real(static_cast<std::size_t>(n));
  fftwf_plan plan = fftwf_plan_dft_c2r_1d(n, spectrum, samples, FFTW_ESTIMATE);
  for (auto _ : state) {
    for (int k = 0; k <= n / 2; ++k) {
      spectrum[k][0] = 0.25f;
      spectrum[k][1] = 0.0f;
    }
    fftwf_execute(plan);
    benchmark::DoNotOptimize(samples);
  }
  fftwf_destroy_plan(plan);
  fftwf_free(samples);
  fftwf_free(spectrum);
}

BENCHMARK(BM_RFTINV)->DenseRange(10, 18, 2);
BENCHMARK(BM_InverseRealFftReused)->DenseRange(10, 18, 2);
BENCHMARK(BM_FftwDirect)->DenseRange(10, 18, 2);

}  // namespace
