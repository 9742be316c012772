// The examples run end to end under strace, with an I/O error injected into
// one write or commit of the files of the data handling system, or into a
// write of an output file: the run must end as failed, name the failure on
// standard error and in the listing, and leave the earlier outputs in place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/test_support.hpp"

namespace torvi {
namespace {

namespace fs = std::filesystem;
using test::TrailingBlanks;

const std::string kNormalEnd = " P R O G R A M   N O R M A L   E N D";
const std::string kWalkBack = " %PROGRAM WALKBACK BY VOZAZO:WALK:";

// Runs the command in the current directory (standard output and error to
// stdout.txt and stderr.txt); its exit status.
int run_command(const std::vector<std::string>& args) {
  return test::run_in_child([&args] {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  });
}

// A system call of the traced run: its name, its number among the calls of
// that name (from 1, as strace counts for an injection) and the file of its
// descriptor (the file opened, for an openat).
struct TracedCall {
  std::string name;
  int number = 0;
  std::string file;
};

// The openat, pwrite64 and fsync calls of an strace output, in their order.
std::vector<TracedCall> traced_calls(const std::string& trace) {
  std::vector<TracedCall> calls;
  std::map<int, std::string> files;
  std::map<std::string, int> counts;
  // A failed openat counts too, as it does for an injection.
  const std::regex opened(R"re(^openat\([^"]*"([^"]*)".*\) = (-?\d+))re");
  const std::regex on_descriptor(R"(^(pwrite64|fsync)\((\d+))");
  std::smatch m;
  for (const std::string& line : test::lines_of(trace, TrailingBlanks::kRemoved)) {
    if (std::regex_search(line, m, opened)) {
      if (const int fd = std::stoi(m[2]); fd >= 0) files[fd] = m[1];
      calls.push_back({"openat", ++counts["openat"], m[1]});
    } else if (std::regex_search(line, m, on_descriptor)) {
      calls.push_back({m[1], ++counts[m[1]], files[std::stoi(m[2])]});
    }
  }
  return calls;
}

// The name the data handling system gives the file after the scratch prefix
// (user and process number): "R1.KAQ", "SCR0013"; empty for other files.
std::string unit_file(const std::string& path) {
  static const std::regex name(R"((SCR\d{4}|R\d+\.KAQ)$)");
  std::smatch m;
  return std::regex_search(path, m, name) ? m[1].str() : std::string();
}

using Chooser = std::function<const TracedCall*(const std::vector<TracedCall>&)>;

const TracedCall* last_of(const std::vector<TracedCall>& calls, std::string_view name,
                          std::string_view file) {
  const TracedCall* found = nullptr;
  for (const TracedCall& c : calls)
    if (c.name == name && unit_file(c.file) == file) found = &c;
  return found;
}

// The setting of the runs: a scratch folder with HOME and TMPDIR in it, the
// leak checker of a sanitizer build off (it cannot work under ptrace; the
// other checks stay on).
class RunSetting {
 public:
  RunSetting()
      : home_("HOME", dir_.path().string()),
        no_leak_check_("ASAN_OPTIONS", asan_options() + ":detect_leaks=0"),
        scratch_(made(dir_.path() / "scratch")),
        tmpdir_("TMPDIR", scratch_.string()) {}

  const fs::path& scratch() const { return scratch_; }

 private:
  static std::string asan_options() {
    const char* asan = std::getenv("ASAN_OPTIONS");
    return asan != nullptr ? asan : "";
  }
  static fs::path made(const fs::path& folder) {
    fs::create_directory(folder);
    return folder;
  }

  test::ScratchDir dir_;
  test::ScopedEnv home_;
  test::ScopedEnv no_leak_check_;
  fs::path scratch_;
  test::ScopedEnv tmpdir_;
};

// Copies the input files of an example into the current folder; an EDIT
// changes its TORVI.INP.
void copy_example(const std::string& example, const std::vector<std::string>& files,
                  const std::function<std::string(std::string)>& edit = {}) {
  const fs::path from = fs::path(TORVI_EXAMPLES_DIR) / example;
  for (const std::string& f : files) {
    const std::string text = test::read_file(from / f);
    test::write_file(f, edit && f == "TORVI.INP" ? edit(text) : text);
  }
}

// A run of the program traced without an injection: its exit status, and
// its system calls in CALLS.
int traced_run(const std::string& strace, std::vector<TracedCall>& calls) {
  const int status = run_command(
      {strace, "-qq", "-s", "4096", "-o", "trace.txt", "-e", "trace=openat,pwrite64,fsync", TORVI_PROGRAM});
  calls = traced_calls(test::read_file("trace.txt"));
  return status;
}

// The run of the program with ERROR injected into call number NUMBER of the
// system call SYSCALL; its exit status.
int injected_run(const std::string& strace, const std::string& syscall, const std::string& error, int number) {
  const std::string inject = "inject=" + syscall + ":error=" + error + ":when=" + std::to_string(number);
  return run_command({strace, "-qq", "-o", "/dev/null", "-e", "trace=" + syscall, "-e", inject, TORVI_PROGRAM});
}

struct Case {
  const char* what;
  const char* syscall;
  const char* error;
  Chooser choose;
  const char* operation;  // "writing" or "committing"
  const char* where;      // after the file: "" or " to disk"
  const char* cause;      // the system's text of the error
};

// Runs the jacket example with an injected error on each case's system call,
// chosen from a first run traced without one.
TEST(WriteErrorRun, AnInjectedWriteErrorFailsTheRunAndNamesTheFile) {
  if (const std::string why = test::strace_unavailable(); !why.empty()) GTEST_SKIP() << why;
  const std::string strace = test::find_strace();
  const RunSetting setting;
  const fs::path& scratch = setting.scratch();
  const std::vector<std::string> model = {"TORVI.INP", "MODEL.TAB", "T1.FEM"};

  std::vector<TracedCall> calls;
  {
    test::ScratchDir traced;
    copy_example("jacket", model);
    ASSERT_EQ(traced_run(strace, calls), 0) << test::read_file("stderr.txt");
  }

  const Case cases[] = {
      {"the work database's last write, near the end of the run", "pwrite64", "EIO",
       [](const std::vector<TracedCall>& c) { return last_of(c, "pwrite64", "R1.KAQ"); }, "writing", "",
       "Input/output error"},
      {"the work database's last write, on a full disk", "pwrite64", "ENOSPC",
       [](const std::vector<TracedCall>& c) { return last_of(c, "pwrite64", "R1.KAQ"); }, "writing", "",
       "No space left on device"},
      {"a scratch file's first write after the loads file is begun", "pwrite64", "EIO",
       [](const std::vector<TracedCall>& c) -> const TracedCall* {
         bool begun = false;
         for (const TracedCall& call : c) {
           if (call.name == "openat" && call.file == "L1.FEM.tmp") begun = true;
           if (begun && call.name == "pwrite64" && unit_file(call.file).starts_with("SCR")) return &call;
         }
         return nullptr;
       },
       "writing", "", "Input/output error"},
      {"the last commit of a scratch file", "fsync", "EIO",
       [](const std::vector<TracedCall>& c) -> const TracedCall* {
         // The end of the run syncs the output files too: the last fsync of
         // a file of the data handling system.
         const TracedCall* last = nullptr;
         for (const TracedCall& call : c)
           if (call.name == "fsync" && !unit_file(call.file).empty()) last = &call;
         return last;
       },
       "committing", " to disk", "Input/output error"},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TracedCall* target = c.choose(calls);
    ASSERT_NE(target, nullptr);
    const std::string file = unit_file(target->file);
    ASSERT_FALSE(file.empty()) << target->file;

    test::ScratchDir run;
    copy_example("jacket", model);
    // The outputs of an earlier run, which a failed run leaves as they were.
    test::write_file("L1.FEM", "earlier loads\n");
    test::write_file("S1.FEM", "earlier card images\n");
    const int status = injected_run(strace, c.syscall, c.error, target->number);
    const std::vector<std::string> errors = test::lines_of(test::read_file("stderr.txt"), TrailingBlanks::kRemoved);
    const std::vector<std::string> listing = test::lines_of(test::read_file("TORVI.LIS"), TrailingBlanks::kRemoved);

    EXPECT_EQ(status, 1);
    // The first line names the operation, the scratch file (in TMPDIR, after
    // the prefix of user and process number) and the cause.
    const std::string head = std::string("Error ") + c.operation + " scratch file " + scratch.string() + "/";
    const std::string tail = file + c.where + ": " + c.cause;
    auto names_the_failure = [&](const std::string& line, std::string_view before) {
      return line.starts_with(std::string(before) + head) && line.ends_with(tail);
    };
    const std::string first = errors.empty() ? std::string() : errors.front();
    EXPECT_TRUE(names_the_failure(first, "Error: ")) << "first line on standard error: " << first;
    for (const std::string& line : errors) EXPECT_NE(line, "Error:");
    EXPECT_TRUE(test::read_file("L1.FEM") == "earlier loads\n") << "L1.FEM was replaced";
    EXPECT_TRUE(test::read_file("S1.FEM") == "earlier card images\n") << "S1.FEM was replaced";

    // The listing names the failure, before any walk-back that follows it,
    // and has no normal end.
    std::size_t named = 0;
    while (named < listing.size() && !names_the_failure(listing[named], "     ")) ++named;
    EXPECT_LT(named, listing.size()) << "the listing does not name the failure";
    const auto walk_back = std::find(listing.begin(), listing.end(), kWalkBack);
    EXPECT_GE(walk_back - listing.begin(), static_cast<std::ptrdiff_t>(named)) << "a walk-back comes first";
    EXPECT_EQ(std::count(listing.begin(), listing.end(), kNormalEnd), 0);
  }
}

// The outputs of a traced run: the names of the temporary files it made,
// without ".tmp" (the run's own hidden files in the folder are none).
std::vector<std::string> outputs_of(const std::vector<TracedCall>& calls) {
  std::vector<std::string> names;
  for (const TracedCall& c : calls) {
    if (c.name != "openat" || !c.file.ends_with(".tmp") || c.file.ends_with(".bak.tmp") || c.file.starts_with("."))
      continue;
    const std::string name = c.file.substr(0, c.file.size() - 4);
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

std::string with_series_files(std::string input) {
  const std::string loas = "2.        0.        0.        1.        0.";
  return input.replace(input.find(loas), loas.size(), "2.        0.        0.        3.        0.");
}

std::string with_global_response(std::string input, int option) {
  return input.insert(input.find("FWAV"), "OPTI              0.        0.        " + std::to_string(option) + ".\n");
}

// An output file of the run whose first write on disk fails.
struct OutputCase {
  const char* what;
  const char* example;
  std::vector<std::string> files;  // the inputs of the example
  std::function<std::string(std::string)> edit;
  const char* temporary;  // the file written, under its temporary name
  const char* error;
  const char* cause;  // the text of the I/O status
  // The lines that the writer prints as before after the line of the cause:
  // its own heading and status.
  std::vector<std::string> kept;
};

// Runs each case with an injected error on the first write of its file: the
// run ends with status 1, and the first line on standard error and a line of
// the listing name the file and the cause, beside the writer's own lines;
// every output keeps its earlier file.
TEST(WriteErrorRun, AnInjectedOutputWriteErrorNamesTheFileAndItsCause) {
  if (const std::string why = test::strace_unavailable(); !why.empty()) GTEST_SKIP() << why;
  const std::string strace = test::find_strace();
  const RunSetting setting;
  const std::vector<std::string> jacket = {"TORVI.INP", "MODEL.TAB", "T1.FEM"};
  const std::vector<std::string> model_file = {"TORVI.INP", "T1.FEM"};
  auto global_response = [](int option) {
    return [option](std::string input) { return with_global_response(std::move(input), option); };
  };
  const OutputCase cases[] = {
      // The loads file's first block goes to disk while the element loads are
      // written: the record writer passes up -1 and the callers print it.
      {"the loads file on a full disk", "jacket", jacket, {}, "L1.FEM.tmp", "ENOSPC", "608:NO SPACE LEFT ON DEVICE",
       {" *** ERROR WRITING TO LOADS INTERFACE FILE :", "     FORTRAN STATUS : IOSTAT =        -1"}},
      // The small files go to disk when they are closed.
      {"the card images", "jacket", jacket, {}, "S1.FEM.tmp", "EIO", "38:ERROR DURING WRITE",
       {" *** ERROR CLOSING ADM.DATA FILE :", "     UNIT =    4   IOSTAT =         38"}},
      {"a series file", "jacket_simulation", model_file, with_series_files, "S1030.SER.tmp", "ENOSPC",
       "608:NO SPACE LEFT ON DEVICE",
       {" *** ERROR CLOSING TIME SERIES FILE :", "     UNIT =    7   IOSTAT =        608"}},
      {"the global response interface file", "jacket_frequency", model_file, global_response(1), "G1.FEM.tmp", "EIO",
       "38:ERROR DURING WRITE",
       {" *** ERROR CLOSING GLOBAL RESPONSE INTERFACE FILE", "     G1.FEM", "         38:ERROR DURING WRITE"}},
      {"the formatted global response results file", "jacket_frequency", model_file, global_response(2), "G1.KAF.tmp",
       "ENOSPC", "608:NO SPACE LEFT ON DEVICE",
       {" *** Error closing results interface file", "     G1.KAF", "        608:NO SPACE LEFT ON DEVICE"}},
  };

  for (const OutputCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<TracedCall> calls;
    {
      test::ScratchDir traced;
      copy_example(c.example, c.files, c.edit);
      ASSERT_EQ(traced_run(strace, calls), 0) << test::read_file("stderr.txt");
    }
    const auto target = std::find_if(calls.begin(), calls.end(), [&c](const TracedCall& call) {
      return call.name == "pwrite64" && call.file == c.temporary;
    });
    ASSERT_NE(target, calls.end());
    const std::vector<std::string> outputs = outputs_of(calls);

    test::ScratchDir run;
    copy_example(c.example, c.files, c.edit);
    for (const std::string& name : outputs) test::write_file(name, "earlier " + name + "\n");
    const int status = injected_run(strace, "pwrite64", c.error, target->number);
    const std::vector<std::string> errors = test::lines_of(test::read_file("stderr.txt"), TrailingBlanks::kRemoved);
    const std::vector<std::string> listing = test::lines_of(test::read_file("TORVI.LIS"), TrailingBlanks::kRemoved);

    EXPECT_EQ(status, 1);
    const std::string failure = "Error writing " + std::string(c.temporary) + ": " + c.cause;
    EXPECT_EQ(errors.empty() ? std::string() : errors.front(), "Error: " + failure);
    for (const std::string& name : outputs)
      EXPECT_EQ(test::read_file(name), "earlier " + name + "\n") << name << " was replaced";

    // The line of the cause, then the writer's own lines, in that order.
    auto line = std::find(listing.begin(), listing.end(), "     " + failure);
    EXPECT_TRUE(line != listing.end()) << "the listing does not name the failure";
    for (const std::string& kept : c.kept) {
      line = std::find(line, listing.end(), kept);
      EXPECT_TRUE(line != listing.end()) << "after the failure, no line: " << kept;
    }
    EXPECT_EQ(std::count(listing.begin(), listing.end(), kNormalEnd), 0);
  }
}

// A file of the data handling system that cannot be made ends the run as a
// failed write to it does: status 1, the first line on standard error and a
// line of the listing name the file and the host's cause, and no normal end.
// The cases: the scratch files where TMPDIR names a folder that does not
// exist, a regular file, or (for a user other than root) a folder the user may
// not write in; and the results database's temporary file G1.KAQ.tmp whose
// open is refused after its name was claimed, which is then not named among
// the run's partial files, since it does not exist.
TEST(WriteErrorRun, AFileOfTheDataHandlingSystemThatCannotBeMadeNamesTheFileAndItsCause) {
  const RunSetting setting;
  const std::vector<std::string> jacket = {"TORVI.INP", "MODEL.TAB", "T1.FEM"};
  struct ScratchCase {
    const char* what;
    std::function<void(const fs::path&)> make;  // what stands at the TMPDIR's name
    const char* cause;
  };
  std::vector<ScratchCase> cases = {
      {"a folder that does not exist", [](const fs::path&) {}, "No such file or directory"},
      {"a regular file", [](const fs::path& p) { test::write_file(p, "a file\n"); }, "Not a directory"},
  };
  if (geteuid() != 0)
    cases.push_back({"a folder without write permission",
                     [](const fs::path& p) {
                       fs::create_directory(p);
                       fs::permissions(p, fs::perms::owner_read | fs::perms::owner_exec);
                     },
                     "Permission denied"});
  for (const ScratchCase& c : cases) {
    SCOPED_TRACE(c.what);
    test::ScratchDir run;
    copy_example("jacket", jacket);
    const fs::path tmpdir = fs::current_path() / "tmpdir";
    c.make(tmpdir);
    test::ScopedEnv scratch("TMPDIR", tmpdir.string());
    const int status = run_command({TORVI_PROGRAM});
    const std::vector<std::string> errors = test::lines_of(test::read_file("stderr.txt"), TrailingBlanks::kRemoved);
    const std::vector<std::string> listing = test::lines_of(test::read_file("TORVI.LIS"), TrailingBlanks::kRemoved);
    EXPECT_EQ(status, 1);
    ASSERT_FALSE(errors.empty());
    const std::string head = "Error opening scratch file " + tmpdir.string() + "/";
    const std::string tail = std::string(": ") + c.cause;
    EXPECT_TRUE(errors[0].starts_with("Error: " + head) && errors[0].ends_with(tail)) << errors[0];
    EXPECT_EQ(errors.back(), "Error: Run stopped on an error (exit status 1); see TORVI.LIS");
    EXPECT_TRUE(std::find(listing.begin(), listing.end(), "     " + errors[0].substr(7)) != listing.end())
        << "the listing does not name the failure";
    EXPECT_EQ(std::count(listing.begin(), listing.end(), kNormalEnd), 0);
    if (fs::is_directory(tmpdir)) fs::permissions(tmpdir, fs::perms::owner_all);  // so that it can be removed
  }

  if (const std::string why = test::strace_unavailable(); !why.empty()) GTEST_SKIP() << why;
  const std::string strace = test::find_strace();
  const std::vector<std::string> model_file = {"TORVI.INP", "T1.FEM"};
  auto with_database = [](std::string input) { return with_global_response(std::move(input), 4); };
  std::vector<TracedCall> calls;
  {
    test::ScratchDir traced;
    copy_example("jacket_frequency", model_file, with_database);
    ASSERT_EQ(traced_run(strace, calls), 0) << test::read_file("stderr.txt");
  }
  const auto target = std::find_if(calls.begin(), calls.end(), [](const TracedCall& call) {
    return call.name == "openat" && call.file == "G1.KAQ.tmp";
  });
  ASSERT_NE(target, calls.end());
  test::ScratchDir run;
  copy_example("jacket_frequency", model_file, with_database);
  const int status = injected_run(strace, "openat", "EACCES", target->number);
  const std::vector<std::string> errors = test::lines_of(test::read_file("stderr.txt"), TrailingBlanks::kRemoved);
  const std::vector<std::string> listing = test::lines_of(test::read_file("TORVI.LIS"), TrailingBlanks::kRemoved);
  EXPECT_EQ(status, 1);
  ASSERT_FALSE(errors.empty());
  const std::string failure = "Error opening G1.KAQ.tmp: 600:ACCESS NOT ALLOWED (Permission denied)";
  EXPECT_EQ(errors[0], "Error: " + failure);
  EXPECT_FALSE(fs::exists("G1.KAQ.tmp"));
  for (std::size_t i = 1; i < errors.size(); ++i)
    EXPECT_EQ(errors[i].find("G1.KAQ.tmp"), std::string::npos) << errors[i];
  EXPECT_TRUE(std::find(listing.begin(), listing.end(), "     " + failure) != listing.end())
      << "the listing does not name the failure";
  EXPECT_EQ(std::count(listing.begin(), listing.end(), kNormalEnd), 0);
}

}  // namespace
}  // namespace torvi
