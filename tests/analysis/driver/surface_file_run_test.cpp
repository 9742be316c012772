// A time-domain run on the grid that asks for the sea-surface file alone
// (option 2, LOAS value 6), run as the built program: the file S1030, the
// stop texts and the normal end; a folder that refuses the file ends the run
// with the abort banner instead; and the sea of a spectrum given point by
// point, measured on that file, is the sea of its table.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "card_run.hpp"
#include "common/test_support.hpp"

namespace torvi {
namespace {

using test::e10;
using test::has_line;
using test::layout;
using test::TrailingBlanks;

// A pile in 30 m of water, 64 s of sea on the grid at 2 s, 8 load steps of 2 s
// from 0; the sea surface saved and the run stopped. FWAV puts the series
// files into FOLDER.
std::string surface_run_input(const std::string& folder) {
  const std::string seas = layout("SEAS", 6, {{4, "0."}, {10, "1."}, {10, "1."}, {10, "1."}, {10, "0."},
                                             {10, "64."}, {10, "12345."}, {10, "4."}, {10, "0."}});
  std::string fwav;
  if (!folder.empty()) fwav = "FWAV      " + folder + "\n";
  return "TORVI\n" + fwav + "GEOM\n" + e10("NODE", {"1.", "0.", "0.", "0."}) + e10("NODE", {"2.", "0.", "0.", "40."}) +
         e10("MEMB", {"1.", "1.", "2.", "1."}) + e10("DIAM", {"1.", "1.0"}) + "LOAD\n" + e10("DPTH", {"30."}) + seas +
         e10("SPEC", {"4.", "8."}) + e10("GRID", {"20."}) + e10("LOAS", {"0.", "16.", "2.", "0.", "0.", "2.", "0."}) +
         "END\n";
}

// Runs the program in the current folder; its exit status.
int run_program() {
  const std::string command = std::string("'") + TORVI_PROGRAM + "' > stdout.txt 2> stderr.txt";
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(SurfaceFileRun, StopsAfterTheSurfaceFileWithTheNormalEnd) {
  test::ScratchDir dir;
  test::ScopedEnv home("HOME", dir.path().string());
  test::write_file("TORVI.INP", surface_run_input(""));
  ASSERT_EQ(run_program(), 0);
  EXPECT_EQ(test::read_file("stderr.txt"), "");
  // The stop puts the file in place as a normal end does.
  EXPECT_FALSE(std::filesystem::exists("S1030.SER.tmp"));
  const auto lines = test::lines_of(test::read_file("TORVI.LIS"), TrailingBlanks::kRemoved);
  const auto file = test::lines_of(test::read_file("S1030.SER"), TrailingBlanks::kRemoved);
  ASSERT_EQ(file.size(), 5u);
  EXPECT_EQ(file[0], "      1030         0         0         0         0         0");
  EXPECT_EQ(file[2], "SEA SURFACE ELEVATION AT ORIGIN");
  EXPECT_EQ(file[3], "         8");
  // Eight values of (E10.4) on one line: a sea of significant height 4 m has
  // a standard deviation of 1 m, so no value reaches 5 m and not all are 0.
  ASSERT_EQ(file[4].size(), 80u);
  double largest = 0.0;
  for (std::size_t k = 0; k < 8; ++k) {
    const double v = std::stod(file[4].substr(10 * k, 10));
    EXPECT_LT(std::fabs(v), 5.0) << k;
    largest = std::max(largest, std::fabs(v));
  }
  EXPECT_GT(largest, 0.01);
  EXPECT_TRUE(has_line(lines, " SAVING SEA SURFACE ELEVATION FOR TIME SERIES ANALYSIS :"));
  ASSERT_GE(lines.size(), 7u);
  const std::vector<std::string> tail(lines.end() - 7, lines.end());
  EXPECT_EQ(tail[1], " RUN STOPPED AFTER HAVING GENERATED SURFACE");
  EXPECT_EQ(tail[2], " ELEVATION ON FILE UNIT NUMBER 7");
  EXPECT_EQ(tail[6], " P R O G R A M   N O R M A L   E N D");
}

TEST(SurfaceFileRun, AFolderThatRefusesTheFileAbortsTheRun) {
  test::ScratchDir dir;
  test::ScopedEnv home("HOME", dir.path().string());
  test::write_file("TORVI.INP", surface_run_input("OUT/"));
  // Folder permissions do not bind root: a non-empty folder under the
  // temporary name of the file refuses the new file for every user.
  std::filesystem::create_directories("OUT/S1030.SER.tmp/keep");
  test::write_file("OUT/S1030.SER", "OLDER SERIES\n");
  std::filesystem::permissions("OUT", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const int status = run_program();
  std::filesystem::permissions("OUT", std::filesystem::perms::owner_all);
  EXPECT_EQ(status, 1);
  const auto lines = test::lines_of(test::read_file("TORVI.LIS"), TrailingBlanks::kRemoved);
  const auto errors = test::lines_of(test::read_file("stderr.txt"), TrailingBlanks::kRemoved);
  // The file and the cause first, on standard error and in the listing.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_TRUE(errors[0].starts_with("Error: Error opening OUT/S1030.SER.tmp: ")) << errors[0];
  EXPECT_EQ(errors[1], "Error: Run stopped on an error (exit status 1); see TORVI.LIS");
  EXPECT_TRUE(has_line(lines, "     " + errors[0].substr(7)));
  EXPECT_TRUE(has_line(lines, " *** ERROR OPENING TIME SERIES FILE :"));
  EXPECT_TRUE(has_line(lines, " *** ERROR RETURN FROM SURORG"));
  EXPECT_TRUE(has_line(lines, " *** ERROR RETURN FROM LOAD94"));
  EXPECT_TRUE(has_line(lines, " P R O G R A M   A B O R T"));
  EXPECT_FALSE(has_line(lines, " RUN STOPPED AFTER HAVING GENERATED SURFACE"));
  EXPECT_FALSE(has_line(lines, " P R O G R A M   N O R M A L   E N D"));
  EXPECT_EQ(test::read_file("OUT/S1030.SER"), "OLDER SERIES\n");
}

// ------------------------------------------------------ a user spectrum

// The user spectrum of the runs below: frequencies 0.2 to 1.4 rad/s spread
// over 7 points, ordinates 0 2 5 3 1 0.5 0 (m2 s), linear between them.
double table_ordinate(double w) {
  const double omega[7] = {0.2, 0.4, 0.6, 0.8, 1.0, 1.2, 1.4};
  const double S[7] = {0.0, 2.0, 5.0, 3.0, 1.0, 0.5, 0.0};
  for (int i = 0; i < 6; ++i)
    if (w >= omega[i] && w <= omega[i + 1]) return S[i] + (w - omega[i]) * (S[i + 1] - S[i]) / 0.2;
  return 0.0;
}
// Its m0 by trapezoids of width 0.2: 0.2 (1 + 3.5 + 4 + 2 + 0.75 + 0.25).
constexpr double kTableM0 = 2.3;

// A pile in 30 m of water; 100 s asked with the step 2 pi/(32 x 0.05), so
// 64 steps and components 0.05 rad/s apart (the grid's step is TCUT/2, so
// TCUT is twice that step and the cut-off frequency 1.6 rad/s lies above the
// table). The load simulation covers the whole generated sea at its own step,
// and the sea surface at the origin is saved and the run stopped. The grid
// spacing, half the width 20 cos 20 deg of the simulation area, puts a grid
// column through the origin, so that the surface there is a node's series
// and not an interpolation between two columns.
std::string user_spectrum_input(bool direct, bool with_spec) {
  const std::string seas = layout("SEAS", 6, {{4, "0."}, {10, "1."}, {10, "3."}, {10, "1."}, {10, "0."},
                                             {10, "100."}, {10, "12345."}, {10, "3.92699082"},
                                             {10, direct ? "1.96349541" : "0."}});
  return "TORVI\nGEOM\n" + e10("NODE", {"1.", "0.", "0.", "0."}) + e10("NODE", {"2.", "0.", "0.", "40."}) +
         e10("MEMB", {"1.", "1.", "2.", "1."}) + e10("DIAM", {"1.", "1.0"}) + "LOAD\n" + e10("DPTH", {"30."}) + seas +
         (with_spec ? e10("SPEC", {"4.", "8."}) : "") + e10("FRQ", {"7.", "0.2", "1.4"}) +
         e10("AMP", {"0.", "2.", "5.", "3.", "1.", "0.5", "0."}) + e10("GRID", {"20.", "9.39692621"}) +
         e10("LOAS", {"0.", "0.", "0.", "0.", "0.", "2.", "0."}) + "END\n";
}

// The values of an S-file: (8E10.4) lines after the four head lines.
std::vector<double> series_values(const std::vector<std::string>& file) {
  std::vector<double> values;
  for (std::size_t l = 4; l < file.size(); ++l)
    for (std::size_t at = 0; at + 10 <= file[l].size(); at += 10) values.push_back(std::stod(file[l].substr(at, 10)));
  return values;
}

// Both ways of making the sea, with and without a SPEC card beside the
// table: over its full period the series carries the table's m0 (the
// amplitudes are fixed, so there is no sampling error), and line by line
// its energy is the table's ordinate at the component's frequency times the
// frequency step. The table's own height 4 sqrt(m0) = 6.066 m and period
// 2 pi sqrt(m0/m2) = 8.820 s (m2 = 1.16733) are the sea's.
TEST(SurfaceFileRun, TheSeaOfAUserSpectrumIsTheSeaOfItsTable) {
  const double dw = 0.05;
  for (const bool direct : {false, true}) {
    for (const bool with_spec : {false, true}) {
      SCOPED_TRACE(std::string(direct ? "direct" : "grid") + (with_spec ? ", SPEC card" : ""));
      test::ScratchDir dir;
      test::ScopedEnv home("HOME", dir.path().string());
      test::write_file("TORVI.INP", user_spectrum_input(direct, with_spec));
      ASSERT_EQ(run_program(), 0);
      const auto lines = test::lines_of(test::read_file("TORVI.LIS"), TrailingBlanks::kRemoved);
      EXPECT_TRUE(has_line(lines, "       SIGNIFICANT WAVE HEIGHT            :  6.066"));
      EXPECT_TRUE(has_line(lines, "       ZERO UP-CROSSING PERIOD            :  8.820"));
      const std::vector<double> x =
          series_values(test::lines_of(test::read_file("S1030.SER"), TrailingBlanks::kRemoved));
      const std::size_t N = 64;
      ASSERT_EQ(x.size(), N);
      double mean = 0.0, square = 0.0;
      for (const double v : x) {
        mean += v / N;
        square += v * v / N;
      }
      EXPECT_NEAR(mean, 0.0, 1.0e-3);
      EXPECT_NEAR(square - mean * mean, kTableM0, 1.0e-3 * kTableM0);
      // The energy of line k of the full-period series, 2 |X_k|^2 / N^2.
      for (std::size_t k = 1; k < N / 2; ++k) {
        std::complex<double> X = 0.0;
        for (std::size_t j = 0; j < N; ++j) X += x[j] * std::polar(1.0, -2.0 * std::numbers::pi * k * j / N);
        const double energy = 2.0 * std::norm(X) / (N * N);
        EXPECT_NEAR(energy / dw, table_ordinate(k * dw), 0.005) << "line " << k;
      }
    }
  }
}

}  // namespace
}  // namespace torvi
