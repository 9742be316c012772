#include "runtime/program_entry.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/test_support.hpp"
#include "platform/fixed_text.hpp"
#include "platform/io_status.hpp"
#include "platform/units.hpp"
#include "runtime/files.hpp"
#include "runtime/print_pages.hpp"
#include "runtime/run_control.hpp"
#include "runtime/runtime_state.hpp"
#include "runtime/unit_register.hpp"

namespace torvi {
namespace {

using test::lines_of;

// Runs the body in a child process in the current directory, with standard
// output and standard error going to stdout.txt and stderr.txt; the child's
// exit status, or -1 when it did not exit.
int run_child(const std::function<void()>& body) {
  return test::run_in_child(body);  // a body that returns did not end through ExitProgram: 99
}

void run_program() { ProgramEntry(1, 0, std::nullopt, 0); }

// A home directory without any ini or configuration file, so that the run
// does not see the configuration of the machine it runs on.
class ProgramRun : public ::testing::Test {
 protected:
  test::ScratchDir scratch_;
  test::ScopedEnv home_{"HOME", scratch_.path().string()};
};

// The line cut before the 1-based column and without trailing blanks: a value
// of the run (host, user) that ends the line.
std::string cut_at(const std::string& line, std::size_t column) {
  std::string head = line.substr(0, std::min(line.size(), column - 1));
  head.erase(head.find_last_not_of(' ') + 1);
  return head;
}

// The run-dependent columns of the banner of a run: processor (line 43),
// access time and operating system (line 45), user (line 46), installation
// (line 47).
std::vector<std::string> masked_banner(std::vector<std::string> lines) {
  for (std::size_t n = 0; n < lines.size(); ++n) {
    if (n + 1 == 43 || n + 1 == 45 || n + 1 == 47) lines[n] = cut_at(lines[n], 99);
    if (n + 1 == 45) lines[n] = test::mask_columns(lines[n], 31, 20);
    if (n + 1 == 46) lines[n] = cut_at(lines[n], 31);
  }
  return lines;
}

TEST_F(ProgramRun, WritesTheBannerKeepsTheOldPrintFileAndEndsWithStatusZero) {
  test::write_file("TORVI.INP", "TORV\nEND\n");
  test::write_file("TORVI.LIS", "an older print file\n");

  EXPECT_EQ(run_child(run_program), 0);

  EXPECT_EQ(test::read_file("TORVI.LIS.bak"), "an older print file\n");
  const std::vector<std::string> actual = lines_of(test::read_file("TORVI.LIS"));
  const std::vector<std::string> expected =
      lines_of(test::read_file(std::string(TORVI_TEST_DATA_DIR) + "/banner_run.lis"));
  ASSERT_EQ(actual.size(), expected.size());
  EXPECT_EQ(masked_banner(actual), masked_banner(expected));
  EXPECT_TRUE(test::has_shape(actual[44].substr(30, 20), "99-AAA-9999 99:99:99")) << actual[44];
  EXPECT_EQ(test::read_file("stderr.txt"), "");
}

TEST_F(ProgramRun, WithoutInputFileEndsWithStatusOneAndNamesFileAndStatus) {
  EXPECT_EQ(run_child(run_program), 1);

  const std::vector<std::string> errors = lines_of(test::read_file("stderr.txt"));
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], "Error: Error opening TORVI.INP: 29:FILE NOT FOUND");
  EXPECT_EQ(errors[1], "Error:     29:FILE NOT FOUND");
  // The input file is opened first: no print file is made for a run that
  // cannot read its input.
  EXPECT_FALSE(std::filesystem::exists("TORVI.LIS"));
}

TEST_F(ProgramRun, FailedRunsWithoutInputKeepTheListingAndItsBackup) {
  test::write_file("TORVI.LIS", "GOOD\n");
  test::write_file("TORVI.LIS.bak", "OLDER\n");
  EXPECT_EQ(run_child(run_program), 1);
  EXPECT_EQ(run_child(run_program), 1);
  EXPECT_EQ(test::read_file("TORVI.LIS"), "GOOD\n");
  EXPECT_EQ(test::read_file("TORVI.LIS.bak"), "OLDER\n");
}

// A print file whose backup cannot be made (its backup name is a folder that
// is not empty): the run stops before writing, the message names the backup,
// and the earlier listing stays.
TEST_F(ProgramRun, APrintFileBackupThatCannotBeMadeIsNamed) {
  test::write_file("TORVI.INP", "TORV\nEND\n");
  test::write_file("TORVI.LIS", "GOOD\n");
  std::filesystem::create_directory("TORVI.LIS.bak");
  test::write_file("TORVI.LIS.bak/kept", "x");
  EXPECT_EQ(run_child(run_program), 1);
  const std::vector<std::string> errors = lines_of(test::read_file("stderr.txt"));
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors[0], "Error: The backup of the print file could not be made: TORVI.LIS to TORVI.LIS.bak: " +
                           std::string(std::strerror(EISDIR)));
  EXPECT_EQ(test::read_file("TORVI.LIS"), "GOOD\n");
  EXPECT_EQ(test::read_file("TORVI.LIS.bak/kept"), "x");
}

// ------------------------------------------------- print file write failures

TEST_F(ProgramRun, FileSizeLimitEndsTheRunWithStatusOneAndOneErrorLine) {
  test::write_file("TORVI.INP", "TORV\nEND\n");
  // The banner alone is several kilobytes; the limit lets 1024 bytes through.
  EXPECT_EQ(run_child([] {
              const rlimit limit{1024, 1024};
              setrlimit(RLIMIT_FSIZE, &limit);
              run_program();
            }),
            1);
  EXPECT_EQ(lines_of(test::read_file("stderr.txt")),
            std::vector<std::string>{"Error: Error writing TORVI.LIS: 38:ERROR DURING WRITE"});
}

// The print unit on a device that refuses every write: the failure shows at
// the close of the run stop, and at the process end when nothing closed it.
TEST_F(ProgramRun, FullDeviceAsPrintFileEndsWithStatusOne) {
  const std::function<void()> ends[] = {
      [] { PRGEND("TORVI"); ExitProgram(0); },
      [] { ExitProgram(0); },
  };
  for (const auto& end : ends) {
    EXPECT_EQ(run_child([&] {
                io::OpenOptions options;
                options.file = "/dev/full";
                if (io::open_unit(6, options) != io::kOk) _exit(98);
                std::int32_t input = 5, print = 6;
                IOUNIT(1, input, print);
                io::write_line(6, "a line that never reaches the device");
                end();
              }),
              1);
    EXPECT_EQ(lines_of(test::read_file("stderr.txt")),
              std::vector<std::string>{"Error: Error writing /dev/full: 608:NO SPACE LEFT ON DEVICE"});
  }
}

TEST_F(ProgramRun, BatchRunShowsOneMessageBoxOnly) {
  EXPECT_EQ(run_child([] { ProgramEntry(1, 0, std::string_view(" /RUN-MODE=BATCH"), 0); }), 1);
  EXPECT_EQ(lines_of(test::read_file("stderr.txt")),
            std::vector<std::string>{"Error: Error opening TORVI.INP: 29:FILE NOT FOUND"});
}

TEST_F(ProgramRun, ExitStatusFollowsTheOutcomeTheDriverReports) {
  test::write_file("TORVI.INP", "TORV\nEND\n");
  struct Case {
    AnalysisDriver driver;
    int status;
    std::vector<std::string> errors;  // the lines on standard error
  };
  const Case cases[] = {
      {[](RunOutcome&) {}, 0, {}},
      {[](RunOutcome& outcome) { outcome = RunOutcome::InputErrors; }, 2,
       {"Error: Input errors detected; they are listed in TORVI.LIS"}},
      {[](RunOutcome& outcome) { outcome = RunOutcome::Aborted; }, 2,
       {"Error: Execution errors detected, program aborted; see TORVI.LIS"}},
      {[](RunOutcome&) { ExitProgram(2); }, 2, {"Error: Run stopped on an error (exit status 2); see TORVI.LIS"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run_child([&] {
                register_analysis_driver(c.driver);
                run_program();
              }),
              c.status);
    EXPECT_EQ(lines_of(test::read_file("stderr.txt")), c.errors);
  }
}

// The output files of a run take their names at its normal end only: a run
// that fails leaves the earlier files as they were, names them and the
// partial files on standard error beside the line that tells how it ended.
TEST_F(ProgramRun, OutputFilesArePutInPlaceOnlyAtANormalEnd) {
  test::write_file("TORVI.INP", "TORV\nEND\n");
  test::write_file("L1.FEM", "EARLIER LOADS\n");
  struct Case {
    AnalysisDriver driver;
    int status;
  };
  const Case cases[] = {
      {[](RunOutcome& outcome) {
         std::int32_t ios = 0;
         for (const char* name : {"L1", "S1"}) {
           open_output_file(4, "", name, ".FEM", "NEW", "FORMATTED", ios);
           io::write_line(4, "PARTIAL");
         }
         outcome = RunOutcome::Aborted;
       },
       2},
      {[](RunOutcome&) {
         std::int32_t ios = 0;
         open_output_file(4, "", "L1", ".FEM", "NEW", "FORMATTED", ios);
         io::write_line(4, "NEW LOADS");
       },
       0},
  };
  EXPECT_EQ(run_child([&] {
              register_analysis_driver(cases[0].driver);
              run_program();
            }),
            2);
  EXPECT_EQ(lines_of(test::read_file("stderr.txt")),
            (std::vector<std::string>{
                "Error: Execution errors detected, program aborted; see TORVI.LIS",
                "Error: Output files left unchanged: L1.FEM; not written: S1.FEM (this run's partial files: "
                "L1.FEM.tmp, S1.FEM.tmp)"}));
  EXPECT_EQ(test::read_file("L1.FEM"), "EARLIER LOADS\n");
  EXPECT_FALSE(std::filesystem::exists("S1.FEM"));
  EXPECT_EQ(test::read_file("L1.FEM.tmp"), "PARTIAL\n");

  EXPECT_EQ(run_child([&] {
              register_analysis_driver(cases[1].driver);
              run_program();
            }),
            0);
  EXPECT_EQ(test::read_file("stderr.txt"), "");
  EXPECT_EQ(test::read_file("L1.FEM"), "NEW LOADS\n");
  EXPECT_EQ(test::read_file("L1.FEM.bak"), "EARLIER LOADS\n");
  EXPECT_FALSE(std::filesystem::exists("L1.FEM.tmp"));
}

TEST_F(ProgramRun, PreviousInstanceReturnsOneAtOnce) {
  EXPECT_EQ(run_child([] { _exit(ProgramEntry(1, 7, std::nullopt, 0)); }), 1);
  EXPECT_FALSE(std::filesystem::exists("TORVI.LIS"));
}

TEST(ProgramEntry, ArgumentTextAppendsTheCommandLineWithoutSeparator) {
  EXPECT_EQ(argument_text_for(std::nullopt), "/NOHEADER /NAME=TORVI");
  EXPECT_EQ(argument_text_for(std::string_view(" /ARGFILE=run.arg")),
            "/NOHEADER /NAME=TORVI /ARGFILE=run.arg");
  EXPECT_EQ(argument_text_for(std::string_view("input.dat")), "/NOHEADER /NAME=TORVIinput.dat");
}

TEST(ProgramEntry, IdentificationTextsArePaddedOrCutToTheCallersLength) {
  std::array<char, 3> name{};
  std::array<char, 100> description{};
  std::array<char, 10> version{};
  std::array<char, 10> update{};
  std::array<char, 100> notes{};
  std::array<char, 20> date{};
  PRGVER(name, description, version, update, notes, date);
  EXPECT_EQ(std::string(name.data(), 3), "TOR");
  EXPECT_EQ(std::string(description.data(), 100), std::string(100, ' '));
  EXPECT_TRUE(test::has_shape(std::string(version.data(), 10), "9.9-99    "));
  EXPECT_TRUE(test::has_shape(std::string(date.data(), 20), "99-AAA-9999         "));
}

std::int32_t control_area_print_unit = 0;

TEST_F(ProgramRun, RunDefaultsBeforeTheRunStarts) {
  test::write_file("TORVI.INP", "TORV\nEND\n");
  reset_runtime_state();
  control_area_print_unit = 0;
  register_control_area_reset([](std::int32_t unit) { control_area_print_unit = unit; });
  AppMain();
  io::close_all_units();
  EXPECT_EQ(text_view(RUNDEF.fem_type), ".FEM      ");
  EXPECT_EQ(text_view(RUNDEF.ser_type), ".SER      ");
  EXPECT_EQ(RUNDEF.input_unit, 5);
  EXPECT_EQ(RUNDEF.print_unit, 6);
  EXPECT_EQ(RUNDEF.machine_constant, 170141183460469231731687303715884105728.0f);  // 2**127
  EXPECT_EQ(PAGSTA.lines_per_page, 60);
  EXPECT_EQ(control_area_print_unit, 6);
  EXPECT_EQ(last_run_outcome(), RunOutcome::Normal);
  reset_runtime_state();
}

}  // namespace
}  // namespace torvi
