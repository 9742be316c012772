// The series at one point of a simulated sea made at the member (five
// directions, 2^p rows): with a transform made for the call and with one kept
// by the caller for the whole run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "analysis/waves/direct_series.hpp"
#include "analysis/waves/inverse_fft.hpp"

namespace {

struct Sea {
  std::int32_t p, n, nc;
  float dw;
  std::vector<float> omega, k, S, phi, theta{-1.5707964f, -0.7853982f, 0.0f, 0.7853982f, 1.5707964f}, series;

  explicit Sea(std::int32_t exponent)
      : p(exponent), n(1 << exponent), nc(n / 2 + 1), dw(torvi::direct_frequency_step(n, 0.5f)) {
    const auto c = static_cast<std::size_t>(nc);
    omega.resize(c), k.resize(c), S.resize(5 * c), phi.resize(5 * c), series.resize(7 * static_cast<std::size_t>(n + 1));
    for (std::size_t i = 0; i < c; ++i) {
      omega[i] = static_cast<float>(i) * dw;
      k[i] = omega[i] * omega[i] / 9.81f;
    }
    for (std::size_t i = 0; i < S.size(); ++i) S[i] = 0.01f, phi[i] = 0.37f * static_cast<float>(i % 97);
  }
  torvi::DirectComponents view() const { return {nc, 5, omega, k, S, phi}; }
};

void BM_WSIM84PlanPerCall(benchmark::State& state) {
  Sea sea(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) {
    float z = -10.0f;
    std::int32_t ierr = 0;
    torvi::WSIM84(sea.view(), 50.0f, 3.0f, 4.0f, z, 5, sea.theta, sea.nc, sea.p, sea.n, sea.dw, sea.series, ierr);
    benchmark::DoNotOptimize(sea.series.data());
  }
}

void BM_WSIM84KeptPlan(benchmark::State& state) {
  Sea sea(static_cast<std::int32_t>(state.range(0)));
  std::int32_t ierr = 0;
  torvi::InverseRealFft fft(sea.p, ierr);
  for (auto _ : state) {
    float z = -10.0f;
    torvi::WSIM84(fft, sea.view(), 50.0f, 3.0f, 4.0f, z, 5, sea.theta, sea.nc, sea.p, sea.n, sea.dw, sea.series, ierr);
    benchmark::DoNotOptimize(sea.series.data());
  }
}

BENCHMARK(BM_WSIM84PlanPerCall)->DenseRange(8, 14, 2);
BENCHMARK(BM_WSIM84KeptPlan)->DenseRange(8, 14, 2);

}  // namespace
