// The set-up of a simulated sea on the grid: generation of the random sea on
// the levels of the simulation grid, the series of every grid point, the
// cell numbering and the reordering of the wave kinematics file into one
// record per cell and time step. The area is the example jacket's: 50 m of
// water, a pentagon of radius 20 m about the legs, grid spacing 5 m.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <filesystem>

#include "analysis/areas/input_areas.hpp"
#include "analysis/areas/sea_state_areas.hpp"
#include "analysis/driver/model_opening.hpp"
#include "analysis/waves/random_components.hpp"
#include "analysis/waves/simulated_sea_setup.hpp"
#include "analysis/waves/wave_kinematics_layout.hpp"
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
  DIRECT_COMPONENTS.reset();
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

void BM_SimulatedSeaGrid(benchmark::State& state) {
  const auto p = static_cast<std::int32_t>(state.range(0));
  const auto neldir = static_cast<std::int32_t>(state.range(1));
  const auto here = std::filesystem::current_path();
  const auto dir = std::filesystem::temp_directory_path() / "torvi_simulated_sea_bench";
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  std::int32_t words = 0, ierr = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const bool open = open_work_database();
    set_sea(p, neldir);
    state.ResumeTiming();
    if (!open) {
      state.SkipWithError("work database not opened");
      break;
    }
    SEAS83(SimulationForm::Grid, ierr);
    state.PauseTiming();
    std::array<std::int32_t, 26> head{};
    std::int32_t ipt = wave_kinematics_layout::kHeader;
    MARD02(5, ipt, 26, head);
    const std::int64_t cells = head[25];
    words = static_cast<std::int32_t>(head[wave_kinematics_layout::kIPWKIN - 1] +
                                      56 * cells * (RUNCTL.NSTAT + 1) - 1);
    state.counters["cells"] = static_cast<double>(cells);
    state.counters["levels"] = static_cast<double>(head[wave_kinematics_layout::kLEV - 1]);
    state.counters["points"] = static_cast<double>(head[wave_kinematics_layout::kNTOTAL - 1]);
    io::close_all_units();
    state.ResumeTiming();
  }
  std::filesystem::current_path(here);
  if (ierr != 0) state.SkipWithError("the set-up failed");
  state.counters["file_MB"] = static_cast<double>(words) * 4.0 / 1.0e6;
}
BENCHMARK(BM_SimulatedSeaGrid)
    ->Args({10, 1})
    ->Args({12, 1})
    ->Args({12, 5})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
