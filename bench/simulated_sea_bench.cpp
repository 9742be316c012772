// The set-up of a simulated sea on the grid: generation of the random sea on
// the levels of the simulation grid, the series of every grid point, the
// cell numbering and the reordering of the wave kinematics file into one
// record per cell and time step. The area is the example jacket's: 50 m of
// water, a pentagon of radius 20 m about the legs, grid spacing 5 m.
//
// Beside each set-up, in the same run, the inverse transforms it needs (four
// per direction, level and line of grid points, five on the surface level)
// are timed as BM_FftwDirect times one: FFTW's single-precision
// complex-to-real transform with its plan made once. The counter "ratio" is
// the median CPU time of the set-up over the median CPU time of that many
// transforms.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <vector>

#include "analysis/areas/input_areas.hpp"
#include "analysis/areas/sea_state_areas.hpp"
#include "analysis/driver/model_opening.hpp"
#include "analysis/waves/random_components.hpp"
#include "analysis/waves/simulated_sea_setup.hpp"
#include "analysis/waves/wave_kinematics_layout.hpp"
#include "analysis/waves/wave_run.hpp"
#include "dhs/allocation.hpp"
#include "dhs/control_area.hpp"
#include "dhs/md_files.hpp"
#include "dhs/md_transfers.hpp"
#include "platform/fixed_text.hpp"
#include "platform/units.hpp"
#include "runtime/message_module.hpp"
#include "runtime/print_pages.hpp"
#include "runtime/runtime_state.hpp"
#include "toolkit/toolkit_start.hpp"
#include "toolkit/toolkit_state.hpp"

namespace {

using namespace torvi;

// The work database as the analysis opens it, the work files scratch.
bool open_work_database() {
  reset_runtime_state();
  reset_dhs_state();
  reset_input_areas();
  wave_run.direct_components.reset();
  clear_control_area(6);
  PAGINI();
  io::open_unit(6, {.file = "SIMULATED_SEA.LIS", .status = io::OpenStatus::Unknown});
  reset_toolkit_state();
  std::int32_t nstars = 5, mstaru = 3;
  MESSAG(6, nstars, mstaru);
  std::int32_t ierr = 0;
  OPNDHS(ierr);
  return ierr == 0 && KELE.IERR == 0;
}

// The work files closed as the analysis closes them, so that the scratch
// files of one set-up (and the system's cache of them) are gone before the
// next.
void close_work_database() {
  MACL02(0);
  io::close_all_units();
}

// 2^p steps of 2 s (cut-off period 4 s), Pierson-Moskowitz HS 4 m, TZ 8 s,
// NELDIR directions.
void set_sea(std::int32_t p, std::int32_t neldir) {
  SEADEF.DEPTH = 50.0f;
  auto W = SEADEF.WAVGEN();
  W(2) = 1.0f;
  W(3) = 1.0f;
  W(4) = static_cast<float>(neldir);
  W(7) = 4711.0f;
  W(8) = 4.0f;
  W(9) = 4.0f;
  W(10) = 8.0f;
  W(15) = static_cast<float>(p);
  for (std::int32_t d = 0; d < 5; ++d) W(16 + d) = neldir == 1 ? (d == 0 ? 1.0f : 0.0f) : 0.2f;
  auto S = RUNCTL.SEASTS();
  constexpr float kDegree = 3.1415927f / 180.0f;
  for (std::int32_t c = 0; c < 5; ++c) {
    const float angle = (200.0f - 72.0f * static_cast<float>(c)) * kDegree;
    S(11 + 2 * c) = 20.0f * std::cos(angle);
    S(12 + 2 * c) = 20.0f * std::sin(angle);
  }
  S(21) = 5.0f;
}

double cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

// The inverse transforms the synthesis makes on the grid of the wave
// kinematics file: per level and direction one set per line of points of
// equal phase (grid columns for +x, grid lines for +-90 degrees, diagonals
// for +-45 degrees), five transforms on the surface level, four below.
std::int64_t transforms_of_grid(std::int32_t neldir) {
  namespace layout = wave_kinematics_layout;
  std::array<std::int32_t, layout::kHeaderWords> head{};
  std::array<std::int32_t, layout::kLevelPointerWords> nplptr{};
  std::int32_t ipt = layout::kHeader;
  MARD02(5, ipt, layout::kHeaderWords, head);
  ipt = layout::kLevelPointers;
  MARD02(5, ipt, layout::kLevelPointerWords, nplptr);
  const std::int32_t lev = head[layout::kLEV - 1];
  std::vector<std::int32_t> nline(static_cast<std::size_t>(lev)), ncoul(nline.size());
  ipt = head[layout::kNLINE - 1];
  MARD02(5, ipt, lev, nline);
  ipt = head[layout::kNCOUL - 1];
  MARD02(5, ipt, lev, ncoul);
  std::int64_t count = 0;
  for (std::int32_t L = 1; L <= lev; ++L) {
    const auto l = static_cast<std::size_t>(L - 1);
    const std::int32_t rows = nline[l], columns = ncoul[l];
    std::vector<std::int32_t> npore(static_cast<std::size_t>(rows * columns));
    ipt = nplptr[l];
    MARD02(5, ipt, rows * columns, npore);
    // Lines of equal phase with a point: by the key of each point.
    const auto lines = [&](auto key) {
      std::vector<std::int32_t> keys;
      for (std::int32_t j = 0; j < rows; ++j)
        for (std::int32_t k = 0; k < columns; ++k)
          if (npore[static_cast<std::size_t>(j * columns + k)] != 0) keys.push_back(key(j, k));
      std::sort(keys.begin(), keys.end());
      return static_cast<std::int64_t>(std::unique(keys.begin(), keys.end()) - keys.begin());
    };
    std::int64_t sets = lines([](std::int32_t, std::int32_t k) { return k; });
    if (neldir > 1) {
      sets += 2 * lines([](std::int32_t j, std::int32_t) { return j; });
      sets += lines([](std::int32_t j, std::int32_t k) { return k - j; });
      sets += lines([](std::int32_t j, std::int32_t k) { return k + j; });
    }
    count += sets * (L == 1 ? 5 : 4);
  }
  return count;
}

// CPU time of COUNT transforms of length 2^p as BM_FftwDirect makes them
// (milliseconds): the median of a few rounds.
double fft_ms(std::int32_t p, std::int64_t count) {
  const int n = 1 << p;
  fftwf_complex* spectrum = fftwf_alloc_complex(static_cast<std::size_t>(n / 2 + 1));
  float* samples = fftwf_alloc_real(static_cast<std::size_t>(n));
  fftwf_plan plan = fftwf_plan_dft_c2r_1d(n, spectrum, samples, FFTW_ESTIMATE);
  std::vector<double> rounds;
  for (int round = 0; round < 7; ++round) {
    const double t0 = cpu_ms();
    for (std::int64_t i = 0; i < count; ++i) {
      for (int k = 0; k <= n / 2; ++k) {
        spectrum[k][0] = 0.25f;
        spectrum[k][1] = 0.0f;
      }
      fftwf_execute(plan);
      benchmark::DoNotOptimize(samples);
    }
    rounds.push_back(cpu_ms() - t0);
  }
  fftwf_destroy_plan(plan);
  fftwf_free(samples);
  fftwf_free(spectrum);
  return median(rounds);
}

void BM_SimulatedSeaGrid(benchmark::State& state) {
  const auto p = static_cast<std::int32_t>(state.range(0));
  const auto neldir = static_cast<std::int32_t>(state.range(1));
  const auto here = std::filesystem::current_path();
  const auto dir = std::filesystem::temp_directory_path() / "torvi_simulated_sea_bench";
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  std::int32_t words = 0, ierr = 0;
  std::vector<double> setup, transforms;
  for (auto _ : state) {
    state.PauseTiming();
    const bool open = open_work_database();
    set_sea(p, neldir);
    state.ResumeTiming();
    if (!open) {
      state.SkipWithError("work database not opened");
      break;
    }
    const double t0 = cpu_ms();
    SEAS83(SimulationForm::Grid, ierr);
    setup.push_back(cpu_ms() - t0);
    state.PauseTiming();
    std::array<std::int32_t, 26> head{};
    std::int32_t ipt = wave_kinematics_layout::kHeader;
    MARD02(5, ipt, 26, head);
    const std::int64_t cells = head[25];
    words = static_cast<std::int32_t>(head[wave_kinematics_layout::kIPWKIN - 1] +
                                      56 * cells * (RUNCTL.NSTAT + 1) - 1);
    const std::int64_t ffts = transforms_of_grid(neldir);
    transforms.push_back(fft_ms(p, ffts));
    state.counters["cells"] = static_cast<double>(cells);
    state.counters["levels"] = static_cast<double>(head[wave_kinematics_layout::kLEV - 1]);
    state.counters["points"] = static_cast<double>(head[wave_kinematics_layout::kNTOTAL - 1]);
    state.counters["ffts"] = static_cast<double>(ffts);
    close_work_database();
    state.ResumeTiming();
  }
  std::filesystem::current_path(here);
  if (ierr != 0) state.SkipWithError("the set-up failed");
  state.counters["file_MB"] = static_cast<double>(words) * 4.0 / 1.0e6;
  state.counters["setup_ms"] = median(setup);
  state.counters["ffts_ms"] = median(transforms);
  state.counters["ratio"] = median(transforms) > 0.0 ? median(setup) / median(transforms) : 0.0;
}
BENCHMARK(BM_SimulatedSeaGrid)
    ->Args({10, 1})
    ->Args({12, 1})
    ->Args({12, 5})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The generation of the grid form through the work file, as a grid too large
// for memory goes (one direction, 2^p steps), transposed in blocks of the
// given size: 200 as FWORK allows, or the 1024 of the reordering.
void BM_SimulatedSeaGridThroughWorkFile(benchmark::State& state) {
  const auto p = static_cast<std::int32_t>(state.range(0));
  const ReorderMeans means{0, static_cast<std::int32_t>(state.range(1))};
  const auto here = std::filesystem::current_path();
  const auto dir = std::filesystem::temp_directory_path() / "torvi_simulated_sea_bench";
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  std::int32_t ierr = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const bool open = open_work_database();
    set_sea(p, 1);
    state.ResumeTiming();
    if (!open) {
      state.SkipWithError("work database not opened");
      break;
    }
    GridGeneration out;
    ierr = generate_grid_sea(means, out);
    state.PauseTiming();
    close_work_database();
    state.ResumeTiming();
  }
  std::filesystem::current_path(here);
  if (ierr != 0) state.SkipWithError("the generation failed");
}
BENCHMARK(BM_SimulatedSeaGridThroughWorkFile)
    ->Args({12, 200})
    ->Args({12, 1024})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
