// The jacket example run end to end under strace, with an I/O error injected
// into one write or commit of the files of the data handling system: the run
// must end as failed, name the failure on standard error and in the listing,
// and leave the earlier outputs in place.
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
  const std::regex opened(R"re(^openat\([^"]*"([^"]*)".*\) = (\d+))re");
  const std::regex on_descriptor(R"(^(pwrite64|fsync)\((\d+))");
  std::smatch m;
  for (const std::string& line : test::lines_of(trace, TrailingBlanks::kRemoved)) {
    if (std::regex_search(line, m, opened)) {
      files[std::stoi(m[2])] = m[1];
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
  test::ScratchDir dir;
  test::ScopedEnv home("HOME", dir.path().string());
  // The leak checker of a sanitizer build cannot work under ptrace; the
  // other checks stay on.
  const char* asan = std::getenv("ASAN_OPTIONS");
  test::ScopedEnv no_leak_check("ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") + ":detect_leaks=0");
  const fs::path scratch = dir.path() / "scratch";
  fs::create_directory(scratch);
  test::ScopedEnv tmpdir("TMPDIR", scratch.string());
  const std::vector<std::string> model = {"TORVI.INP", "MODEL.TAB", "T1.FEM"};

  std::vector<TracedCall> calls;
  {
    test::ScratchDir traced;
    for (const std::string& f : model) fs::copy_file(fs::path(TORVI_EXAMPLES_DIR) / "jacket" / f, f);
    ASSERT_EQ(run_command({strace, "-qq", "-s", "4096", "-o", "trace.txt", "-e", "trace=openat,pwrite64,fsync",
                           TORVI_PROGRAM}),
              0)
        << test::read_file("stderr.txt");
    calls = traced_calls(test::read_file("trace.txt"));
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
    for (const std::string& f : model) fs::copy_file(fs::path(TORVI_EXAMPLES_DIR) / "jacket" / f, f);
    // The outputs of an earlier run, which a failed run leaves as they were.
    test::write_file("L1.FEM", "earlier loads\n");
    test::write_file("S1.FEM", "earlier card images\n");
    const std::string inject = "inject=" + std::string(c.syscall) + ":error=" + c.error +
                               ":when=" + std::to_string(target->number);
    const int status = run_command({strace, "-qq", "-o", "/dev/null", "-e",
                                    "trace=" + std::string(c.syscall), "-e", inject, TORVI_PROGRAM});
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

}  // namespace
}  // namespace torvi
