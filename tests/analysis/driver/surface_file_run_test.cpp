// A time-domain run on the grid that asks for the sea-surface file alone
// (option 2, LOAS value 6), run as the built program: the file S1030, the
// stop texts and the normal end; and a folder that refuses the file ends
// the run with the abort banner instead.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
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

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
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
  const auto lines = lines_of(test::read_file("TORVI.LIS"));
  const auto file = lines_of(test::read_file("S1030.SER"));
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
  EXPECT_EQ(status, 2);
  const auto lines = lines_of(test::read_file("TORVI.LIS"));
  EXPECT_TRUE(has_line(lines, " *** ERROR OPENING TIME SERIES FILE :"));
  EXPECT_TRUE(has_line(lines, " *** ERROR RETURN FROM SURORG"));
  EXPECT_TRUE(has_line(lines, " *** ERROR RETURN FROM LOAD94"));
  EXPECT_TRUE(has_line(lines, " P R O G R A M   A B O R T"));
  EXPECT_FALSE(has_line(lines, " RUN STOPPED AFTER HAVING GENERATED SURFACE"));
  EXPECT_FALSE(has_line(lines, " P R O G R A M   N O R M A L   E N D"));
  EXPECT_EQ(test::read_file("OUT/S1030.SER"), "OLDER SERIES\n");
  EXPECT_EQ(lines_of(test::read_file("stderr.txt")),
            std::vector<std::string>{"Error: Execution errors detected, program aborted; see TORVI.LIS"});
}

}  // namespace
}  // namespace torvi
