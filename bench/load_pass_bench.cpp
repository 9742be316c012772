// The load pass of the example jacket (examples/jacket: interface mode, one
// Airy wave stepped through its period in 36 steps, one depth): the full pass
// (member loop, surface cuts, kinematics, coefficients, Morison integration,
// loads file and prints) beside the bare Airy + Morison arithmetic of the same
// integration points written inline. Both report the time per integration
// point per step as the counter "ns_per_point" (in nanoseconds, printed with
// an SI prefix: "4.3k" is 4300 ns; "points" counts the point-steps of one
// pass); their ratio is the overhead of the pass over the arithmetic it
// cannot avoid.
//
// The input, the model opening and the wave set-up run once, outside the
// timing, in a scratch folder. The points are those of one pass, read back
// from its point debug lines (level 9) in a calibration pass.
//
// BM_JacketLoadPassExtended runs the same pass with a run configuration (read
// from the scratch folder as home) whose size of the buffer "DHSBUF" gives the
// data handling system an extended buffer area that holds the whole model
// database: the main work array alone holds about 96 blocks, fewer than the
// model blocks a pass visits, so there the member loop reads most of its model
// records from the file again.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <stdlib.h>
#include <unistd.h>

#include <vector>

#include "analysis/areas/input_areas.hpp"
#include "analysis/areas/sea_state_areas.hpp"
#include "analysis/driver/analysis_driver.hpp"
#include "analysis/driver/depth_phases.hpp"
#include "analysis/driver/load_phase_seam.hpp"
#include "analysis/driver/model_opening.hpp"
#include "dhs/control_area.hpp"
#include "platform/units.hpp"
#include "results/results_state.hpp"
#include "runtime/configuration.hpp"
#include "runtime/message_module.hpp"
#include "runtime/print_pages.hpp"
#include "runtime/run_control.hpp"
#include "runtime/runtime_state.hpp"
#include "toolkit/geometry.hpp"
#include "toolkit/toolkit_state.hpp"

namespace {

using namespace torvi;
namespace fs = std::filesystem;

// One integration point of the pass: position (z above the sea bed), the unit
// axis of its member and the step it belongs to.
struct Point {
  std::array<float, 3> x{};
  std::array<float, 3> axis{};
  std::int32_t step = 0;
};

// Size in bytes of the extended buffer area of the extended variant: 512 K
// words, about 500 buffers of 1024 words; the model database of the jacket
// has about 300 blocks.
constexpr std::int32_t kExtendedBytes = 2 * 1024 * 1024;

// The jacket run up to its load phase: input read, databases opened, the
// depth and its wave set up; the folder and units stay for the benchmark.
// With EXTENDED_BYTES > 0 the run first reads a configuration that sizes the
// extended buffer area.
class JacketRun {
 public:
  explicit JacketRun(bool formatted, std::int32_t extended_bytes = 0)
      : formatted_(formatted), extended_bytes_(extended_bytes) {
    dir_ = fs::temp_directory_path() / ("torvi_load_pass_bench_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    previous_ = fs::current_path();
    write_input();
    fs::copy_file(fs::path(TORVI_EXAMPLES_DIR) / "jacket" / "T1.FEM", dir_ / "T1.FEM");
    fs::current_path(dir_);
    reset_runtime_state();
    reset_dhs_state();
    reset_results_state();
    reset_toolkit_state();
    reset_analysis_driver();
    clear_control_area(6);
    PAGSTA.lines_per_page = 60;
    if (extended_bytes_ > 0) read_configuration();
    io::open_unit(5, {.file = "TORVI.INP", .status = io::OpenStatus::Old, .read_only = true});
    io::open_unit(6, {.file = "TORVI.LIS", .status = io::OpenStatus::Unknown});
    INPCTL.NSTARS = 5;
    INPCTL.MSTARU = 3;
    MESSAG(KELE.IW, INPCTL.NSTARS, INPCTL.MSTARU);
    bool check = false;
    std::int32_t ierr = 0;
    INPT91(check, ierr);
    if (ierr == 0) OPNDHS(ierr);
    if (ierr == 0) GM1519(ierr);
    DPTHTB.IDEPTH = 1;
    SEADEF.DEPTH = DPTHTB.depths[0];
    if (ierr == 0) DPIN92(ierr);
    if (ierr == 0) WAVE93(ierr);
    PSWRST();
    ANCTRL.LFPASS = ANCTRL.ILFSAV > 0 ? 1 : 0;
    ANCTRL.PRPASS = 1;
    if (ierr == 0) GEONUM(WAVDEF.NTYPE);
    ok_ = ierr == 0 && KELE.IERR >= 0;
  }
  ~JacketRun() {
    io::close_all_units();
    reset_toolkit_state();
    reset_results_state();
    reset_dhs_state();
    if (extended_bytes_ > 0) {
      if (saved_home_) setenv("HOME", saved_home_->c_str(), 1);
      else unsetenv("HOME");
    }
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }
  bool ok() const { return ok_; }
  bool same(bool formatted, std::int32_t extended_bytes) const {
    return formatted_ == formatted && extended_bytes_ == extended_bytes;
  }
  // Buffers of the pool: main work array and extended area.
  std::int32_t buffers() const { return DHSWRK.buffers; }

  // The integration points of one pass, from its debug lines.
  std::vector<Point> points() {
    io::close_unit(6);
    io::open_unit(6, {.file = "POINTS.LIS", .status = io::OpenStatus::Unknown});
    KELE.IPSW08 = 9;
    std::int32_t ierr = 0;
    run_load_phase(ierr);
    KELE.IPSW08 = 0;
    io::close_unit(6);
    io::open_unit(6, {.file = "TORVI.LIS", .status = io::OpenStatus::Unknown});
    std::vector<Point> found;
    std::ifstream in("POINTS.LIS");
    std::size_t first = 0;  // the first point of the current member visit
    std::int32_t visit = -1;
    for (std::string line; std::getline(in, line);) {
      if (!line.starts_with("    ISEG=")) continue;
      const int seg = std::atoi(line.substr(9, 4).c_str());
      Point p;
      std::istringstream values(line.substr(line.find("XYZS:") + 5));
      values >> p.x[0] >> p.x[1] >> p.x[2];
      if (seg == 1) {
        close_visit(found, first);
        first = found.size();
        ++visit;
      }
      p.step = visit % 36;
      found.push_back(p);
    }
    close_visit(found, first);
    return found;
  }

 private:
  // The example's input with its sea state stepped through the 12 s period in
  // 36 steps of a third of a second instead of 12 steps of one second.
  void write_input() const {
    std::ifstream in(fs::path(TORVI_EXAMPLES_DIR) / "jacket" / "TORVI.INP");
    std::ofstream out(dir_ / "TORVI.INP");
    for (std::string line; std::getline(in, line);) {
      if (line.starts_with("SEA ")) line = line.substr(0, 50) + "0.33333333       36." + line.substr(70);
      if (line.starts_with("FWAV") && !formatted_) line = "FWAV";
      out << line << "\n";
    }
  }

  // The configuration as a run finds it: the home folder named by the ini
  // file in $HOME, its configuration file naming the size of "DHSBUF".
  void read_configuration() {
    if (const char* home = std::getenv("HOME")) saved_home_ = home;
    setenv("HOME", dir_.c_str(), 1);
    const fs::path family = dir_ / "family";
    fs::create_directories(family / "etc");
    std::ofstream(dir_ / "zeplo.ini") << "[Zeplo]\nZEPLO_HOME=" << family.string() << "/\n";
    std::ofstream(family / "etc" / "z80cnfg") << "  MSIZE-TORVI-DHSBUF " << extended_bytes_ << "\n";
    PRGNAM("PUT", "TORVI");
    std::int32_t status = 0;
    CFGFIL(99, "TORVI", status);
  }

  // Every point of a member visit gets the axis from its first to its last point.
  static void close_visit(std::vector<Point>& points, std::size_t first) {
    if (first >= points.size()) return;
    const auto& a = points[first].x;
    const auto& b = points.back().x;
    std::array<float, 3> e{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float n = std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
    for (float& c : e) c = n > 0.0f ? c / n : 0.0f;
    for (std::size_t i = first; i < points.size(); ++i) points[i].axis = e;
  }

  bool formatted_ = true;
  std::int32_t extended_bytes_ = 0;
  std::optional<std::string> saved_home_;
  fs::path dir_, previous_;
  bool ok_ = false;
};

// One run at a time: the program's state is global.
JacketRun& jacket(bool formatted = true, std::int32_t extended_bytes = 0) {
  static std::unique_ptr<JacketRun> run;
  if (!run || !run->same(formatted, extended_bytes)) {
    run.reset();
    run = std::make_unique<JacketRun>(formatted, extended_bytes);
  }
  return *run;
}

const std::vector<Point>& pass_points() {
  static const std::vector<Point> points = jacket().points();
  return points;
}

void per_point(benchmark::State& state) {
  const auto n = static_cast<double>(pass_points().size());
  state.counters["points"] = n;
  state.counters["ns_per_point"] =
      benchmark::Counter(n * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void load_passes(benchmark::State& state, std::int32_t extended_bytes) {
  if (pass_points().empty() || !jacket(state.range(0) == 1, extended_bytes).ok()) {
    state.SkipWithError("the jacket run did not reach its load phase");
    return;
  }
  state.counters["buffers"] = jacket(state.range(0) == 1, extended_bytes).buffers();
  for (auto _ : state) {
    std::int32_t ierr = 0;
    run_load_phase(ierr);
    if (ierr != 0) {
      state.SkipWithError("the load pass failed");
      break;
    }
  }
  per_point(state);
}

// Argument 1: the example's formatted loads file; 0: an unformatted one.
void BM_JacketLoadPass(benchmark::State& state) { load_passes(state, 0); }
BENCHMARK(BM_JacketLoadPass)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The same with the extended buffer area configured.
void BM_JacketLoadPassExtended(benchmark::State& state) { load_passes(state, kExtendedBytes); }
BENCHMARK(BM_JacketLoadPassExtended)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Airy velocity and acceleration at the point at the step's time, their parts
// normal to the member, and Morison's inertia and drag force per length.
void BM_JacketPointsInline(benchmark::State& state) {
  if (pass_points().empty() || !jacket().ok()) {
    state.SkipWithError("the jacket run did not reach its load phase");
    return;
  }
  const std::vector<Point>& points = pass_points();
  const float omega = SEADEF.WACO(1, 2), k = SEADEF.WACO(1, 3), a = SEADEF.WACO(1, 4), s = SEADEF.WACO(1, 5);
  const float dt = 6.2831855f / omega / 36.0f;
  const float rho = ANCTRL.RO, cd = 0.7f, cm = 2.0f, dia = 1.0f;
  std::array<float, 3> total{};
  for (auto _ : state) {
    for (const Point& p : points) {
      const float theta = omega * dt * static_cast<float>(p.step) - k * p.x[0];
      const float ch = std::cosh(k * p.x[2]) / s, sh = std::sinh(k * p.x[2]) / s;
      const float ct = std::cos(theta), st = std::sin(theta);
      const std::array<float, 3> v{omega * a * ch * ct, 0.0f, omega * a * sh * st};
      const std::array<float, 3> acc{omega * omega * a * ch * st, 0.0f, -omega * omega * a * sh * ct};
      const float va = v[0] * p.axis[0] + v[2] * p.axis[2];
      const float aa = acc[0] * p.axis[0] + acc[2] * p.axis[2];
      std::array<float, 3> vn{}, an{};
      for (std::size_t c = 0; c < 3; ++c) vn[c] = v[c] - va * p.axis[c], an[c] = acc[c] - aa * p.axis[c];
      const float speed = std::sqrt(vn[0] * vn[0] + vn[1] * vn[1] + vn[2] * vn[2]);
      for (std::size_t c = 0; c < 3; ++c)
        total[c] += rho * cm * 0.7853982f * dia * dia * an[c] + 0.5f * rho * cd * dia * speed * vn[c];
    }
    benchmark::DoNotOptimize(total.data());
  }
  per_point(state);
}
BENCHMARK(BM_JacketPointsInline);

}  // namespace
