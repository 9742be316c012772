// The built program run end to end in a scratch directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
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
  std::string loads_file;  // L1.FEM after the run, empty when there is none
};

// Runs the program on INPUT as TORVI.INP, beside further FILES (name and
// content; a name ending in "/" makes that folder), with a home directory
// that holds no configuration; the exit status, the print file without
// trailing blanks and the loads file L1.FEM.
ProgramRun run_program(const std::string& input, const std::map<std::string, std::string>& files = {}) {
  test::ScratchDir dir;
  test::ScopedEnv home("HOME", dir.path().string());
  test::write_file("TORVI.INP", input);
  for (const auto& [name, content] : files) {
    if (name.ends_with('/'))
      std::filesystem::create_directories(name);
    else
      test::write_file(name, content);
  }
  const std::string command = std::string("'") + TORVI_PROGRAM + "' > stdout.txt 2> stderr.txt";
  const int raw = std::system(command.c_str());
  ProgramRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  std::istringstream in(test::read_file("TORVI.LIS"));
  for (std::string line; std::getline(in, line);) {
    line.erase(line.find_last_not_of(' ') + 1);
    run.lines.push_back(line);
  }
  if (std::filesystem::exists("L1.FEM")) run.loads_file = test::read_file("L1.FEM");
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

std::size_t count_containing(const std::vector<std::string>& lines, const std::string& text) {
  std::size_t n = 0;
  for (const std::string& l : lines) n += l.find(text) != std::string::npos ? 1 : 0;
  return n;
}

TEST(ProgramRun, BatchExampleRunsItsDepthToTheNormalEnd) {
  const ProgramRun run = run_program(test::read_file(TORVI_EXAMPLES_DIR "/batch/TORVI.INP"));
  EXPECT_EQ(run.status, 0);
  EXPECT_FALSE(any_card_error(run.lines));
  EXPECT_TRUE(contains(run.lines, "          ***** END OF DATA INPUT   22 CARDS READ *****"));
  EXPECT_EQ(count_containing(run.lines, "*   W A T E R   D E P T H :"), 1u);
  EXPECT_EQ(count_containing(run.lines, "*   W A T E R   D E P T H :      50.000   *"), 1u);
  EXPECT_EQ(count_containing(run.lines, " STRUCTURE LOADS:"), 1u);
  EXPECT_TRUE(contains(run.lines, " D E T E R M I N I S T I C   W A V E   C H A R A C T E R I S T I C S :"));
  // The Airy wave of T 12 s in 50 m: L = 204.83 m from the dispersion
  // relation; crest and trough at d +- H/2, half durations T/2.
  bool wave_line = false;
  for (const std::string& l : run.lines)
    wave_line = wave_line || (l.starts_with("   1    AIRY      12.00") && l.find(" 204.8 ") != std::string::npos &&
                              l.find(" 55.00 ") != std::string::npos && l.find(" 45.00 ") != std::string::npos);
  EXPECT_TRUE(wave_line);
  EXPECT_TRUE(contains(run.lines, " W A V E / C U R R E N T   L O A D I N G :"));
  ASSERT_FALSE(run.lines.empty());
  EXPECT_EQ(run.lines.back(), " P R O G R A M   N O R M A L   E N D");
}

TEST(ProgramRun, ExitStatusFollowsTheEndOfTheRun) {
  EXPECT_EQ(run_program("").status, 2);
  // The summaries skipped (phase 10 at -1): an empty input has nothing wrong.
  const ProgramRun normal = run_program("TORVI\nDBUG             10.       -1.\nEND\n");
  EXPECT_EQ(normal.status, 0);
  ASSERT_FALSE(normal.lines.empty());
  EXPECT_EQ(normal.lines.back(), " P R O G R A M   N O R M A L   E N D");
}

const std::string kJacket = TORVI_EXAMPLES_DIR "/jacket/";

TEST(ProgramRun, JacketExampleOpensItsModelAndReachesTheDepthLoop) {
  const ProgramRun run = run_program(test::read_file(kJacket + "TORVI.INP"),
                                     {{"T1.FEM", test::read_file(kJacket + "T1.FEM")}});
  EXPECT_FALSE(any_card_error(run.lines));
  EXPECT_TRUE(contains(run.lines, " NAMES OF INPUT INTERFACE FILES READ:"));
  EXPECT_TRUE(contains(run.lines, " T1.FEM"));
  EXPECT_EQ(count_containing(run.lines, "ERROR FROM OPENING KAQ MODEL DATABASES"), 0u);
  // The depth banner, or the error return of the depth preparation before it.
  EXPECT_TRUE(count_containing(run.lines, "*   W A T E R   D E P T H :") > 0 ||
              contains(run.lines, " *** ERROR RETURN FROM DPIN92"));
}

// A loads file that cannot be opened (here its backup name is taken by a
// folder that is not empty, which refuses the rename even for a superuser):
// the open error, the abort banners and status 2, and the older loads file
// left as it was.
TEST(ProgramRun, ALoadsFileThatCannotBeOpenedAbortsTheRunAndKeepsTheOlderFile) {
  const ProgramRun run = run_program(test::read_file(kJacket + "TORVI.INP"),
                                     {{"T1.FEM", test::read_file(kJacket + "T1.FEM")},
                                      {"L1.FEM", "OLDER LOADS\n"},
                                      {"L1.FEM.bak/", ""},
                                      {"L1.FEM.bak/kept", "x"}});
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(contains(run.lines, " *** ERROR OPENING LOADS INTERFACE FILE :"));
  EXPECT_TRUE(contains(run.lines, " P R O G R A M   A B O R T"));
  EXPECT_EQ(run.loads_file, "OLDER LOADS\n");
}

// The jacket example runs its depth through the load phase and writes its
// loads file with its identification, date and end records, the line loads
// of its members and the end-pressure loads of its nodes.
TEST(ProgramRun, JacketExampleWritesItsLoadsFile) {
  const ProgramRun run = run_program(test::read_file(kJacket + "TORVI.INP"),
                                     {{"T1.FEM", test::read_file(kJacket + "T1.FEM")}});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(contains(run.lines, " P R O G R A M   N O R M A L   E N D"));
  EXPECT_EQ(run.loads_file.rfind("IDENT   ", 0), 0u);
  EXPECT_NE(run.loads_file.find("\nIEND    "), std::string::npos);
  EXPECT_NE(run.loads_file.find("\nBELOAD1 "), std::string::npos);
  EXPECT_NE(run.loads_file.find("\nBNLOAD  "), std::string::npos);
}

// The example model with its lines from FIRST on dropped, or with the text
// FROM replaced by TO.
std::string model_cut_at(std::size_t first) {
  std::istringstream in(test::read_file(kJacket + "T1.FEM"));
  std::string out;
  std::size_t n = 0;
  for (std::string line; std::getline(in, line) && ++n < first;) out += line + "\n";
  return out;
}
std::string model_with(const std::string& from, const std::string& to) {
  std::string model = test::read_file(kJacket + "T1.FEM");
  const std::size_t at = model.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? model : model.replace(at, from.size(), to);
}

TEST(ProgramRun, AMissingOrFaultyModelFileEndsWithTheModelOpeningError) {
  const std::string input = test::read_file(kJacket + "TORVI.INP");
  const struct {
    const char* what;
    std::map<std::string, std::string> files;
  } cases[] = {
      {"no model file", {}},
      {"empty model file", {{"T1.FEM", ""}}},
      // Line 5 is the first GNODE record; line 200 lies among the element
      // records, between a GELMNT1 line and its continuation line.
      {"cut after the identification", {{"T1.FEM", model_cut_at(5)}}},
      {"cut inside a record", {{"T1.FEM", model_cut_at(200)}}},
      {"letter in a coordinate", {{"T1.FEM", model_with("-1.14782609E+01", "-1.1478X609E+01")}}},
  };
  for (const auto& c : cases) {
    const ProgramRun run = run_program(input, c.files);
    EXPECT_EQ(run.status, 2) << c.what;
    EXPECT_EQ(count_containing(run.lines, "ERROR FROM OPENING KAQ MODEL DATABASES"), 1u) << c.what;
    ASSERT_FALSE(run.lines.empty()) << c.what;
    EXPECT_EQ(run.lines.back(), " P R O G R A M   A B O R T") << c.what;
  }
}

}  // namespace
}  // namespace torvi

namespace torvi {
namespace {

// The batch example with its wave made a NEWWAVE crest of amplitude 8 m and
// peak period 12 s (JONSWAP, gamma 3.3) and the NEWW current word US.
std::string newwave_batch(const std::string& us) {
  std::string input = test::read_file(TORVI_EXAMPLES_DIR "/batch/TORVI.INP");
  const std::size_t sea = input.find("SEA ");
  const std::size_t end = input.find('\n', sea);
  const auto field = [](const std::string& v) { return std::string(10 - v.size(), ' ') + v; };
  const std::string neww = "NEWW      " + field("2.") + field("1.") + field("3.3") + field("1.") + field("0.5") +
                           field("0.") + field(us) + "\nNEWW\n";
  return input.replace(sea, end - sea + 1,
                       "SEA    8.   0.   8.       12.        0.        0.        1.       12.        0.\n" + neww);
}

TEST(ProgramRun, NewWaveCrestRunsToTheEndAndABlockedCurrentFailsItsSetUp) {
  const ProgramRun calm = run_program(newwave_batch("0."));
  EXPECT_FALSE(any_card_error(calm.lines));
  EXPECT_EQ(count_containing(calm.lines, "NEWWAVE PARAMETERS :"), 1u);
  EXPECT_EQ(calm.status, 0);
  ASSERT_FALSE(calm.lines.empty());
  EXPECT_EQ(calm.lines.back(), " P R O G R A M   N O R M A L   E N D");

  // A current of 3 m/s against the waves blocks every component whose
  // g / (4 omega) is below 3 m/s (from 0.13 Hz on, well inside the band
  // 0.029-0.29 Hz): the first of them has no Doppler-shifted wave number.
  const ProgramRun blocked = run_program(newwave_batch("-3."));
  EXPECT_FALSE(any_card_error(blocked.lines));
  EXPECT_EQ(count_containing(blocked.lines, " NO DOPPLER-SHIFTED WAVE NUMBER FOR THE FREQUENCY"), 1u);
  EXPECT_TRUE(contains(blocked.lines, " *** ERROR RETURN FROM EVAI83"));
  EXPECT_TRUE(contains(blocked.lines, "     ERROR CALCULATING WAVE PARAMETERS"));
  EXPECT_TRUE(contains(blocked.lines, " *** ERROR RETURN FROM SEAD83"));
  EXPECT_TRUE(contains(blocked.lines, "     NUMBER OF WAVES WITH ERROR =     1"));
  EXPECT_TRUE(contains(blocked.lines, " *** ERROR RETURN FROM WAVE93"));
  EXPECT_EQ(count_containing(blocked.lines, "P R O G R A M   N O R M A L   E N D"), 0u);
  EXPECT_EQ(count_containing(blocked.lines, " STRUCTURE LOADS:"), 0u);
  EXPECT_EQ(blocked.status, 2);
  ASSERT_FALSE(blocked.lines.empty());
  EXPECT_EQ(blocked.lines.back(), " P R O G R A M   A B O R T");
}

}  // namespace
}  // namespace torvi
