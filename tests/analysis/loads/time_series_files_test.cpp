// The time-series files on histories and surfaces set by hand: file names and
// head lines, batches of 1024 values, member series numbers and the limit of
// 20 members, no file without steps, the surface at the origin of a
// one-component sea from the grid and from the point series, and a folder
// that refuses the files.
#include "analysis/loads/output/time_series_files.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

#include "analysis/areas/input_areas.hpp"
#include "analysis/loads/output/origin_surface.hpp"
#include "dhs/md_files.hpp"
#include "dhs/md_transfers.hpp"
#include "load_phase_fixture.hpp"

namespace torvi {
namespace {

constexpr std::int32_t kHistoryFile = 7;
constexpr std::int32_t kBase = 11;

// The lines of a series file as the end of the run leaves it.
std::vector<std::string> file_lines(const std::string& file) {
  put_outputs_in_place();
  return test::lines_of(test::read_file(file));
}

// The values of the lines from line 5 on, read as 10-column fields.
std::vector<float> values_of(const std::vector<std::string>& lines) {
  std::vector<float> v;
  for (std::size_t i = 4; i < lines.size(); ++i)
    for (std::size_t c = 0; c + 10 <= lines[i].size(); c += 10) v.push_back(std::stof(lines[i].substr(c, 10)));
  return v;
}

// The series files that the end of the run leaves.
std::size_t series_files() {
  put_outputs_in_place();
  std::size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator("."))
    n += e.path().extension() == ".SER" ? 1 : 0;
  return n;
}

class TimeSeriesFiles : public test::LoadPhaseTest {
 protected:
  void SetUp() override {
    LoadPhaseTest::SetUp();
    std::int32_t sectors = 1;
    std::array<char, 8> status{};
    assign_text(status, "SCRATCH");
    MAOP02(kHistoryFile, sectors, 15, "        ", status);
    ASSERT_EQ(KELE.IERR, 0);
    assign_text(RUNDEF.ser_type, ".SER");
    assign_text(ANCTRL.title[0], "TIME DOMAIN TEST RUN");
    ANCTRL.LOADFS = 3;
    ANCTRL.IMODE = 0;
    run_.history_file = kHistoryFile;
    run_.total_base = kBase;
    run_.surface_option = 3;
    run_.member_option = 3;
  }

  void write_reals(std::int32_t word, const std::vector<float>& v) {
    std::int32_t ipt = word;
    MAWS02(kHistoryFile, ipt, static_cast<std::int32_t>(v.size()), v);
    ASSERT_EQ(KELE.IERR, 0);
  }
  void write_words(std::int32_t word, const std::vector<std::int32_t>& v) {
    std::int32_t ipt = word;
    MAWT02(kHistoryFile, ipt, static_cast<std::int32_t>(v.size()), v);
    ASSERT_EQ(KELE.IERR, 0);
  }

  // Total history of NSTEP steps: component c of step k is +-(1000 c + k)
  // (negative for c = 3), exact in four digits.
  static float total(std::int32_t c, std::int32_t k) { return (c == 3 ? -1.0f : 1.0f) * static_cast<float>(1000 * c + k); }
  void total_history(std::int32_t nstep) {
    run_.NSTEP = nstep;
    run_.member_base = kBase + 6 * nstep;
    std::vector<float> h;
    for (std::int32_t k = 1; k <= nstep; ++k)
      for (std::int32_t c = 1; c <= 6; ++c) h.push_back(total(c, k));
    write_reals(kBase, h);
  }

  std::int32_t hisloa() {
    std::int32_t ierr = 0;
    HISLOA(run_, ierr);
    return ierr;
  }

  TimeSeriesRun run_;
};

TEST_F(TimeSeriesFiles, TotalHistoryOf1025StepsGivesSixFilesOf128FullLinesAndOne) {
  run_.member_option = 0;
  total_history(1025);
  ASSERT_EQ(hisloa(), 0);
  EXPECT_EQ(series_files(), 6u);
  const std::array<std::string, 6> titles{"FX  TOTAL FORCE IN X - DIR",  "FY  TOTAL FORCE IN Y - DIR",
                                          "FZ  TOTAL FORCE IN Z - DIR",  "MX  TOTAL MOMENT IN X - DIR",
                                          "MY  TOTAL MOMENT IN Y - DIR", "MZ  TOTAL MOMENT IN Z - DIR"};
  for (std::int32_t c = 1; c <= 6; ++c) {
    const std::string n = std::to_string(1030 + c);
    const auto lines = file_lines("S" + n + ".SER");
    ASSERT_EQ(lines.size(), 4u + 128u + 1u) << n;
    EXPECT_EQ(lines[0], "      " + n + "         0         " + std::to_string(c) + "         0         0         0");
    EXPECT_EQ(lines[1], "TIME DOMAIN TEST RUN" + std::string(52, ' '));
    std::string contents = titles[static_cast<std::size_t>(c - 1)];
    contents.resize(72, ' ');
    EXPECT_EQ(lines[2], contents);
    EXPECT_EQ(lines[3], "      1025");
    for (std::size_t i = 4; i < 4 + 128; ++i) ASSERT_EQ(lines[i].size(), 80u) << n << " line " << i;
    EXPECT_EQ(lines.back().size(), 10u);
    const auto v = values_of(lines);
    ASSERT_EQ(v.size(), 1025u);
    for (std::int32_t k = 1; k <= 1025; ++k) ASSERT_EQ(v[static_cast<std::size_t>(k - 1)], total(c, k)) << n << " step " << k;
    EXPECT_TRUE(printed_line("       FILE NAME :  S" + n));
    EXPECT_TRUE(printed_line("       CONTENTS  :  " + titles[static_cast<std::size_t>(c - 1)]));
  }
  // E10.4 as written: 1001 and -3001.
  EXPECT_EQ(file_lines("S1031.SER")[4].substr(0, 20), "0.1001E+040.1002E+04");
  EXPECT_EQ(file_lines("S1033.SER")[4].substr(0, 20), "-.3001E+04-.3002E+04");
  EXPECT_TRUE(printed_line(" SAVING TOTAL LOAD HISTORY FOR TIME SERIES ANALYSIS :"));
  EXPECT_TRUE(printed_line(" " + std::string(52, '-')));
  EXPECT_TRUE(printed_line("    SEASTATE NO   1"));
}

TEST_F(TimeSeriesFiles, BatchSizeFollowsTheWorkArray) {
  struct Case {
    float arrdim;
    std::int32_t batch;
  };
  for (const Case& c : {Case{180120.0f, 1024}, Case{1024.0f, 1024}, Case{1023.95f, 1024}, Case{1023.0f, 512},
                        Case{512.0f, 512}, Case{511.0f, 256}, Case{256.0f, 256}, Case{255.0f, 255}, Case{7.0f, 7}})
    EXPECT_EQ(series_batch_size(c.arrdim), c.batch) << c.arrdim;
}

// Member histories: a head that counts 21 members saves the first 20;
// member 1 gives S1037-S1039, member 20 S1094-S1096.
TEST_F(TimeSeriesFiles, MemberSeriesNumbersAndTheLimitOfTwentyMembers) {
  run_.surface_option = 2;  // no totals
  run_.NSTEP = 3;
  run_.member_base = 101;
  write_words(run_.member_base, {20, 21, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  const std::int32_t block = 3 * 3 + 12;
  for (std::int32_t m = 1; m <= 21; ++m) {
    const std::int32_t header = run_.member_base + 12 + (m - 1) * block;
    write_words(header, {m == 20 ? 1 : 3, m == 20 ? 1 : 2, m == 20 ? 999999 : 100 + m, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    std::vector<float> f;
    for (std::int32_t k = 1; k <= 3; ++k)
      for (std::int32_t c = 1; c <= 3; ++c) f.push_back(static_cast<float>(100 * m + 10 * c + k));
    write_reals(header + 12, f);
  }
  ASSERT_EQ(hisloa(), 0);
  EXPECT_EQ(series_files(), 60u);
  EXPECT_FALSE(std::filesystem::exists("S1097.SER"));
  EXPECT_FALSE(std::filesystem::exists("S1031.SER"));

  const auto first = file_lines("S1037.SER");
  ASSERT_EQ(first.size(), 5u);
  EXPECT_EQ(first[0], "      1037         1         1       101         3         2");
  EXPECT_EQ(first[2], "FX  MEMBER FORCE IN X - DIR          MEMBNO:   101  STYPE:  3  INDEX:  2");
  EXPECT_EQ(first[3], "         3");
  EXPECT_EQ(values_of(first), (std::vector<float>{111, 112, 113}));
  EXPECT_EQ(values_of(file_lines("S1039.SER")), (std::vector<float>{131, 132, 133}));

  const auto last = file_lines("S1095.SER");
  EXPECT_EQ(last[0], "      1095        20         2    999999         1         1");
  EXPECT_EQ(last[2], "FY  MEMBER FORCE IN Y - DIR          MEMBNO:999999  STYPE:  1  INDEX:  1");
  EXPECT_EQ(values_of(last), (std::vector<float>{2021, 2022, 2023}));
  EXPECT_EQ(values_of(file_lines("S1096.SER")), (std::vector<float>{2031, 2032, 2033}));

  EXPECT_TRUE(printed_line(" SAVING MEMBER LOAD HISTORY FOR TIME SERIES ANALYSIS :"));
  EXPECT_TRUE(printed_line(" " + std::string(53, '-')));
  EXPECT_TRUE(printed_line("    SAVING OF MEMBER LOADS FINISHED"));
  EXPECT_TRUE(printed_line("       NUMBER OF MEMBERS =  20"));
}

TEST_F(TimeSeriesFiles, NothingIsWrittenWithoutStepsOrWithoutTheOptions) {
  struct Case {
    const char* what;
    std::int32_t loadfs, nstep, surface_option, member_option;
  };
  for (const Case& c : {Case{"no steps", 3, 0, 3, 3}, Case{"options off", 3, 4, 2, 1}, Case{"not a time-domain run", 1, 4, 3, 3}}) {
    ANCTRL.LOADFS = c.loadfs;
    total_history(4);
    write_words(run_.member_base, {20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    run_.NSTEP = c.nstep;
    run_.surface_option = c.surface_option;
    run_.member_option = c.member_option;
    EXPECT_EQ(hisloa(), 0) << c.what;
    EXPECT_EQ(series_files(), 0u) << c.what;
  }
  // The surface at the origin without steps: no file, and no surface asked for.
  std::int32_t ierr = 0;
  run_.NSTEP = 0;
  SEADEF.WAVGEN()(22) = 0.0f;
  SURORG(OriginSurface{}, run_, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(series_files(), 0u);
}

TEST_F(TimeSeriesFiles, LaterDepthsWriteFilesOfTheirOwn) {
  run_.member_option = 0;
  total_history(2);
  ASSERT_EQ(hisloa(), 0);
  run_.depth = 2;
  ASSERT_EQ(hisloa(), 0);
  put_outputs_in_place();
  for (std::int32_t c = 1; c <= 6; ++c) {
    EXPECT_TRUE(std::filesystem::exists("S" + std::to_string(1030 + c) + ".SER"));
    EXPECT_TRUE(std::filesystem::exists("S2" + std::to_string(1030 + c) + ".SER"));
  }
  EXPECT_EQ(series_files(), 12u);
  EXPECT_EQ(file_lines("S21031.SER")[0], file_lines("S1031.SER")[0]);
}

TEST_F(TimeSeriesFiles, AFailedHistoryReadEndsTheRoutine) {
  run_.member_option = 0;
  total_history(2);
  run_.history_file = 9;  // no such work file
  EXPECT_EQ(hisloa(), -1);
  EXPECT_TRUE(printed_line(" *** ERROR RETURN FROM HISLOA"));
  EXPECT_EQ(series_files(), 0u);
}

// Folder permissions do not bind root, so the folder also holds a non-empty
// folder under the temporary name of an older file, which no user can
// replace by the new file.
void refuse_folder(const std::string& older) {
  std::filesystem::create_directories("OUT/" + older + ".tmp/keep");
  test::write_file("OUT/" + older, "OLDER SERIES\n");
  std::filesystem::permissions("OUT", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  assign_text(ANCTRL.FWAV, "OUT/");
}

TEST_F(TimeSeriesFiles, AFolderThatRefusesTheFileFailsTheRoutine) {
  run_.member_option = 0;
  total_history(3);
  refuse_folder("S1031.SER");
  const std::int32_t ierr = hisloa();
  std::filesystem::permissions("OUT", std::filesystem::perms::owner_all);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(test::read_file("OUT/S1031.SER"), "OLDER SERIES\n");
  EXPECT_FALSE(std::filesystem::exists("OUT/S1032.SER"));  // the routine ended at the first file
  const auto all = printed();
  const std::vector<std::string> tail(all.end() - 9, all.end());
  EXPECT_EQ(tail[1], " *** ERROR OPENING TIME SERIES FILE :");
  EXPECT_TRUE(tail[2].starts_with("     UNIT =    7   IOSTAT = "));
  EXPECT_EQ(tail[4], " *** ERROR RETURN FROM WRITAL");
  EXPECT_EQ(tail[5], "     ERROR FLAG =    -2");
  EXPECT_EQ(tail[7], " *** ERROR RETURN FROM HISLOA");
  EXPECT_EQ(tail[8], "     ERROR FLAG =    -1");
}

// The surface at the origin of a one-component sea: amplitude A, period 8 s.
class OriginSurfaceSeries : public TimeSeriesFiles {
 protected:
  static constexpr double kA = 0.75, kOmega = 2.0 * std::numbers::pi / 8.0, kDepth = 30.0;
  void SetUp() override {
    TimeSeriesFiles::SetUp();
    SEADEF.DEPTH = static_cast<float>(kDepth);
  }
  static double elevation(double t) { return kA * std::cos(kOmega * t); }

  std::int32_t surorg(const OriginSurface& surface) {
    std::int32_t ierr = 0;
    SURORG(surface, run_, ierr);
    return ierr;
  }

  // The file S1030 holds A cos(omega t) at every step time t = T0 + (k-1)
  // DELTAT: within 1e-5 beyond the half unit of the fourth digit written.
  void expect_cosine() {
    const auto lines = file_lines("S1030.SER");
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "      1030         0         0         0         0         0");
    EXPECT_EQ(lines[2], "SEA SURFACE ELEVATION AT ORIGIN" + std::string(41, ' '));
    const auto v = values_of(lines);
    ASSERT_EQ(v.size(), static_cast<std::size_t>(run_.NSTEP));
    for (std::int32_t k = 1; k <= run_.NSTEP; ++k) {
      const double t = run_.T0 + (k - 1) * static_cast<double>(run_.DELTAT);
      const double e = elevation(t), written = v[static_cast<std::size_t>(k - 1)];
      const double half_unit = written == 0.0 ? 0.0 : 0.5 * std::pow(10.0, std::floor(std::log10(std::fabs(written))) - 3.0);
      EXPECT_NEAR(written, e, 1e-5 + half_unit) << "step " << k << " time " << t;
    }
  }
};

TEST_F(OriginSurfaceSeries, GridSurfaceMinusTheDepth) {
  SEADEF.WAVGEN()(22) = 0.0f;
  run_.NSTEP = 40, run_.T0 = 1.0f, run_.DELTAT = 0.3f;
  OriginSurface grid;
  grid.height = [](float t, float& zw, std::int32_t&) { zw = static_cast<float>(kDepth + elevation(t)); };
  ASSERT_EQ(surorg(grid), 0);
  expect_cosine();
  EXPECT_TRUE(printed_line(" SAVING SEA SURFACE ELEVATION FOR TIME SERIES ANALYSIS :"));
  EXPECT_TRUE(printed_line(" " + std::string(55, '-')));
  EXPECT_TRUE(printed_line("     AT POINT :   ORIGIN =    0.000E+00   0.000E+00   0.000E+00"));
  EXPECT_TRUE(printed_line("       FILE NAME :  S1030"));
}

TEST_F(OriginSurfaceSeries, PointSeriesAtTheStepTimesAndBeyondTheSeries) {
  // p 8: 256 rows 0.25 s apart, 64 s; the steps start before the series and
  // run past its end, where it repeats.
  SEADEF.WAVGEN()(22) = 0.25f;
  SEADEF.WAVGEN()(15) = 8.0f;
  struct Case {
    float neldir;
    std::vector<float> directions;
  };
  for (const Case& c : {Case{1.0f, {0.0f}}, Case{5.0f, {-1.5707964f, -0.7853982f, 0.0f, 0.7853982f, 1.5707964f}}}) {
    SEADEF.WAVGEN()(4) = c.neldir;
    run_.NSTEP = 300, run_.T0 = -0.5f, run_.DELTAT = 0.25f;
    PointSeriesRequest asked;
    OriginSurface points;
    points.series = [&asked](const PointSeriesRequest& r, std::span<float> s, std::int32_t&) {
      asked = r;
      const double row = 2.0 * std::numbers::pi / (r.N * static_cast<double>(r.DW));
      for (std::int32_t i = 0; i <= r.N; ++i) s[static_cast<std::size_t>(i)] = static_cast<float>(elevation(i * row));
    };
    ASSERT_EQ(surorg(points), 0);
    EXPECT_EQ(asked.N, 256);
    EXPECT_EQ(asked.P, 8);
    EXPECT_EQ(asked.NFREQ, 129);
    EXPECT_FLOAT_EQ(asked.DW, static_cast<float>(2.0 * std::numbers::pi / 64.0));
    EXPECT_EQ(asked.directions, c.directions);
    expect_cosine();
  }
}

TEST_F(OriginSurfaceSeries, PointSeriesIsInterpolatedBetweenItsRows) {
  SEADEF.WAVGEN()(22) = 0.5f;
  SEADEF.WAVGEN()(15) = 4.0f;  // 16 rows, 8 s
  SEADEF.WAVGEN()(4) = 1.0f;
  run_.NSTEP = 5, run_.T0 = 0.25f, run_.DELTAT = 0.5f;  // midway between rows
  OriginSurface points;
  points.series = [](const PointSeriesRequest& r, std::span<float> s, std::int32_t&) {
    for (std::int32_t i = 0; i <= r.N; ++i) s[static_cast<std::size_t>(i)] = static_cast<float>(i * i);
  };
  ASSERT_EQ(surorg(points), 0);
  // Midway between rows i and i + 1: (i^2 + (i+1)^2)/2.
  EXPECT_EQ(values_of(file_lines("S1030.SER")), (std::vector<float>{0.5f, 2.5f, 6.5f, 12.5f, 20.5f}));
}

TEST_F(OriginSurfaceSeries, FailuresOfTheSurface) {
  run_.NSTEP = 4, run_.DELTAT = 1.0f;
  SEADEF.WAVGEN()(22) = 0.0f;
  OriginSurface grid;
  grid.height = [](float t, float& zw, std::int32_t& ierr) {
    zw = 30.0f;
    if (t > 1.5f) ierr = -1;
  };
  EXPECT_EQ(surorg(grid), -1);
  EXPECT_TRUE(printed_line(" *** ERROR RETURN FROM SURORG"));
  // Nothing provided by the set-up.
  EXPECT_EQ(surorg(OriginSurface{}), -1);
  EXPECT_TRUE(printed_line(" *** THE SIMULATED SEA SURFACE IS NOT AVAILABLE"));
  SEADEF.WAVGEN()(22) = 0.25f;
  SEADEF.WAVGEN()(15) = 8.0f;
  EXPECT_EQ(surorg(OriginSurface{}), -1);
  OriginSurface points;
  points.series = [](const PointSeriesRequest&, std::span<float>, std::int32_t& ierr) { ierr = -1; };
  EXPECT_EQ(surorg(points), -1);
  // A series exponent past 30 gives no series.
  SEADEF.WAVGEN()(15) = 31.0f;
  EXPECT_EQ(surorg(points), -1);
  EXPECT_EQ(series_files(), 0u);
}

// The surface the time-domain set-up provides, on a sea made at points of
// one component: p 8 and rows 0.25 s apart give the step DW = 2 pi/64, so
// component 9 has omega = 2 pi/8; its ordinate S = A^2/(2 DW) gives the
// amplitude A = sqrt(2 S DW), and phase 0 the series A cos(omega t).
TEST_F(OriginSurfaceSeries, OneComponentSeaOfTheSetUpGivesTheCosine) {
  SEADEF.WAVGEN()(22) = 0.25f;
  SEADEF.WAVGEN()(15) = 8.0f;
  SEADEF.WAVGEN()(4) = 1.0f;
  run_.NSTEP = 40, run_.T0 = 0.0f, run_.DELTAT = 0.25f;
  const double dw = 2.0 * std::numbers::pi / 64.0;
  std::vector<float> omega(129), wavenumber(129), spectrum(129, 0.0f), phase(129, 0.0f);
  for (std::size_t k = 0; k < omega.size(); ++k) {
    omega[k] = static_cast<float>(static_cast<double>(k) * dw);
    wavenumber[k] = static_cast<float>(omega[k] * omega[k] / 9.81);  // deep water; x = 0 makes it idle
  }
  spectrum[8] = static_cast<float>(kA * kA / (2.0 * dw));
  phase_.simulation.components = {129, 1, omega, wavenumber, spectrum, phase};
  ASSERT_EQ(surorg(origin_surface_of(phase_)), 0);
  expect_cosine();

  // Components spaced for another time step would put the series on another
  // time axis: refused.
  for (std::size_t k = 0; k < omega.size(); ++k) omega[k] = static_cast<float>(2.0 * static_cast<double>(k) * dw);
  EXPECT_EQ(surorg(origin_surface_of(phase_)), -1);
  EXPECT_TRUE(printed_line(" *** THE WAVE COMPONENTS DO NOT MATCH THE TIME STEP OF THE SIMULATION"));
  EXPECT_TRUE(printed_line(" *** ERROR RETURN FROM SURORG"));
}

}  // namespace
}  // namespace torvi
