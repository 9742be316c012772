// The built program run end to end in a scratch directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "common/test_support.hpp"

namespace torvi {
namespace {

struct ProgramRun {
  int status = -1;
  std::vector<std::string> lines;
};

// Runs the program on INPUT as TORVI.INP with a home directory that holds no
// configuration; the exit status and the print file without trailing blanks.
ProgramRun run_program(const std::string& input) {
  test::ScratchDir dir;
  test::ScopedEnv home("HOME", dir.path().string());
  test::write_file("TORVI.INP", input);
  const std::string command = std::string("'") + TORVI_PROGRAM + "' > stdout.txt 2> stderr.txt";
  const int raw = std::system(command.c_str());
  ProgramRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::istringstream in(test::read_file("TORVI.LIS"));
  for (std::string line; std::getline(in, line);) {
    line.erase(line.find_last_not_of(' ') + 1);
    run.lines.push_back(line);
  }
  return run;
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

bool any_card_error(const std::vector<std::string>& lines) {
  for (const std::string& l : lines)
    if (l.find("*** ERROR CARD NO") != std::string::npos) return true;
  return false;
}

TEST(ProgramRun, MinimalExampleReadsCleanlyAndStopsAtThePhasesNotYetBuilt) {
  const ProgramRun run = run_program(test::read_file(TORVI_EXAMPLES_DIR "/minimal/TORVI.INP"));
  EXPECT_EQ(run.status, 2);
  EXPECT_FALSE(any_card_error(run.lines));
  EXPECT_TRUE(contains(run.lines, "          ***** END OF DATA INPUT   22 CARDS READ *****"));
  EXPECT_TRUE(contains(run.lines, " *** ERROR RETURN FROM DPIN92"));
  ASSERT_FALSE(run.lines.empty());
  EXPECT_EQ(run.lines.back(), " P R O G R A M   A B O R T");
}

TEST(ProgramRun, ExitStatusFollowsTheEndOfTheRun) {
  EXPECT_EQ(run_program("").status, 2);
  // The summaries skipped (phase 10 at -1): an empty input has nothing wrong.
  const ProgramRun normal = run_program("TORVI\nDBUG             10.       -1.\nEND\n");
  EXPECT_EQ(normal.status, 0);
  ASSERT_FALSE(normal.lines.empty());
  EXPECT_EQ(normal.lines.back(), " P R O G R A M   N O R M A L   E N D");
}

}  // namespace
}  // namespace torvi
