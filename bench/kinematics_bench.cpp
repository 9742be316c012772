// Airy particle kinematics at one point: the full routine (point words, theory
// dispatch, option, factors, rotation, debug-level tests) beside the bare
// closed-form arithmetic of the same field written inline.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

#include "analysis/areas/input_areas.hpp"
#include "analysis/waves/particle_kinematics.hpp"
#include "analysis/waves/regular_wave_setup.hpp"

namespace {

using namespace torvi;

// Wave 1: Airy, H 2 m, T 10 s in 20 m of water.
void set_up_wave() {
  reset_input_areas();
  RUNCTL.KINSCA = 1.0f;
  SEADEF.DEPTH = 20.0f;
  SEADEF.NWAVE = 1;
  SEADEF.WAVE(1, 1) = 1.0f;
  SEADEF.WAVE(1, 2) = 2.0f;
  SEADEF.WAVE(1, 3) = 10.0f;
  std::int32_t ierr = 0;
  AIRY83(1, ierr);
}

void BM_AiryKinematicsRoutine(benchmark::State& state) {
  set_up_wave();
  WavePoint point;
  point.IWAVE = 1;
  point.IWTHE = 1;
  point.IAIRY = 2;
  wave_point::load_coefficients(point);
  std::array<float, 3> P{3.0f, 1.0f, 12.0f};
  std::int32_t ierr = 0;
  for (auto _ : state) {
    WKIN84(point, P, ierr);
    benchmark::DoNotOptimize(point.WVEL.data());
    benchmark::DoNotOptimize(point.WACC.data());
    P[2] = P[2] < 19.0f ? P[2] + 0.001f : 1.0f;
  }
}
BENCHMARK(BM_AiryKinematicsRoutine);

void BM_AiryKinematicsInline(benchmark::State& state) {
  set_up_wave();
  const float omega = SEADEF.WACO(1, 2);
  const float k = SEADEF.WACO(1, 3);
  const float a = SEADEF.WACO(1, 4);
  const float s = SEADEF.WACO(1, 5);
  std::array<float, 3> P{3.0f, 1.0f, 12.0f};
  std::array<float, 6> out{};
  for (auto _ : state) {
    const float theta = -k * P[0];
    const float uh = a * std::cosh(k * P[2]) / s;
    const float uv = a * std::sinh(k * P[2]) / s;
    const float ct = std::cos(theta);
    const float st = std::sin(theta);
    out = {omega * uh * ct, 0.0f, -omega * uv * st, -omega * omega * uh * st, 0.0f, -omega * omega * uv * ct};
    benchmark::DoNotOptimize(out.data());
    P[2] = P[2] < 19.0f ? P[2] + 0.001f : 1.0f;
  }
}
BENCHMARK(BM_AiryKinematicsInline);

}  // namespace
