// The built program run end to end in a scratch directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/test_support.hpp"
#include "record_text.hpp"

namespace torvi {
namespace {

struct ProgramRun {
  int status = -1;
  std::vector<std::string> lines;
  std::string loads_file;  // L1.FEM after the run, empty when there is none
  std::string card_images;  // S1.FEM after the run, empty when there is none
  bool loads_backup = false;  // L1.FEM.bak exists after the run
  std::string errors;  // what the run wrote to standard error
};

// What a run with exit status STATUS left in the current directory.
ProgramRun read_run(int status) {
  ProgramRun run;
  run.status = status;
  run.lines = test::lines_of(test::read_file("TORVI.LIS"), test::TrailingBlanks::kRemoved);
  if (std::filesystem::exists("L1.FEM")) run.loads_file = test::read_file("L1.FEM");
  if (std::filesystem::exists("S1.FEM")) run.card_images = test::read_file("S1.FEM");
  run.loads_backup = std::filesystem::exists("L1.FEM.bak");
  run.errors = test::read_file("stderr.txt");
  return run;
}

// Runs the program on INPUT as TORVI.INP, beside further FILES (name and
// content; a name ending in "/" makes that folder; the names in READ_ONLY are
// then made read-only, mode 0444), with a home directory that holds no
// configuration; the exit status, the print file without trailing blanks and
// the loads file L1.FEM.
ProgramRun run_program(const std::string& input, const std::map<std::string, std::string>& files = {},
                       const std::set<std::string>& read_only = {}) {
  test::ScratchDir dir;
  test::ScopedEnv home("HOME", dir.path().string());
  test::write_file("TORVI.INP", input);
  for (const auto& [name, content] : files) {
    if (name.ends_with('/'))
      std::filesystem::create_directories(name);
    else
      test::write_file(name, content);
  }
  for (const std::string& name : read_only)
    std::filesystem::permissions(name, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
  const std::string command = std::string("'") + TORVI_PROGRAM + "' > stdout.txt 2> stderr.txt";
  const int raw = std::system(command.c_str());
  return read_run(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1);
}

// A run of the program in the current directory, its standard output and
// error going to stdout.txt and stderr.txt; with LIMIT above 0 no file it
// writes may grow beyond LIMIT bytes (a write past the limit fails, as on a
// full disk, instead of ending the process). The exit status, -1 when the
// program did not exit.
int run_here(long limit = 0) {
  return test::run_in_child(
      [] {
        execl(TORVI_PROGRAM, TORVI_PROGRAM, static_cast<char*>(nullptr));
        _exit(127);
      },
      limit);
}

using test::lines_of;

bool contains(const std::vector<std::string>& lines, const std::string& line) { return test::has_line(lines, line); }

bool any_card_error(const std::vector<std::string>& lines) {
  for (const std::string& l : lines)
    if (l.find("*** ERROR CARD NO") != std::string::npos) return true;
  return false;
}

using test::count_containing;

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

// The batch example with a conductor on an XXXX card and a second water
// depth (and formatted loads files, which two depths need): the summary says that conductors cannot be treated, and the refused
// conductor loads end the run as failed after the first pass of the first
// depth: the load phase's error return, the abort banners and status 2, and
// the second depth never started.
TEST(ProgramRun, ConductorCardsEndTheRunAsFailedAfterTheFirstPass) {
  std::string input = test::read_file(TORVI_EXAMPLES_DIR "/batch/TORVI.INP");
  // Two depths need formatted loads files.
  input.insert(input.find("GEOM\n"), "FWAV" + std::string(46, ' ') + "FORMATTED\n");
  const std::string diam = "DIAM              2.       0.5\n";
  const std::string depth = "DPTH             50.\n";
  ASSERT_NE(input.find(diam), std::string::npos);
  ASSERT_NE(input.find(depth), std::string::npos);
  input.insert(input.find(diam) + diam.size(),
               "XXXX    1.        0.        0.        0.        1.        1.        1.   1.   1.\n");
  input.insert(input.find(depth) + depth.size(), "DPTH             60.\n");
  const ProgramRun run = run_program(input);
  EXPECT_EQ(run.status, 2);
  EXPECT_FALSE(any_card_error(run.lines));
  EXPECT_TRUE(contains(run.lines, "    CONDUCTORS CANNOT BE TREATED IN PRESENT VERSION OF TORVI."));
  EXPECT_EQ(count_containing(run.lines, "*   W A T E R   D E P T H :"), 1u);
  EXPECT_EQ(count_containing(run.lines, " STRUCTURE LOADS:"), 1u);
  EXPECT_TRUE(contains(run.lines, " *** ERROR RETURN FROM LOAD94"));
  EXPECT_FALSE(contains(run.lines, " P R O G R A M   N O R M A L   E N D"));
  EXPECT_TRUE(contains(run.lines, " E X E C U T I O N   E R R O R S   D E T E C T E D"));
  ASSERT_FALSE(run.lines.empty());
  EXPECT_EQ(run.lines.back(), " P R O G R A M   A B O R T");
}

// A run with input errors ends with status 2 and one line on standard error
// that says so and where they are listed; a normal end says nothing there.
TEST(ProgramRun, ExitStatusFollowsTheEndOfTheRun) {
  const ProgramRun failed = run_program("");
  EXPECT_EQ(failed.status, 2);
  EXPECT_EQ(lines_of(failed.errors),
            std::vector<std::string>{"Error: Input errors detected; they are listed in TORVI.LIS"});
  // The summaries skipped (phase 10 at -1): an empty input has nothing wrong.
  const ProgramRun normal = run_program("TORVI\nDBUG             10.       -1.\nEND\n");
  EXPECT_EQ(normal.status, 0);
  EXPECT_EQ(normal.errors, "");
  ASSERT_FALSE(normal.lines.empty());
  EXPECT_EQ(normal.lines.back(), " P R O G R A M   N O R M A L   E N D");
}

// The input of an example with the line that begins with FROM replaced by
// TO (the line dropped when TO is empty).
std::string example_with(const std::string& example, const std::string& from, const std::string& to) {
  std::string input = test::read_file(std::string(TORVI_EXAMPLES_DIR "/") + example + "/TORVI.INP");
  const std::size_t at = input.find("\n" + from);
  if (at == std::string::npos) return input;
  const std::size_t end = input.find('\n', at + 1);
  return input.replace(at + 1, end - at, to.empty() ? "" : to + "\n");
}

ProgramRun run_example(const std::string& example, const std::string& input) {
  const std::string folder = std::string(TORVI_EXAMPLES_DIR "/") + example + "/";
  std::map<std::string, std::string> files;
  if (std::filesystem::exists(folder + "T1.FEM")) files["T1.FEM"] = test::read_file(folder + "T1.FEM");
  return run_program(input, files);
}

// No output of the run holds a number written as NaN or Infinity.
bool outputs_finite(const ProgramRun& run) {
  for (const std::string* text : {&run.loads_file, &run.card_images}) {
    if (text->find("NaN") != std::string::npos || text->find("Inf") != std::string::npos) return false;
  }
  return count_containing(run.lines, "NaN") == 0 && count_containing(run.lines, "Inf") == 0;
}

// Values at their bounds run to the normal end with finite outputs; the
// values beyond them, and those the computation cannot take, end the input
// phase with the card or the value named.
TEST(ProgramRun, ValuesTheLoadsCannotTakeAreInputErrorsAndTheBoundsGiveFiniteLoads) {
  struct Case {
    const char* example;
    const char* from;  // the line changed
    const char* to;
    int status;
    const char* message;  // a line the print file holds
  };
  const std::string seaf = "    *** ERROR: ";
  const Case cases[] = {
      {"batch", "NODE              2.", "NODE              2.      1.E6        0.       40.", 0, ""},
      {"batch", "NODE              2.", "NODE              2.        0.        0.     -1.E6", 0, ""},
      {"batch", "DPTH", "DPTH            1.E6", 0, ""},
      {"batch", "DPTH", "MOMT            1.E6     -1.E6      1.E6\nDPTH             50.", 0, ""},
      {"batch", "COEF", "COEF              0.      100.     1.E10     1.E10     1.E10", 0, ""},
      {"batch", "COEF", "COEF              0.      100.    -1.E10    -1.E10    -1.E10", 0, ""},
      {"jacket_simulation", "GRID", "GRID            1.E6      1.E6", 0, ""},
      {"batch", "NODE              2.", "NODE              2.        0.        0.    -1E+30", 2,
       "      *** ERROR CARD NO   5: NODE VALUE 4 = -1.000E+28 EXCEEDS  1.0E+06 IN MAGNITUDE"},
      {"batch", "DPTH", "DPTH           1E+39", 2,
       "      *** ERROR CARD NO  20: DPTH VALUE 1 =  1.000E+37 EXCEEDS  1.0E+06 IN MAGNITUDE"},
      {"batch", "COEF", "COEF              0.      100.       0.7     1E+30       2.0", 2,
       "      *** ERROR CARD NO  18: COEF VALUE 4 =  1.000E+28 EXCEEDS  1.0E+10 IN MAGNITUDE"},
      {"jacket_simulation", "GRID", "GRID           1E+30", 2,
       "      *** ERROR CARD NO  11: GRID VALUE 1 =  1.000E+28 EXCEEDS  1.0E+06 IN MAGNITUDE"},
      {"batch", "DPTH", "DPTH              0.", 2,
       "    *** ERROR: WATER DEPTH NO.   1 ON CARD TYPE DPTH IS       0.000: A SEASTATE WITH A WAVE OR A "
       "CURRENT NEEDS A DEPTH ABOVE 0 ***"},
      {"batch", "SEA ", "SEA    1.1   0.  10.        0.        0.        0.        1.       12.        0.", 2,
       "    *** ERROR: WAVE PERIOD OF THE   1. CARD TYPE SEA IS  0.000E+00: ITS WAVE THEORY NEEDS A PERIOD "
       "ABOVE 0 ***"},
      {"batch", "SEA ", "SEA    1.1   0.  10.       -1.        0.        0.        1.       12.        0.", 2,
       "    *** ERROR: WAVE PERIOD OF THE   1. CARD TYPE SEA IS -1.000E+00: ITS WAVE THEORY NEEDS A PERIOD "
       "ABOVE 0 ***"},
      {"jacket_simulation", "SPEC", "SPEC              4.        0.", 2,
       "    *** ERROR: WAVE PERIOD TZ OF CARD TYPE SPEC IS  0.000E+00: THE WAVE SPECTRUM NEEDS A PERIOD ABOVE 0 ***"},
      {"jacket_frequency", "FRQ              12.", "", 2,
       "    *** ERROR: WAVE PERIOD NO.  1 OF CARD TYPE FRQ IS  0.000E+00: PERIODS MUST BE ABOVE  1.0E-06 ***"},
      {"jacket_frequency", "FRQ              12.", "FRQ              12.        0.        8.", 2,
       "    *** ERROR: WAVE PERIOD NO.  2 OF CARD TYPE FRQ IS  0.000E+00: PERIODS MUST BE ABOVE  1.0E-06 ***"},
      {"jacket_frequency", "FRQ              12.", "FRQ              12.       -1.        8.", 2,
       "    *** ERROR: WAVE PERIOD NO.  2 OF CARD TYPE FRQ IS -1.000E+00: PERIODS MUST BE ABOVE  1.0E-06 ***"},
      {"jacket_frequency", "FRQ               3.", "FRQ               0.        0.        0.", 2,
       "    *** ERROR: CARD TYPE FRQ GIVES NO WAVE PERIODS, NOMG=     0: FREQUENCY DOMAIN SEASTATES NEED AT "
       "LEAST ONE ***"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.example) + ": " + c.to);
    const ProgramRun run = run_example(c.example, example_with(c.example, c.from, c.to));
    EXPECT_EQ(run.status, c.status);
    EXPECT_TRUE(outputs_finite(run));
    ASSERT_FALSE(run.lines.empty());
    if (c.status == 0) {
      EXPECT_EQ(run.lines.back(), " P R O G R A M   N O R M A L   E N D");
    } else {
      EXPECT_TRUE(contains(run.lines, c.message));
      EXPECT_EQ(run.lines.back(), " I N P U T   E R R O R S   D E T E C T E D");
    }
  }
}

// The sea states' angles, times and periods, the current and wind levels and
// velocities at their bounds run to the normal end with finite outputs (the
// loads file and card images of the jacket among them); the fuzzed values
// beyond them that once ended normally with fields of asterisks in the print
// end the input phase with the card and the value named.
TEST(ProgramRun, SeaStateValuesAtTheirBoundsGiveFiniteLoadsAndBeyondThemAreInputErrors) {
  struct Case {
    const char* example;
    const char* from;  // the line changed
    const char* to;
    const char* message;  // the card error, empty for a normal end
  };
  const char* batch_sea = "SEA    1.1   1.  10.       12.        0.        0.        1.       12.        0.\n";
  const std::string crnt_bounds = std::string(batch_sea) +
                                  "CRNT    1.      1.E3     -1.E3      1.E3     -1.E6\n"
                                  "CRNT    1.     -1.E3      1.E3     -1.E3      1.E6";
  const std::string crnt_running = std::string(batch_sea) +
                                   "CRNT    1.                                  -1.E6      1.E3                  1.\n"
                                   "CRNT    1.                                   1.E6     -1.E3";
  const std::string crnt_vz = std::string(batch_sea) + "CRNT    1.        0.        0. 99999999.        0.";
  const std::string crnt_level = std::string(batch_sea) + "CRNT    1.        0.        0.        0.    -1.E30";
  const Case cases[] = {
      {"jacket", "SEA ", "SEA    1.1   0.  10.      1.E4      1.E5      1.E5      1.E5       12.      1.E5", ""},
      {"jacket", "SEA ", "SEA    1.1   0.  10.      1.E4     -1.E5     -1.E5     -1.E5      -12.     -1.E5", ""},
      {"wind", "SEA         1.", "SEA         1.  1.1       10.      1.E4     -1.E5      1.E5     -1.E5      -12.", ""},
      {"wind", "SEAO        1.", "SEAO        1. 1.E5   1.   0.   1.   0.   0.   0.   1.   0.", ""},
      {"wind", "WIND", "WIND    1.      1.E3     -1.E5        1.      1.E6     0.125   0.   0.", ""},
      {"wind", "WIND", "WIND    1.     -1.E3      1.E5        1.        1.     0.125   0.   0.", ""},
      {"batch", "SEA ", crnt_bounds.c_str(), ""},
      {"batch", "SEA ", crnt_running.c_str(), ""},
      {"jacket", "SEA ", "SEA    1.1   0.  10.       12.     1.E30        0.        1.       12.        0.",
       "      *** ERROR CARD NO   9: SEA  VALUE 5 =  1.000E+30 EXCEEDS  1.0E+05 IN MAGNITUDE"},
      {"jacket", "SEA ", "SEA    1.1   0.  10.       12.        0.   -3.4E38        1.       12.        0.",
       "      *** ERROR CARD NO   9: SEA  VALUE 6 = -3.400E+38 EXCEEDS  1.0E+05 IN MAGNITUDE"},
      {"jacket", "SEA ", "SEA    1.1   0.  10.       12.        0.        0.     1.E30       12.        0.",
       "      *** ERROR CARD NO   9: SEA  VALUE 7 =  1.000E+30 EXCEEDS  1.0E+05 IN MAGNITUDE"},
      {"jacket", "SEA ", "SEA    1.1   0.  10. 99999999.        0.        0.        1.       12.        0.",
       "      *** ERROR CARD NO   9: SEA  VALUE 4 =  1.000E+08 EXCEEDS  1.0E+04 IN MAGNITUDE"},
      {"wind", "WIND", "WIND    1.       40.     1.E30        1.       10.     0.125   0.   0.",
       "      *** ERROR CARD NO  30: WIND VALUE 3 =  1.000E+30 EXCEEDS  1.0E+05 IN MAGNITUDE"},
      {"wind", "WIND", "WIND    1.       40.        0.        1.     1.E30     0.125   0.   0.",
       "      *** ERROR CARD NO  30: WIND VALUE 5 =  1.000E+30 EXCEEDS  1.0E+06 IN MAGNITUDE"},
      {"batch", "SEA ", crnt_vz.c_str(),
       "      *** ERROR CARD NO  22: CRNT VALUE 4 =  1.000E+08 EXCEEDS  1.0E+03 IN MAGNITUDE"},
      {"batch", "SEA ", crnt_level.c_str(),
       "      *** ERROR CARD NO  22: CRNT VALUE 5 = -1.000E+30 EXCEEDS  1.0E+06 IN MAGNITUDE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.example) + ": " + c.to);
    const ProgramRun run = run_example(c.example, example_with(c.example, c.from, c.to));
    EXPECT_TRUE(outputs_finite(run));
    ASSERT_FALSE(run.lines.empty());
    if (*c.message == '\0') {
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.lines.back(), " P R O G R A M   N O R M A L   E N D");
    } else {
      EXPECT_EQ(run.status, 2);
      EXPECT_TRUE(contains(run.lines, c.message));
      EXPECT_EQ(run.lines.back(), " I N P U T   E R R O R S   D E T E C T E D");
    }
  }
  // The jacket's loads file and card images are written at the bounds.
  const ProgramRun bounds = run_example(
      "jacket", example_with("jacket", "SEA ", "SEA    1.1   0.  10.      1.E4      1.E5      1.E5      1.E5       12.      1.E5"));
  EXPECT_FALSE(bounds.loads_file.empty());
  EXPECT_FALSE(bounds.card_images.empty());
}

// A simulated sea of HS 0 is a calm sea whatever its parametric spectrum:
// the Pierson-Moskowitz one runs to the normal end with the loads of the
// JONSWAP one, its summary giving HS 0, the given TZ, ALFA 0 and the peak
// period 1.4077 TZ; an HS below 0 is an input error of the SPEC card with
// either spectrum.
TEST(ProgramRun, SimulatedSeaOfHsZeroIsCalmAndANegativeHsIsAnInputError) {
  const auto with = [](const char* spectrum, const char* spec) {
    const std::string seas = std::string("SEAS    0.        1.        ") + spectrum +
                             "        1.        0.       32.    12345.        4.        0.";
    const std::string input = example_with("jacket_simulation", "SPEC", spec);
    const std::size_t at = input.find("\nSEAS");
    return input.substr(0, at + 1) + seas + input.substr(input.find('\n', at + 1));
  };
  const ProgramRun pm = run_example("jacket_simulation", with("1.", "SPEC              0.        8."));
  const ProgramRun jonswap = run_example("jacket_simulation", with("2.", "SPEC              0.        8."));
  EXPECT_EQ(pm.status, 0);
  EXPECT_TRUE(outputs_finite(pm));
  ASSERT_FALSE(pm.lines.empty());
  EXPECT_EQ(pm.lines.back(), " P R O G R A M   N O R M A L   E N D");
  EXPECT_TRUE(contains(pm.lines, "       HS    =    0.00  TZ    =    8.00  ALFA  =  0.0000  TP    =   11.26"));
  EXPECT_EQ(jonswap.status, 0);
  EXPECT_FALSE(pm.loads_file.empty());
  EXPECT_EQ(test::without_run_date(pm.loads_file), test::without_run_date(jonswap.loads_file));
  for (const char* spectrum : {"1.", "2."}) {
    SCOPED_TRACE(spectrum);
    const ProgramRun negative = run_example("jacket_simulation", with(spectrum, "SPEC             -1.        8."));
    EXPECT_EQ(negative.status, 2);
    EXPECT_TRUE(contains(negative.lines,
                         "    *** ERROR: SIGNIFICANT WAVE HEIGHT HS OF CARD TYPE SPEC IS -1.000E+00: THE WAVE "
                         "SPECTRUM NEEDS A HEIGHT OF 0 OR MORE ***"));
    ASSERT_FALSE(negative.lines.empty());
    EXPECT_EQ(negative.lines.back(), " I N P U T   E R R O R S   D E T E C T E D");
  }
}

// The print's lines with the run's clock times and CPU figures (digits and
// signs) masked.
std::vector<std::string> without_clock(std::vector<std::string> lines) {
  for (std::string& line : lines) {
    const bool cpu = line.find("CPU") != std::string::npos || line.find("ELAPSED") != std::string::npos;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const bool clock = i + 8 <= line.size() && test::has_shape(std::string_view(line).substr(i, 8), "99:99:99");
      if (clock) line.replace(i, 8, "HH:MM:SS");
      const char c = line[i];
      if (cpu && (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-')) line[i] = '9';
    }
  }
  return lines;
}

// The lines of the print that hold an error.
std::vector<std::string> errors_of(const std::vector<std::string>& lines) {
  std::vector<std::string> errors;
  for (const std::string& line : lines)
    if (line.find("*** ERROR") != std::string::npos) errors.push_back(line);
  return errors;
}

// The number of control characters in the print's lines.
std::size_t control_characters(const std::vector<std::string>& lines) {
  std::size_t count = 0;
  for (const std::string& line : lines)
    for (const char c : line) count += static_cast<unsigned char>(c) < 32 || c == 127;
  return count;
}

// TEXT in UTF-16, little-endian with its byte-order mark or big-endian
// without, as editors save it: each byte of the ASCII text with a NUL byte.
std::string utf16(const std::string& text, bool little_endian) {
  std::string bytes = little_endian ? "\xFF\xFE" : "";
  for (const char c : text) bytes += little_endian ? std::string{c, '\0'} : std::string{'\0', c};
  return bytes;
}

// A card file saved as UTF-8 with a byte-order mark runs as the plain one,
// in both forms of the input. One that holds a NUL byte anywhere (saved as
// UTF-16, or with one NUL in a card) is refused before any card is read with
// one input error, which says UTF-16 where the file looks like it; no NUL or
// other control character of any input reaches the print, the other control
// characters of a card showing as '?'.
TEST(ProgramRun, CardFilesThatAreNotPlainTextAreRefusedAndAByteOrderMarkIsSkipped) {
  const std::string batch = test::read_file(TORVI_EXAMPLES_DIR "/batch/TORVI.INP");
  const std::string records = test::read_file(TORVI_EXAMPLES_DIR "/jacket_records/TORVI.INP");
  const std::string bom = "\xEF\xBB\xBF";
  const ProgramRun plain = run_example("batch", batch);
  const ProgramRun marked = run_example("batch", bom + batch);
  EXPECT_EQ(marked.status, 0);
  EXPECT_EQ(without_clock(marked.lines), without_clock(plain.lines));
  const ProgramRun marked_records = run_example("jacket_records", bom + records);
  EXPECT_EQ(marked_records.status, 0);
  ASSERT_FALSE(marked_records.lines.empty());
  EXPECT_EQ(marked_records.lines.back(), " P R O G R A M   N O R M A L   E N D");
  EXPECT_FALSE(marked_records.loads_file.empty());

  const std::string refusal =
      "      *** ERROR: THE INPUT FILE TORVI.INP IS NOT PLAIN TEXT: IT HOLDS NUL BYTES";
  struct Case {
    const char* what;
    std::string example, input;
    bool utf16;
  };
  const std::size_t dpth = batch.find("DPTH");
  const Case cases[] = {
      {"batch in UTF-16 little-endian", "batch", utf16(batch, true), true},
      {"batch in UTF-16 big-endian", "batch", utf16(batch, false), true},
      {"records in UTF-16 little-endian", "jacket_records", utf16(records, true), true},
      {"one NUL in the DPTH card", "batch", batch.substr(0, dpth + 6) + '\0' + batch.substr(dpth + 6), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramRun run = run_example(c.example, c.input);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(control_characters(run.lines), 0u);
    EXPECT_EQ(errors_of(run.lines), std::vector<std::string>{refusal + (c.utf16 ? " AND LOOKS LIKE UTF-16" : "")});
    EXPECT_EQ(count_containing(run.lines, "CARD NO"), 0u);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back(), " I N P U T   E R R O R S   D E T E C T E D");
  }

  // Control characters in a title, a keyword and a number; the tab card is
  // refused as before.
  std::string controlled = batch;
  controlled.replace(controlled.find("MINIMAL"), 7, "MIN\x01\x1bMAL");
  controlled.replace(controlled.find("DIAM              2."), 4, "DI\x7fM");
  controlled.replace(controlled.find("COEF  "), 6, "COEF\t ");
  const ProgramRun run = run_example("batch", controlled);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(control_characters(run.lines), 0u);
  EXPECT_EQ(errors_of(run.lines),
            (std::vector<std::string>{"      *** ERROR CARD NO   16: UNKNOWN KEYWORD * DI?M *",
                                      "      *** ERROR CARD NO  18: TAB CHARACTER ON THE CARD, USE BLANKS"}));
  EXPECT_EQ(count_containing(run.lines, "TITL MIN??MAL BATCH RUN"), 1u);
  // The title line of a TEXT record.
  std::string titled = records;
  titled.replace(titled.find("EXAMPLE JACKET"), 7, "EXA\x02PLE");
  const ProgramRun on_records = run_example("jacket_records", titled);
  EXPECT_EQ(on_records.status, 0);
  EXPECT_EQ(control_characters(on_records.lines), 0u);
  EXPECT_GT(count_containing(on_records.lines, "EXA?PLE JACKET IN THE RECORD FORM"), 0u);
}

// Loads that overflow all the same (here by a kinematics factor beyond any
// sense) are refused by the writers: the print file names the first record
// refused, holds no NaN or Infinity, and the run aborts.
TEST(ProgramRun, NonFiniteLoadsAreRefusedAndAbortTheRun) {
  const ProgramRun run =
      run_example("batch", example_with("batch", "LOAD", "KSCA      1E+30\nLOAD"));
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(outputs_finite(run));
  EXPECT_EQ(count_containing(run.lines, " *** ERROR: A VALUE THAT IS NOT A FINITE NUMBER WAS REFUSED IN RECORD"), 1u);
  EXPECT_EQ(count_containing(run.lines, " OF FILE TORVI.LIS"), 1u);
  ASSERT_FALSE(run.lines.empty());
  EXPECT_EQ(run.lines.back(), " P R O G R A M   A B O R T");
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

// A loads file that cannot be opened (here its temporary name is taken by a
// folder that is not empty, which cannot be replaced even by a superuser):
// the open error, the abort banners and status 1, the older loads file left
// as it was, and standard error naming the file and the cause (the status
// text of an open failure and what the name holds), then how the run ended.
TEST(ProgramRun, ALoadsFileThatCannotBeOpenedAbortsTheRunAndKeepsTheOlderFile) {
  const ProgramRun run = run_program(test::read_file(kJacket + "TORVI.INP"),
                                     {{"T1.FEM", test::read_file(kJacket + "T1.FEM")},
                                      {"L1.FEM", "OLDER LOADS\n"},
                                      {"L1.FEM.tmp/", ""},
                                      {"L1.FEM.tmp/kept", "x"}});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(contains(run.lines, "     Error opening L1.FEM.tmp: 30:OPEN FAILURE (it is a folder)"));
  EXPECT_TRUE(contains(run.lines, " *** ERROR OPENING LOADS INTERFACE FILE :"));
  EXPECT_TRUE(contains(run.lines, " P R O G R A M   A B O R T"));
  EXPECT_EQ(run.loads_file, "OLDER LOADS\n");
  EXPECT_EQ(lines_of(run.errors),
            (std::vector<std::string>{"Error: Error opening L1.FEM.tmp: 30:OPEN FAILURE (it is a folder)",
                                      "Error: Run stopped on an error (exit status 1); see TORVI.LIS"}));
}

// A loads file that cannot take its name at the end of the run (its backup
// name is a folder that is not empty): the older file stays, no other output
// is put in place, the run ends with status 1, and standard error names the
// file, why, and where this run's files are.
TEST(ProgramRun, ALoadsFileThatCannotTakeItsNameKeepsTheOlderFile) {
  const ProgramRun run = run_program(test::read_file(kJacket + "TORVI.INP"),
                                     {{"T1.FEM", test::read_file(kJacket + "T1.FEM")},
                                      {"L1.FEM", "OLDER LOADS\n"},
                                      {"L1.FEM.bak/", ""},
                                      {"L1.FEM.bak/kept", "x"}});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(contains(run.lines, " P R O G R A M   N O R M A L   E N D"));
  EXPECT_EQ(run.loads_file, "OLDER LOADS\n");
  EXPECT_EQ(lines_of(run.errors),
            (std::vector<std::string>{"Error: L1.FEM not replaced (L1.FEM.bak is a folder)",
                                      "Error: Output files left unchanged: L1.FEM; not written: S1.FEM (this "
                                      "run's files: L1.FEM.tmp, S1.FEM.tmp)"}));
  // All outputs or none: the card images are not put in place either.
  EXPECT_EQ(run.card_images, "");
}

// The jacket example stepped 36 times instead of 12: a loads file of some
// 2 MB, larger than every work file of the run.
std::string jacket_of_36_steps() {
  std::string input = test::read_file(kJacket + "TORVI.INP");
  const std::string steps = "1.       12.        0.";
  const std::size_t at = input.find(steps);
  if (at != std::string::npos) input.replace(at, steps.size(), "1.       36.        0.");
  return input;
}

// A run whose loads file is cut by a file-size limit fails, names the file on
// standard error and leaves the loads file of the run before byte for byte;
// the partial file it leaves does not disturb the next run, which keeps the
// good file as its backup.
TEST(ProgramRun, ALoadsFileCutByAFileSizeLimitLeavesTheEarlierFile) {
  constexpr std::size_t kLimit = 1500000;
  test::ScratchDir dir;
  test::ScopedEnv home("HOME", dir.path().string());
  test::write_file("TORVI.INP", jacket_of_36_steps());
  test::write_file("T1.FEM", test::read_file(kJacket + "T1.FEM"));

  ASSERT_EQ(run_here(), 0);
  EXPECT_EQ(test::read_file("stderr.txt"), "");
  const std::string good = test::read_file("L1.FEM");
  ASSERT_GT(good.size(), kLimit);

  // The failed write aborts the load phase, and as a lost write it makes the
  // status 1 and is named first, with the file and the cause.
  EXPECT_EQ(run_here(static_cast<long>(kLimit)), 1);
  EXPECT_EQ(test::read_file("L1.FEM"), good);
  const std::vector<std::string> errors = lines_of(test::read_file("stderr.txt"));
  ASSERT_EQ(errors.size(), 3u) << test::read_file("stderr.txt");
  EXPECT_EQ(errors[0], "Error: Error writing L1.FEM.tmp: 38:ERROR DURING WRITE");
  EXPECT_EQ(errors[1], "Error: Run stopped on an error (exit status 1); see TORVI.LIS");
  EXPECT_EQ(errors[2], "Error: Output files left unchanged: L1.FEM (this run's partial files: L1.FEM.tmp)");
  EXPECT_EQ(std::filesystem::file_size("L1.FEM.tmp"), kLimit);

  ASSERT_EQ(run_here(), 0);
  EXPECT_EQ(test::read_file("stderr.txt"), "");
  EXPECT_EQ(test::read_file("L1.FEM.bak"), good);
  const std::string next = test::read_file("L1.FEM");
  EXPECT_EQ(next.size(), good.size());
  EXPECT_EQ(next.rfind("IDENT   ", 0), 0u);
  EXPECT_TRUE(next.ends_with(good.substr(good.rfind("\nIEND    ")))) << next.substr(next.size() - 100);
  EXPECT_FALSE(std::filesystem::exists("L1.FEM.tmp"));
}

// The jacket example runs its depth through the load phase and writes its
// loads file with its identification, date and end records, the line loads
// of its members and the end-pressure loads of its nodes.
TEST(ProgramRun, JacketExampleWritesItsLoadsFile) {
  const ProgramRun run = run_program(test::read_file(kJacket + "TORVI.INP"),
                                     {{"T1.FEM", test::read_file(kJacket + "T1.FEM")}});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_TRUE(contains(run.lines, " P R O G R A M   N O R M A L   E N D"));
  EXPECT_EQ(run.loads_file.rfind("IDENT   ", 0), 0u);
  EXPECT_NE(run.loads_file.find("\nIEND    "), std::string::npos);
  EXPECT_NE(run.loads_file.find("\nBELOAD1 "), std::string::npos);
  EXPECT_NE(run.loads_file.find("\nBNLOAD  "), std::string::npos);
}

// Mode 0755: every user may read, enter or run it.
constexpr std::filesystem::perms kOpenToEveryone =
    std::filesystem::perms::owner_all | std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
    std::filesystem::perms::others_read | std::filesystem::perms::others_exec;

// A folder that every user may enter, made below the first of the usual
// temporary places that others may pass through from the root down and whose
// file system lets programs run; removed with everything in it after. The
// test folders of mkdtemp are private (mode 0700), and TMPDIR or the checkout
// may lie below a private folder such as a home folder.
class FolderForEveryone {
 public:
  FolderForEveryone() {
    std::vector<std::filesystem::path> places = {"/tmp", "/var/tmp", "/dev/shm"};
    std::error_code ec;
    places.insert(places.begin(), std::filesystem::temp_directory_path(ec));
    for (const std::filesystem::path& place : places) {
      if (!open_to_everyone(place)) continue;
      std::string pattern = (place / "torvi-shared-XXXXXX").string();
      if (mkdtemp(pattern.data()) == nullptr) continue;
      path_ = pattern;
      std::filesystem::permissions(path_, kOpenToEveryone);
      return;
    }
  }
  ~FolderForEveryone() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  FolderForEveryone(const FolderForEveryone&) = delete;
  FolderForEveryone& operator=(const FolderForEveryone&) = delete;

  // Empty when no usual temporary place is open to every user.
  const std::filesystem::path& path() const { return path_; }

 private:
  static bool open_to_everyone(const std::filesystem::path& place) {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::canonical(place, ec);
    if (ec || full.empty()) return false;
    struct statvfs volume {};
    if (statvfs(full.c_str(), &volume) != 0 || (volume.f_flag & ST_NOEXEC) != 0) return false;
    for (std::filesystem::path p = full;; p = p.parent_path()) {
      struct stat info {};
      if (stat(p.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || (info.st_mode & S_IXOTH) == 0) return false;
      if (p == p.root_path()) return true;
    }
  }

  std::filesystem::path path_;
};

// A model file that the run may only read (mode 0444, and a user that the
// mode binds) opens, and the run writes its loads file to the normal end.
// The superuser, whom file modes do not bind, runs the program as the user
// 65534. That user may reach neither the build folder nor a private scratch
// folder, so the program is copied into a folder open to every user and run
// there in a folder that user owns.
TEST(ProgramRun, AReadOnlyModelFileRunsToTheNormalEnd) {
  constexpr uid_t kNobody = 65534;
  constexpr int kNoOtherUser = 98;  // the child could not become user 65534
  const bool superuser = geteuid() == 0;
  std::string program = TORVI_PROGRAM;
  std::optional<FolderForEveryone> shared;
  std::optional<test::ScopedEnv> scratch_place;
  if (superuser) {
    shared.emplace();
    if (shared->path().empty()) GTEST_SKIP() << "no temporary folder that every user may enter";
    program = (shared->path() / "torvi").string();
    std::filesystem::copy_file(TORVI_PROGRAM, program);
    std::filesystem::permissions(program, kOpenToEveryone);
    scratch_place.emplace("TMPDIR", shared->path().string());
  }
  test::ScratchDir dir;
  test::ScopedEnv home("HOME", dir.path().string());
  test::ScopedEnv scratch_files("TMPDIR", dir.path().string());
  test::write_file("TORVI.INP", test::read_file(kJacket + "TORVI.INP"));
  test::write_file("T1.FEM", test::read_file(kJacket + "T1.FEM"));
  std::filesystem::permissions("T1.FEM", std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                             std::filesystem::perms::others_read);
  if (superuser) {
    for (const char* name : {".", "TORVI.INP", "T1.FEM"}) ASSERT_EQ(chown(name, kNobody, kNobody), 0) << name;
  }
  const int status = test::run_in_child([&] {
    if (superuser && (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
                      setresuid(kNobody, kNobody, kNobody) != 0))
      _exit(kNoOtherUser);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  });
  if (status == kNoOtherUser) GTEST_SKIP() << "the superuser cannot become the unprivileged user 65534 here";
  const ProgramRun run = read_run(status);
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_FALSE(contains(run.lines, " Cannot read T1.FEM"));
  EXPECT_NE(run.loads_file.find("\nBELOAD1 "), std::string::npos);
  ASSERT_FALSE(run.lines.empty());
  EXPECT_EQ(run.lines.back(), " P R O G R A M   N O R M A L   E N D");
}

// The jacket in the frequency domain (two headings, three periods, drag
// linearised at the amplitudes): complex line loads (21-word BELOAD1
// records, six lines each) and no node loads.
TEST(ProgramRun, FrequencyDomainJacketExampleWritesComplexLineLoads) {
  const std::string dir = TORVI_EXAMPLES_DIR "/jacket_frequency/";
  const ProgramRun run = run_program(test::read_file(dir + "TORVI.INP"),
                                     {{"T1.FEM", test::read_file(dir + "T1.FEM")}});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(contains(run.lines, " P R O G R A M   N O R M A L   E N D"));
  const std::size_t first = run.loads_file.find("\nBELOAD1 ");
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(run.loads_file.find("\nBNLOAD  "), std::string::npos);
  std::istringstream in(run.loads_file.substr(first + 1));
  std::vector<std::string> record;
  for (std::string line; std::getline(in, line) && record.size() < 7;) record.push_back(line);
  ASSERT_EQ(record.size(), 7u);
  EXPECT_EQ(record[0].substr(0, 8), "BELOAD1 ");
  EXPECT_EQ(record[0].substr(40, 16), "  1.00000000E+00") << "the complex flag";
  for (std::size_t i = 1; i < 6; ++i) EXPECT_EQ(record[i].substr(0, 8), std::string(8, ' ')) << i;
  EXPECT_EQ(record[6].substr(0, 8), "BELOAD1 ");
  EXPECT_NE(run.loads_file.find("\nIEND    "), std::string::npos);
}

// The jacket in a simulated sea, by the grid (the wave kinematics file) and
// by the series made at the members: eight load steps 2 s apart of a 4 m
// sea, their totals read back from the load history, and the loads file.
// The jacket's buoyancy is nearly steady from step to step while the
// horizontal wave force changes sign.
TEST(ProgramRun, SimulatedSeaJacketExamplesLoadEveryStep) {
  for (const char* form : {"jacket_simulation", "jacket_simulation_direct"}) {
    SCOPED_TRACE(form);
    const std::string dir = std::string(TORVI_EXAMPLES_DIR "/") + form + "/";
    const ProgramRun run = run_program(test::read_file(dir + "TORVI.INP"),
                                       {{"T1.FEM", test::read_file(dir + "T1.FEM")}});
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(any_card_error(run.lines));
    EXPECT_EQ(count_containing(run.lines, "*** ERROR"), 0u);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back(), " P R O G R A M   N O R M A L   E N D");
    EXPECT_EQ(run.loads_file.rfind("IDENT   ", 0), 0u);
    EXPECT_NE(run.loads_file.find("\nBELOAD1 "), std::string::npos);
    EXPECT_NE(run.loads_file.find("\nIEND    "), std::string::npos);

    std::vector<std::array<float, 7>> steps;  // time, LX .. MZ
    for (const std::string& line : run.lines) {
      int step = 0;
      std::array<float, 7> v{};
      if (std::sscanf(line.c_str(), "%d %f %f %f %f %f %f %f", &step, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                      &v[6]) == 8 &&
          step == static_cast<int>(steps.size()) + 1)
        steps.push_back(v);
    }
    ASSERT_EQ(steps.size(), 8u);
    float lowest_fx = 0.0f, highest_fx = 0.0f;
    for (std::size_t k = 0; k < steps.size(); ++k) {
      EXPECT_FLOAT_EQ(steps[k][0], 2.0f * static_cast<float>(k));
      for (const float f : steps[k]) EXPECT_TRUE(std::isfinite(f)) << "step " << k + 1;
      EXPECT_GT(steps[k][3], 0.0f);
      EXPECT_NEAR(steps[k][3], steps[0][3], 0.05f * steps[0][3]) << "step " << k + 1;
      lowest_fx = std::min(lowest_fx, steps[k][1]);
      highest_fx = std::max(highest_fx, steps[k][1]);
    }
    EXPECT_LT(lowest_fx, 0.0f);
    EXPECT_GT(highest_fx, 0.0f);
  }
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

// A superelement number below 1, on the MODE card or in word 1 of the EXEC
// record, is an input error of the summary (0 with its own text): the run
// ends with the input-error banner and status 2 before any model is opened.
TEST(ProgramRun, ASuperelementNumberBelowOneIsAnInputError) {
  std::string negative = test::read_file(kJacket + "TORVI.INP");
  std::string zero = negative;
  const std::string mode = "MODE              0.        1.        1.\n";
  ASSERT_NE(negative.find(mode), std::string::npos);
  negative.replace(negative.find(mode), mode.size(), "MODE              0.        1.       -5.\n");
  zero.replace(zero.find(mode), mode.size(), "MODE              0.        1.        0.\n");
  const std::string records = "ITORVI\n" + test::record("EXEC", {-1.0f, 0.0f, 0.0f, 1.0f}) +
                              test::record("DPTH", {50.0f}) + test::record("IEND", {0.0f});
  const std::string must_be_positive = " ON CARD MODE (RECORD EXEC) MUST BE GREATER THAN ZERO ***";
  const struct {
    const char* what;
    std::string input;
    std::string error;
  } cases[] = {
      // The MODE card's value 3 is stored as int(v + 0.1), truncated: -4.9 is -4.
      {"MODE value 3 of -5", negative, "    *** ERROR: THE VALUE OF ISETOP =      -4" + must_be_positive},
      {"EXEC word 1 of -1", records, "    *** ERROR: THE VALUE OF ISETOP =      -1" + must_be_positive},
      {"MODE value 3 of 0", zero,
       "    *** ERROR: THE VALUE OF ISETOP MUST BE SET WHEN THE GEOMETRY IS TO BE EXTRACTED FROM THE INTERFACE FILE "
       "***"},
  };
  for (const auto& c : cases) {
    const ProgramRun run = run_program(c.input, {{"T1.FEM", test::read_file(kJacket + "T1.FEM")}});
    EXPECT_EQ(run.status, 2) << c.what;
    EXPECT_TRUE(contains(run.lines, c.error)) << c.what;
    EXPECT_FALSE(contains(run.lines, " NAMES OF INPUT INTERFACE FILES READ:")) << c.what;
    ASSERT_FALSE(run.lines.empty()) << c.what;
    EXPECT_EQ(run.lines.back(), " I N P U T   E R R O R S   D E T E C T E D") << c.what;
  }
}

// The wind example: a deck leg from 10 to 20 above still water (diameter 1)
// in the calm sea with the gust method, whose drag follows the wind at the
// mean velocity level (40 m/s at 10 m). Power law u(z) = 40 (z/10)^0.125;
// two segments; the drag coefficient of each point from its Reynolds number
// u D / 1.462e-5 (all above 380000: RE^0.2557 / 51.392); force per length
// 0.5 x 1.226 x CD x 1 x u(z) x 40; the trapezoid sum 8966.26 N and the
// average coefficient 0.871.
TEST(ProgramRun, WindExamplePrintsTheWindDragOfItsDeckLegs) {
  const ProgramRun run = run_program(test::read_file(TORVI_EXAMPLES_DIR "/wind/TORVI.INP"));
  EXPECT_EQ(run.status, 0);
  EXPECT_FALSE(any_card_error(run.lines));
  EXPECT_EQ(count_containing(run.lines, "       AIR DRAG COEFFICIENTS:  CDX=  0.871               CDZ=  0.871     "
                                        "WIND DIAMETER:  1.000E+00"),
            2u);
  EXPECT_EQ(count_containing(run.lines, "           1        0.0  8.9663E+03  0.0000E+00  0.0000E+00"), 2u);
  ASSERT_FALSE(run.lines.empty());
  EXPECT_EQ(run.lines.back(), " P R O G R A M   N O R M A L   E N D");
}

// A card-image file that cannot be opened (its temporary name is a folder
// that is not empty) ends the run with the error, the abort banners and
// status 1, naming the file and the cause first on standard error; the loads
// file written before is not put in place either.
TEST(ProgramRun, ACardImageFileThatCannotBeOpenedAbortsTheRun) {
  const ProgramRun run = run_program(test::read_file(kJacket + "TORVI.INP"),
                                     {{"T1.FEM", test::read_file(kJacket + "T1.FEM")},
                                      {"S1.FEM", "OLDER CARDS\n"},
                                      {"S1.FEM.tmp/", ""},
                                      {"S1.FEM.tmp/kept", "x"}});
  EXPECT_EQ(run.loads_file, "");
  EXPECT_EQ(lines_of(run.errors),
            (std::vector<std::string>{
                "Error: Error opening S1.FEM.tmp: 30:OPEN FAILURE (it is a folder)",
                "Error: Run stopped on an error (exit status 1); see TORVI.LIS",
                "Error: Output files not written: L1.FEM (this run's partial files: L1.FEM.tmp)"}));
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(contains(run.lines, "     Error opening S1.FEM.tmp: 30:OPEN FAILURE (it is a folder)"));
  EXPECT_TRUE(contains(run.lines, " *** ERROR OPENING ADM.DATA FILE :"));
  EXPECT_TRUE(contains(run.lines, " *** ERROR RETURN FROM ZEPINP"));
  EXPECT_TRUE(contains(run.lines, " P R O G R A M   A B O R T"));
  EXPECT_EQ(run.card_images, "OLDER CARDS\n");
}

// The phase after "AT PHASE =" on the first line that starts with START.
float phase_on(const std::vector<std::string>& lines, const std::string& start) {
  for (const std::string& l : lines)
    if (l.rfind(start, 0) == 0) return std::stof(l.substr(l.find("AT PHASE =") + 10));
  ADD_FAILURE() << start;
  return -1.0f;
}

// A design-load run of the jacket: the first pass computes the twelve phases
// of the sea state and writes no loads file; the second pass computes the
// two phases of the maximum base shear and overturning moment, which the
// kinematics print shows, the loads file holds as its two load cases and the
// card images list as times and load cases.
TEST(ProgramRun, DesignLoadRunRepeatsTheLoadPassAtThePhasesOfTheExtremes) {
  std::string input = test::read_file(kJacket + "TORVI.INP");
  const std::size_t sea_at = input.find("SEA ");
  ASSERT_NE(sea_at, std::string::npos);
  input.replace(sea_at, input.find('\n', sea_at) - sea_at,
                // Numbered sea state 1: Airy, H 10, T 12, phases 0 to 330 by 30.
                "SEA          1. 1.1        10.       12.        0.        0.       30.      -12.\n"
                // Heading 0, design-load code 1.
                "SEAO         1.   0.                            1.\n"
                // One kinematics print point at the sea bed.
                "KPRT              0.        0.        0.");
  // The first load case 10001.
  input.insert(input.find("HYDR"), "LONO          10001.\n");
  const ProgramRun run = run_program(input, {{"T1.FEM", test::read_file(kJacket + "T1.FEM")}});
  ASSERT_EQ(run.status, 0);
  EXPECT_FALSE(any_card_error(run.lines));
  EXPECT_EQ(run.lines.back(), " P R O G R A M   N O R M A L   E N D");

  EXPECT_EQ(count_containing(run.lines, " T O T A L   L O A D   S U M M A R Y :"), 1u);  // first pass only
  const float shear = phase_on(run.lines, "       MAXIMUM BASE SHEAR         =");
  const float moment = phase_on(run.lines, "       MAXIMUM OVERTURNING MOMENT =");
  const float first = std::min(shear, moment), second = std::max(shear, moment);
  EXPECT_EQ(std::fmod(first, 30.0f), 0.0f);
  EXPECT_EQ(std::fmod(second, 30.0f), 0.0f);
  // The kinematics print follows the second pass only.
  char head[80];
  std::snprintf(head, sizeof head, " SEA-STATE NO   1   STEP NO   1   PHASE %7.2f", static_cast<double>(first));
  EXPECT_TRUE(contains(run.lines, head)) << head;
  std::snprintf(head, sizeof head, " SEA-STATE NO   1   STEP NO   2   PHASE %7.2f", static_cast<double>(second));
  EXPECT_TRUE(contains(run.lines, head)) << head;
  EXPECT_EQ(count_containing(run.lines, "   STEP NO   3   PHASE"), 0u);

  // One loads file, written by the second pass: load cases 10001 and 10002.
  EXPECT_FALSE(run.loads_backup);
  std::set<std::string> cases;
  std::istringstream in(run.loads_file);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("BELOAD1 ", 0) == 0) cases.insert(line.substr(8, 16));
  EXPECT_EQ(cases, (std::set<std::string>{"  1.00010000E+04", "  1.00020000E+04"}));
  // The card images: the two times and the two load cases.
  EXPECT_NE(run.card_images.find("LCOM    1.0.0000E+00 1.000        10001.    10002.\n"), std::string::npos) << run.card_images;
  EXPECT_NE(run.card_images.find("TILO    1.0.0000E+00 1.000    "), std::string::npos);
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

// Periods from the smallest the input passes up to 1 ms, with every theory
// at height 0 and in the frequency-domain and simulated seas, end with an
// error or with finite outputs: a deterministic wave that cannot be set up
// is failed in the wave table naming the wave, and the run aborts. The
// stream-function wave once looped for ever below about 1.0E-19 s, its
// linear wave length stepping by NaN.
TEST(ProgramRun, EveryTheoryEndsAtTinyPeriodsWithAnErrorOrFiniteOutputs) {
  const auto field = [](const std::string& v, std::size_t width) { return std::string(width - v.size(), ' ') + v; };
  const char* periods[] = {"1.E-45", "1.E-38", "1.E-20", "1.E-10", "1.E-3"};
  struct Case {
    std::string example, from, to;
  };
  std::vector<Case> cases;
  for (const char* T : periods) {
    for (const char* theory : {"1.1", "1.2", "1.3", "5.", "6.", "6.24", "7.", "8.", "9."}) {
      std::string sea = "SEA  " + field(theory, 5) + "   0.   0." + field(T, 10) +
                        "        0.        0.        1.        3.        0.";
      if (std::string(theory) == "8.") sea += "\nNEWW              2.        0.       3.3\nNEWW";
      cases.push_back({"batch", "SEA ", sea});
    }
    cases.push_back({"jacket_simulation", "SPEC", "SPEC              4." + field(T, 10)});
  }
  // Frequency-domain periods must be above 1.0E-6 s.
  for (const char* T : {"1.1E-6", "1.E-3"})
    cases.push_back({"jacket_frequency", "FRQ              12.", "FRQ       " + field(T, 10) + "       10.        8."});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.example + ": " + c.to);
    const ProgramRun run = run_example(c.example, example_with(c.example, c.from, c.to));
    EXPECT_TRUE(outputs_finite(run));
    ASSERT_FALSE(run.lines.empty());
    if (run.status == 0) {
      EXPECT_EQ(run.lines.back(), " P R O G R A M   N O R M A L   E N D");
      continue;
    }
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.lines.back(), " P R O G R A M   A B O R T");
    EXPECT_NE(run.errors.find("Error: Execution errors detected"), std::string::npos);
    if (c.example == "batch") {
      EXPECT_TRUE(contains(run.lines, " *** WARNING FROM SEAD83"));
      EXPECT_TRUE(contains(run.lines, "        WAVE INDEX  : IWAVE =     1"));
    }
  }
}

// The record-form example runs beside the jacket's model file as written:
// its title, its Airy wave and its loads file.
TEST(ProgramRun, RecordFormJacketExampleRunsBesideTheModelFile) {
  const std::string dir = TORVI_EXAMPLES_DIR "/jacket_records/";
  const ProgramRun run = run_program(test::read_file(dir + "TORVI.INP"),
                                     {{"T1.FEM", test::read_file(dir + "T1.FEM")}});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(count_containing(run.lines, "EXAMPLE JACKET IN THE RECORD FORM"), 1u);
  EXPECT_EQ(count_containing(run.lines, "AIRY CONS"), 1u);
  EXPECT_EQ(count_containing(run.lines, "*** ERROR"), 0u);
  ASSERT_FALSE(run.lines.empty());
  EXPECT_EQ(run.lines.back(), " P R O G R A M   N O R M A L   E N D");
  EXPECT_NE(run.loads_file.find("\nBELOAD1 "), std::string::npos);
}

// A frame of four members, written by hand: two legs from the sea bed to 60 m,
// a deck beam and a brace, one pipe section and one local-axis vector. Its
// lines, counted from 1: IDENT 1, GNODE 2-5 (nodes 101-104, internal 1-4),
// GCOORD 6-9, GELMNT1 10-17 (elements 1001-1004, two lines each), GELREF1
// 18-29 (three lines each), GPIPE 30-31, GUNIVEC 32, IEND 33.
const std::string kFrame =
    "IDENT     1.00000000E+00  1.00000000E+00  1.00000000E+00  0.00000000E+00\n"
    "GNODE     1.01000000E+02  1.00000000E+00  6.00000000E+00  1.23456000E+05\n"
    "GNODE     1.02000000E+02  2.00000000E+00  6.00000000E+00  1.23456000E+05\n"
    "GNODE     1.03000000E+02  3.00000000E+00  6.00000000E+00  1.23456000E+05\n"
    "GNODE     1.04000000E+02  4.00000000E+00  6.00000000E+00  1.23456000E+05\n"
    "GCOORD    1.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00\n"
    "GCOORD    2.00000000E+00  2.00000000E+01  0.00000000E+00  0.00000000E+00\n"
    "GCOORD    3.00000000E+00  0.00000000E+00  0.00000000E+00  6.00000000E+01\n"
    "GCOORD    4.00000000E+00  2.00000000E+01  0.00000000E+00  6.00000000E+01\n"
    "GELMNT1   1.00100000E+03  1.00000000E+00  1.50000000E+01  0.00000000E+00\n"
    "          1.00000000E+00  3.00000000E+00\n"
    "GELMNT1   1.00200000E+03  2.00000000E+00  1.50000000E+01  0.00000000E+00\n"
    "          2.00000000E+00  4.00000000E+00\n"
    "GELMNT1   1.00300000E+03  3.00000000E+00  1.50000000E+01  0.00000000E+00\n"
    "          3.00000000E+00  4.00000000E+00\n"
    "GELMNT1   1.00400000E+03  4.00000000E+00  1.50000000E+01  0.00000000E+00\n"
    "          1.00000000E+00  4.00000000E+00\n"
    "GELREF1   1.00000000E+00  1.00000000E+00  0.00000000E+00  0.00000000E+00\n"
    "          0.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00\n"
    "          1.00000000E+00  0.00000000E+00  0.00000000E+00  1.00000000E+00\n"
    "GELREF1   2.00000000E+00  1.00000000E+00  0.00000000E+00  0.00000000E+00\n"
    "          0.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00\n"
    "          1.00000000E+00  0.00000000E+00  0.00000000E+00  1.00000000E+00\n"
    "GELREF1   3.00000000E+00  1.00000000E+00  0.00000000E+00  0.00000000E+00\n"
    "          0.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00\n"
    "          1.00000000E+00  0.00000000E+00  0.00000000E+00  1.00000000E+00\n"
    "GELREF1   4.00000000E+00  1.00000000E+00  0.00000000E+00  0.00000000E+00\n"
    "          0.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00\n"
    "          1.00000000E+00  0.00000000E+00  0.00000000E+00  1.00000000E+00\n"
    "GPIPE     1.00000000E+00  1.40000000E+00  1.50000000E+00  5.00000000E-02\n"
    "          1.00000000E+00  1.00000000E+00\n"
    "GUNIVEC   1.00000000E+00  0.00000000E+00  1.00000000E+00  0.00000000E+00\n"
    "IEND                1.00\n";

// The frame with every FROM replaced by TO (at least one must be there).
std::string frame_with(const std::string& from, const std::string& to) {
  std::string model = kFrame;
  EXPECT_NE(model.find(from), std::string::npos) << from;
  for (std::size_t at = model.find(from); at != std::string::npos; at = model.find(from, at + to.size()))
    model.replace(at, from.size(), to);
  return model;
}

// The frame's vector record, and the last line of each of its GELREF1 (GEONO
// 1, FIXNO 0, ECCNO 0, TRANSNO 1).
const std::string kUnitVector = "GUNIVEC   1.00000000E+00  0.00000000E+00  1.00000000E+00  0.00000000E+00\n";
const std::string kLastReferenceLine = "          1.00000000E+00  0.00000000E+00  0.00000000E+00  1.00000000E+00\n";

// The frame with its lines of ITS kind rewritten by EDIT.
template <class Edit>
std::string frame_lines(Edit edit) {
  std::string out;
  for (const std::string& line : lines_of(kFrame)) out += edit(line) + "\n";
  return out;
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

// The frame with its line N (from 1) replaced by TEXT: lines, or nothing.
std::string frame_line(std::size_t n, const std::string& text) {
  std::string out;
  std::size_t i = 0;
  for (const std::string& line : lines_of(kFrame)) out += ++i == n ? text : line + "\n";
  return out;
}

// The formatted model TEXT in the unformatted form: each line one file record
// of its name (columns 1-8) and the numbers of its four 16-column fields as
// 4-byte reals, between two length words of 24. Line n is record n at byte
// offset 32 (n - 1).
std::string unformatted(const std::string& text) {
  std::string out;
  for (const std::string& line : lines_of(text)) {
    std::string name = line.substr(0, std::min<std::size_t>(line.size(), 8));
    name.resize(8, ' ');
    std::array<float, 4> v{};
    for (std::size_t i = 0; i < v.size() && 8 + 16 * i < line.size(); ++i)
      v[i] = std::strtof(line.substr(8 + 16 * i, 16).c_str(), nullptr);
    const std::uint32_t length = 24;
    out.append(reinterpret_cast<const char*>(&length), 4);
    out += name;
    out.append(reinterpret_cast<const char*>(v.data()), 16);
    out.append(reinterpret_cast<const char*>(&length), 4);
  }
  return out;
}

// One unformatted file record of REALS between its two length words.
std::string reals_record(const std::vector<float>& reals) {
  const std::uint32_t length = static_cast<std::uint32_t>(4 * reals.size());
  std::string out(reinterpret_cast<const char*>(&length), 4);
  out.append(reinterpret_cast<const char*>(reals.data()), length);
  return out.append(reinterpret_cast<const char*>(&length), 4);
}

// The unformatted IRECSIZE record: the longer records that follow it hold
// their words after the fourth in body records of SIZE reals.
std::string recsize_record(int size) {
  return unformatted("IRECSIZE  2.00000000E+00  " + std::to_string(size) + ".\n");
}

// One unformatted file record holding exactly the characters TEXT, as a
// line of a text description is written.
std::string characters_record(const std::string& text) {
  const std::uint32_t length = static_cast<std::uint32_t>(text.size());
  std::string out(reinterpret_cast<const char*>(&length), 4);
  return out.append(text).append(reinterpret_cast<const char*>(&length), 4);
}

// A TDSETNAM of set SET: one name line of 8 characters, no text lines.
std::string td_set_name(float set) { return test::record("TDSETNAM", {4, set, 108, 0}) + "        LEGA\n"; }

// Unformatted records of 24 bytes (as unformatted() writes them) with their
// length words and reals in the other byte order, the names as they were.
std::string other_byte_order(std::string records) {
  for (std::size_t record = 0; record + 32 <= records.size(); record += 32)
    for (const std::size_t word : {0, 12, 16, 20, 24, 28})
      std::reverse(records.begin() + static_cast<std::ptrdiff_t>(record + word),
                   records.begin() + static_cast<std::ptrdiff_t>(record + word + 4));
  return records;
}

// The frame with a set of its four members before its GUNIVEC: a GSETMEMB of
// 9 words (set 1, record 1, a set of elements, then internal element numbers
// 1-4) on lines 32-34, written with word 1 = WORD1; the GUNIVEC then on line
// 35 and IEND on line 36.
std::string frame_with_set(const std::string& word1) {
  return frame_with("GUNIVEC", "GSETMEMB" + word1 + "  1.00000000E+00  1.00000000E+00  2.00000000E+00\n" +
                                   "          0.00000000E+00  1.00000000E+00  2.00000000E+00  3.00000000E+00\n" +
                                   "          4.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00\n" +
                                   "GUNIVEC");
}

// TEXT with its first FROM replaced by TO.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The structure-concept records of the frame's four members: concept 1, whose
// SCONMESH lists the internal elements 1-4 in one group of kind 2, with its
// SCONCEPT, a SCONPLIS of one selector, that SPROSELE of one SPROHYDR, and
// that SPROHYDR (drag and inertia coefficients).
struct ConceptWords {
  std::vector<float> mesh{9.0f, 1.0f, 1.0f, 2.0f, 4.0f, 1.0f, 2.0f, 3.0f, 4.0f};
  std::vector<float> concept_words{5.0f, 1.0f, 0.0f, 0.0f, 0.0f};
  std::vector<float> plis{5.0f, 1.0f, 1.0f, 1.0f, 1.0f};
  std::vector<float> sele{5.0f, 1.0f, 1.0f, 5.0f, 1.0f};
  std::vector<float> hydr{7.0f, 1.0f, 0.0f, 501.0f, 0.8f, 504.0f, 2.0f};
};

// The frame with the concept records C before its GUNIVEC, from line 32 on:
// SCONMESH on lines 32-34 (9 words), then SCONCEPT, SCONPLIS, SPROSELE and
// SPROHYDR, two lines each.
std::string frame_with_concept(const ConceptWords& c) {
  return frame_with("GUNIVEC", test::record("SCONMESH", c.mesh) + test::record("SCONCEPT", c.concept_words) +
                                   test::record("SCONPLIS", c.plis) + test::record("SPROSELE", c.sele) +
                                   test::record("SPROHYDR", c.hydr) + "GUNIVEC");
}

// A node load of load case LC on node 1 of the frame (three lines).
std::string load_case(float lc) { return test::record("BNLOAD", {lc, 1, 0, 0, 1, 6, 1, 0, 0, 0, 0, 0}); }

// The highest load case of the model is found whatever its number: the run's
// load cases follow it (from 21474, the first number past the compact form of
// the database's tables, on).
TEST(ProgramRun, TheRunsLoadCasesFollowTheHighestLoadCaseOfTheModel) {
  const std::string input = test::read_file(kJacket + "TORVI.INP");
  for (const float highest : {21473.0f, 21474.0f, 100000.0f}) {
    SCOPED_TRACE(highest);
    const ProgramRun run =
        run_program(input, {{"T1.FEM", frame_with("IEND    ", load_case(7.0f) + load_case(highest) + "IEND    ")}});
    EXPECT_EQ(run.status, 0) << run.errors;
    char listed[100];
    std::snprintf(listed, sizeof listed, "    THE HIGHEST LOAD CASE NUMBER ON THE FEM INTERFACE FILE IS :%10.0f", highest);
    EXPECT_TRUE(contains(run.lines, listed));
    char first[40];
    std::snprintf(first, sizeof first, "\nBELOAD1 %16.8E", static_cast<double>(highest + 1.0f));
    EXPECT_NE(run.loads_file.find(first), std::string::npos) << first;
  }
}

// The frame with a second record of section 1 before its GUNIVEC (line 32):
// a GPIPE of the words W.
std::string frame_with_second_pipe(const std::string& words) {
  return frame_with("GUNIVEC", "GPIPE     1.00000000E+00" + words + "\n          1.00000000E+00  1.00000000E+00\nGUNIVEC");
}

// Each mistake of a model file ends the run with status 2 before the load
// pass, with no loads file, and names the file, the line and the record on the
// first line of standard error; the listing repeats that line and keeps the
// opening error and the abort banner.
TEST(ProgramRun, AWrongModelFileIsRefusedNamingTheFileLineAndRecord) {
  const std::string input = test::read_file(kJacket + "TORVI.INP");
  const std::string leg1 = "          1.00000000E+00  3.00000000E+00\n";
  const std::string last_element = "GELMNT1   1.00400000E+03  4.00000000E+00  1.50000000E+01  0.00000000E+00\n";
  const std::string type_99 = "GELMNT1   1.00400000E+03  4.00000000E+00  9.90000000E+01  0.00000000E+00\n";
  const std::string coordinate_twice = frame_line(
      9, lines_of(kFrame)[8] + "\nGCOORD    3.00000000E+00  0.00000000E+00  0.00000000E+00  5.00000000E+01\n");
  const struct {
    const char* what;
    std::string model;
    std::string error;  // the first line on standard error begins so
    std::string detail = "";  // and holds this
  } cases[] = {
      {"external node numbers in the elements",
       frame_with(leg1, "          1.01000000E+02  1.03000000E+02\n"),
       "Error: T1.FEM line 10: GELMNT1 of element 1001 names node 101, which no GNODE defines"},
      {"an element names a node no GNODE defines",
       frame_with("          3.00000000E+00  4.00000000E+00\n", "          3.00000000E+00  9.90000000E+01\n"),
       "Error: T1.FEM line 14: GELMNT1 of element 1003 names node 99, which no GNODE defines"},
      {"IEND before the elements",
       frame_with("GELMNT1   1.00100000E+03", "IEND                1.00\nGELMNT1   1.00100000E+03"),
       "Error: T1.FEM: no beam element (GELMNT1 of element type 15) in the model"},
      {"every element of type 2", frame_with("1.50000000E+01", "2.00000000E+00"),
       "Error: T1.FEM: no beam element (GELMNT1 of element type 15) in the model"},
      {"no GCOORD for node 103",
       frame_with("GCOORD    3.00000000E+00  0.00000000E+00  0.00000000E+00  6.00000000E+01\n", ""),
       "Error: T1.FEM line 4: node 103 (internal number 3) has no GCOORD record"},
      {"GNODE internal number equal to the external one",
       frame_with("GNODE     1.01000000E+02  1.00000000E+00", "GNODE     1.01000000E+02  1.01000000E+02"),
       "Error: T1.FEM line 2: GNODE of node 101 has internal number 101; the internal node numbers run from 1 to 4"},
      {"GELMNT1 of 4 words",
       frame_with(last_element + "          1.00000000E+00  4.00000000E+00\n", last_element),
       "Error: T1.FEM line 16: GELMNT1 of element 1004 holds 4 words; an element of type 15 needs 6"},
      {"no IEND", frame_with("IEND                1.00\n", ""),
       "Error: T1.FEM line 32: the file ends without an IEND record", "the model data end with IEND 0.0"},
      {"no IDENT", frame_with(first_line(kFrame) + "\n", ""), "Error: T1.FEM: no IDENT record"},
      {"IDENT level 2 without GELMNT2", frame_with("IDENT     1.00000000E+00", "IDENT     2.00000000E+00"),
       "Error: T1.FEM line 1: IDENT gives level 2, a superelement made of others, but the file holds no GELMNT2"},
      {"the GUNIVEC a GELREF1 names is missing", frame_with("GUNIVEC   1.00000000E+00", "GUNIVEC   5.00000000E+00"),
       "Error: T1.FEM line 18: GELREF1 of element 1001 names GUNIVEC 1, which the file does not hold"},
      {"numbers in 12-column fields",
       frame_lines([](const std::string& line) {
         if (!line.starts_with("GNODE")) return line;
         std::istringstream words(line.substr(8));
         std::string out = line.substr(0, 8);
         for (double v = 0.0; words >> v;) {
           std::array<char, 16> field{};
           std::snprintf(field.data(), field.size(), "%12.4E", v);
           out += field.data();
         }
         return out;
       }),
       "Error: T1.FEM line 2: the line cannot be read as a record line"},
      {"record names in lower case", frame_lines([](std::string line) {
         for (std::size_t i = 0; i < 8 && i < line.size(); ++i)
           line[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(line[i])));
         return line;
       }),
       "Error: T1.FEM line ", "is not in capitals; record names are written in capitals"},
      {"an empty file", "", "Error: T1.FEM: the file is empty"},
      // Keyed records given twice with other words, and values the loads
      // cannot take; the unformatted form names the record ordinal, each
      // line of the formatted form being one record.
      {"GCOORD of node 103 twice", coordinate_twice,
       "Error: T1.FEM lines 8 and 10: two GCOORD records with number 3 and other words"},
      {"GCOORD of node 103 twice, unformatted", unformatted(coordinate_twice),
       "Error: T1.FEM records 8 and 10: two GCOORD records with number 3 and other words"},
      {"two GELMNT1 with internal number 2",
       frame_line(16, "GELMNT1   1.00400000E+03  2.00000000E+00  1.50000000E+01  0.00000000E+00\n"),
       "Error: T1.FEM lines 12 and 16: GELMNT1 of elements 1002 and 1004 both have internal number 2, and no GELMNT1 "
       "has internal number 4; the internal element numbers run from 1 to 4, each once"},
      {"two GELMNT1 with internal number 2, unformatted",
       unformatted(frame_line(16, "GELMNT1   1.00400000E+03  2.00000000E+00  1.50000000E+01  0.00000000E+00\n")),
       "Error: T1.FEM records 12 and 16: GELMNT1 of elements 1002 and 1004 both have internal number 2"},
      {"two GNODE with internal number 3",
       frame_line(5, "GNODE     1.04000000E+02  3.00000000E+00  6.00000000E+00  1.23456000E+05\n"),
       "Error: T1.FEM lines 4 and 5: GNODE of nodes 103 and 104 both have internal number 3, and no GNODE has "
       "internal number 4; the internal node numbers run from 1 to 4, each once"},
      // Vectors and eccentricities the beams name, given twice with other words
      // (one number for the element, or one per node: end 2 names GECCEN 2).
      {"two GUNIVEC 1 with other words", frame_with(kUnitVector, kUnitVector + test::record("GUNIVEC", {1, 1, 0, 0})),
       "Error: T1.FEM lines 32 and 33: two GUNIVEC records with number 1 and other words"},
      {"two GUNIVEC 1 with other words behind two GUNIVEC 7 that no beam names",
       frame_with(kUnitVector, test::record("GUNIVEC", {7, 0, 0, 1}) + test::record("GUNIVEC", {7, 1, 0, 0}) +
                                   kUnitVector + test::record("GUNIVEC", {1, 1, 0, 0})),
       "Error: T1.FEM lines 34 and 35: two GUNIVEC records with number 1 and other words"},
      {"two GECCEN 1 with other words, the beams' ECCNO",
       replaced(frame_with(kLastReferenceLine, "          1.00000000E+00  0.00000000E+00  1.00000000E+00  1.00000000E+00\n"),
                kUnitVector, test::record("GECCEN", {1, 0, 0, 0}) + test::record("GECCEN", {1, 0, 0, 0.5f}) + kUnitVector),
       "Error: T1.FEM lines 32 and 33: two GECCEN records with number 1 and other words"},
      {"two GECCEN 2 with other words, the eccentricity of the beams' end 2",
       replaced(frame_with(kLastReferenceLine, "          1.00000000E+00  0.00000000E+00 -1.00000000E+00  1.00000000E+00\n"
                                               "          0.00000000E+00  2.00000000E+00\n"),
                kUnitVector, test::record("GECCEN", {2, 0, 0, 0}) + test::record("GECCEN", {2, 0, 0, 0.5f}) + kUnitVector),
       "Error: T1.FEM lines 36 and 37: two GECCEN records with number 2 and other words"},
      {"GELMNT1 internal number past the count",
       frame_line(16, "GELMNT1   1.00400000E+03  5.00000000E+00  1.50000000E+01  0.00000000E+00\n"),
       "Error: T1.FEM line 16: GELMNT1 of element 1004 has internal number 5; the internal element numbers run from "
       "1 to 4"},
      {"GPIPE with DY 0", frame_with("1.40000000E+00  1.50000000E+00", "1.40000000E+00  0.00000000E+00"),
       "Error: T1.FEM line 30: GPIPE of section 1 gives outer diameter DY = 0; a pipe's DY is above 0, its DI and T "
       "are 0 or more"},
      {"GPIPE with DY below 0", frame_with("1.40000000E+00  1.50000000E+00", "1.40000000E+00 -1.50000000E+00"),
       "Error: T1.FEM line 30: GPIPE of section 1 gives outer diameter DY = -1.5"},
      {"GPIPE with DI below 0", frame_with(" 1.40000000E+00  1.50000000E+00", "-1.40000000E+00  1.50000000E+00"),
       "Error: T1.FEM line 30: GPIPE of section 1 gives inner diameter DI = -1.4"},
      {"GPIPE with T below 0", frame_with(" 5.00000000E-02", "-5.00000000E-02"),
       "Error: T1.FEM line 30: GPIPE of section 1 gives wall thickness T = -0.05"},
      // A DY written three columns to the left reads as DI 15.2 and DY 0.6.
      {"GPIPE with DI above DY", frame_with(" 1.40000000E+00  1.50000000E+00", " 1.52000000E+01  6.00000000E-01"),
       "Error: T1.FEM line 30: GPIPE of section 1 gives inner diameter DI = 15.2, more than its outer diameter DY = "
       "0.6; a pipe's DY is above 0, its DI and T are 0 or more, its DI is at most its DY"},
      {"GPIPE without DI and with T above half its DY",
       frame_with(" 1.40000000E+00  1.50000000E+00  5.00000000E-02", " 0.00000000E+00  1.50000000E+00  8.00000000E-01"),
       "Error: T1.FEM line 30: GPIPE of section 1 gives wall thickness T = 0.8 and no DI, T more than half its outer "
       "diameter DY = 1.5"},
      // Load cases: whole numbers, and within what the run can number.
      {"a load case of 2.5", frame_with("IEND    ", load_case(2.5f) + "IEND    "),
       "Error: T1.FEM line 33: BNLOAD gives 2.5 in word 1 (the load case); a word that numbers, counts or chooses "
       "holds a whole number"},
      // Named at its own line, not at that of the load case it rounds to.
      {"a load case of 2.5 after one of 3", frame_with("IEND    ", load_case(3.0f) + load_case(2.5f) + "IEND    "),
       "Error: T1.FEM line 36: BNLOAD gives 2.5 in word 1 (the load case)"},
      {"a load case of 2.5 after one of 3, unformatted",
       unformatted(frame_with("IEND    ", load_case(3.0f) + load_case(2.5f) + "IEND    ")),
       "Error: T1.FEM record 36: BNLOAD gives 2.5 in word 1 (the load case)"},
      {"a load case of 8388608", frame_with("IEND    ", load_case(8388608.0f) + "IEND    "),
       "Error: T1.FEM line 33: BNLOAD gives 8388608 in word 1, a number that keys the record, beyond what the run can "
       "number in this file: at most 1048576"},
      {"a load case of 8388608, unformatted", unformatted(frame_with("IEND    ", load_case(8388608.0f) + "IEND    ")),
       "Error: T1.FEM record 33 (byte offset 1024): BNLOAD gives 8388608 in word 1"},
      // The key of a text description is its word 2: its header line holds
      // the length word first, as that of a record of type 0 or 1 does.
      {"a TDSETNAM of set 2000000", frame_with("GUNIVEC", td_set_name(2000000.0f) + "GUNIVEC"),
       "Error: T1.FEM line 32: TDSETNAM gives 2000000 in word 2, a number that keys the record, beyond what the run "
       "can number in this file: at most 1048576", "(the larger of 1048576 and half the file's size in bytes)"},
      {"a TDSETNAM of set 2000000, unformatted",
       [] {
         const std::size_t at = kFrame.find("GUNIVEC");
         return unformatted(kFrame.substr(0, at)) + unformatted(test::record("TDSETNAM", {4, 2000000, 108, 0})) +
                characters_record("LEGA    ") + unformatted(kFrame.substr(at));
       }(),
       "Error: T1.FEM record 32 (byte offset 992): TDSETNAM gives 2000000 in word 2",
       "(the larger of 1048576 and a twelfth of the file's size in bytes)"},
      // A declared group of type 4 with two references is written as one of
      // type 2: the file does not hold its length word, and its key is word 1.
      {"a record of a declared group of type 4 with two references keyed 2000000",
       frame_with("GUNIVEC", test::record("XYZDATA", {-4, 42, 0, 0}) + test::record("XYZDATA", {2000000, 1, 0, 0}) +
                                 "GUNIVEC"),
       "Error: T1.FEM line 33: XYZDATA gives 2000000 in word 1, a number that keys the record"},
      {"IDENT superelement number 0", frame_line(1, "IDENT     1.00000000E+00  0.00000000E+00  1.00000000E+00\n"),
       "Error: T1.FEM line 1: IDENT gives superelement number 0; the superelement number is 1 or more"},
      {"IDENT superelement number -1", frame_line(1, "IDENT     1.00000000E+00 -1.00000000E+00  1.00000000E+00\n"),
       "Error: T1.FEM line 1: IDENT gives superelement number -1"},
      {"IDENT level 0", frame_line(1, "IDENT     0.00000000E+00  1.00000000E+00  1.00000000E+00\n"),
       "Error: T1.FEM line 1: IDENT gives level 0; the level is 1.0 for a model of beam elements"},
      {"IDENT level -1", frame_line(1, "IDENT    -1.00000000E+00  1.00000000E+00  1.00000000E+00\n"),
       "Error: T1.FEM line 1: IDENT gives level -1"},
      // Unformatted, a record of a negative word 1 is a declaration, even in a
      // group whose word 1 is a data word: the record is then missing.
      {"IDENT level -1, unformatted",
       unformatted(frame_line(1, "IDENT    -1.00000000E+00  1.00000000E+00  1.00000000E+00\n")),
       "Error: T1.FEM: no IDENT record; record 1 (byte offset 0), IDENT with word 1 = -1, is the declaration of the "
       "group IDENT, not a record of it: in an unformatted file every record of a negative word 1 declares its data "
       "group; a model file holds one IDENT record"},
      {"a GELMNT1 of external element number -2, unformatted",
       unformatted(frame_line(14, "GELMNT1  -2.00000000E+00  3.00000000E+00  1.50000000E+01  0.00000000E+00\n")),
       "Error: T1.FEM record 14 (byte offset 416): GELMNT1 with word 1 = -2 is no declaration: a declaration holds 2 "
       "words, and more of its words follow them; in an unformatted file a record of a negative word 1 is the "
       "declaration of its data group (-L, the code, the dimensions of its table, zeros up to word L), so a GELMNT1 "
       "whose word 1, a data word, is negative cannot be written there"},
      {"a GNODE of external node number -3, unformatted",
       unformatted(frame_line(4, "GNODE    -3.00000000E+00  3.00000000E+00  6.00000000E+00  1.23456000E+05\n")),
       "Error: T1.FEM record 5: GNODE of node 104 has internal number 4; the internal node numbers run from 1 to 3, "
       "one for each GNODE record; record 4 (byte offset 96), GNODE with word 1 = -3, is the declaration of the group "
       "GNODE"},
      {"a beam's GELREF1 cut short", frame_line(29, ""),
       "Error: T1.FEM line 27: GELREF1 of element 1004 holds 8 words; a GELREF1 holds 12 words and its lists"},
      {"a beam's GELREF1 cut short, unformatted", unformatted(frame_line(29, "")),
       "Error: T1.FEM record 27: GELREF1 of element 1004 holds 8 words"},
      {"a beam's GELREF1 misspelt", frame_line(27, "GELREF    4.00000000E+00  1.00000000E+00  0.00000000E+00  0.00000000E+00\n"),
       "Error: T1.FEM line 16: beam element 1004 (internal number 4) has no GELREF1 record"},
      {"a beam's GEONO 0",
       frame_line(29, "          0.00000000E+00  0.00000000E+00  0.00000000E+00  1.00000000E+00\n"),
       "Error: T1.FEM line 27: GELREF1 of element 1004 gives section number (GEONO) 0; a beam's GEONO is the number "
       "of its section record, 1 or more"},
      {"a beam's GEONO 0",
       frame_line(29, "          0.00000000E+00  0.00000000E+00  0.00000000E+00  1.00000000E+00\n"),
       "Error: T1.FEM line 27: GELREF1 of element 1004 gives section number (GEONO) 0"},
      {"GELMNT1 of an undefined type", frame_line(16, type_99),
       "Error: T1.FEM line 16: GELMNT1 of element 1004 has element type 99, which is not a defined element type"},
      {"GELMNT1 of an undefined type in a T1.FEM whose IDENT gives superelement 2",
       frame_line(16, type_99).replace(0, 40, "IDENT     1.00000000E+00  2.00000000E+00"),
       "Error: T1.FEM line 16: GELMNT1 of element 1004 has element type 99"},
      {"a coordinate of 3E+38", frame_line(8, "GCOORD    3.00000000E+00  0.00000000E+00  0.00000000E+00  3.00000000E+38\n"),
       "Error: T1.FEM line 8: GCOORD of node 103 (internal number 3) gives z = 3e+38; a coordinate is a finite number "
       "of at most 1E+7 in size"},
      {"a coordinate of 3E+38, unformatted",
       unformatted(frame_line(8, "GCOORD    3.00000000E+00  0.00000000E+00  0.00000000E+00  3.00000000E+38\n")),
       "Error: T1.FEM record 8: GCOORD of node 103 (internal number 3) gives z = 3e+38"},
      {"a NaN coordinate, unformatted",
       unformatted(frame_line(8, "GCOORD    3.00000000E+00             NaN  0.00000000E+00  6.00000000E+01\n")),
       "Error: T1.FEM record 8: GCOORD of node 103 (internal number 3) gives x = NaN"},
      {"an infinite coordinate, unformatted",
       unformatted(frame_line(8, "GCOORD    3.00000000E+00  0.00000000E+00            -Inf  6.00000000E+01\n")),
       "Error: T1.FEM record 8: GCOORD of node 103 (internal number 3) gives y = -Infinity"},
      // A record's lines against its word 1, formatted and unformatted.
      {"word 1 smaller: a further line of words", frame_with_set("  8.00000000E+00"),
       "Error: T1.FEM line 32: GSETMEMB with word 1 = 8 is followed by more of its words under a blank name on line "
       "34; word 1 of a record is the number of its words"},
      {"word 1 smaller, unformatted", unformatted(frame_with_set("  8.00000000E+00")),
       "Error: T1.FEM record 32 (byte offset 992): GSETMEMB with word 1 = 8 is followed by more of its words under a "
       "blank name in record 34 (byte offset 1056); word 1 of a record"},
      {"non-zero words past word 1 on the last line", frame_with_set("  6.00000000E+00"),
       "Error: T1.FEM line 32: GSETMEMB with word 1 = 6 holds a non-zero word past word 6 on line 33; word 1"},
      {"non-zero words past word 1, unformatted", unformatted(frame_with_set("  6.00000000E+00")),
       "Error: T1.FEM record 32 (byte offset 992): GSETMEMB with word 1 = 6 holds a non-zero word past word 6 in "
       "record 33 (byte offset 1024); word 1"},
      {"word 1 larger: cut short by the next record", frame_with_set("  1.40000000E+01"),
       "Error: T1.FEM line 32: GSETMEMB with word 1 = 14 is cut short after 12 words by GUNIVEC on line 35; word 1"},
      {"word 1 larger, unformatted", unformatted(frame_with_set("  1.40000000E+01")),
       "Error: T1.FEM record 32 (byte offset 992): GSETMEMB with word 1 = 14 is cut short after 12 words by GUNIVEC "
       "in record 35 (byte offset 1088); word 1"},
      {"word 1 larger than the rest of the file", [] {
         const std::string model = frame_with_set("  1.40000000E+01");
         return model.substr(0, model.find("GUNIVEC"));
       }(),
       "Error: T1.FEM line 32: GSETMEMB with word 1 = 14 is cut short after 12 words by the end of the file; word 1"},
      {"a declaration longer than the record array", frame_with_set(" -1.00000000E+06"),
       "Error: T1.FEM line 32: GSETMEMB with word 1 = -1000000 is no declaration: a declaration of 1000000 words is "
       "longer than any record the reader takes"},
      // The unformatted form named by record and byte offset.
      {"unformatted, cut inside record 17", unformatted(kFrame).substr(0, 16 * 32 + 10),
       "Error: T1.FEM record 17 (byte offset 512): the line cannot be read as a record line; an unformatted model file "
       "holds each line as one file record"},
      {"unformatted, no IEND", unformatted(frame_with("IEND                1.00\n", "")),
       "Error: T1.FEM record 32 (byte offset 992): the file ends without an IEND record"},
      {"unformatted, record names in lower case", unformatted(frame_with("IDENT   ", "ident   ")),
       "Error: T1.FEM record 1 (byte offset 0): record name ident is not in capitals"},
      {"a record name in lower case", frame_with("GPIPE   ", "gpipe   "),
       "Error: T1.FEM line 30: record name gpipe is not in capitals"},
      // The counts inside the records that count their own words, and a
      // negative word 1 of them.
      {"SCONMESH group count 6 with 4 listed", frame_with_concept({.mesh = {9, 1, 1, 2, 6, 1, 2, 3, 4}}),
       "Error: T1.FEM line 32: SCONMESH of reference 1: group 1 counts 6 numbers in word 5, but 4 words follow it"},
      {"SCONMESH group count 2 with 4 listed", frame_with_concept({.mesh = {9, 1, 1, 2, 2, 1, 2, 3, 4}}),
       "Error: T1.FEM line 32: SCONMESH of reference 1: its 1 groups end at word 7, but the record holds 9 words"},
      {"SCONMESH group count 2 with 4 listed, unformatted",
       unformatted(frame_with_concept({.mesh = {9, 1, 1, 2, 2, 1, 2, 3, 4}})),
       "Error: T1.FEM record 32: SCONMESH of reference 1: its 1 groups end at word 7"},
      {"SCONMESH of 2 groups holding 1", frame_with_concept({.mesh = {9, 1, 2, 2, 4, 1, 2, 3, 4}}),
       "Error: T1.FEM line 32: SCONMESH of reference 1: word 3 counts 2 groups, but the record ends after 1"},
      {"SCONPLIS of 2 pairs holding 1", frame_with_concept({.plis = {5, 1, 2, 1, 1}}),
       "Error: T1.FEM line 37: SCONPLIS of reference 1: word 3 counts 2 pairs, but 2 words follow it"},
      {"SPROSELE of 0 pairs holding 1", frame_with_concept({.sele = {5, 1, 0, 5, 1}}),
       "Error: T1.FEM line 39: SPROSELE of reference 1: word 3 counts 0 pairs, but 2 words follow it"},
      {"SPROSELE of 1 pair and a last word 2", frame_with_concept({.sele = {6, 1, 1, 5, 1, 2}}),
       "Error: T1.FEM line 39: SPROSELE of reference 1: word 3 counts 1 pairs, but 3 words follow it"},
      {"SCONPLIS of 5E+18 pairs", frame_with_concept({.plis = {5, 1, 5e18f, 1, 1}}),
       "Error: T1.FEM line 37: SCONPLIS of reference 1: word 3 counts 5e+18 pairs, but 2 words follow it"},
      {"SPROSELE of 1E+19 pairs", frame_with_concept({.sele = {5, 1, 1e19f, 5, 1}}),
       "Error: T1.FEM line 39: SPROSELE of reference 1: word 3 counts 1e+19 pairs, but 2 words follow it"},
      {"GSETMEMB of 4 words", frame_with("GUNIVEC", test::record("GSETMEMB", {4, 1, 1, 2}) + "GUNIVEC"),
       "Error: T1.FEM line 32: GSETMEMB of reference 1: it holds 4 words, fewer than the 5 before its members"},
      // A record of a negative word 1 is a declaration; one that cannot be
      // (a data record written so: non-zero words past its length, a code
      // the reader cannot take) is refused.
      {"a SPROHYDR of 7 words written with word 1 = -5", frame_with_concept({.hydr = {-5, 1, 0, 502, 1.4f, 503, 1.4f}}),
       "Error: T1.FEM line 41: SPROHYDR with word 1 = -5 is no declaration: a declaration holds 5 words, and more of "
       "its words follow them; a record of a negative word 1 is the declaration of its data group"},
      {"a SPROHYDR of 7 words written with word 1 = -5, unformatted",
       unformatted(frame_with_concept({.hydr = {-5, 1, 0, 502, 1.4f, 503, 1.4f}})),
       "Error: T1.FEM record 41 (byte offset 1280): SPROHYDR with word 1 = -5 is no declaration: a declaration holds "
       "5 words, and more of its words follow them"},
      {"GSETMEMB word 1 = -5", frame_with_set(" -5.00000000E+00"),
       "Error: T1.FEM line 32: GSETMEMB with word 1 = -5 is no declaration: a declaration holds 5 words, and more of "
       "its words follow them"},
      {"GSETMEMB word 1 = -5, unformatted", unformatted(frame_with_set(" -5.00000000E+00")),
       "Error: T1.FEM record 32 (byte offset 992): GSETMEMB with word 1 = -5 is no declaration: a declaration holds "
       "5 words, and more of its words follow them"},
      {"a GNODE declaration of precision 3, unformatted",
       unformatted(frame_with("GNODE     1.01", test::record("GNODE", {-4, 331, 4, 0}) + "GNODE     1.01")),
       "Error: T1.FEM record 2 (byte offset 32): GNODE with word 1 = -4 is no declaration: word 2, the data-group code, gives 331; of a "
       "group that is predefined or already declared the reader takes only the precision, the hundreds digit: 0, 1 "
       "or 2"},
      {"a declaration of a new group with 7 references, unformatted",
       unformatted(frame_with("GNODE     1.01", test::record("XYZDATA", {-4, 17, 4, 0}) + "GNODE     1.01")),
       "Error: T1.FEM record 2 (byte offset 32): XYZDATA with word 1 = -4 is no declaration: word 2, the data-group "
       "code, gives 17; the code of a group of a new name is the precision (0, 1 or 2), the type (0 to 5) and the "
       "number of references (0 to 3)"},
      // A group of type 1 with two or three references has a table only with
      // each dimension given; unformatted, a declaration's words after the
      // fourth are one record of L - 4 reals, and one written as a line gives
      // the blanks of its name as word 5 (bytes 0x20202020: 1.25098 x 2^-63,
      // 1.3563156E-19).
      {"a declaration of a new group of type 1 with an open second dimension",
       frame_with("GUNIVEC", test::record("XYZDATA", {-4, 12, 5, 0}) + "GUNIVEC"),
       "Error: T1.FEM line 32: XYZDATA with word 1 = -4 declares a group of type 1 with 2 references whose table has "
       "no second dimension: word 4 gives 0; the table of a group of type 1 with two or three references has no "
       "settled form with an open dimension, and the program makes it only with each dimension given, 1 or more"},
      {"a declaration of a new group of type 1 with an open second dimension, unformatted",
       unformatted(frame_with("GUNIVEC", test::record("XYZDATA", {-4, 12, 5, 0}) + "GUNIVEC")),
       "Error: T1.FEM record 32 (byte offset 992): XYZDATA with word 1 = -4 declares a group of type 1 with 2 "
       "references whose table has no second dimension: word 4 gives 0;"},
      {"a declaration of a new group of type 1 with three references, its fifth word written as a line, unformatted",
       unformatted(frame_with("GUNIVEC", test::record("XYZDATA", {-5, 13, 5, 5, 5}) + "GUNIVEC")),
       "Error: T1.FEM record 32 (byte offset 992): XYZDATA with word 1 = -5 declares a group of type 1 with 3 "
       "references whose table has no third dimension: word 5 gives 1.3563156E-19, the blanks of the name of a "
       "record written as a line (in an unformatted file the words of a declaration after the fourth are one record "
       "of L - 4 reals, not 8 blank characters and four reals); the table of a group of type 1"},
      {"an unformatted GNODE declaration of 6 words, a non-zero word 7 in its continuation line",
       unformatted(frame_with("GNODE     1.01", test::record("GNODE", {-6, 31, 15, 0}) +
                                                  "          0.00000000E+00  0.00000000E+00  2.00000000E+00\n" +
                                                  "GNODE     1.01")),
       "Error: T1.FEM record 2 (byte offset 32): GNODE with word 1 = -6 is no declaration: a declaration holds 6 "
       "words, and more of its words follow them"},
      {"a formatted GSETMEMB declaration followed by a line of words",
       frame_with("GUNIVEC", test::record("GSETMEMB", {-4, 3, 10, 1}) + "          1.00000000E+00\nGUNIVEC"),
       "Error: T1.FEM line 32: GSETMEMB with word 1 = -4 is no declaration: a declaration holds 4 words, and more of "
       "its words follow them"},
      {"a SPROHYDR of 7 words written with word 1 = -4, unformatted",
       unformatted(frame_with_concept({.hydr = {-4, 1, 0, 502, 1.4f, 503, 1.4f}})),
       "Error: T1.FEM record 41 (byte offset 1280): SPROHYDR with word 1 = -4 is no declaration: a declaration holds "
       "4 words, and more of its words follow them"},
      // Words that number, count or choose hold whole numbers, within the
      // rounding of a single-precision word (1.0000001 is one; 1.000001 is not).
      {"a GELMNT1 node word 2.4", frame_with(leg1, "          2.40000000E+00  3.00000000E+00\n"),
       "Error: T1.FEM line 10: GELMNT1 of element 1001 gives 2.4 in word 5 (NODIN1, a node number); a word that "
       "numbers, counts or chooses holds a whole number"},
      {"element type 15.5", frame_line(16, "GELMNT1   1.00400000E+03  4.00000000E+00  1.55000000E+01  0.00000000E+00\n"),
       "Error: T1.FEM line 16: GELMNT1 of element 1004 gives 15.5 in word 3 (ELTYP, the element type)"},
      {"a GNODE internal number 4.6",
       frame_line(5, "GNODE     1.04000000E+02  4.60000000E+00  6.00000000E+00  1.23456000E+05\n"),
       "Error: T1.FEM line 5: GNODE of node 104 gives 4.6 in word 2 (NODENO, the internal node number)"},
      {"a GNODE internal number 1.000001",
       frame_with("GNODE     1.01000000E+02  1.00000000E+00", "GNODE     1.01000000E+02  1.00000100E+00"),
       "Error: T1.FEM line 2: GNODE of node 101 gives 1.000001 in word 2 (NODENO"},
      {"IDENT level 1.4", frame_line(1, "IDENT     1.40000000E+00  1.00000000E+00  1.00000000E+00\n"),
       "Error: T1.FEM line 1: IDENT gives 1.4 in word 1 (SLEVEL, the level); a word that numbers"},
      {"IDENT superelement number 1.4, unformatted",
       unformatted(frame_line(1, "IDENT     1.00000000E+00  1.40000000E+00  1.00000000E+00\n")),
       "Error: T1.FEM record 1: IDENT gives 1.4 in word 2 (SELTYP, the superelement number)"},
      {"a GEONO of 1.5", frame_line(29, "          1.50000000E+00  0.00000000E+00  0.00000000E+00  1.00000000E+00\n"),
       "Error: T1.FEM line 27: GELREF1 of element 1004 gives 1.5 in word 9 (GEONO, the section number)"},
      {"GSETMEMB word 1 = 9.4", frame_with_set("  9.40000000E+00"),
       "Error: T1.FEM line 32: GSETMEMB of reference 1 gives 9.4 in word 1 (NFIELD, its number of words)"},
      {"a SCONMESH element 2.5", frame_with_concept({.mesh = {9, 1, 1, 2, 4, 1, 2.5f, 3, 4}}),
       "Error: T1.FEM line 32: SCONMESH of reference 1 gives 2.5 in word 7 (a count or a number)"},
      {"a SPROHYDR code 501.5", frame_with_concept({.hydr = {7, 1, 0, 501.5f, 0.8f, 504, 2}}),
       "Error: T1.FEM line 41: SPROHYDR of reference 1 gives 501.5 in word 4 (a property code)"},
      // The codes that round into the window the load pass reads, 500-506
      // (halves away from zero): from 499.5 to the real just below 506.5.
      {"a SPROHYDR code 499.5", frame_with_concept({.hydr = {9, 1, 0, 501, 0.8f, 504, 2, 499.5f, 3}}),
       "Error: T1.FEM line 41: SPROHYDR of reference 1 gives 499.5 in word 8 (a property code)"},
      {"a SPROHYDR code 499.6", frame_with_concept({.hydr = {9, 1, 0, 501, 0.8f, 504, 2, 499.6f, 3}}),
       "Error: T1.FEM line 41: SPROHYDR of reference 1 gives 499.6 in word 8 (a property code)"},
      {"a SPROHYDR code 500.4", frame_with_concept({.hydr = {9, 1, 0, 501, 0.8f, 504, 2, 500.4f, 3}}),
       "Error: T1.FEM line 41: SPROHYDR of reference 1 gives 500.4 in word 8 (a property code)"},
      {"a SPROHYDR code 505.6", frame_with_concept({.hydr = {9, 1, 0, 501, 0.8f, 504, 2, 505.6f, 3}}),
       "Error: T1.FEM line 41: SPROHYDR of reference 1 gives 505.6 in word 8 (a property code)"},
      // The flooding chooses: 2 would be dry for the buoyancy and flooded for
      // the added mass.
      {"a SPROHYDR flooding of 2", frame_with_concept({.hydr = {9, 1, 0, 501, 0.8f, 504, 2, 500, 2}}),
       "Error: T1.FEM line 41: SPROHYDR of reference 1 gives 2 in word 9 (the value of property code 500, the "
       "flooding); the flooding is 1 (flooded) or 0 (not flooded)"},
      {"a SPROHYDR flooding of 0.6", frame_with_concept({.hydr = {9, 1, 0, 501, 0.8f, 504, 2, 500, 0.6f}}),
       "Error: T1.FEM line 41: SPROHYDR of reference 1 gives 0.6 in word 9 (the value of property code 500"},
      {"a SPROHYDR code 506.4", frame_with_concept({.hydr = {9, 1, 0, 501, 0.8f, 504, 2, 506.4f, 3}}),
       "Error: T1.FEM line 41: SPROHYDR of reference 1 gives 506.4 in word 8 (a property code)"},
      {"a SPROHYDR code just below 506.5",
       frame_with_concept({.hydr = {9, 1, 0, 501, 0.8f, 504, 2, std::nextafter(506.5f, 0.0f), 3}}),
       "Error: T1.FEM line 41: SPROHYDR of reference 1 gives 506.49997 in word 8 (a property code)"},
      // A section a beam names given twice with other words.
      {"two GPIPE of section 1 with other diameters", frame_with_second_pipe("  1.30000000E+00  1.50000000E+00  5.00000000E-02"),
       "Error: T1.FEM line 30: GPIPE and a further GPIPE record both give section 1 with other words; a section of a "
       "number is given once in its group"},
      {"two GBEAMG of section 1 with other words, beside its GPIPE",
       frame_with("GUNIVEC", test::record("GBEAMG", {1, 0, 0.5f, 0, 0, 0, 0, 0}) +
                                 test::record("GBEAMG", {1, 0, 0.6f, 0, 0, 0, 0, 0}) + "GUNIVEC"),
       "Error: T1.FEM line 32: GBEAMG and a further GBEAMG record both give section 1 with other words"},
      // The elements the file holds and the size of a coordinate: just past
      // 1E+7 (a coordinate of 1E+7 runs, below).
      {"a coordinate of 10000001", frame_line(9, "GCOORD    4.00000000E+00  1.00000010E+07  0.00000000E+00  6.00000000E+01\n"),
       "Error: T1.FEM line 9: GCOORD of node 104 (internal number 4) gives x = 10000001; a coordinate is a finite "
       "number of at most 1E+7 in size"},
      {"a coordinate of -1E+15", frame_line(9, "GCOORD    4.00000000E+00  2.00000000E+01 -1.00000000E+15  6.00000000E+01\n"),
       "Error: T1.FEM line 9: GCOORD of node 104 (internal number 4) gives y = -1e+15"},
      {"a beam's GELREF1 keyed by a number that is not whole",
       frame_with("GELREF1   4.00000000E+00", "GELREF1   3.50000000E+00"),
       "Error: T1.FEM line 27: GELREF1 of internal element number 3.5 gives 3.5 in word 1 (ELNO, the internal element "
       "number); a word that numbers, counts or chooses holds a whole number"},
      // What the reader says of a line, a file end and a byte order.
      {"a record name in mixed case that the run reads", frame_with("GCOORD    3.", "Gcoord    3."),
       "Error: T1.FEM line 8: record name Gcoord is not in capitals"},
      {"a tab after a record name", frame_with("GCOORD    3.", "GCOORD\t  3."),
       "Error: T1.FEM line 8 column 7: a tab character"},
      {"a tab inside a number field", frame_with("1.40000000E+00", "\t1.4000000E+00"),
       "Error: T1.FEM line 30 column 27: a tab character"},
      {"IEND with word 1 = 3", frame_with("IEND                1.00", "IEND                3.00"),
       "Error: T1.FEM line 33: IEND with word 1 = 3; IEND's word 1 is 0, 2 or 4 (the end of the data) or 1"},
      {"IEND with word 1 = 3, unformatted", unformatted(frame_with("IEND                1.00", "IEND                3.00")),
       "Error: T1.FEM record 33 (byte offset 1024): IEND with word 1 = 3; IEND's word 1 is 0, 2 or 4"},
      // A writer that puts a blank before each number of 15 columns moves the
      // fields after a negative one a column right: 0.0 reads as 10.0.
      {"a number moved across a field boundary",
       frame_with("GCOORD    4.00000000E+00  2.00000000E+01  0.00000000E+00  6.00000000E+01",
                  "GCOORD   4.000000000E+00 -2.000000000E+01 0.000000000E+00 6.000000000E+01"),
       "Error: T1.FEM line 9 columns 41-56: the field \"1 0.000000000E+0\" holds blanks between its characters; a "
       "number fills its field without blanks inside"},
      // Blanks inside a number stay refused but for those after its sign.
      {"an exponent parted from its letter by blanks",
       frame_with("GCOORD    2.00000000E+00  2.00000000E+01", "GCOORD    2.00000000E+00  1.52000000E  1"),
       "Error: T1.FEM line 7 columns 25-40: the field \"1.52000000E  1\" holds blanks between its characters"},
      {"a signed number split by a blank after its first digit",
       frame_with("GCOORD    2.00000000E+00  2.00000000E+01", "GCOORD    2.00000000E+00-  1 6.500000E+0"),
       "Error: T1.FEM line 7 columns 25-40: the field \"-  1 6.500000E+0\" holds blanks between its characters"},
      // A key written as an integer takes the field's implied decimals; the
      // message names the key, not an earlier field so written.
      {"GNODE external and internal numbers written as 100 and 1",
       frame_with("GNODE     1.01000000E+02  1.00000000E+00", "GNODE                100               1"),
       "Error: T1.FEM line 2: the GNODE record cannot be read (Reference value is zero or negative.); 1 has no "
       "decimal point and reads as 1E-08: write every number with a decimal point"},
      {"a GNODE internal number written as 1",
       frame_with("GNODE     1.01000000E+02  1.00000000E+00", "GNODE     1.01000000E+02               1"),
       "Error: T1.FEM line 2: the GNODE record cannot be read (Reference value is zero or negative.); 1 has no "
       "decimal point and reads as 1E-08: write every number with a decimal point"},
      {"cut inside a line, without IEND: the cut number read as a repeated internal number",
       kFrame.substr(0, kFrame.find("GNODE     1.04000000E+02")) + "GNODE     1.04000000E+02  1.50",
       "Error: T1.FEM line 5: the file ends without an IEND record"},
      {"unformatted, written big-endian", other_byte_order(unformatted(kFrame)), "Error: T1.FEM line 1: ",
       "it may be an unformatted file written in the other byte order"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramRun run = run_program(input, {{"T1.FEM", c.model}});
    EXPECT_EQ(run.status, 2);
    const std::string error = first_line(run.errors);
    EXPECT_TRUE(error.starts_with(c.error)) << error;
    EXPECT_NE(error.find(c.detail), std::string::npos) << error;
    EXPECT_EQ(count_containing(run.lines, " *** ERROR IN A MODEL FILE: " + error.substr(std::min<std::size_t>(7, error.size()))), 1u);
    EXPECT_EQ(count_containing(run.lines, "ERROR FROM OPENING KAQ MODEL DATABASES"), 1u);
    EXPECT_EQ(count_containing(run.lines, "NMEMB1="), 0u);  // no load pass
    EXPECT_EQ(run.loads_file, "");
    EXPECT_FALSE(std::filesystem::exists("L1.FEM.tmp"));
  }
}

// Runs the program as run_program does, after PREPARE has made the files
// beside TORVI.INP (a FIFO, a link, a sparse file), under TRACER when one is
// given (an strace command that injects a failed system call; its notes are
// left out of the standard error kept). A run that
// has not ended after five minutes is killed, so that a run that blocks
// fails its test instead of holding the suite.
ProgramRun run_prepared(const std::string& input, const std::function<void()>& prepare,
                        const std::string& tracer = "") {
  test::ScratchDir dir;
  test::ScopedEnv home("HOME", dir.path().string());
  test::write_file("TORVI.INP", input);
  prepare();
  const std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" timeout -s KILL 300 " +
                              tracer + " '" + TORVI_PROGRAM + "' > stdout.txt 2> stderr.txt";
  const int raw = std::system(command.c_str());
  ProgramRun run = read_run(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1);
  std::string errors;  // without the tracer's own notes
  for (const std::string& line : lines_of(run.errors))
    if (!line.starts_with("strace: ")) errors += line + "\n";
  run.errors = errors;
  return run;
}

// A file of SIZE bytes that holds TEXT and then a hole (NUL bytes taking no
// disk space).
void write_sparse(const std::string& name, const std::string& text, off_t size) {
  test::write_file(name, text);
  ASSERT_EQ(truncate(name.c_str(), size), 0) << name;
}

// The jacket model with every line padded with blanks to 120 columns: the
// same model, read in more than one block.
std::string padded_jacket_model() {
  std::string model;
  for (const std::string& line : lines_of(test::read_file(kJacket + "T1.FEM"))) model += test::padded(line, 120) + "\n";
  return model;
}

// A model file that is not a regular file (a FIFO must not hold the run), that
// has no line end where a record line must end (a sparse file, whole or after
// a real model), or that cannot be opened or read ends the run with status 2
// and names the file and what it is, or the operation and the host's cause,
// on the first line of standard error and in the listing.
TEST(ProgramRun, AModelFileThatIsNoRegularFileOrCannotBeReadIsRefusedNamingTheCause) {
  const std::string input = test::read_file(kJacket + "TORVI.INP");
  const std::string model = test::read_file(kJacket + "T1.FEM");
  constexpr off_t kHole = off_t{3} << 30;
  const struct {
    const char* what;
    std::function<void()> prepare;
    std::string error;  // the first line on standard error begins so
  } cases[] = {
      {"a FIFO", [] { ASSERT_EQ(mkfifo("T1.FEM", 0644), 0); },
       "Error: T1.FEM is a FIFO (named pipe), not a regular file"},
      {"a link to /dev/zero", [] { std::filesystem::create_symlink("/dev/zero", "T1.FEM"); },
       "Error: T1.FEM is a symbolic link to a character device, not a regular file"},
      {"a folder", [] { std::filesystem::create_directory("T1.FEM"); }, "Error: T1.FEM is a folder, not a regular file"},
      {"a sparse file of 3 GB", [] { write_sparse("T1.FEM", "", kHole); },
       "Error: T1.FEM line 1: the line is longer than any record line (more than 4096 characters"},
      {"a model followed by a hole of 3 GB", [&] { write_sparse("T1.FEM", model, kHole); },
       "Error: T1.FEM line 612: the line is longer than any record line (more than 4096 characters"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramRun run = run_prepared(input, c.prepare);
    EXPECT_EQ(run.status, 2);
    const std::string error = first_line(run.errors);
    EXPECT_TRUE(error.starts_with(c.error)) << error;
    EXPECT_EQ(count_containing(run.lines, " *** ERROR IN A MODEL FILE: " + error.substr(std::min<std::size_t>(7, error.size()))), 1u);
    EXPECT_EQ(count_containing(run.lines, "ERROR FROM OPENING KAQ MODEL DATABASES"), 1u);
    EXPECT_EQ(run.loads_file, "");
  }
  // Failures of the host injected by strace: the open refused, the first read
  // of the file failed, a read in the middle of the file failed (the padded
  // model takes more than one block).
  if (const std::string why = test::strace_unavailable(); !why.empty()) GTEST_SKIP() << why;
  const struct {
    const char* what;
    std::string model;
    std::string inject;
    std::string error;   // the first line on standard error begins so
    std::string ending;  // and ends so
  } injected[] = {
      {"open refused", model, "-e trace=openat -e inject=openat:error=EACCES",
       "Error: T1.FEM cannot be opened: Permission denied (600:ACCESS NOT ALLOWED)", ""},
      {"first read failed", model, "-e trace=pread64 -e inject=pread64:error=EIO:when=1",
       "Error: T1.FEM line 1 cannot be read: Input/output error (39:ERROR DURING READ)", ""},
      {"later read failed", padded_jacket_model(), "-e trace=pread64 -e inject=pread64:error=EIO:when=2",
       "Error: T1.FEM line ", " cannot be read: Input/output error (39:ERROR DURING READ)"},
  };
  for (const auto& c : injected) {
    SCOPED_TRACE(c.what);
    const ProgramRun run =
        run_prepared(input, [&] { test::write_file("T1.FEM", c.model); },
                     "strace -qq -o /dev/null -P T1.FEM " + c.inject);
    EXPECT_EQ(run.status, 2);
    const std::string error = first_line(run.errors);
    EXPECT_TRUE(error.starts_with(c.error)) << error;
    EXPECT_TRUE(error.ends_with(c.ending)) << error;
    if (!c.ending.empty()) {  // a line after the first, within the model's 611
      const long line = std::atol(error.substr(c.error.size()).c_str());
      EXPECT_TRUE(line > 1 && line <= 611) << error;
    }
    EXPECT_EQ(count_containing(run.lines, " *** ERROR IN A MODEL FILE: " + error.substr(std::min<std::size_t>(7, error.size()))), 1u);
  }
}

// An input file that is not a regular file is refused at once, naming what
// it is, with status 1: a FIFO does not hold the run.
TEST(ProgramRun, AnInputFileThatIsNoRegularFileIsRefusedNamingWhatItIs) {
  test::ScratchDir dir;
  test::ScopedEnv home("HOME", dir.path().string());
  ASSERT_EQ(mkfifo("TORVI.INP", 0644), 0);
  const int raw = std::system(("timeout -s KILL 300 '" + std::string(TORVI_PROGRAM) + "' > stdout.txt 2> stderr.txt").c_str());
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
  EXPECT_EQ(first_line(test::read_file("stderr.txt")),
            "Error: Error opening TORVI.INP: it is a FIFO (named pipe), not a regular file (51:INCONSISTENT FILE "
            "ORGANIZATION)");
}

// A failure of the host at the input file's open or at a read of one of its
// lines ends the run as a failed read with status 1: the first line on
// standard error names the file, the line (for a read) and the host's cause,
// the listing names them in the same words and has no end-of-file message,
// which belongs to a real end of the file. The reads fail in the scan of the
// whole file before the first card (its first read), in the card reader and
// in the interface-record reader (the sixth read: the scan reads the file in
// blocks of 64 KB and, after a short block, twice at the end, which leaves
// three reads for a small file and four for one of two blocks): a line after
// the first of a card file of two blocks, and the read after the last line of
// the records.
TEST(ProgramRun, AnInputFileThatCannotBeReadEndsTheRunNamingTheLineAndTheCause) {
  if (const std::string why = test::strace_unavailable(); !why.empty()) GTEST_SKIP() << why;
  const std::string cards = test::read_file(kJacket + "TORVI.INP");
  const std::string records = test::read_file(TORVI_EXAMPLES_DIR "/jacket_records/TORVI.INP");
  // The jacket's cards after 1000 comment cards of 80 columns.
  std::string long_cards = cards.substr(0, cards.find('\n') + 1);
  for (int i = 0; i < 1000; ++i) long_cards += test::padded("C   A COMMENT CARD", 80) + "\n";
  long_cards += cards.substr(cards.find('\n') + 1);
  const std::string record_lines = std::to_string(lines_of(records).size());
  const std::string cause = " cannot be read: Input/output error (39:ERROR DURING READ)";
  const struct {
    const char* what;
    std::string input;
    std::string inject;
    std::string error;   // the first line on standard error begins so
    std::string ending;  // and ends so
  } cases[] = {
      {"the open", cards, "-e trace=openat -e inject=openat:error=EIO",
       "Error: Error opening TORVI.INP: 30:OPEN FAILURE (Input/output error)", ""},
      {"the first read", cards, "-e trace=pread64 -e inject=pread64:error=EIO:when=1", "Error: TORVI.INP line 1" + cause,
       ""},
      {"a read of the card reader", long_cards, "-e trace=pread64 -e inject=pread64:error=EIO:when=6",
       "Error: TORVI.INP line ", cause},
      {"the last read of the record reader", records, "-e trace=pread64 -e inject=pread64:error=EIO:when=6",
       "Error: TORVI.INP line " + std::to_string(lines_of(records).size() + 1) + cause, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramRun run = run_prepared(c.input, [] {}, "strace -qq -o /dev/null -P TORVI.INP " + c.inject);
    EXPECT_EQ(run.status, 1);
    const std::vector<std::string> errors = lines_of(run.errors);
    ASSERT_FALSE(errors.empty());
    EXPECT_TRUE(errors[0].starts_with(c.error)) << errors[0];
    EXPECT_TRUE(errors[0].ends_with(c.ending)) << errors[0];
    if (!c.ending.empty()) {  // a line after the first, within the file's
      const long line = std::atol(errors[0].substr(c.error.size()).c_str());
      EXPECT_TRUE(line > 1 && line <= static_cast<long>(lines_of(c.input).size())) << errors[0];
    }
    if (run.lines.empty()) continue;  // the open failed before the listing was begun
    EXPECT_EQ(errors.back(), "Error: Run stopped on an error (exit status 1); see TORVI.LIS");
    EXPECT_EQ(test::count_of(run.lines, " *** ERROR: " + errors[0].substr(7)), 1u);
    EXPECT_EQ(count_containing(run.lines, "END OF FILE ECOUNTERED"), 0u);
    EXPECT_EQ(count_containing(run.lines, "P R O G R A M   A B O R T"), 1u);
  }
}

// The input file is read line by line: a card file followed by a hole of
// 2 GB (a line of NUL bytes without an end) is refused at the hole's line as
// an input error, named in the listing, under a limit of 512 MB of address
// space. A sanitizer build needs more address space than the limit leaves
// and skips.
TEST(ProgramRun, AnInputFileEndingInAHoleIsRefusedAtItsLineWithoutReadingIt) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer cannot run under a limit of the address space";
#else
  test::ScratchDir dir;
  test::ScopedEnv home("HOME", dir.path().string());
  const std::string cards = test::read_file(kJacket + "TORVI.INP");
  write_sparse("TORVI.INP", cards, off_t{2} << 30);
  const int status = test::run_in_child([] {
    const rlimit memory{rlim_t{512} << 20, rlim_t{512} << 20};
    setrlimit(RLIMIT_AS, &memory);
    execl(TORVI_PROGRAM, TORVI_PROGRAM, static_cast<char*>(nullptr));
    _exit(127);
  });
  EXPECT_EQ(status, 2);
  EXPECT_EQ(lines_of(test::read_file("stderr.txt")),
            std::vector<std::string>{"Error: Input errors detected; they are listed in TORVI.LIS"});
  const std::vector<std::string> listing = lines_of(test::read_file("TORVI.LIS"), test::TrailingBlanks::kRemoved);
  EXPECT_TRUE(contains(listing, "      *** ERROR: LINE " + std::to_string(lines_of(cards).size() + 1) +
                                    " OF THE INPUT FILE TORVI.INP IS LONGER THAN 4096 CHARACTERS"));
  EXPECT_FALSE(contains(listing, "END OF FILE ECOUNTERED"));
#endif
}

// Memory the run cannot take ends the run through its one exit with status 1
// and says so, never with an abort, also where the report's own first write
// to the listing (which takes the unit's block) cannot have its memory. The
// jacket example runs under limits of the address space from 16 MB up, in
// steps of 64 KB, until one is enough: each run that has begun its listing
// ends with a status of the program, and at least one ends for want of
// memory. A sanitizer build needs more address space than the limits leave
// and skips.
// An exception of no standard type that no routine catches (thrown here by
// a preloaded library at an allocation early in the run) ends the run
// through its one exit with status 1, named first on standard error, never
// as an abort.
TEST(ProgramRun, AnExceptionOfNoStandardTypeEndsTheRunWithStatusOne) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's run-time must come first among the libraries, before a preloaded one";
#else
  test::ScratchDir dir;
  test::ScopedEnv home("HOME", dir.path().string());
  for (const char* file : {"TORVI.INP", "T1.FEM", "MODEL.TAB"}) test::write_file(file, test::read_file(kJacket + file));
  const std::string command = std::string("LD_PRELOAD='") + TORVI_UNKNOWN_EXCEPTION_PRELOAD + "' '" + TORVI_PROGRAM +
                              "' > stdout.txt 2> stderr.txt";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
  EXPECT_EQ(WEXITSTATUS(raw), 1);
  const std::vector<std::string> errors = lines_of(test::read_file("stderr.txt"));
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.front(), "Error: Internal error: an exception of unknown type");
#endif
}

TEST(ProgramRun, MemoryTheRunCannotTakeEndsItWithStatusOne) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer cannot run under a limit of the address space";
#else
  test::ScratchDir dir;
  test::ScopedEnv home("HOME", dir.path().string());
  int status = -1;
  bool out_of_memory = false;
  for (rlim_t limit = rlim_t{16} << 20; status != 0 && limit <= rlim_t{256} << 20; limit += rlim_t{64} << 10) {
    SCOPED_TRACE(std::to_string(limit >> 10) + " KB");
    const test::ScratchDir run;
    for (const char* file : {"TORVI.INP", "T1.FEM", "MODEL.TAB"}) test::write_file(file, test::read_file(kJacket + file));
    status = test::run_in_child([limit] {
      const rlimit memory{limit, limit};
      setrlimit(RLIMIT_AS, &memory);
      execl(TORVI_PROGRAM, TORVI_PROGRAM, static_cast<char*>(nullptr));
      _exit(126);
    });
    const std::vector<std::string> errors = lines_of(test::read_file("stderr.txt"));
    // Memory that the program's start (the loader, the objects built before
    // main) cannot have ends it before it touches any file, which nothing can
    // catch; once it has begun the listing, it ends with a status of its own.
    if (!std::filesystem::exists("TORVI.LIS")) continue;
    ASSERT_TRUE(status == 0 || status == 1 || status == 2) << status << ": " << test::read_file("stderr.txt");
    if (status != 1 || errors.empty() || errors.front() != "Error: OUT OF MEMORY") continue;
    out_of_memory = true;
    ASSERT_GE(errors.size(), 2u);
    EXPECT_EQ(errors[1], "Error: Run stopped on an error (exit status 1); see TORVI.LIS");
  }
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(out_of_memory);
#endif
}

// What files written by other programs rely on still runs to the normal end
// with the same loads: records in any order, CR-LF line ends, blank fields for
// zeros with the trailing blanks cut, records after IEND (counted in the
// listing, whatever their names), records given twice with the same words
// (noted in the listing), the unformatted form, a record's last line padded
// with zeros, and records of names this program does not know (each named in
// the listing, all in one warning on standard error), repeats with other
// words in groups the run never reads (TDNODE, BNBCD), a pipe section no beam
// names with DY = 0, a section given twice word for word (noted in the
// listing), a whole number within the rounding of a single-precision word, and
// concept records whose counts agree. A section the file does not hold leaves
// its members general beams, named in the listing, and the run ends normally.
TEST(ProgramRun, ModelFilesInTheirAcceptedFormsGiveTheSameLoads) {
  const std::string input = test::read_file(kJacket + "TORVI.INP");
  const ProgramRun good = run_program(input, {{"T1.FEM", kFrame}});
  ASSERT_EQ(good.status, 0);
  ASSERT_NE(good.loads_file.find("\nBELOAD1 "), std::string::npos);
  // Records from the last before IEND to the first (a record with its
  // continuation lines stays whole).
  std::vector<std::string> records;
  for (const std::string& line : lines_of(kFrame)) {
    if (line.starts_with(" ") && !records.empty()) records.back() += line + "\n";
    else records.push_back(line + "\n");
  }
  std::string reversed;
  for (std::size_t i = records.size() - 1; i-- > 0;) reversed += records[i];
  reversed += records.back();
  // A record of a name this program does not know, GELMT1 (word 1 = 2, two
  // lines), and one of word 1 = 1005, before the first GELREF1 (line 18).
  const std::string gelref1 = "GELREF1   1.00000000E+00";
  const std::string unknown = "GELMT1    2.00000000E+00  1.00000000E+00  1.50000000E+01  0.00000000E+00\n"
                              "          1.00000000E+00  3.00000000E+00\n";
  const std::string long_unknown = "XELEM     1.00500000E+03  1.00000000E+00  1.50000000E+01  0.00000000E+00\n"
                                   "          1.00000000E+00  3.00000000E+00\n";
  const std::string skipped = " IS NOT A RECORD THIS PROGRAM READS; IT WAS SKIPPED";
  const std::string after_iend =
      "GNODE     1.05000000E+02  5.00000000E+00  6.00000000E+00  1.23456000E+05\n" + unknown;
  const std::string general_beam = test::record("GBEAMG", {1, 0, 0.5f, 0, 0, 0, 0, 0});
  const std::string section_note =
      "     T1.FEM: SECTION 1 IS GIVEN BY GPIPE AND GBEAMG; THE LOAD PASS TAKES THE GPIPE AND DOES NOT READ THE GBEAMG";
  // Declarations of groups of which the model then holds no records.
  const std::string empty_groups = test::record("SCONMESH", {-4, 1, 10, 0}) +
                                   test::record("SCONCEPT", {-4, 1, 10, 0}) + test::record("SPROHYDR", {-4, 1, 10, 0});
  const struct {
    const char* what;
    std::string model;
    std::string listed;  // a line the listing holds, or empty
    std::string errors = "";  // what standard error holds
  } cases[] = {
      {"records in reverse order", reversed, ""},
      {"CR-LF line ends", frame_with("\n", "\r\n"), ""},
      {"blank fields for zeros, trailing blanks cut", frame_lines([](std::string line) {
         for (std::size_t at = line.find("  0.00000000E+00"); at != std::string::npos;
              at = line.find("  0.00000000E+00"))
           line.replace(at, 16, std::string(16, ' '));
         return line.erase(line.find_last_not_of(' ') + 1);
       }),
       ""},
      {"lines padded with blanks to 120 columns", frame_lines([](const std::string& line) { return test::padded(line, 120); }),
       ""},
      {"a record after IEND",
       kFrame + "GNODE     1.05000000E+02  5.00000000E+00  6.00000000E+00  1.23456000E+05\n",
       "     1 RECORDS AFTER THE IEND RECORD OF T1.FEM WERE NOT READ"},
      {"records given twice exactly", frame_line(17, lines_of(kFrame)[16] + "\n" + lines_of(kFrame)[15] + "\n" +
                                                         lines_of(kFrame)[16] + "\n" + lines_of(kFrame)[7] + "\n"),
       "     Record is already established. IDGR: GCOORD         1       3"},
      {"records given twice exactly, unformatted",
       unformatted(frame_line(17, lines_of(kFrame)[16] + "\n" + lines_of(kFrame)[15] + "\n" + lines_of(kFrame)[16] +
                                      "\n" + lines_of(kFrame)[7] + "\n")),
       "     Record is already established. IDGR: GELMNT1        1       4"},
      {"the unformatted form", unformatted(kFrame), ""},
      {"records after IEND, one of an unknown name", kFrame + after_iend,
       "     2 RECORDS AFTER THE IEND RECORD OF T1.FEM WERE NOT READ"},
      {"records after IEND, unformatted", unformatted(kFrame + after_iend),
       "     2 RECORDS AFTER THE IEND RECORD OF T1.FEM WERE NOT READ"},
      {"records after IEND, a TEXT record counted once with its lines",
       kFrame + test::text_record(0, {"WRITTEN BY HAND", "GNODE IN A TEXT LINE"}) + after_iend,
       "     3 RECORDS AFTER THE IEND RECORD OF T1.FEM WERE NOT READ"},
      {"the last line of a record padded with zeros", frame_with_set("  9.00000000E+00"), ""},
      {"the last line padded with zeros, unformatted", unformatted(frame_with_set("  9.00000000E+00")), ""},
      {"an unknown record between known ones", frame_with(gelref1, unknown + gelref1),
       "     T1.FEM LINE 18: GELMT1" + skipped,
       "Warning: T1.FEM holds records this program does not read: GELMT1 (line 18)\n"},
      {"unknown records of a small and a large word 1, unformatted",
       unformatted(frame_with(gelref1, unknown + long_unknown + gelref1)),
       "     T1.FEM RECORD 20 (BYTE OFFSET 608): XELEM" + skipped,
       "Warning: T1.FEM holds records this program does not read: GELMT1 (record 18, byte offset 544), XELEM (record "
       "20, byte offset 608)\n"},
      // Repeats with other words in groups the run never reads, and the
      // values of a section no beam names, are not the run's faults.
      {"two TDNODE of node 1 with other words",
       frame_with("GUNIVEC", "TDNODE    4.00000000E+00  1.00000000E+00  1.04000000E+02  0.00000000E+00\n        LEGA\n"
                             "TDNODE    4.00000000E+00  1.00000000E+00  1.04000000E+02  0.00000000E+00\n        LEGB\n"
                             "GUNIVEC"),
       ""},
      {"two BNBCD of node 1 with other words",
       frame_with("GUNIVEC", test::record("BNBCD", {1, 6, 1, 1, 1, 1, 1, 1}) +
                                 test::record("BNBCD", {1, 6, 0, 0, 0, 0, 0, 0}) + "GUNIVEC"),
       ""},
      {"two BNBCD of node 1 with other words, unformatted",
       unformatted(frame_with("GUNIVEC", test::record("BNBCD", {1, 6, 1, 1, 1, 1, 1, 1}) +
                                              test::record("BNBCD", {1, 6, 0, 0, 0, 0, 0, 0}) + "GUNIVEC")),
       ""},
      {"an unused GPIPE with DY = 0", frame_with("GUNIVEC", test::record("GPIPE", {2, 0, 0, 0, 1, 1}) + "GUNIVEC"), ""},
      {"a section given twice exactly", frame_with_second_pipe("  1.40000000E+00  1.50000000E+00  5.00000000E-02"),
       "     T1.FEM: GPIPE OF SECTION 1 IS GIVEN TWICE WITH THE SAME WORDS; THE REPEAT IS PASSED OVER"},
      {"an internal number within the rounding of a single-precision word",
       frame_with("GNODE     1.01000000E+02  1.00000000E+00", "GNODE     1.01000000E+02  1.00000010E+00"), ""},
      {"structure-concept records whose counts agree", frame_with_concept({}), ""},
      {"eleven unknown records, not keyed: the warning names ten", [&] {
         std::string records;
         for (int i = 1; i <= 11; ++i) {
           std::string name = "X" + std::to_string(i);
           name.resize(8, ' ');
           records += test::record(name, {1.0f});  // word 2, a key of 0, is no key the database takes
         }
         return frame_with(gelref1, records + gelref1);
       }(),
       "     T1.FEM LINE 28: X11" + skipped,
       "Warning: T1.FEM holds records this program does not read: X1 (line 18), X2 (line 19), X3 (line 20), X4 (line "
       "21), X5 (line 22), X6 (line 23), X7 (line 24), X8 (line 25), X9 (line 26), X10 (line 27), and 1 more named in "
       "the listing\n"},
      {"a record named in mixed case that the run does not read", frame_with(gelref1, "Remark    1.00000000E+00\n" + gelref1),
       "     T1.FEM LINE 18: Remark" + skipped,
       "Warning: T1.FEM holds records this program does not read: Remark (line 18)\n"},
      {"an unknown record followed by text lines",
       frame_with(gelref1, "XNOTE     3.00000000E+00\n        WRITTEN BY HAND: 4 LEGS\n        NO NUMBERS HERE\n" + gelref1),
       "     T1.FEM LINE 18: XNOTE" + skipped,
       "Warning: T1.FEM holds records this program does not read: XNOTE (line 18)\n"},
      {"an unknown record in body records of IRECSIZE",
       [&] {
         const std::size_t at = kFrame.find(gelref1);
         return unformatted(kFrame.substr(0, at)) + recsize_record(4) +
                // word 2, a key of 0, is no key the database takes
                unformatted("XELEM     1.00000000E+01  0.00000000E+00  1.50000000E+01  0.00000000E+00\n") +
                reals_record({1.0f, 3.0f, 0.0f, 2.0f}) + reals_record({7.0f, 9.0f}) + unformatted(kFrame.substr(at));
       }(),
       "     T1.FEM RECORD 19 (BYTE OFFSET 576): XELEM" + skipped,
       "Warning: T1.FEM holds records this program does not read: XELEM (record 19, byte offset 576)\n"},
      {"zeros written without a decimal point", frame_with("  0.00000000E+00", "               0"), ""},
      // Records of numbers that no node or beam names, given twice with other
      // words: the load pass never reads them.
      {"two GUNIVEC 7 with other words, which no beam names",
       frame_with(kUnitVector, kUnitVector + test::record("GUNIVEC", {7, 0, 0, 1}) + test::record("GUNIVEC", {7, 1, 0, 0})),
       ""},
      {"two GECCEN 3 with other words, which no beam names, unformatted",
       unformatted(frame_with(kUnitVector, kUnitVector + test::record("GECCEN", {3, 0, 0, 0}) +
                                               test::record("GECCEN", {3, 0, 0, 0.5f}))),
       ""},
      {"two GCOORD of internal number 9, which no node has",
       frame_with(kUnitVector, kUnitVector + test::record("GCOORD", {9, 0, 0, 0}) + test::record("GCOORD", {9, 1, 1, 1})),
       ""},
      {"two GELREF1 of internal number 5, which no element has",
       frame_with(kUnitVector, kUnitVector + test::record("GELREF1", {5, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1}) +
                                   test::record("GELREF1", {5, 2, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1})),
       "     T1.FEM LINE 33: GELREF1 OF INTERNAL ELEMENT NUMBER 5 NAMES NO ELEMENT OF THE FILE (INTERNAL NUMBERS 1 TO "
       "4); THE LOAD PASS DOES NOT READ IT"},
      // A GELREF1 of an internal element number that no element has is never
      // read by the load pass (it fetches each beam's GELREF1 by its number).
      {"a GELREF1 of an element the file does not hold",
       frame_with("GPIPE ", test::record("GELREF1", {5, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1}) + "GPIPE "),
       "     T1.FEM LINE 30: GELREF1 OF INTERNAL ELEMENT NUMBER 5 NAMES NO ELEMENT OF THE FILE (INTERNAL NUMBERS 1 TO "
       "4); THE LOAD PASS DOES NOT READ IT"},
      {"a GELREF1 of an element the file does not hold, not whole, unformatted",
       unformatted(frame_with("GPIPE ", test::record("GELREF1", {5.5f, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1}) + "GPIPE ")),
       "     T1.FEM RECORD 30: GELREF1 OF INTERNAL ELEMENT NUMBER 5.5 NAMES NO ELEMENT OF THE FILE "
       "(INTERNAL NUMBERS 1 TO 4); THE LOAD PASS DOES NOT READ IT"},
      // Forms that other writers leave and that ran before the model checks
      // grew: a GBEAMG (general properties) under the number of the pipe
      // section, which the section lookup passes over for the GPIPE; the
      // declaration of a data group (word 1 negative: -L, its code, the
      // dimensions of its table); codes and words the run does not read that
      // are not whole; a tab after the fields; zeros after the counted pairs
      // or groups.
      {"a GBEAMG under the pipe's section number, after it", frame_with("GUNIVEC", general_beam + "GUNIVEC"),
       section_note},
      {"a GBEAMG under the pipe's section number, before it", frame_with("GPIPE ", general_beam + "GPIPE "),
       section_note},
      {"a GBEAMG under the pipe's section number, unformatted",
       unformatted(frame_with("GUNIVEC", general_beam + "GUNIVEC")), section_note},
      {"a SCONMESH declaration before its records",
       replaced(frame_with_concept({}), "SCONMESH", test::record("SCONMESH", {-4, 1, 10, 0}) + "SCONMESH"), ""},
      {"a SCONMESH declaration before its records, unformatted",
       unformatted(replaced(frame_with_concept({}), "SCONMESH", test::record("SCONMESH", {-4, 1, 10, 0}) + "SCONMESH")),
       ""},
      {"a GSETMEMB declaration of three dimensions before its record",
       replaced(frame_with_set("  9.00000000E+00"), "GSETMEMB", test::record("GSETMEMB", {-5, 3, 10, 1, 1}) + "GSETMEMB"),
       ""},
      {"a GSETMEMB declaration of three dimensions, unformatted: its fifth word in a record of its own",
       [] {
         const std::string set = frame_with_set("  9.00000000E+00");
         const std::size_t at = set.find("GSETMEMB");
         return unformatted(set.substr(0, at)) + unformatted(test::record("GSETMEMB", {-5, 3, 10, 1})) +
                reals_record({1.0F}) + unformatted(set.substr(at));
       }(),
       ""},
      {"every group declared before its first record, as an unformatted export writes it",
       [&] {
         const std::pair<const char*, std::vector<float>> declarations[] = {
             {"IDENT   ", {-4, 20, 0, 0}},  {"GNODE   ", {-4, 31, 4, 0}},  {"GCOORD  ", {-4, 21, 4, 0}},
             {"GELMNT1 ", {-4, 31, 4, 0}},  {"GELREF1 ", {-4, 21, 4, 0}},  {"GPIPE   ", {-4, 20, 0, 0}},
             {"GUNIVEC ", {-4, 21, 1, 0}},  {"SCONMESH", {-4, 1, 1, 0}},   {"SCONCEPT", {-4, 1, 1, 0}},
             {"SCONPLIS", {-4, 1, 1, 0}},   {"SPROSELE", {-4, 1, 1, 0}},   {"SPROHYDR", {-4, 1, 1, 0}}};
         std::string model = frame_with_concept({});
         for (const auto& [name, words] : declarations) model = replaced(model, name, test::record(name, words) + name);
         return unformatted(model);
       }(),
       ""},
      // A group declared and then given no records, as an export may declare
      // every group it knows (a GSETMEMB's fifth word is a record of its own
      // in the unformatted form, so it is declared in the formatted one only).
      {"declarations of the set and concept groups without records",
       frame_with("GUNIVEC", empty_groups + test::record("GSETMEMB", {-5, 3, 10, 1, 1}) + "GUNIVEC"), ""},
      {"declarations of the concept groups without records, unformatted",
       unformatted(frame_with("GUNIVEC", empty_groups + "GUNIVEC")), ""},
      {"a GNODE declaration, unformatted",
       unformatted(frame_with("GNODE     1.01", test::record("GNODE", {-4, 31, 4, 0}) + "GNODE     1.01")), ""},
      // The reader takes the code of a predefined or declared group for its
      // precision only, rounds the dimensions, and passes over zeros after
      // the last word and, after the declaration of a group the run does not
      // read, a line of words under a blank name.
      {"GNODE declared with code 0, unformatted",
       unformatted(frame_with("GNODE     1.01", test::record("GNODE", {-4, 0, 0, 0}) + "GNODE     1.01")), ""},
      {"GNODE declared with GCOORD's code, unformatted",
       unformatted(frame_with("GNODE     1.01", test::record("GNODE", {-4, 21, 40, 0}) + "GNODE     1.01")), ""},
      {"GNODE declared with a type digit above 5, unformatted",
       unformatted(frame_with("GNODE     1.01", test::record("GNODE", {-4, 61, 0, 0}) + "GNODE     1.01")), ""},
      {"a GCOORD declaration of GNODE's code, unformatted",
       unformatted(frame_with("GCOORD    1.", test::record("GCOORD", {-4, 31, 4, 0}) + "GCOORD    1.")), ""},
      {"a SCONMESH declaration of dimension 10.5",
       replaced(frame_with_concept({}), "SCONMESH", test::record("SCONMESH", {-4, 1, 10.5f, 0}) + "SCONMESH"), ""},
      {"a GNODE declaration of 6 words whose continuation line is padded to four zeros, unformatted",
       unformatted(frame_with("GNODE     1.01", test::record("GNODE", {-6, 31, 15, 0}) +
                                                  "          0.00000000E+00  0.00000000E+00  0.00000000E+00  "
                                                  "0.00000000E+00\nGNODE     1.01")),
       ""},
      {"a GSETMEMB declaration of 5 words whose continuation line is padded to four zeros, unformatted",
       unformatted(replaced(frame_with_set("  9.00000000E+00"), "GSETMEMB",
                            test::record("GSETMEMB", {-5, 3, 10, 1, 1}) + "GSETMEMB")),
       ""},
      {"a GSETMEMB declaration of 5 words whose body record is padded with zeros, unformatted",
       [] {
         const std::string set = frame_with_set("  9.00000000E+00");
         const std::size_t at = set.find("GSETMEMB");
         return unformatted(set.substr(0, at)) + unformatted(test::record("GSETMEMB", {-5, 3, 10, 1})) +
                reals_record({1.0F, 0.0F, 0.0F}) + unformatted(set.substr(at));
       }(),
       ""},
      {"short declarations of one to three words",
       frame_with("GUNIVEC", test::record("SCONMESH", {-3, 10, 1}) + test::record("SCONCEPT", {-2, 10}) +
                                 test::record("SPROHYDR", {-1}) + "GUNIVEC"),
       ""},
      {"short declarations of one to three words, unformatted",
       unformatted(frame_with("GUNIVEC", test::record("SCONMESH", {-3, 10, 1}) + test::record("SCONCEPT", {-2, 10}) +
                                             test::record("SPROHYDR", {-1}) + "GUNIVEC")),
       ""},
      // Unformatted, the short forms of a declaration (word 1 of -1 to -3: the
      // code is the length less 1, the dimensions are words 2 and 3) are read
      // as declarations in the groups whose word 1 is a data word too.
      {"a short GNODE declaration, unformatted",
       unformatted(frame_with("GNODE     1.01", test::record("GNODE", {-2, 40, 0, 0}) + "GNODE     1.01")), ""},
      {"short declarations of GCOORD and GUNIVEC, unformatted",
       unformatted(frame_with(kUnitVector, test::record("GCOORD", {-3, 40, 0, 0}) +
                                               test::record("GUNIVEC", {-1, 0, 0, 0}) + kUnitVector)),
       ""},
      {"a declaration of a group the run does not read, followed by a line of words under a blank name",
       frame_with("GUNIVEC", test::record("XYZDATA", {-4, 11, 5, 0}) + "        1 2 3 4\nGUNIVEC"),
       "     Unsupported data type ignored.                0"},
      {"a declaration of a group the run does not read with a non-zero word past its length",
       frame_with("GUNIVEC", test::record("XYZDATA", {-5, 11, 5, 0, 0, 7}) + "GUNIVEC"), ""},
      {"a declaration of a group the run does not read with a non-zero word past its length, unformatted",
       unformatted(frame_with("GUNIVEC", test::record("XYZDATA", {-5, 11, 5, 0, 0, 7}) + "GUNIVEC")), ""},
      // The words past word 1 of a record the run does not read are passed
      // over as the reader passes them over.
      {"a SPROSECT, which the run does not read, with a non-zero word past its word 1",
       frame_with("GUNIVEC", test::record("SPROSECT", {5, 1, 2, 3, 4, 7}) + "GUNIVEC"), ""},
      {"a SPROSECT with a non-zero word past its word 1, unformatted",
       unformatted(frame_with("GUNIVEC", test::record("SPROSECT", {5, 1, 2, 3, 4, 7}) + "GUNIVEC")), ""},
      {"a SPROSECT followed by a line of words under a blank name",
       frame_with("GUNIVEC", test::record("SPROSECT", {4, 1, 2, 3}) + "          1.00000000E+00\nGUNIVEC"),
       "     Unsupported data type ignored.                1"},
      {"a SPROSECT followed by a line of words under a blank name, unformatted",
       unformatted(frame_with("GUNIVEC", test::record("SPROSECT", {4, 1, 2, 3}) + "          1.00000000E+00\nGUNIVEC")),
       "     Unsupported data type ignored.                1"},
      {"a SPROHYDR code 1.5, which the run does not read",
       frame_with_concept({.hydr = {9, 1, 0, 501, 0.8f, 504, 2, 1.5f, 3}}), ""},
      {"GSETMEMB words 3 and 5, which the run does not read, of 1.5 and 0.5",
       frame_with("GUNIVEC", test::record("GSETMEMB", {9, 1, 1.5f, 2, 0.5f, 1, 2, 3, 4}) + "GUNIVEC"), ""},
      {"a tab in column 73", frame_lines([](const std::string& line) { return test::padded(line, 72) + "\tNOTE"; }), ""},
      {"a tab in column 81", frame_lines([](const std::string& line) { return test::padded(line, 80) + "\t1"; }), ""},
      {"a SPROSELE of one pair and a last word 0", frame_with_concept({.sele = {6, 1, 1, 5, 1, 0}}), ""},
      {"a SCONPLIS of one pair and a last word 0", frame_with_concept({.plis = {6, 1, 1, 1, 1, 0}}), ""},
      {"a SCONMESH of one group and a last word 0", frame_with_concept({.mesh = {10, 1, 1, 2, 4, 1, 2, 3, 4, 0}}), ""},
      // Numbers whole within their fields: left-aligned, filling the field
      // and touching the next, a D exponent, and columns 73-80 numbered.
      {"numbers left-aligned, touching, with D exponents, and numbered lines",
       [] {
         std::string model = frame_with("GCOORD    4.00000000E+00  2.00000000E+01  0.00000000E+00  6.00000000E+01",
                                        "GCOORD  4.              2.0000000000D+0100000000000000.060.             00000009");
         return model.replace(model.find("GNODE     1.01000000E+02"), 24, "GNODE   101.            ");
       }(),
       ""},
      // Blanks between a sign and the digits, passed over by every reader
      // (a negative number so written is tried below the table).
      {"a plus sign followed by blanks",
       frame_with("GCOORD    2.00000000E+00  2.00000000E+01", "GCOORD    2.00000000E+00+   2.000000E+01"), ""},
      // Counts within the rounding of a single-precision word.
      {"a SPROSELE count of 1.0000001", frame_with_concept({.sele = {5, 1, 1.0000001f, 5, 1}}), ""},
      {"a SPROSELE count of 1.0000001, unformatted",
       unformatted(frame_with_concept({.sele = {5, 1, 1.0000001f, 5, 1}})), ""},
      {"a SCONPLIS count of 1.0000001", frame_with_concept({.plis = {5, 1, 1.0000001f, 1, 1}}), ""},
      {"a SCONMESH group count of 4.0000005", frame_with_concept({.mesh = {9, 1, 1, 2, 4.0000005f, 1, 2, 3, 4}}), ""},
      // Numbers below single precision read as 0, as the reader reads them,
      // each named in the listing: in words the run does not read (on the
      // first line too) and in a coordinate of 0.
      {"a number below single precision in a record the run never reads",
       frame_with("GUNIVEC", "BNBCD     1.00000000E+00  6.00000000E+00  1.00000000E+00  1.00000000E-46\n"
                             "          1.00000000E+00  1.00000000E+00  1.00000000E+00  1.00000000E+00\nGUNIVEC"),
       "     T1.FEM LINE 32: 1.00000000E-46 IS BELOW THE SMALLEST SINGLE-PRECISION NUMBER AND READS AS 0"},
      {"a GNODE word the run does not read of 0.10000000-119",
       frame_with("1.23456000E+05\nGNODE     1.02", "0.10000000-119\nGNODE     1.02"),
       "     T1.FEM LINE 2: 0.10000000-119 IS BELOW THE SMALLEST SINGLE-PRECISION NUMBER AND READS AS 0"},
      {"an IDENT word 4 of -1E-50 on the first line",
       frame_with("1.00000000E+00  0.00000000E+00\nGNODE", "1.00000000E+00 -1.00000000E-50\nGNODE"),
       "     T1.FEM LINE 1: -1.00000000E-50 IS BELOW THE SMALLEST SINGLE-PRECISION NUMBER AND READS AS 0"},
      {"a coordinate of 1E-46 where the model has 0",
       frame_with("GCOORD    1.00000000E+00  0.00000000E+00", "GCOORD    1.00000000E+00  1.00000000E-46"),
       "     T1.FEM LINE 6: 1.00000000E-46 IS BELOW THE SMALLEST SINGLE-PRECISION NUMBER AND READS AS 0"},
      // SPROHYDR codes that round outside 500-506, which the load pass does
      // not read: 499.4 and the real just below 499.5 round to 499, 506.5
      // (halves away from zero) and 506.6 to 507.
      {"a SPROHYDR code 499.4", frame_with_concept({.hydr = {9, 1, 0, 501, 0.8f, 504, 2, 499.4f, 3}}), ""},
      {"a SPROHYDR code just below 499.5",
       frame_with_concept({.hydr = {9, 1, 0, 501, 0.8f, 504, 2, std::nextafter(499.5f, 0.0f), 3}}), ""},
      {"a SPROHYDR code 506.5", frame_with_concept({.hydr = {9, 1, 0, 501, 0.8f, 504, 2, 506.5f, 3}}), ""},
      {"a SPROHYDR code 506.6", frame_with_concept({.hydr = {9, 1, 0, 501, 0.8f, 504, 2, 506.6f, 3}}), ""},
      {"a SPROHYDR flooding of 0", frame_with_concept({.hydr = {9, 1, 0, 501, 0.8f, 504, 2, 500, 0}}), ""},
      {"an unknown record whose numbers are split by blanks", frame_with(gelref1, "XNOTE     1 2.5\n" + gelref1),
       "     T1.FEM LINE 18: XNOTE" + skipped, "Warning: T1.FEM holds records this program does not read: XNOTE (line 18)\n"},
      {"a record the run never reads whose numbers are split by blanks",
       frame_with("GUNIVEC", "BNBCD     1.00000000E+00  6.00000000E+001 0.000000000E+0  1.00000000E+00\n"
                             "          1.00000000E+00  1.00000000E+00  1.00000000E+00  1.00000000E+00\nGUNIVEC"),
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramRun run = run_program(input, {{"T1.FEM", c.model}});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_EQ(test::without_run_date(run.loads_file), test::without_run_date(good.loads_file));
    if (!c.listed.empty()) {
      EXPECT_TRUE(contains(run.lines, c.listed));
    }
  }
  // A negative number with blanks after its sign reads as the number written
  // without them.
  const std::string node2 = "GCOORD    2.00000000E+00  2.00000000E+01";
  const ProgramRun minus = run_program(input, {{"T1.FEM", frame_with(node2, "GCOORD    2.00000000E+00-1.20000000E+01")}});
  const ProgramRun spaced = run_program(input, {{"T1.FEM", frame_with(node2, "GCOORD    2.00000000E+00 -  1.200000E+01")}});
  EXPECT_EQ(minus.status, 0) << minus.errors;
  EXPECT_EQ(spaced.status, 0) << spaced.errors;
  EXPECT_EQ(spaced.errors, minus.errors);
  EXPECT_EQ(test::without_run_date(spaced.loads_file), test::without_run_date(minus.loads_file));
  EXPECT_NE(test::without_run_date(minus.loads_file), test::without_run_date(good.loads_file));
  // A model kept in one place and linked to, as some examples are, is read.
  const ProgramRun linked = run_prepared(input, [] {
    std::filesystem::create_directory("models");
    test::write_file("models/T1.FEM", kFrame);
    std::filesystem::create_symlink("models/T1.FEM", "T1.FEM");
  });
  EXPECT_EQ(linked.status, 0) << linked.errors;
  EXPECT_EQ(test::without_run_date(linked.loads_file), test::without_run_date(good.loads_file));
  // A pipe without DI whose wall is its radius is the solid bar of a pipe
  // without DI and T.
  const std::string pipe = " 1.40000000E+00  1.50000000E+00  5.00000000E-02";
  const ProgramRun solid = run_program(input, {{"T1.FEM", frame_with(pipe, " 0.00000000E+00  1.50000000E+00  0.00000000E+00")}});
  const ProgramRun walled = run_program(input, {{"T1.FEM", frame_with(pipe, " 0.00000000E+00  1.50000000E+00  7.50000000E-01")}});
  EXPECT_EQ(walled.status, 0) << walled.errors;
  EXPECT_EQ(test::without_run_date(walled.loads_file), test::without_run_date(solid.loads_file));
  const ProgramRun missing = run_program(input, {{"T1.FEM", frame_with("GPIPE     1.00000000E+00", "GPIPE     7.00000000E+00")}});
  EXPECT_EQ(missing.status, 0);
  EXPECT_TRUE(contains(missing.lines,
                       "     T1.FEM HOLDS NO SECTION NUMBER 1 (GEONO OF THE GELREF1 OF ELEMENT 1001): ITS MEMBERS ARE "
                       "GENERAL BEAMS"));
  EXPECT_EQ(count_containing(missing.lines, "IS A GENERAL BEAM, NO NEW DIAMETER HAS BEEN SPECIFIED"), 4u);
}

// The frame with each text FROM of EDITS (once in it) replaced by its TO.
std::string frame_edited(std::initializer_list<std::pair<std::string, std::string>> edits) {
  std::string model = kFrame;
  for (const auto& [from, to] : edits) {
    const std::size_t at = model.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) model.replace(at, from.size(), to);
  }
  return model;
}

// The frame with the words 9-12 of element 1001's GELREF1 (GEONO, FIXNO,
// ECCNO, TRANSNO; line 20) given as WORDS, followed by the per-node list
// words LISTS (one more line, 21), and the records EXTRA after its GUNIVEC
// (then on line 33).
std::string frame_with_lists(const std::vector<float>& words, const std::vector<float>& lists,
                             const std::string& extra = "") {
  std::string lines = test::record("GELREF1", {1, 1, 0, 0, 0, 0, 0, 0, words[0], words[1], words[2], words[3]});
  lines = lines.substr(lines.find('\n', lines.find('\n') + 1) + 1);  // its third line
  if (!lists.empty()) {
    std::string list = test::record("GELREF1", lists);
    lines += "        " + list.substr(8);
  }
  return replaced(frame_line(20, lines), kUnitVector, kUnitVector + extra);
}

// A beam's GELREF1 may give its section (GEONO), its end eccentricities
// (ECCNO) and its local-axis vector (TRANSNO) per node: -1 in the word, then
// lists of one number per node after word 12, in the order GEONO, FIXNO,
// ECCNO, TRANSNO. The load pass takes the first section and vector of a list
// and both eccentricities: those are checked as a number written in its word
// is (whole, in the file, never given twice with other words), in both forms
// of the file, and the list must hold them; the numbers it does not take are
// passed over, and such a model gives the loads of the frame.
TEST(ProgramRun, ABeamsPerNodeListsAreCheckedAsTheNumbersTheyStandFor) {
  const std::string input = test::read_file(kJacket + "TORVI.INP");
  const std::string up = test::record("GUNIVEC", {3, 0, 1, 0}), slanted = test::record("GUNIVEC", {3, 0.8f, 0, 0.6f});
  const struct {
    const char* what;
    std::string model;
    std::string line;    // the place of the error in the formatted file
    std::string record;  // and in the unformatted one
    std::string error;
  } refused[] = {
      {"the vector of a TRANSNO list given twice with other words", frame_with_lists({1, 0, 0, -1}, {3, 3}, up + slanted),
       "lines 34 and 35", "records 34 and 35", "two GUNIVEC records with number 3 and other words"},
      {"the same, the two records the other way round", frame_with_lists({1, 0, 0, -1}, {3, 3}, slanted + up),
       "lines 34 and 35", "records 34 and 35", "two GUNIVEC records with number 3 and other words"},
      {"a TRANSNO list naming a GUNIVEC the file does not hold", frame_with_lists({1, 0, 0, -1}, {3, 3}),
       "line 18", "record 18",
       "GELREF1 of element 1001 names GUNIVEC 3 in word 13 (the vector of its first node), which the file does not "
       "hold; a beam's local axes need that GUNIVEC record"},
      {"a TRANSNO list whose first vector is not whole", frame_with_lists({1, 0, 0, -1}, {7.4f, 1}), "line 18",
       "record 18",
       "GELREF1 of element 1001 gives 7.4 in word 13 (TRANSNO list, the vector of its first node); a word that "
       "numbers, counts or chooses holds a whole number"},
      {"a TRANSNO of -1 without its list", frame_with_lists({1, 0, 0, -1}, {}), "line 18",
       "record 18",
       "GELREF1 of element 1001 gives TRANSNO -1 in word 12, a list of one number per node after word 12, but holds "
       "12 words; the load pass reads word 13 (the vector of its first node)"},
      {"an ECCNO list whose end 2 is not whole", frame_with_lists({1, 0, -1, 1}, {0, 5.4f}), "line 18",
       "record 18",
       "GELREF1 of element 1001 gives 5.4 in word 14 (ECCNO list, the eccentricity of its end 2)"},
      {"an ECCNO list naming a GECCEN the file does not hold", frame_with_lists({1, 0, -1, 1}, {0, 2}), "line 18",
       "record 18",
       "GELREF1 of element 1001 names GECCEN 2 in word 14 (the eccentricity of its end 2), which the file does not "
       "hold; a beam's eccentric ends need that GECCEN record"},
      {"an ECCNO naming a GECCEN the file does not hold", frame_with_lists({1, 0, 2, 1}, {}), "line 18",
       "record 18", "GELREF1 of element 1001 names GECCEN 2, which the file does not hold"},
      // The vector and the offsets the load pass takes from the records named.
      {"a GUNIVEC of 1E+20", frame_with(kUnitVector, test::record("GUNIVEC", {1, 1e20f, 0, 0})), "line 32",
       "record 32", "GUNIVEC 1 gives 1e+20 in word 2; its words 2-4 are a unit vector, finite numbers of at most 1E+7"},
      {"a GECCEN offset of 1E+8 that an ECCNO list names",
       frame_with_lists({1, 0, -1, 1}, {0, 2}, test::record("GECCEN", {2, 0, 0, -1e8f})), "line 34", "record 34",
       "GECCEN 2 gives -1e+08 in word 4; its words 2-4 are an offset of a member's end, finite numbers of at most "
       "1E+7"},
      {"a GEONO list whose first section is 0", frame_with_lists({-1, 0, 0, 1}, {0, 1}), "line 18",
       "record 18",
       "GELREF1 of element 1001 gives section number (GEONO) 0 in word 13 (the section of its first node)"},
      {"a FIXNO of -0.6 before a TRANSNO list", frame_with_lists({1, -0.6f, 0, -1}, {1, 1, 1, 1}), "line 18",
       "record 18", "GELREF1 of element 1001 gives -0.6 in word 10 (FIXNO"},
  };
  for (const auto& c : refused) {
    for (const bool formatted : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (formatted ? "" : ", unformatted"));
      const ProgramRun run = run_program(input, {{"T1.FEM", formatted ? c.model : unformatted(c.model)}});
      EXPECT_EQ(run.status, 2);
      const std::string error = first_line(run.errors);
      const std::string expected = "Error: T1.FEM " + (formatted ? c.line : c.record) + ": " + c.error;
      EXPECT_TRUE(error.starts_with(expected)) << error << "\n" << expected;
      EXPECT_EQ(run.loads_file, "");
    }
  }
  const ProgramRun good = run_program(input, {{"T1.FEM", kFrame}});
  ASSERT_EQ(good.status, 0) << good.errors;
  const struct {
    const char* what;
    std::string model;
  } accepted[] = {
      {"a TRANSNO list whose second vector is not whole and given twice, which is not read",
       frame_with_lists({1, 0, 0, -1}, {1, 7.4f}, test::record("GUNIVEC", {7, 0, 0, 1}) + test::record("GUNIVEC", {7, 1, 0, 0}))},
      {"a GEONO list whose second section is not whole, which is not read", frame_with_lists({-1, 0, 0, 1}, {1, 2.5f})},
      {"GEONO, FIXNO and TRANSNO lists", frame_with_lists({-1, -1, 0, -1}, {1, 1, 0, 0, 1, 1})},
      {"an ECCNO list of no eccentricities", frame_with_lists({1, 0, -1, 1}, {0, 0})},
      {"an ECCNO list naming a GECCEN of no offset", frame_with_lists({1, 0, -1, 1}, {0, 2}, test::record("GECCEN", {2, 0, 0, 0}))},
      // The axes take the vector's direction alone, whatever its length.
      {"a GUNIVEC of 1E+7 along the frame's vector", frame_with(kUnitVector, test::record("GUNIVEC", {1, 0, 1e7f, 0}))},
      {"a GUNIVEC of 1E-5 along the frame's vector", frame_with(kUnitVector, test::record("GUNIVEC", {1, 0, 1e-5f, 0}))},
  };
  for (const auto& c : accepted) {
    for (const bool formatted : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (formatted ? "" : ", unformatted"));
      const ProgramRun run = run_program(input, {{"T1.FEM", formatted ? c.model : unformatted(c.model)}});
      EXPECT_EQ(run.status, 0) << run.errors;
      EXPECT_EQ(test::without_run_date(run.loads_file), test::without_run_date(good.loads_file));
      EXPECT_EQ(count_containing(run.lines, "PARALLEL TO THE ELEMENT-AXIS"), 0u);
    }
  }
  // With special option 8 the member ends are the end nodes: the
  // eccentricities are not read, and one the file does not hold, one not
  // whole or one given twice with other words is no fault.
  const std::string option8 = replaced(input, "\nMODE ", "\nOPTI\nOPTI              1.\nMODE ");
  const ProgramRun ends = run_program(option8, {{"T1.FEM", kFrame}});
  ASSERT_EQ(ends.status, 0) << ends.errors;
  const std::string twice = test::record("GECCEN", {2, 0, 0, 0}) + test::record("GECCEN", {2, 0, 0, 1});
  for (const auto& model : {frame_with_lists({1, 0, 2, 1}, {}), frame_with_lists({1, 0, -1, 1}, {3, 2}),
                            frame_with_lists({1, 0, 2.5f, 1}, {}), frame_with_lists({1, 0, -1, 1}, {5.4f, 2}, twice),
                            frame_with_lists({1, 0, -1, -1}, {0, 0, 1, 1})}) {
    const ProgramRun run = run_program(option8, {{"T1.FEM", model}});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(test::without_run_date(run.loads_file), test::without_run_date(ends.loads_file));
  }
}

// A beam whose two node words name one node, or two nodes at one point, is
// stopped by the load pass as a ZERO LENGTH MEMBER, and the first line on
// standard error names the file, the line and the element.
TEST(ProgramRun, ABeamWithoutLengthIsNamedWithTheFileAndTheElement) {
  const std::string input = test::read_file(kJacket + "TORVI.INP");
  const struct {
    const char* what;
    std::string model;
    std::string error;
  } cases[] = {
      {"one node at both ends", frame_with("          3.00000000E+00  4.00000000E+00\n", "          3.00000000E+00  3.00000000E+00\n"),
       "Error: T1.FEM line 14: beam element 1003 names node 103 at both ends; a beam has a length"},
      {"two nodes at one point",
       frame_with("GCOORD    4.00000000E+00  2.00000000E+01  0.00000000E+00  6.00000000E+01",
                  "GCOORD    4.00000000E+00  0.00000000E+00  0.00000000E+00  6.00000000E+01"),
       "Error: T1.FEM line 14: beam element 1003 joins nodes 103 and 104, which lie at one point"},
      {"0.5 mm between its ends, below 0.001 of its diameter",
       frame_with("GCOORD    4.00000000E+00  2.00000000E+01", "GCOORD    4.00000000E+00  5.00000000E-04"),
       "Error: T1.FEM line 14: beam element 1003 is 5e-04 long between its ends, 0.001 or less of its diameter 1.5; "
       "a beam has a length: the load pass stops on it as a ZERO LENGTH MEMBER"},
  };
  // The deck beam 1003 in the water, at 30 m above the sea bed.
  const std::string in_water = "  0.00000000E+00  3.00000000E+01\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string model = c.model;
    for (const std::string node : {"GCOORD    3.00000000E+00  0.00000000E+00", "GCOORD    4.00000000E+00  0.00000000E+00",
                                   "GCOORD    4.00000000E+00  2.00000000E+01", "GCOORD    4.00000000E+00  5.00000000E-04"}) {
      const std::size_t at = model.find(node);
      if (at != std::string::npos) model.replace(at + node.size(), in_water.size(), in_water);
    }
    const ProgramRun run = run_program(input, {{"T1.FEM", model}});
    EXPECT_EQ(run.status, 2);
    const std::string error = first_line(run.errors);
    EXPECT_TRUE(error.starts_with(c.error)) << error;
    EXPECT_TRUE(contains(run.lines, "     ZERO LENGTH MEMBER"));
    EXPECT_EQ(run.loads_file, "");
    // Above the water, where the load pass never reaches it, the same beam
    // takes no loads and the run ends normally.
    const ProgramRun above = run_program(input, {{"T1.FEM", c.model}});
    EXPECT_EQ(above.status, 0);
    EXPECT_EQ(above.errors, "");
    EXPECT_FALSE(contains(above.lines, "     ZERO LENGTH MEMBER"));
  }
}

// Coordinates of 1E+7 in size, the largest the model check takes, run to the
// normal end with finite loads (one past it is refused, in the table above).
TEST(ProgramRun, CoordinatesAtTheBoundRunToTheNormalEnd) {
  const ProgramRun run = run_program(
      test::read_file(kJacket + "TORVI.INP"),
      {{"T1.FEM", frame_edited({{"GCOORD    3.00000000E+00  0.00000000E+00  0.00000000E+00",
                                 "GCOORD    3.00000000E+00 -1.00000000E+07  1.00000000E+07"},
                                {"GCOORD    4.00000000E+00  2.00000000E+01", "GCOORD    4.00000000E+00  1.00000000E+07"}})}});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_TRUE(outputs_finite(run));
  EXPECT_NE(run.loads_file.find("\nBELOAD1 "), std::string::npos);
}

// A GELREF1 of 11 numbers, its last field blank, reads that field as 0 as a
// blank field always reads: TRANSNO 0, the beam's default axes with the
// listing's warning, and the run goes on.
TEST(ProgramRun, AGelref1OfElevenNumbersTakesTheDefaultAxes) {
  const ProgramRun run = run_program(test::read_file(kJacket + "TORVI.INP"),
                                     {{"T1.FEM", frame_line(29, "          1.00000000E+00  0.00000000E+00  0.00000000E+00\n")}});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(count_containing(run.lines, "NO REFERENCE TO LOCAL ELEMENT COORDINATE SYSTEM"), 1u);
}

// Elements of types other than beams are kept out of the load pass: the
// listing names them per type (the count and the first numbers) and standard
// error gives one warning line; the beams' loads are those of the frame
// without them. Their GELREF1 are not read: one keyed 3.6 for element 4 and
// given again with other words passes.
TEST(ProgramRun, ElementsKeptOutOfTheLoadPassAreNamedInTheListingAndOneWarning) {
  const std::string input = test::read_file(kJacket + "TORVI.INP");
  const ProgramRun kept = run_program(
      input, {{"T1.FEM", frame_edited({{"1.00300000E+03  3.00000000E+00  1.50000000E+01",
                                        "1.00300000E+03  3.00000000E+00  2.00000000E+00"},
                                       {"1.00400000E+03  4.00000000E+00  1.50000000E+01",
                                        "1.00400000E+03  4.00000000E+00  1.60000000E+01"},
                                       {"GELREF1   4.00000000E+00", "GELREF1   3.60000000E+00"},
                                       {kUnitVector, kUnitVector + test::record("GELREF1", {4, 2, 0, 0, 0, 0, 0, 0, 1,
                                                                                            0, 0, 1})}})}});
  EXPECT_EQ(kept.status, 0);
  EXPECT_EQ(kept.errors, "Warning: T1.FEM holds elements that take no loads (only beams, type 15, do): type 2: 1 "
                         "element (1003); type 16: 1 element (1004)\n");
  EXPECT_TRUE(contains(kept.lines, "     T1.FEM: ELEMENTS OF TYPE 2 TAKE NO LOADS (ONLY BEAMS, TYPE 15, DO): 1 ELEMENT (1003)"));
  EXPECT_TRUE(contains(kept.lines, "     T1.FEM: ELEMENTS OF TYPE 16 TAKE NO LOADS (ONLY BEAMS, TYPE 15, DO): 1 ELEMENT (1004)"));
  // The two legs alone (lines 14-17 and 24-29 of the frame left out).
  std::string legs;
  std::size_t n = 0;
  for (const std::string& line : lines_of(kFrame))
    if (++n < 14 || (n > 17 && n < 24) || n > 29) legs += line + "\n";
  const ProgramRun alone = run_program(input, {{"T1.FEM", legs}});
  ASSERT_EQ(alone.status, 0);
  EXPECT_EQ(test::without_run_date(kept.loads_file), test::without_run_date(alone.loads_file));
}

// A level-2 model T2.FEM that places one occurrence of superelement 1, the
// frame of T1.FEM, where it stands: unit rotation, no translation.
const std::string kFrameOnce =
    "IDENT     2.00000000E+00  2.00000000E+00  0.00000000E+00  0.00000000E+00\n"
    "GELMNT2   1.00000000E+00  0.00000000E+00  1.00000000E+00  0.00000000E+00\n"
    "          1.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00\n"
    "          1.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00\n"
    "          1.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00\n"
    "IEND                1.00\n";

// The frame's own RSUPTRAN, a 4x4 placement by columns from word 3 on that
// maps global to local coordinates (l = g + t, t = (-50, 0, 0)): it moves the
// frame 50 m along x. Words 1-4 and then 5-18 in lines of four.
constexpr float kMoveWords[] = {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -50, 0, 0, 1};
const std::string kMoveHead = "RSUPTRAN  1.80000000E+01  1.00000000E+00  1.00000000E+00  0.00000000E+00\n";
const std::string kMove = kMoveHead +
                          "          0.00000000E+00  0.00000000E+00  0.00000000E+00  1.00000000E+00\n"
                          "          0.00000000E+00  0.00000000E+00  0.00000000E+00  0.00000000E+00\n"
                          "          1.00000000E+00  0.00000000E+00 -5.00000000E+01  0.00000000E+00\n"
                          "          0.00000000E+00  1.00000000E+00\n";

// A superelement's RSUPTRAN is its placement in every form of its file: the
// loads are those of the frame whose node coordinates were moved 50 m along x
// by hand.
TEST(ProgramRun, ASuperelementsOwnPlacementIsReadInEveryFormOfItsFile) {
  std::string input = test::read_file(kJacket + "TORVI.INP");
  const std::string mode = "MODE              0.        1.        1.\n";
  ASSERT_NE(input.find(mode), std::string::npos);
  input.replace(input.find(mode), mode.size(), "MODE              0.        1.        2.\n");
  const std::string by_hand_model = frame_lines([](const std::string& line) {
    if (!line.starts_with("GCOORD")) return line;
    std::array<char, 20> x{};
    std::snprintf(x.data(), x.size(), "%16.8E", std::strtod(line.substr(24, 16).c_str(), nullptr) + 50.0);
    return line.substr(0, 24) + x.data() + line.substr(40);
  });
  const ProgramRun by_hand = run_program(input, {{"T2.FEM", kFrameOnce}, {"T1.FEM", by_hand_model}});
  ASSERT_EQ(by_hand.status, 0) << by_hand.errors;
  ASSERT_NE(by_hand.loads_file.find("\nBELOAD1 "), std::string::npos);
  const ProgramRun unmoved = run_program(input, {{"T2.FEM", kFrameOnce}, {"T1.FEM", kFrame}});
  ASSERT_NE(test::without_run_date(unmoved.loads_file), test::without_run_date(by_hand.loads_file));

  const std::size_t end = kFrame.find("IEND");
  const std::vector<float> body(std::begin(kMoveWords), std::end(kMoveWords));
  const struct {
    const char* what;
    std::string model;
  } cases[] = {
      {"formatted", kFrame.substr(0, end) + kMove + kFrame.substr(end)},
      {"unformatted", unformatted(kFrame.substr(0, end) + kMove + kFrame.substr(end))},
      {"unformatted with IRECSIZE",
       unformatted(kFrame.substr(0, end)) + recsize_record(4) + unformatted(kMoveHead) +
           reals_record({body.begin(), body.begin() + 4}) + reals_record({body.begin() + 4, body.begin() + 8}) +
           reals_record({body.begin() + 8, body.begin() + 12}) + reals_record({body.begin() + 12, body.end()}) +
           unformatted(kFrame.substr(end))},
      // The run reads words 3-18: two zeros after them are passed over, and a
      // reference of 1.4 keys the record as 1.
      {"20 words, two zeros after the placement", [&] {
         std::vector<float> w{20, 1, 1, 0};
         w.insert(w.end(), body.begin(), body.end());
         w.insert(w.end(), {0, 0});
         return kFrame.substr(0, end) + test::record("RSUPTRAN", w) + kFrame.substr(end);
       }()},
      {"reference 1.4", [&] {
         std::vector<float> w{18, 1.4f, 1, 0};
         w.insert(w.end(), body.begin(), body.end());
         return kFrame.substr(0, end) + test::record("RSUPTRAN", w) + kFrame.substr(end);
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramRun run = run_program(input, {{"T2.FEM", kFrameOnce}, {"T1.FEM", c.model}});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(test::without_run_date(run.loads_file), test::without_run_date(by_hand.loads_file));
  }
  // A model of one superelement stands in the global axes: its RSUPTRAN is
  // not read, and two of them with other words are not the run's fault.
  const std::string plain_input = test::read_file(kJacket + "TORVI.INP");
  const ProgramRun plain = run_program(plain_input, {{"T1.FEM", kFrame}});
  ASSERT_EQ(plain.status, 0) << plain.errors;
  std::vector<float> other{18, 1, 1, 0};
  other.insert(other.end(), body.begin(), body.end());
  other[14] = -60.0f;  // the translation along x
  const ProgramRun twice =
      run_program(plain_input, {{"T1.FEM", kFrame.substr(0, end) + kMove + test::record("RSUPTRAN", other) + kFrame.substr(end)}});
  EXPECT_EQ(twice.status, 0);
  EXPECT_EQ(twice.errors, "");
  EXPECT_EQ(test::without_run_date(twice.loads_file), test::without_run_date(plain.loads_file));
}

// The rotation of a GELMNT2 (the lines after its first) written as the
// integers 1 and 0 without a decimal point.
std::string frame_with_integers(std::string model) {
  for (std::size_t at = model.find("  1.00000000E+00", model.find('\n', model.find("GELMNT2"))); at != std::string::npos;
       at = model.find("  1.00000000E+00", at + 16))
    model.replace(at, 16, "               1");
  return model;
}

// The frame's RSUPTRAN with its words W (18 of them) in place of those of
// kMoveWords, words 1 and 2 first.
std::string placement(const std::vector<float>& w) { return test::record("RSUPTRAN", w); }

// The level-2 model T2.FEM whose GELMNT2 gives the superelement number NUMBER
// and the placement's rotation and translation WORDS (12 of them).
std::string frame_placed(float number, const std::vector<float>& words) {
  std::vector<float> connection{1, 0, number, 0};
  connection.insert(connection.end(), words.begin(), words.end());
  return first_line(kFrameOnce) + "\n" + test::record("GELMNT2", connection) + "IEND                1.00\n";
}

// A placement the run cannot take is refused when the model is read, naming
// the file, the line and the record: a superelement's own RSUPTRAN given
// twice with other words or with words the run cannot take, a GELMNT2 whose
// superelement number is not whole, and a placement that cannot be inverted
// or that puts a node past the coordinate bound (integers written without a
// decimal point read as 1E-08).
TEST(ProgramRun, AWrongPlacementIsRefusedNamingTheFileLineAndRecord) {
  std::string input = test::read_file(kJacket + "TORVI.INP");
  const std::string mode = "MODE              0.        1.        1.\n";
  input.replace(input.find(mode), mode.size(), "MODE              0.        1.        2.\n");
  const std::size_t end = kFrame.find("IEND");
  auto with = [&](const std::string& records) { return kFrame.substr(0, end) + records + kFrame.substr(end); };
  std::vector<float> moved{1, 0};  // words 3 and 4, then kMoveWords
  moved.insert(moved.end(), std::begin(kMoveWords), std::end(kMoveWords));
  auto words = [&](float w1, float w2, std::vector<float> m) {
    m.insert(m.begin(), {w1, w2});
    return m;
  };
  std::vector<float> other = moved;
  other[12] = -60.0f;  // the translation along x
  const std::vector<float> singular{1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const std::vector<float> unit{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  const struct {
    const char* what;
    std::string top;
    std::string frame;
    std::string error;
  } cases[] = {
      {"two RSUPTRAN with other words", kFrameOnce, with(kMove + placement(words(18, 1, other))),
       "Error: T1.FEM lines 33 and 38: two RSUPTRAN records with number 1 and other words"},
      {"two RSUPTRAN with other words, unformatted", kFrameOnce, unformatted(with(kMove + placement(words(18, 1, other)))),
       "Error: T1.FEM records 33 and 38: two RSUPTRAN records with number 1 and other words"},
      {"RSUPTRAN word 1 = 17", kFrameOnce, with(placement(words(17, 1, moved))),
       "Error: T1.FEM line 33: RSUPTRAN gives 17 in word 1 (NFIELD, its number of words); an RSUPTRAN holds 18 "
       "words: 18, its reference 1, and the 4 x 4 placement by columns"},
      {"RSUPTRAN word 1 = 17.4", kFrameOnce, with(placement(words(17.4f, 1, moved))),
       "Error: T1.FEM line 33: RSUPTRAN gives 17.4 in word 1 (NFIELD, its number of words)"},
      {"RSUPTRAN word 2 = 1.5", kFrameOnce, with(placement(words(18, 1.5f, moved))),
       "Error: T1.FEM line 33: RSUPTRAN gives 1.5 in word 2 (its reference)"},
      {"RSUPTRAN word 2 = 2", kFrameOnce, with(placement(words(18, 2, moved))),
       "Error: T1.FEM line 33: RSUPTRAN gives 2 in word 2 (its reference)"},
      {"an RSUPTRAN that cannot be inverted", kFrameOnce, with(placement(words(18, 1, singular))),
       "Error: T1.FEM line 33: RSUPTRAN gives a placement that cannot be inverted"},
      {"a GELMNT2 superelement number of 1.5", frame_placed(1.5f, unit), kFrame,
       "Error: T2.FEM line 2: GELMNT2 of connection 1 gives 1.5 in word 3 (SELTYP, the superelement number of the "
       "lower superelement); a word that numbers, counts or chooses holds a whole number"},
      {"a GELMNT2 that cannot be inverted", frame_placed(1, {1, 0, 0, 2, 0, 0, 0, 0, 1, 0, 0, 0}), kFrame,
       "Error: T2.FEM line 2: GELMNT2 of connection 1 gives a placement that cannot be inverted"},
      {"a GELMNT2 rotation written as integers", frame_with_integers(frame_placed(1, unit)), kFrame,
       "Error: T2.FEM line 2: GELMNT2 of connection 1 places node 102 of T1.FEM at x = 2e+09; a placed coordinate "
       "is a finite number of at most 1E+7 in size"},
      {"a GELMNT2 that places a node past the bound", frame_placed(1, {1, 0, 0, 0, 1, 0, 0, 0, 1, 2.0e7f, 0, 0}),
       kFrame, "Error: T2.FEM line 2: GELMNT2 of connection 1 places node 101 of T1.FEM at x = -2e+07"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ProgramRun run = run_program(input, {{"T2.FEM", c.top}, {"T1.FEM", c.frame}});
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(first_line(run.errors).starts_with(c.error)) << run.errors;
    EXPECT_EQ(count_containing(run.lines, "NMEMB1="), 0u);  // no load pass
    EXPECT_EQ(run.loads_file, "");
  }
  // Placements that invert stay taken: a superelement's own RSUPTRAN given
  // twice word for word, and a GELMNT2 of a quarter turn about z.
  for (const auto& [top, frame] :
       {std::pair{kFrameOnce, with(kMove + kMove)},
        std::pair{frame_placed(1, {0, 1, 0, -1, 0, 0, 0, 0, 1, 30, 0, 0}), kFrame}}) {
    const ProgramRun run = run_program(input, {{"T2.FEM", top}, {"T1.FEM", frame}});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.loads_file.find("\nBELOAD1 "), std::string::npos);
  }
}

// A number without a decimal point takes the field's 8 implied decimals, as
// the rules of formatted input say: the run goes on with the value read, the
// same as written out, and names the field in the listing and on standard
// error.
TEST(ProgramRun, ANumberWithoutADecimalPointIsReadWithImpliedDecimalsAndNamed) {
  const std::string input = test::read_file(kJacket + "TORVI.INP");
  const std::string node3 = "GCOORD    3.00000000E+00  0.00000000E+00  0.00000000E+00  6.00000000E+01\n";
  const std::string node3_at = "GCOORD    3.00000000E+00  0.00000000E+00  0.00000000E+00";
  const ProgramRun written = run_program(input, {{"T1.FEM", frame_with(node3, node3_at + "  2.80000000E-07\n")}});
  ASSERT_EQ(written.status, 0);
  ASSERT_EQ(written.errors, "");
  const ProgramRun implied = run_program(input, {{"T1.FEM", frame_with(node3, node3_at + "              28\n")}});
  EXPECT_EQ(implied.status, 0);
  EXPECT_EQ(implied.errors, "Warning: T1.FEM line 8: 28 has no decimal point and reads as 2.8E-07\n");
  EXPECT_TRUE(contains(implied.lines, "     T1.FEM LINE 8: 28 HAS NO DECIMAL POINT AND READS AS 2.8E-07"));
  EXPECT_EQ(test::without_run_date(implied.loads_file), test::without_run_date(written.loads_file));
  // Two such fields: the warning names the first and counts the other.
  const ProgramRun two = run_program(
      input, {{"T1.FEM", frame_with(node3, node3_at + "              28\n")
                            .replace(0, 56, "IDENT     1.00000000E+00  1.00000000E+00               3")}});
  EXPECT_EQ(two.status, 0);
  EXPECT_EQ(two.errors, "Warning: T1.FEM line 1: 3 has no decimal point and reads as 3E-08, and 1 more field without a "
                        "decimal point named in the listing\n");
  EXPECT_TRUE(contains(two.lines, "     T1.FEM LINE 8: 28 HAS NO DECIMAL POINT AND READS AS 2.8E-07"));
}

}  // namespace
}  // namespace torvi
