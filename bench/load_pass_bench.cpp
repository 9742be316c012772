// The load pass of the example jacket (examples/jacket: interface mode, one
// Airy wave stepped through its period in 36 steps, one depth) and of a field
// of 4 x 4 such jackets (16 times its members, written by
// examples/jacket/make_model.py --field 4): the full pass (member loop,
// surface cuts, kinematics, coefficients, Morison integration, loads file and
// prints) beside the bare Airy + Morison arithmetic of the same integration
// points written inline. Both report the time per integration point per step
// as the counter "ns_per_point" (in nanoseconds, printed with an SI prefix:
// "4.3k" is 4300 ns; "points" counts the point-steps of one pass);
// BM_JacketLoadPassRatio then gives, per model, the CPU time of the pass over
// that of the arithmetic, with a formatted and with an unformatted loads file:
// the overhead of the pass over the arithmetic it cannot avoid.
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
//
// BM_JacketFieldArea runs the pass (unformatted loads file) on the jacket and
// on fields of 4 x 4 and 8 x 8 jackets (16 and 64 times its members, written
// by examples/jacket/make_model.py --field into the scratch folder) with no
// buffer area, 2 MB and 100 MB, three repetitions each;
// BM_JacketFieldAreaRatio then reports per field the median CPU time of a
// pass with each area over the median without one ("ratio_2MB",
// "ratio_100MB"; above 1 the area makes the pass slower).
//
// Every pass is checked: its loads file must have the size of the reference
// pass run before the timing, whose node-load records ("records") were
// counted; a pass that writes nothing is an error, not a figure.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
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
// extended buffer area. FIELD K > 1 takes the model of K x K jackets.
class JacketRun {
 public:
  explicit JacketRun(bool formatted, std::int32_t extended_bytes = 0, int field = 1)
      : formatted_(formatted), extended_bytes_(extended_bytes), field_(field) {
    dir_ = fs::temp_directory_path() / ("torvi_load_pass_bench_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    previous_ = fs::current_path();
    write_input();
    if (field_ == 1) {
      fs::copy_file(fs::path(TORVI_EXAMPLES_DIR) / "jacket" / "T1.FEM", dir_ / "T1.FEM");
    } else {
      const std::string command = "python3 '" +
                                  (fs::path(TORVI_EXAMPLES_DIR) / "jacket" / "make_model.py").string() +
                                  "' '" + dir_.string() + "' --field " + std::to_string(field_);
      if (std::system(command.c_str()) != 0) return;
    }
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
    if (home_moved_) {
      if (saved_home_) setenv("HOME", saved_home_->c_str(), 1);
      else unsetenv("HOME");
    }
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }
  bool ok() const { return ok_; }
  bool same(bool formatted, std::int32_t extended_bytes, int field) const {
    return formatted_ == formatted && extended_bytes_ == extended_bytes && field_ == field;
  }

  // One pass, then its loads file: its size and its node-load records. The
  // first call makes the reference of the later ones.
  bool pass_and_check() {
    std::int32_t ierr = 0;
    run_load_phase(ierr);
    if (ierr != 0 || KELE.IERR < 0) return false;
    std::error_code error;
    const auto bytes = fs::file_size(loads_file(), error);
    if (error) return false;
    if (reference_bytes_ == 0) {
      reference_bytes_ = bytes;
      reference_records_ = node_load_records();
    }
    return reference_records_ > 0 && bytes == reference_bytes_;
  }
  std::int64_t records() const { return reference_records_; }

  // The number of integration points of one pass, from its debug lines.
  std::int64_t count_points() {
    const bool ok = write_point_lines();
    std::int64_t n = 0;
    std::ifstream in("POINTS.LIS");
    for (std::string line; std::getline(in, line);)
      if (line.starts_with("    ISEG=")) ++n;
    fs::remove("POINTS.LIS");
    return ok ? n : 0;
  }
  // Buffers of the pool: main work array and extended area.
  std::int32_t buffers() const { return DHSWRK.buffers; }

  // The integration points of one pass, from its debug lines.
  std::vector<Point> points() {
    write_point_lines();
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
  // One pass with the point debug lines going to POINTS.LIS; true when it
  // ended without error.
  bool write_point_lines() {
    io::close_unit(6);
    io::open_unit(6, {.file = "POINTS.LIS", .status = io::OpenStatus::Unknown});
    KELE.IPSW08 = 9;
    std::int32_t ierr = 0;
    run_load_phase(ierr);
    KELE.IPSW08 = 0;
    io::close_unit(6);
    io::open_unit(6, {.file = "TORVI.LIS", .status = io::OpenStatus::Unknown});
    return ierr == 0;
  }

  // The loads file of superelement type 1 ("L1": the run's default file type
  // is set by the program's main, which the benchmark does not run). A run
  // writes it as NAME.tmp and puts it in place only at its normal end, which
  // the benchmark does not reach either.
  static fs::path loads_file() {
    for (const char* name : {"L1.FEM.tmp", "L1.tmp", "L1.FEM", "L1"})
      if (fs::exists(name)) return name;
    return "L1";
  }

  // Node-load records of the loads file: its lines (formatted) or records
  // (unformatted) named "BNLOAD".
  static std::int64_t node_load_records() {
    std::ifstream in(loads_file(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::int64_t n = 0;
    for (std::size_t at = text.find("BNLOAD  "); at != std::string::npos; at = text.find("BNLOAD  ", at + 8)) ++n;
    return n;
  }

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
    home_moved_ = true;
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
  int field_ = 1;
  std::uintmax_t reference_bytes_ = 0;
  std::int64_t reference_records_ = 0;
  std::optional<std::string> saved_home_;
  bool home_moved_ = false;
  fs::path dir_, previous_;
  bool ok_ = false;
};

// One run at a time: the program's state is global.
JacketRun& jacket(bool formatted = true, std::int32_t extended_bytes = 0, int field = 1) {
  static std::unique_ptr<JacketRun> run;
  if (!run || !run->same(formatted, extended_bytes, field)) {
    run.reset();
    run = std::make_unique<JacketRun>(formatted, extended_bytes, field);
  }
  return *run;
}

// The integration points of one pass of the field K (1: the example jacket).
const std::vector<Point>& pass_points(int field = 1) {
  static std::map<int, std::vector<Point>> points;
  if (!points.contains(field)) points[field] = jacket(true, 0, field).points();
  return points[field];
}

void per_point(benchmark::State& state, int field = 1) {
  const auto n = static_cast<double>(pass_points(field).size());
  state.counters["points"] = n;
  state.counters["ns_per_point"] =
      benchmark::Counter(n * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

double process_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// CPU nanoseconds per point-step of the timed passes and of the inline
// arithmetic, by (loads file formatted, field) and by field, for the ratios.
std::map<std::pair<bool, int>, double> pass_ns_per_point;
std::map<int, double> inline_ns_per_point;

void load_passes(benchmark::State& state, std::int32_t extended_bytes, bool formatted, int field) {
  if (pass_points(field).empty() || !jacket(formatted, extended_bytes, field).ok()) {
    state.SkipWithError("the jacket run did not reach its load phase");
    return;
  }
  JacketRun& run = jacket(formatted, extended_bytes, field);
  state.counters["buffers"] = run.buffers();
  if (!run.pass_and_check()) {
    state.SkipWithError("the reference pass wrote no node loads");
    return;
  }
  const double start = process_seconds();
  std::int64_t passes = 0;
  for (auto _ : state) {
    ++passes;
    if (!run.pass_and_check()) {
      state.SkipWithError("a pass did not write the loads of the reference pass");
      return;
    }
  }
  if (extended_bytes == 0 && passes > 0)
    pass_ns_per_point[{formatted, field}] = 1e9 * (process_seconds() - start) / static_cast<double>(passes) /
                                            static_cast<double>(pass_points(field).size());
  state.counters["records"] = static_cast<double>(run.records());
  per_point(state, field);
}

// Arguments: 1 the example's formatted loads file, 0 an unformatted one; the
// field K (1 the example jacket, 4 a field of 4 x 4 jackets, 16 times its
// members).
void BM_JacketLoadPass(benchmark::State& state) {
  load_passes(state, 0, state.range(0) == 1, static_cast<int>(state.range(1)));
}
BENCHMARK(BM_JacketLoadPass)->ArgsProduct({{1, 0}, {1, 4}})->Unit(benchmark::kMillisecond);

// The example jacket with the extended buffer area configured.
void BM_JacketLoadPassExtended(benchmark::State& state) { load_passes(state, kExtendedBytes, state.range(0) == 1, 1); }
BENCHMARK(BM_JacketLoadPassExtended)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The field runs: 1 x 1, 4 x 4 and 8 x 8 jackets with no area, 2 MB and
// 100 MB. Each repetition leaves its CPU seconds per pass here.
constexpr std::int32_t kMegabyte = 1024 * 1024;
std::map<std::pair<int, int>, std::vector<double>> field_pass_seconds;  // (field, MB)
std::map<int, std::int64_t> field_points;                              // points of one pass

// Arguments: the field K, the area in MB.
void BM_JacketFieldArea(benchmark::State& state) {
  const int field = static_cast<int>(state.range(0));
  const int megabytes = static_cast<int>(state.range(1));
  JacketRun& run = jacket(false, megabytes * kMegabyte, field);
  if (!run.ok()) {
    state.SkipWithError("the field run did not reach its load phase");
    return;
  }
  if (!field_points.contains(field)) field_points[field] = run.count_points();
  if (field_points[field] == 0 || !run.pass_and_check()) {
    state.SkipWithError("the reference pass computed no points or wrote no node loads");
    return;
  }
  double seconds = 0.0;
  std::int64_t passes = 0;
  for (auto _ : state) {
    const double start = process_seconds();
    const bool checked = run.pass_and_check();
    seconds += process_seconds() - start;
    ++passes;
    if (!checked) {
      state.SkipWithError("a pass did not write the loads of the reference pass");
      return;
    }
  }
  field_pass_seconds[{field, megabytes}].push_back(seconds / static_cast<double>(passes));
  const auto points = static_cast<double>(field_points[field]);
  state.counters["buffers"] = run.buffers();
  state.counters["records"] = static_cast<double>(run.records());
  state.counters["points"] = points;
  state.counters["ns_per_point"] =
      benchmark::Counter(points * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_JacketFieldArea)
    ->ArgsProduct({{1, 4, 8}, {0, 2, 100}})
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

// Argument: the field K. The medians (ms per pass) and the ratios with an
// area to without, from the repetitions of BM_JacketFieldArea.
void BM_JacketFieldAreaRatio(benchmark::State& state) {
  const int field = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(field);
  std::map<int, double> medians;
  for (const int megabytes : {0, 2, 100}) {
    const auto found = field_pass_seconds.find({field, megabytes});
    if (found == field_pass_seconds.end() || found->second.empty()) {
      state.SkipWithError("run BM_JacketFieldArea of this field first");
      return;
    }
    medians[megabytes] = median(found->second);
  }
  state.counters["none_ms"] = 1e3 * medians[0];
  state.counters["2MB_ms"] = 1e3 * medians[2];
  state.counters["100MB_ms"] = 1e3 * medians[100];
  state.counters["ratio_2MB"] = medians[2] / medians[0];
  state.counters["ratio_100MB"] = medians[100] / medians[0];
  const bool within = std::max(medians[2], medians[100]) <= 1.05 * medians[0];
  state.SetLabel(within ? "with an area at most 5 % slower" : "with an area MORE than 5 % slower");
}
BENCHMARK(BM_JacketFieldAreaRatio)->Arg(1)->Arg(4)->Arg(8)->Iterations(1);

// Airy velocity and acceleration at the point at the step's time, their parts
// normal to the member, and Morison's inertia and drag force per length; the
// points of one pass of the field K (the argument).
void BM_JacketPointsInline(benchmark::State& state) {
  const int field = static_cast<int>(state.range(0));
  const std::vector<Point>& points = pass_points(field);
  if (points.empty() || !jacket(true, 0, field).ok()) {
    state.SkipWithError("the jacket run did not reach its load phase");
    return;
  }
  const float omega = SEADEF.WACO(1, 2), k = SEADEF.WACO(1, 3), a = SEADEF.WACO(1, 4), s = SEADEF.WACO(1, 5);
  const float dt = 6.2831855f / omega / 36.0f;
  const float rho = ANCTRL.RO, cd = 0.7f, cm = 2.0f, dia = 1.0f;
  std::array<float, 3> total{};
  const double start = process_seconds();
  std::int64_t passes = 0;
  for (auto _ : state) {
    ++passes;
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
  if (passes > 0)
    inline_ns_per_point[field] =
        1e9 * (process_seconds() - start) / static_cast<double>(passes) / static_cast<double>(points.size());
  per_point(state, field);
}
BENCHMARK(BM_JacketPointsInline)->Arg(1)->Arg(4);

// Argument: the field K. The pass per point-step over the inline arithmetic
// of the same points (CPU time of the process, from BM_JacketLoadPass and
// BM_JacketPointsInline of this run), with the formatted and the unformatted
// loads file; the aims are 6 and 3.
void BM_JacketLoadPassRatio(benchmark::State& state) {
  const int field = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(field);
  const auto formatted = pass_ns_per_point.find({true, field});
  const auto unformatted = pass_ns_per_point.find({false, field});
  const auto bare = inline_ns_per_point.find(field);
  if (formatted == pass_ns_per_point.end() || unformatted == pass_ns_per_point.end() ||
      bare == inline_ns_per_point.end()) {
    state.SkipWithError("run BM_JacketLoadPass and BM_JacketPointsInline of this field first");
    return;
  }
  state.counters["inline_ns"] = bare->second;
  state.counters["formatted_ns"] = formatted->second;
  state.counters["unformatted_ns"] = unformatted->second;
  state.counters["ratio_formatted"] = formatted->second / bare->second;
  state.counters["ratio_unformatted"] = unformatted->second / bare->second;
  const bool within = formatted->second <= 6.0 * bare->second && unformatted->second <= 3.0 * bare->second;
  state.SetLabel(within ? "within 6 x formatted and 3 x unformatted" : "NOT within 6 x formatted and 3 x unformatted");
}
BENCHMARK(BM_JacketLoadPassRatio)->Arg(1)->Arg(4)->Iterations(1);

}  // namespace
