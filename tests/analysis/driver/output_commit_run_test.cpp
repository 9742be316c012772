// Whole runs whose end, where the output files take their names, meets a
// failed or a killed system call (injected by strace at each rename and link
// of that end), and runs that meet another run in their folder: no earlier
// file or backup is lost, no name is left empty or holds a mixture that a
// status says is whole, and a busy folder refuses the second run untouched.
// Also runs in folders that cannot be read, synced or locked.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/test_support.hpp"

namespace torvi {
namespace {

namespace fs = std::filesystem;

constexpr const char* kCalls = "rename,renameat,renameat2,link,linkat";
// The further calls by which the journal of the commit is written and removed.
constexpr const char* kJournalCalls = "openat,write,fsync,unlink,unlinkat";

// Runs the program in the current folder under strace with ARGUMENTS, its
// standard output and error to stdout.txt and stderr.txt; the program's exit
// status, -1 when it did not exit. A leak check of a sanitizer build cannot
// run under a tracer and is switched off.
int run_traced(const std::string& arguments) {
  const std::string command = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" strace -qq " +
                              arguments + " '" + TORVI_PROGRAM + "' > stdout.txt 2> stderr.txt";
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The input with the FWAV card putting the output files in the folder OUT.
std::string with_outputs_in_out(std::string input) {
  const std::string fwav = "FWAV      OUT\\";
  return input.replace(input.find("FWAV"), fwav.size(), fwav);
}

using test::call_number;
using test::lines_of;

// An input of the table: an example folder and how its cards are changed.
struct CommitCase {
  const char* what;
  const char* example;
  std::function<std::string(std::string)> edit;
};

// The frequency-domain jacket with global response option OPTION.
std::string with_global_response(std::string input, int option) {
  return input.insert(input.find("FWAV"),
                      "OPTI              0.        0.        " + std::to_string(option) + ".\n");
}

// The simulated-sea jacket saving its sea surface and load histories to
// series files.
std::string with_series_files(std::string input) {
  const std::string loas = "2.        0.        0.        1.        0.";
  return input.replace(input.find(loas), loas.size(), "2.        0.        0.        3.        0.");
}

// The earlier file and the older backup of an output, as the folder holds
// them before the run.
std::string earlier(const std::string& name) { return "EARLIER " + name + "\n"; }
std::string older(const std::string& name) { return "OLDER " + name + "\n"; }

// The folder of a case: the example's inputs and nothing else.
void clean_folder(const std::vector<std::string>& inputs) {
  for (const fs::directory_entry& entry : fs::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    if (std::find(inputs.begin(), inputs.end(), name) == inputs.end()) fs::remove_all(entry.path());
  }
}

// The outputs in the order they take their names: the targets of the
// renames from NAME.tmp in a trace (not the journal's).
std::vector<std::string> outputs_of(const std::string& trace) {
  std::vector<std::string> outputs;
  for (const std::string& line : lines_of(trace)) {
    const std::size_t from = line.find(".tmp\", \"");
    if (!line.starts_with("rename(\"") || from == std::string::npos || line.find(".bak.tmp") != std::string::npos ||
        line.find(".torvi.journal") != std::string::npos)
      continue;
    outputs.push_back(line.substr(8, from - 8));
  }
  return outputs;
}

// The folder before an injected run: every output but the first has an
// earlier file and an older backup; the first had none.
void prepare(const std::vector<std::string>& inputs, const std::vector<std::string>& outputs) {
  clean_folder(inputs);
  for (std::size_t i = 1; i < outputs.size(); ++i) {
    test::write_file(outputs[i], earlier(outputs[i]));
    test::write_file(outputs[i] + ".bak", older(outputs[i]));
  }
}

std::string content(const std::string& name) { return fs::exists(name) ? test::read_file(name) : "(none)"; }

// The input file and the model file of an example, copied into the current
// folder.
void copy_inputs(const std::string& example) {
  for (const char* file : {"TORVI.INP", "T1.FEM"})
    test::write_file(file, test::read_file(TORVI_EXAMPLES_DIR "/" + example + "/" + file));
}

// Runs the program in the current folder; its exit status.
int run_program() {
  const std::string command = std::string("'") + TORVI_PROGRAM + "' > stdout.txt 2> stderr.txt";
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Whether a file holds a file that a run wrote (not the earlier file or the
// older backup the test made, and not missing).
bool written_by_a_run(const std::string& file) {
  const std::string now = content(file);
  return now != "(none)" && !now.starts_with("EARLIER ") && !now.starts_with("OLDER ");
}

// The folder after a run that follows an injected one: every output and
// backup is from one run and nothing of a commit is left. The backups are
// either the earlier files (the injected commit was undone or never began)
// or all the injected run's files (its commit was completed).
void expect_one_run_after_the_next(const std::vector<std::string>& outputs, bool journal_before) {
  EXPECT_EQ(run_program(), 0) << test::read_file("stderr.txt");
  EXPECT_EQ(test::read_file("stderr.txt"), "");
  EXPECT_FALSE(fs::exists(".torvi.journal"));
  const bool completed = fs::exists(outputs[0] + ".bak");
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    const std::string& name = outputs[i];
    SCOPED_TRACE(name);
    EXPECT_TRUE(written_by_a_run(name)) << content(name);
    EXPECT_FALSE(fs::exists(name + ".bak.tmp"));
    EXPECT_FALSE(fs::exists(name + ".tmp"));
    if (completed) {
      EXPECT_TRUE(written_by_a_run(name + ".bak")) << content(name + ".bak");
    } else if (i > 0) {
      EXPECT_EQ(content(name + ".bak"), earlier(name));
    }
  }
  const std::string listing = test::read_file("TORVI.LIS");
  if (journal_before) {
    EXPECT_NE(listing.find(completed ? "WAS COMPLETED; THE EARLIER FILES ARE THE BACKUPS: "
                                     : "WAS UNDONE; THE EARLIER FILES ARE BACK UNDER THEIR NAMES: "),
              std::string::npos);
  } else {
    EXPECT_EQ(listing.find("TOOK THEIR NAMES"), std::string::npos);
  }
}

TEST(OutputCommitRun, FailuresAndKillsAtEachRenameLinkAndJournalWriteLoseNoFile) {
  if (const std::string why = test::strace_unavailable(); !why.empty()) GTEST_SKIP() << why;
  const std::string examples = TORVI_EXAMPLES_DIR "/";
  const std::vector<CommitCase> cases = {
      {"sequential global response G1.FEM", "jacket_frequency", [](std::string s) { return with_global_response(s, 1); }},
      {"formatted global response G1.KAF", "jacket_frequency", [](std::string s) { return with_global_response(s, 2); }},
      {"unformatted global response G1.KAU", "jacket_frequency",
       [](std::string s) { return with_global_response(s, 3); }},
      {"results-database global response G1.KAQ", "jacket_frequency",
       [](std::string s) { return with_global_response(s, 4); }},
      {"series files S<n>.SER", "jacket_simulation", with_series_files},
  };
  // The injections: a failure, a failure that makes links fall back to a
  // copy, a kill on entering the call.
  const std::vector<std::string> injections = {"error=EIO", "error=EPERM", "signal=KILL"};
  for (const CommitCase& c : cases) {
    SCOPED_TRACE(c.what);
    test::ScratchDir dir;
    test::ScopedEnv home("HOME", dir.path().string());
    test::write_file("TORVI.INP", c.edit(test::read_file(examples + c.example + "/TORVI.INP")));
    test::write_file("T1.FEM", test::read_file(examples + c.example + "/T1.FEM"));
    const std::vector<std::string> inputs = {"TORVI.INP", "T1.FEM"};

    // A clean run names the outputs; a run beside earlier files gives the
    // calls of the commit: the renames and links that name a temporary
    // file, and the calls that write or remove the journal (strace -y shows
    // the path of a descriptor).
    ASSERT_EQ(run_traced(std::string("-o trace.txt -e trace=") + kCalls), 0);
    const std::vector<std::string> outputs = outputs_of(test::read_file("trace.txt"));
    ASSERT_GE(outputs.size(), 3u) << test::read_file("trace.txt");
    prepare(inputs, outputs);
    ASSERT_EQ(run_traced(std::string("-y -o trace.txt -e trace=") + kCalls + "," + kJournalCalls), 0);
    // strace counts the calls of each system call apart: a call of the
    // commit is its system call and its number among those.
    struct Call {
      std::string line, syscall;
      int number;
    };
    std::vector<Call> commit;
    std::map<std::string, int> seen;
    std::size_t renames_and_links = 0;
    for (const std::string& line : lines_of(test::read_file("trace.txt"))) {
      const std::string syscall = line.substr(0, line.find('('));
      const int number = ++seen[syscall];
      const bool names_output = std::string(kCalls).find(syscall) != std::string::npos && line.find(".tmp\"") != std::string::npos;
      if (names_output && line.find(".torvi.journal") == std::string::npos) ++renames_and_links;
      if (names_output || line.find(".torvi.journal") != std::string::npos) commit.push_back({line, syscall, number});
    }
    // Per output with an earlier file a link, a rename and a backup rename;
    // the first output a rename. The journal: its opening, writing, sync,
    // rename and removal.
    ASSERT_EQ(renames_and_links, 3 * outputs.size() - 2) << test::read_file("trace.txt");
    ASSERT_GE(commit.size(), renames_and_links + 5) << test::read_file("trace.txt");

    for (const std::string& injection : injections) {
      for (const Call& call : commit) {
        SCOPED_TRACE(injection + " at " + call.line);
        prepare(inputs, outputs);
        const int status = run_traced(std::string("-o /dev/null -e trace=") + kCalls + "," + kJournalCalls +
                                      " -e inject=" + call.syscall + ":" + injection + ":when=" + std::to_string(call.number));
        const std::string errors = test::read_file("stderr.txt");
        std::size_t renewed = 0;
        for (std::size_t i = 0; i < outputs.size(); ++i) {
          const std::string& name = outputs[i];
          SCOPED_TRACE(name);
          const std::string now = content(name);
          const bool is_new = now != earlier(name) && now != "(none)";
          renewed += is_new ? 1 : 0;
          if (i == 0) {
            EXPECT_FALSE(fs::exists(name + ".bak"));
            continue;
          }
          // A name never goes missing, and the earlier file and the older
          // backup are never both lost: the earlier file is under the name,
          // its backup or the held name.
          EXPECT_TRUE(now == earlier(name) || is_new) << now;
          const std::string backup = content(name + ".bak");
          EXPECT_TRUE(backup == older(name) || backup == earlier(name)) << backup;
          EXPECT_TRUE(now == earlier(name) || backup == earlier(name) || content(name + ".bak.tmp") == earlier(name));
          if (is_new) continue;
          // Not put in place: the backup is the older one and (unless the
          // run was killed) nothing is held any more.
          EXPECT_EQ(backup, older(name));
          if (injection != "signal=KILL") {
            EXPECT_FALSE(fs::exists(name + ".bak.tmp"));
          }
        }
        const bool journal = fs::exists(".torvi.journal");
        if (injection != "signal=KILL" && status == 0) {
          // Only a link refused with EPERM, which a copy replaces.
          EXPECT_EQ(injection, "error=EPERM");
          EXPECT_EQ(call.syscall, "link");
          EXPECT_EQ(renewed, outputs.size());
          EXPECT_EQ(errors, "");
          for (std::size_t i = 1; i < outputs.size(); ++i) EXPECT_EQ(content(outputs[i] + ".bak"), earlier(outputs[i]));
        } else if (injection != "signal=KILL") {
          EXPECT_EQ(status, 1) << errors;
          // All new (only a backup or the journal's removal failed) or all
          // as they were.
          EXPECT_TRUE(renewed == 0 || renewed == outputs.size()) << renewed << "\n" << errors;
          if (renewed == 0) {
            EXPECT_NE(errors.find("Error: Output files left unchanged: "), std::string::npos) << errors;
            EXPECT_NE(errors.find("not written: " + outputs[0]), std::string::npos) << errors;
            for (const std::string& name : outputs) EXPECT_TRUE(fs::exists(name + ".tmp")) << name;
            EXPECT_FALSE(journal);
          } else {
            EXPECT_TRUE(errors.find(" replaced, but its earlier file is ") != std::string::npos ||
                        errors.find(".torvi.journal could not be removed") != std::string::npos)
                << errors;
          }
        }
        // The next run mends what the journal records and then runs as
        // usual (after a failure that left none, there is nothing to mend).
        if (injection == "signal=KILL" || journal) expect_one_run_after_the_next(outputs, journal);
      }
    }
  }
}

// The program's standard error in lines, without strace's own notes.
std::vector<std::string> program_errors() {
  std::vector<std::string> lines;
  for (const std::string& line : lines_of(test::read_file("stderr.txt")))
    if (!line.starts_with("strace: ")) lines.push_back(line);
  return lines;
}

// A folder sync that fails: at the first output (the folder could not make
// the outputs safe at the end) it stops the run there with every file as it
// was; at the end of the run before the names change (the backups not yet
// safe) it fails the run with every output as it was; after (the new names
// not yet safe) it fails the run with the new files in place and says so.
// None ends with status 0.
TEST(OutputCommitRun, AFolderThatCannotBeSyncedFailsTheRun) {
  if (const std::string why = test::strace_unavailable(); !why.empty()) GTEST_SKIP() << why;
  test::ScratchDir dir;
  test::ScopedEnv home("HOME", dir.path().string());
  copy_inputs("jacket");
  const std::vector<std::string> inputs = {"TORVI.INP", "T1.FEM"};
  const std::vector<std::string> outputs = {"L1.FEM", "S1.FEM"};
  const std::string leftover = "LEFT BY A KILLED RUN\n";
  auto prepare_folder = [&] {
    clean_folder(inputs);
    for (const std::string& name : outputs) test::write_file(name, earlier(name));
    test::write_file("L1.FEM.tmp", leftover);
  };
  // The fsync calls on the folder itself (strace -y shows the descriptor's
  // path), by their number among all fsync calls.
  prepare_folder();
  ASSERT_EQ(run_traced("-y -o trace.txt -e trace=fsync"), 0);
  const std::string folder = fs::current_path().string();
  std::vector<int> folder_syncs;
  int number = 0;
  for (const std::string& line : lines_of(test::read_file("trace.txt"))) {
    if (!line.starts_with("fsync(")) continue;
    ++number;
    if (line.find("<" + folder + ">)") != std::string::npos) folder_syncs.push_back(number);
  }
  ASSERT_EQ(folder_syncs.size(), 3u) << test::read_file("trace.txt");

  const char* const when[] = {"at the first output", "before the names change", "after the names changed"};
  for (std::size_t k = 0; k < folder_syncs.size(); ++k) {
    SCOPED_TRACE(when[k]);
    prepare_folder();
    const int status = run_traced("-o /dev/null -e trace=fsync -e inject=fsync:error=EIO:when=" +
                                  std::to_string(folder_syncs[k]));
    const std::string errors = test::read_file("stderr.txt");
    EXPECT_EQ(status, 1) << errors;
    if (k == 0) {
      // Stopped at its first output: nothing written, the file a killed run
      // left under the temporary name untouched.
      EXPECT_EQ(program_errors(), (std::vector<std::string>{
                                      "Error: The folder " + folder + " cannot be synced: Input/output error (L1.FEM not written)",
                                      "Error: Run stopped on an error (exit status 1); see TORVI.LIS"}));
      EXPECT_EQ(content("L1.FEM.tmp"), leftover);
      EXPECT_FALSE(fs::exists("S1.FEM.tmp"));
    } else {
      EXPECT_NE(errors.find("the folder " + folder), std::string::npos) << errors;
    }
    for (const std::string& name : outputs) {
      SCOPED_TRACE(name);
      if (k < 2) {
        EXPECT_EQ(content(name), earlier(name));
        EXPECT_FALSE(fs::exists(name + ".bak"));
        EXPECT_FALSE(fs::exists(name + ".bak.tmp"));
      } else {
        EXPECT_NE(content(name), earlier(name));
        EXPECT_EQ(content(name + ".bak"), earlier(name));
      }
    }
  }
}

// Runs the program by RUN while the test holds the lock of FOLDER (on its
// lock file), as another run there would; the program's exit status.
int run_with_folder_locked(const std::string& folder, const std::function<int()>& run = run_program) {
  const int held = ::open((folder + "/.torvi.lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
  EXPECT_GE(held, 0);
  EXPECT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  const int status = run();
  ::close(held);
  return status;
}

// A second run in a folder that another run holds is refused before it
// changes anything; the run that holds it (here the test, holding the lock)
// is not disturbed. A run after the lock is released runs normally.
TEST(OutputCommitRun, ASecondRunInABusyFolderIsRefusedAndChangesNothing) {
  test::ScratchDir dir;
  test::ScopedEnv home("HOME", dir.path().string());
  copy_inputs("jacket");
  test::write_file("TORVI.LIS", "LISTING OF THE FIRST RUN\n");
  test::write_file("TORVI.LIS.bak", "OLDER LISTING\n");
  test::write_file("L1.FEM", "EARLIER LOADS\n");
  test::write_file("L1.FEM.tmp", "THE FIRST RUN'S LOADS\n");

  EXPECT_EQ(run_with_folder_locked("."), 1);
  EXPECT_EQ(lines_of(test::read_file("stderr.txt")),
            std::vector<std::string>{"Error: Another run is using the folder " + fs::current_path().string() +
                                     "; this run stopped without changing any file"});
  EXPECT_EQ(test::read_file("TORVI.LIS"), "LISTING OF THE FIRST RUN\n");
  EXPECT_EQ(test::read_file("TORVI.LIS.bak"), "OLDER LISTING\n");
  EXPECT_EQ(test::read_file("L1.FEM"), "EARLIER LOADS\n");
  EXPECT_EQ(test::read_file("L1.FEM.tmp"), "THE FIRST RUN'S LOADS\n");
  EXPECT_FALSE(fs::exists("S1.FEM.tmp"));

  EXPECT_EQ(run_program(), 0) << test::read_file("stderr.txt");
  EXPECT_EQ(test::read_file("L1.FEM.bak"), "EARLIER LOADS\n");
  EXPECT_EQ(test::read_file("TORVI.LIS.bak"), "LISTING OF THE FIRST RUN\n");
}

// Where FWAV puts the loads files in another folder, that folder is locked
// too: a run that finds it busy writes no file there and fails with the
// status of a folder in use.
TEST(OutputCommitRun, ABusyFolderOfTheLoadsFilesIsNotWritten) {
  test::ScratchDir dir;
  test::ScopedEnv home("HOME", dir.path().string());
  copy_inputs("jacket_frequency");
  test::write_file("TORVI.INP", with_outputs_in_out(test::read_file("TORVI.INP")));
  fs::create_directory("OUT");
  test::write_file("OUT/L1.FEM", "EARLIER LOADS\n");
  test::write_file("OUT/L1.FEM.tmp", "THE FIRST RUN'S LOADS\n");

  EXPECT_EQ(run_with_folder_locked("OUT"), 1);
  EXPECT_EQ(lines_of(test::read_file("stderr.txt")),
            (std::vector<std::string>{"Error: Another run is using the folder OUT (OUT/L1.FEM not written)",
                                      "Error: Run stopped on an error (exit status 1); see TORVI.LIS"}));
  EXPECT_EQ(test::read_file("OUT/L1.FEM"), "EARLIER LOADS\n");
  EXPECT_EQ(test::read_file("OUT/L1.FEM.tmp"), "THE FIRST RUN'S LOADS\n");

  EXPECT_EQ(run_program(), 0) << test::read_file("stderr.txt");
  EXPECT_EQ(test::read_file("OUT/L1.FEM.bak"), "EARLIER LOADS\n");
}

// Two runs started in one folder: the first, held up in the commit of its
// outputs, holds the folder while the second starts; the second is refused
// and changes nothing, the first completes as if alone.
TEST(OutputCommitRun, TwoRunsInOneFolderTheSecondIsRefusedTheFirstCompletes) {
  if (const std::string why = test::strace_unavailable(); !why.empty()) GTEST_SKIP() << why;
  test::ScratchDir dir;
  test::ScopedEnv home("HOME", dir.path().string());
  copy_inputs("jacket");
  test::write_file("TORVI.LIS", "EARLIER LISTING\n");
  test::write_file("L1.FEM", "EARLIER LOADS\n");

  // The first run waits 3 s on entering the rename that puts its loads file
  // in place, when its outputs are written and its listing is complete.
  const std::string first = "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" '" + test::find_strace() +
                            "' -qq -o /dev/null -P L1.FEM.tmp -e trace=rename"
                            " -e inject=rename:delay_enter=3000000:when=1 '" +
                            TORVI_PROGRAM + "' > first.out 2> first.err & echo $! > first.pid";
  ASSERT_EQ(std::system(first.c_str()), 0);
  // The first run is in its commit once its print file holds the normal end.
  for (int i = 0; i < 300 && test::read_file("TORVI.LIS").find("N O R M A L   E N D") == std::string::npos; ++i)
    ::usleep(20000);
  ASSERT_NE(test::read_file("TORVI.LIS").find("N O R M A L   E N D"), std::string::npos);
  const std::string listing = test::read_file("TORVI.LIS");
  const std::string backup = test::read_file("TORVI.LIS.bak");

  EXPECT_EQ(run_program(), 1);
  EXPECT_EQ(lines_of(test::read_file("stderr.txt")),
            std::vector<std::string>{"Error: Another run is using the folder " + fs::current_path().string() +
                                     "; this run stopped without changing any file"});
  EXPECT_EQ(test::read_file("TORVI.LIS"), listing);
  EXPECT_EQ(test::read_file("TORVI.LIS.bak"), backup);

  const std::string wait = "while kill -0 $(cat first.pid) 2>/dev/null; do sleep 0.05; done";
  ASSERT_EQ(std::system(wait.c_str()), 0);
  EXPECT_EQ(test::read_file("first.err"), "");
  EXPECT_EQ(test::read_file("L1.FEM.bak"), "EARLIER LOADS\n");
  EXPECT_NE(test::read_file("L1.FEM").find("IDENT"), std::string::npos);
  EXPECT_TRUE(fs::exists("S1.FEM"));
  EXPECT_FALSE(fs::exists("L1.FEM.tmp"));
}

// The current folder made one the program may write in and enter but not
// read while the object lives (mode 0333: the test owns it, so the owner's
// read right is taken too, as 0733 does for anyone but the owner).
// Permissions do not bind root, so for root strace refuses the program's
// opening of the folder for reading instead.
class UnreadableFolder {
 public:
  UnreadableFolder() { fs::permissions(".", fs::perms(0333)); }
  ~UnreadableFolder() { fs::permissions(".", fs::perms(0755)); }
  UnreadableFolder(const UnreadableFolder&) = delete;
  UnreadableFolder& operator=(const UnreadableFolder&) = delete;

  // Why the folder cannot be made unreadable to the program here; empty
  // when it can.
  static std::string unavailable() { return ::geteuid() == 0 ? test::strace_unavailable() : std::string(); }

  // Runs the program in the folder; its exit status.
  static int run() {
    if (::geteuid() != 0) return run_program();
    return run_traced("-o /dev/null -P . -e trace=openat -e inject=openat:error=EACCES");
  }
};

// In a folder the user may write in and enter but not read, a second run is
// refused as anywhere else; a run with output files stops at its first
// output, since the folder cannot be synced to make the outputs safe when
// they take their names, with every file as it was; a data check, which
// writes no output file, ends normally.
TEST(OutputCommitRun, AFolderThatCannotBeReadIsLockedAndStopsARunAtItsFirstOutput) {
  if (const std::string why = UnreadableFolder::unavailable(); !why.empty()) GTEST_SKIP() << why;
  test::ScratchDir dir;
  test::ScopedEnv home("HOME", dir.path().string());
  copy_inputs("jacket");
  const std::string input = test::read_file("TORVI.INP");
  test::write_file("TORVI.LIS", "LISTING OF THE FIRST RUN\n");
  test::write_file("L1.FEM", "EARLIER LOADS\n");
  test::write_file("L1.FEM.tmp", "THE FIRST RUN'S LOADS\n");
  const std::string folder = fs::current_path().string();
  UnreadableFolder unreadable;

  EXPECT_EQ(run_with_folder_locked(".", UnreadableFolder::run), 1);
  EXPECT_EQ(program_errors(), std::vector<std::string>{"Error: Another run is using the folder " + folder +
                                                       "; this run stopped without changing any file"});
  EXPECT_EQ(test::read_file("TORVI.LIS"), "LISTING OF THE FIRST RUN\n");
  EXPECT_FALSE(fs::exists("TORVI.LIS.bak"));
  EXPECT_EQ(test::read_file("L1.FEM.tmp"), "THE FIRST RUN'S LOADS\n");

  EXPECT_EQ(UnreadableFolder::run(), 1);
  EXPECT_EQ(program_errors(),
            (std::vector<std::string>{"Error: The folder " + folder + " cannot be synced: Permission denied (L1.FEM not written)",
                                      "Error: Run stopped on an error (exit status 1); see TORVI.LIS"}));
  EXPECT_EQ(test::read_file("L1.FEM"), "EARLIER LOADS\n");
  EXPECT_EQ(test::read_file("L1.FEM.tmp"), "THE FIRST RUN'S LOADS\n");
  EXPECT_FALSE(fs::exists("L1.FEM.bak"));
  EXPECT_FALSE(fs::exists("S1.FEM.tmp"));
  EXPECT_NE(test::read_file("TORVI.LIS").find(" *** ERROR OPENING LOADS INTERFACE FILE :"), std::string::npos);

  test::write_file("TORVI.INP", input.substr(0, input.find('\n') + 1) + "CHCK\n" + input.substr(input.find('\n') + 1));
  EXPECT_EQ(UnreadableFolder::run(), 0);
  EXPECT_EQ(program_errors(), std::vector<std::string>{});
  EXPECT_NE(test::read_file("TORVI.LIS").find(" E N D   O F   D A T A   C H E C K"), std::string::npos);
}

// A lock that a file system without locks cannot take leaves the run going
// on, and its listing says that the folder is not locked; a folder the run
// may not write in (a read-only file system) needs no lock, since the run
// can change no file there, and nothing is said. A lock file that cannot be
// opened in a folder the run may write in stops the run.
TEST(OutputCommitRun, AFolderThatCannotBeLockedIsSaidInTheListing) {
  if (const std::string why = test::strace_unavailable(); !why.empty()) GTEST_SKIP() << why;
  struct LockCase {
    const char* what;
    bool outputs_in_out;  // FWAV puts the outputs in the folder OUT
    std::string injection;
    std::string why;  // why the listing says the folder is not locked, empty for no line
    bool refused = false;  // the run stops instead, WHY the cause its first line on standard error gives
  };
  const std::vector<LockCase> cases = {
      {"a file system without locks", false, "-e trace=flock -e inject=flock:error=ENOLCK",
       "locking .torvi.lock: No locks available"},
      {"the outputs' folder on a file system without locks", true, "-e trace=flock -e inject=flock:error=ENOLCK:when=2",
       "locking OUT/.torvi.lock: No locks available"},
      {"a read-only file system", false, "-P .torvi.lock -e trace=openat -e inject=openat:error=EROFS", ""},
      {"a lock file that cannot be opened", false, "-P .torvi.lock -e trace=openat -e inject=openat:error=EACCES",
       "cannot be opened (Permission denied); its owner can make it readable to all users (chmod a+r LOCK), or "
       "remove it once no run is using the folder, and run again",
       true},
  };
  for (const LockCase& c : cases) {
    SCOPED_TRACE(c.what);
    test::ScratchDir dir;
    test::ScopedEnv home("HOME", dir.path().string());
    copy_inputs("jacket");
    const std::string out = c.outputs_in_out ? "OUT/" : "";
    if (c.outputs_in_out) {
      test::write_file("TORVI.INP", with_outputs_in_out(test::read_file("TORVI.INP")));
      fs::create_directory("OUT");
    }
    const std::string folder = fs::current_path().string() + (c.outputs_in_out ? "/OUT" : "");
    if (c.refused) {
      const std::string lock = folder + "/.torvi.lock";
      std::string why = c.why;
      why.replace(why.find("LOCK"), 4, lock);
      EXPECT_EQ(run_traced("-o /dev/null " + c.injection), 1);
      EXPECT_EQ(program_errors(), std::vector<std::string>{"Error: The folder " + folder +
                                                           " cannot be locked against other runs: the lock file " +
                                                           lock + " " + why + " (this run stopped without changing any file)"});
      EXPECT_FALSE(fs::exists("TORVI.LIS"));
      continue;
    }
    EXPECT_EQ(run_traced("-o /dev/null " + c.injection), 0) << test::read_file("stderr.txt");
    EXPECT_EQ(program_errors(), std::vector<std::string>{});
    EXPECT_TRUE(fs::exists(out + "L1.FEM"));
    const std::string warning = " *** WARNING: THE FOLDER ";
    const std::string listing = test::read_file("TORVI.LIS");
    if (c.why.empty()) {
      EXPECT_EQ(listing.find(warning), std::string::npos) << listing;
    } else {
      EXPECT_NE(listing.find(warning + folder + " IS NOT LOCKED AGAINST OTHER RUNS (" + c.why + ")\n"), std::string::npos)
          << listing;
    }
  }
}

// On a file system that cannot lock, a journal in the folder may be that of
// a run still putting its outputs in place: the run does not mend it, says
// so, and changes none of the files it names; a run that can lock the
// folder mends it.
TEST(OutputCommitRun, ARunThatCannotLockLeavesAJournalAsItIs) {
  if (const std::string why = test::strace_unavailable(); !why.empty()) GTEST_SKIP() << why;
  test::ScratchDir dir;
  test::ScopedEnv home("HOME", dir.path().string());
  copy_inputs("jacket");
  for (const std::string name : {"L1.FEM", "S1.FEM"}) test::write_file(name, earlier(name));
  // A run stopped between its two renames leaves a journal, as one still
  // going on would.
  ASSERT_EQ(run_traced("-o /dev/null -P S1.FEM.tmp -e trace=rename -e inject=rename:signal=KILL:when=1"),
            128 + SIGKILL);
  ASSERT_TRUE(fs::exists(".torvi.journal"));
  std::map<std::string, std::string> before;
  for (const fs::directory_entry& entry : fs::directory_iterator("."))
    if (entry.path().filename().string().find(".FEM") != std::string::npos || entry.path().filename() == ".torvi.journal")
      before[entry.path().filename()] = test::read_file(entry.path());

  EXPECT_EQ(run_traced("-o /dev/null -e trace=flock -e inject=flock:error=ENOLCK"), 1);
  const std::string journal = fs::current_path().string() + "/.torvi.journal";
  const std::vector<std::string> errors = program_errors();
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.front(), "Warning: The journal " + journal + " was left as it was (the folder cannot be locked, so "
                            "the run that wrote it may still be putting its output files in place); output files in "
                            "that folder are not replaced while it is there: once no run is using the folder, mend "
                            "that commit by hand as the lines below say");
  const std::string listing = test::read_file("TORVI.LIS");
  EXPECT_NE(listing.find(" *** THE JOURNAL " + journal + " OF A RUN PUTTING ITS OUTPUT FILES IN PLACE\n"
                         "     WAS LEFT AS IT WAS: the folder is not locked, so that run may still be going on\n"),
            std::string::npos)
      << listing;
  EXPECT_EQ(listing.find("WAS UNDONE"), std::string::npos);
  for (const auto& [file, bytes] : before) {
    // The run's own temporary files are its to replace.
    if (file.ends_with("1.FEM.tmp")) continue;
    EXPECT_EQ(content(file), bytes) << file;
  }

  EXPECT_EQ(run_program(), 0) << test::read_file("stderr.txt");
  EXPECT_NE(test::read_file("TORVI.LIS").find("WAS UNDONE"), std::string::npos);
  for (const std::string name : {"L1.FEM", "S1.FEM"}) EXPECT_EQ(content(name + ".bak"), earlier(name)) << name;
}

// The strace option that makes every lock fail as on a file system without
// locks (flock among the calls traced).
constexpr const char* kNoLocks = "-e inject=flock:error=ENOLCK";

// On a file system that cannot lock, a file under an output's temporary name
// or the journal's may be another run's, writing the same output or its
// journal now: the run leaves it as it is and ends with status 1, changing
// no output, with a first line on standard error and in the listing that
// names it, refusing the first output before it is written. Once it is
// removed, a run puts its outputs in place.
TEST(OutputCommitRun, ARunThatCannotLockLeavesATemporaryFileItDidNotMake) {
  if (const std::string why = test::strace_unavailable(); !why.empty()) GTEST_SKIP() << why;
  struct LeftCase {
    const char* file;
    std::string first_error;  // FOLDER stands for the folder's absolute path
    bool in_listing;
  };
  const std::vector<LeftCase> cases = {
      {"L1.FEM.tmp",
       "Error: The folder FOLDER cannot be locked against other runs, and L1.FEM.tmp may be the file of another run "
       "writing it now: it was left as it is; once no run is using the folder, remove it and run again (L1.FEM not "
       "written)",
       true},
      {".torvi.journal.tmp",
       "Error: The folder FOLDER cannot be locked against other runs, and FOLDER/.torvi.journal.tmp may be the "
       "journal of another run putting its output files in place now (or one that a killed run left): it was left as "
       "it is; once no run is using the folder, remove it and run again (L1.FEM not written)",
       true},
  };
  for (const LeftCase& c : cases) {
    SCOPED_TRACE(c.file);
    test::ScratchDir dir;
    test::ScopedEnv home("HOME", dir.path().string());
    copy_inputs("jacket");
    for (const std::string name : {"L1.FEM", "S1.FEM"}) test::write_file(name, earlier(name));
    const std::string others = "ANOTHER RUN'S FILE\n";
    test::write_file(c.file, others);

    EXPECT_EQ(run_traced(std::string("-o /dev/null -e trace=flock ") + kNoLocks), 1);
    std::string line = c.first_error;
    const std::string here = fs::current_path().string();
    for (std::size_t at = line.find("FOLDER"); at != std::string::npos; at = line.find("FOLDER", at + here.size()))
      line.replace(at, 6, here);
    const std::vector<std::string> errors = program_errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front(), line);
    if (c.in_listing) {
      EXPECT_NE(test::read_file("TORVI.LIS").find(" *** ERROR: " + line.substr(7) + "\n"), std::string::npos);
    }
    EXPECT_EQ(content(c.file), others);
    for (const std::string name : {"L1.FEM", "S1.FEM"}) {
      EXPECT_EQ(content(name), earlier(name));
      EXPECT_FALSE(fs::exists(name + ".bak"));
      EXPECT_FALSE(fs::exists(name + ".bak.tmp"));
    }
    EXPECT_FALSE(fs::exists(".torvi.journal"));
    EXPECT_EQ(errors.back(), c.in_listing ? "Error: Run stopped on an error (exit status 1); see TORVI.LIS"
                                          : "Error: Output files left unchanged: L1.FEM, S1.FEM (this run's files: "
                                            "L1.FEM.tmp, S1.FEM.tmp)");

    // Removed by hand, with the files the failed run names as its own,
    // which are leftovers to the next run there too.
    for (const char* file : {c.file, "L1.FEM.tmp", "S1.FEM.tmp"}) fs::remove(file);
    EXPECT_EQ(run_traced(std::string("-o /dev/null -e trace=flock ") + kNoLocks), 0) << test::read_file("stderr.txt");
    for (const std::string name : {"L1.FEM", "S1.FEM"}) EXPECT_EQ(content(name + ".bak"), earlier(name));
  }
}

// On a file system that cannot lock, the commit puts under a name only the
// file the run wrote, and never replaces a temporary file that another run
// made. Another run (here the test, while the run is held up in its commit)
// puts its own file under a temporary name: in place of the run's own before
// the names change, which refuses the commit with a line naming it; or
// where the run's file was, after it took its name (L1.FEM, which had no
// earlier file) and before a rename that fails (S1.FEM's), when the run
// gives L1.FEM back. No name changes, and the other run's file is left as it
// is.
TEST(OutputCommitRun, ACommitLeavesATemporaryFileThatAnotherRunMade) {
  if (const std::string why = test::strace_unavailable(); !why.empty()) GTEST_SKIP() << why;
  struct HeldCase {
    const char* what;
    const char* syscall;  // the call the run is held up at
    const char* call;     // what its line in a trace (strace -y) holds
    const char* failure;  // what the call then does besides
    const char* first_error;
    bool after_a_name;  // the run is held up once L1.FEM took its name, else once its listing is whole
  };
  const std::vector<HeldCase> cases = {
      {"replaced before the names change", "fsync", "/L1.FEM.tmp>", "",
       "Error: L1.FEM not replaced (L1.FEM.tmp is no longer the file this run wrote: another run or user replaced or "
       "removed it)",
       false},
      {"made after the file took its name", "rename", "rename(\"S1.FEM.tmp\", ", ":error=EIO",
       "Error: S1.FEM not replaced (S1.FEM.tmp to S1.FEM: Input/output error)", true},
  };
  const std::string others = "ANOTHER RUN'S LOADS\n";
  for (const HeldCase& c : cases) {
    SCOPED_TRACE(c.what);
    test::ScratchDir dir;
    test::ScopedEnv home("HOME", dir.path().string());
    copy_inputs("jacket");
    const std::vector<std::string> inputs = {"TORVI.INP", "T1.FEM"};
    auto prepare_folder = [&] {
      clean_folder(inputs);
      test::write_file("S1.FEM", earlier("S1.FEM"));
    };
    // The call, by its number among the calls of its kind.
    prepare_folder();
    ASSERT_EQ(run_traced(std::string("-y -o trace.txt -e trace=flock,") + c.syscall + " " + kNoLocks), 0);
    int number = 0, held_at = 0;
    for (const std::string& line : lines_of(test::read_file("trace.txt"))) {
      if (!line.starts_with(std::string(c.syscall) + "(")) continue;
      ++number;
      if (held_at == 0 && line.find(c.call) != std::string::npos) held_at = number;
    }
    ASSERT_GT(held_at, 0) << test::read_file("trace.txt");

    prepare_folder();
    const std::string run = "(ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" '" + test::find_strace() +
                            "' -qq -o /dev/null -e trace=flock," + c.syscall + " " + kNoLocks + " -e inject=" +
                            c.syscall + ":delay_enter=3000000" + c.failure + ":when=" + std::to_string(held_at) +
                            " '" + TORVI_PROGRAM + "' > stdout.txt 2> stderr.txt; echo $? > status.txt) &";
    ASSERT_EQ(std::system(run.c_str()), 0);
    // The run is in its commit once its print file holds the normal end,
    // and past its first rename once L1.FEM is there.
    auto held = [&] {
      return c.after_a_name ? fs::exists("L1.FEM")
                            : test::read_file("TORVI.LIS").find("N O R M A L   E N D") != std::string::npos;
    };
    for (int i = 0; i < 1500 && !held(); ++i) ::usleep(20000);
    ASSERT_TRUE(held());
    test::write_file("other", others);
    fs::rename("other", "L1.FEM.tmp");
    for (int i = 0; i < 6000 && content("status.txt").find('\n') == std::string::npos; ++i) ::usleep(20000);

    EXPECT_EQ(content("status.txt"), "1\n") << test::read_file("stderr.txt");
    const std::vector<std::string> errors = program_errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front(), c.first_error);
    EXPECT_TRUE(content("L1.FEM.tmp") == others) << "L1.FEM.tmp is not the other run's file";
    EXPECT_TRUE(written_by_a_run("S1.FEM.tmp"));
    EXPECT_FALSE(fs::exists("L1.FEM"));
    EXPECT_EQ(content("S1.FEM"), earlier("S1.FEM"));
    for (const char* kept : {"L1.FEM.bak", "S1.FEM.bak", "L1.FEM.bak.tmp", "S1.FEM.bak.tmp", ".torvi.journal"})
      EXPECT_FALSE(fs::exists(kept)) << kept;
  }
}

// Starts the program under strace in the background in the current folder,
// its standard output and error to stdout.txt and stderr.txt and its exit
// status to status.txt.
void start_traced(const std::string& arguments) {
  const std::string run = "(ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" '" + test::find_strace() +
                          "' -qq " + arguments + " '" + TORVI_PROGRAM +
                          "' > stdout.txt 2> stderr.txt; echo $? > status.txt) &";
  ASSERT_EQ(std::system(run.c_str()), 0);
}

// The exit status of a run started by start_traced in FOLDER, once it ended
// (waiting at most two minutes); -1 when it did not end.
int status_of_run(const std::string& folder) {
  for (int i = 0; i < 6000 && content(folder + "/status.txt").find('\n') == std::string::npos; ++i) ::usleep(20000);
  const std::string status = content(folder + "/status.txt");
  return status.find('\n') == std::string::npos ? -1 : std::stoi(status);
}

// On a file system that cannot lock, the journal takes its name by a hard
// link, which never replaces: a journal another run put under the name
// while this one wrote its own (here the test, while the run is held up
// before the link) is left as it is, and the commit fails, changing no name.
TEST(OutputCommitRun, ARunThatCannotLockNeverPutsItsJournalOverAnothers) {
  if (const std::string why = test::strace_unavailable(); !why.empty()) GTEST_SKIP() << why;
  test::ScratchDir dir;
  test::ScopedEnv home("HOME", dir.path().string());
  copy_inputs("jacket");
  const std::vector<std::string> inputs = {"TORVI.INP", "T1.FEM"};
  // The run is held up once its journal is written and synced, before the
  // journal takes its name.
  const std::string calls = std::string("-e trace=flock,fsync ") + kNoLocks;
  for (const std::string name : {"L1.FEM", "S1.FEM"}) test::write_file(name, earlier(name));
  ASSERT_EQ(run_traced("-y -o trace.txt " + calls), 0) << test::read_file("stderr.txt");
  const std::string trace = test::read_file("trace.txt");
  const int held_at = call_number(trace, "fsync", "/.torvi.journal.tmp>");
  ASSERT_GT(held_at, 0) << trace;

  clean_folder(inputs);
  for (const std::string name : {"L1.FEM", "S1.FEM"}) test::write_file(name, earlier(name));
  start_traced("-o /dev/null " + calls + " -e inject=fsync:delay_exit=3000000:when=" + std::to_string(held_at));
  for (int i = 0; i < 1500 && !fs::exists(".torvi.journal.tmp"); ++i) ::usleep(20000);
  ASSERT_TRUE(fs::exists(".torvi.journal.tmp"));
  const std::string others = "ANOTHER RUN'S JOURNAL\n";
  test::write_file("other", others);
  fs::rename("other", ".torvi.journal");

  EXPECT_EQ(status_of_run("."), 1) << test::read_file("stderr.txt");
  EXPECT_EQ(content(".torvi.journal"), others);
  EXPECT_FALSE(fs::exists(".torvi.journal.tmp"));
  for (const std::string name : {"L1.FEM", "S1.FEM"}) {
    EXPECT_TRUE(content(name) == earlier(name)) << name << " is not the earlier file";
    EXPECT_FALSE(fs::exists(name + ".bak"));
  }
}

// Two runs writing the same outputs of two water depths (their loads
// differ) in one folder (FWAV ..\OUT\) on a file system that cannot lock.
// The first is held up between finding an output's temporary name free and
// making its file there; meanwhile the second makes its own file there,
// writes its first depth and is held up where it opens the file again by
// name for its second. The first then finds the name taken: it leaves the
// second's file as it is and ends with status 1, changing no output. The
// second, the first to make the file, completes with its own loads alone.
TEST(OutputCommitRun, TwoRunsThatCannotLockNeverMixTheirOutputs) {
  if (const std::string why = test::strace_unavailable(); !why.empty()) GTEST_SKIP() << why;
  test::ScratchDir dir;
  test::ScopedEnv home("HOME", dir.path().string());
  fs::create_directory("OUT");
  // The run of FOLDER: two depths, a wave of HEIGHT (columns 18-20 of SEA).
  auto make_run = [](const std::string& folder, const std::string& height) {
    fs::create_directory(folder);
    std::string input = test::read_file(TORVI_EXAMPLES_DIR "/jacket/TORVI.INP");
    const std::string fwav = "FWAV      ..\\OUT\\";
    input.replace(input.find("FWAV"), fwav.size(), fwav);
    const std::string depth = "DPTH             50.\n";
    input.insert(input.find(depth) + depth.size(), "DPTH             60.\n");
    const std::size_t sea = input.find("\nSEA ") + 1;
    input.replace(sea + 17, 3, height);
    test::write_file(folder + "/TORVI.INP", input);
    test::write_file(folder + "/T1.FEM", test::read_file(TORVI_EXAMPLES_DIR "/jacket/T1.FEM"));
  };
  make_run("first", "10.");
  make_run("second", "11.");
  // The lock files made beforehand, so that each run makes the same calls
  // alone and together.
  for (const char* folder : {"first", "second", "OUT"}) test::write_file(std::string(folder) + "/.torvi.lock", "");
  const std::string calls = std::string("-e trace=flock,newfstatat,openat ") + kNoLocks;

  // Each run alone: its loads and the calls it is held up at, the first's
  // look at the free temporary name and the second's opening of its file
  // again (for writing, not made anew).
  std::map<std::string, std::vector<std::string>> loads;
  std::map<std::string, std::string> traces;
  for (const std::string run : {"first", "second"}) {
    fs::current_path(run);
    ASSERT_EQ(run_traced("-o trace.txt " + calls), 0) << test::read_file("stderr.txt");
    traces[run] = test::read_file("trace.txt");
    fs::current_path("..");
    loads[run] = lines_of(test::read_file("OUT/L1.FEM"));
    for (const fs::directory_entry& entry : fs::directory_iterator("OUT"))
      if (entry.path().filename() != ".torvi.lock") fs::remove(entry.path());
  }
  const int first_held_at = call_number(traces["first"], "newfstatat", "L1.FEM.tmp\"");
  const int second_held_at = call_number(traces["second"], "openat", "L1.FEM.tmp\", O_RDWR|O_CLOEXEC)");
  ASSERT_GT(first_held_at, 0) << traces["first"];
  ASSERT_GT(second_held_at, 0) << traces["second"];
  std::vector<std::string> only_first;
  for (const std::string& line : loads["first"])
    if (std::find(loads["second"].begin(), loads["second"].end(), line) == loads["second"].end())
      only_first.push_back(line);
  ASSERT_GT(only_first.size(), 10u) << "the two runs' loads do not differ";

  // The first is held up for 10 s; the second starts once it is, makes its
  // file in that time, and is held up for 15 s before its second depth.
  // strace writes a call held on its way out whole, marked "(DELAYED)", and
  // one held on its way in as a last line without its end.
  auto wait_until_held = [](const std::string& trace) {
    auto held = [&] {
      const std::string text = content(trace);
      return text.find("(DELAYED)") != std::string::npos ||
             (!text.ends_with('\n') && text.substr(text.rfind('\n') + 1).find("L1.FEM.tmp") != std::string::npos);
    };
    // A call that is not held up may be seen halfway through its line for
    // a moment: one held up still is 0.2 s later.
    for (int i = 0; i < 1500; ++i) {
      if (held()) {
        ::usleep(200000);
        if (held()) return true;
      }
      ::usleep(20000);
    }
    return false;
  };
  fs::current_path("first");
  start_traced("-o held.txt " + calls + " -e inject=newfstatat:delay_exit=10000000:when=" +
               std::to_string(first_held_at));
  fs::current_path("../second");
  ASSERT_TRUE(wait_until_held("../first/held.txt"));
  start_traced("-o held.txt " + calls + " -e inject=openat:delay_enter=15000000:when=" +
               std::to_string(second_held_at));
  fs::current_path("..");
  ASSERT_TRUE(wait_until_held("second/held.txt"));
  ASSERT_TRUE(content("first/status.txt") == "(none)") << "the first run was not held up long enough";

  EXPECT_EQ(status_of_run("first"), 1) << test::read_file("first/stderr.txt");
  EXPECT_NE(test::read_file("first/stderr.txt").find("L1.FEM.tmp may be the file of another run writing it now"),
            std::string::npos)
      << test::read_file("first/stderr.txt");
  EXPECT_EQ(status_of_run("second"), 0) << test::read_file("second/stderr.txt");
  const std::vector<std::string> written = lines_of(content("OUT/L1.FEM"));
  EXPECT_EQ(std::count_if(written.begin(), written.end(),
                          [&](const std::string& line) {
                            return std::find(only_first.begin(), only_first.end(), line) != only_first.end();
                          }),
            0)
      << "lines of the first run's loads in L1.FEM";
  EXPECT_EQ(written.size(), loads["second"].size());
  EXPECT_FALSE(fs::exists("OUT/L1.FEM.tmp"));
}

// A scratch folder "run" beside a folder "outside", the current folder while
// the object lives, with the inputs of EXAMPLE (its input changed by EDIT).
class RunBesideOutside {
 public:
  explicit RunBesideOutside(const std::string& example, const std::function<std::string(std::string)>& edit = {}) {
    fs::create_directory("outside");
    fs::create_directory("run");
    fs::current_path("run");
    copy_inputs(example);
    if (edit) test::write_file("TORVI.INP", edit(test::read_file("TORVI.INP")));
  }
  ~RunBesideOutside() { fs::current_path(".."); }
  RunBesideOutside(const RunBesideOutside&) = delete;
  RunBesideOutside& operator=(const RunBesideOutside&) = delete;

 private:
  test::ScratchDir dir_;
  test::ScopedEnv home_{"HOME", dir_.path().string()};
};

// What another program puts under a name the commit holds, in the tests of
// such names: another file (renamed over it), or, where the name was
// removed, a symbolic link to the file outside the folder or a FIFO.
enum class Planted { File, Link, Fifo };

// What a line of the run calls what P put under a name.
std::string planted_text(Planted p) {
  return p == Planted::File ? "another file" : p == Planted::Link ? "a symbolic link" : "a FIFO";
}

// Puts P under NAME (in a folder of RunBesideOutside); ANOTHER is the text
// of the other file.
void plant(Planted p, const std::string& name, const std::string& another) {
  if (p == Planted::File) {
    test::write_file("other", another);
    fs::rename("other", name);
    return;
  }
  fs::remove(name);
  if (p == Planted::Fifo) {
    ASSERT_EQ(::mkfifo(name.c_str(), 0644), 0);
  } else {
    fs::create_symlink("../outside/target", name);
  }
}

// NAME holds what P put there, as it was put (ANOTHER the text of the other
// file), and the file outside the folder still holds OUTSIDE.
void expect_planted(Planted p, const std::string& name, const std::string& another, const std::string& outside) {
  const fs::file_type type = p == Planted::File   ? fs::file_type::regular
                             : p == Planted::Link ? fs::file_type::symlink
                                                  : fs::file_type::fifo;
  EXPECT_EQ(fs::symlink_status(name).type(), type);
  if (p == Planted::File) {
    EXPECT_EQ(content(name), another);
  } else if (p == Planted::Link && fs::is_symlink(name)) {
    EXPECT_EQ(fs::read_symlink(name), "../outside/target");
  }
  EXPECT_EQ(content("../outside/target"), outside);
}

// A rename of the commit moves whatever its temporary name holds by then.
// Another program (here the test, while the run is held up at its first
// rename, its names checked and its journal written) puts a FIFO, a
// symbolic link to a file outside the folder, or another file (by a rename
// over the run's own) under a temporary name: the run finds that output's
// name holding it after the renames, says so naming the output, gives
// every name its earlier file back (the planted file going back under the
// temporary name) and ends with status 1. L1.FEM had no earlier file,
// S1.FEM had one; the file outside the folder is left as it was.
TEST(OutputCommitRun, AFilePutUnderATemporaryNameAfterItWasCheckedNeverStaysUnderTheName) {
  if (const std::string why = test::strace_unavailable(); !why.empty()) GTEST_SKIP() << why;
  const std::string others = "ANOTHER RUN'S LOADS\n", outside = "OUTSIDE THE FOLDER\n";
  struct PlantedCase {
    const char* what;
    std::string output;  // whose temporary name gets the planted file
    Planted plant;
  };
  const std::vector<PlantedCase> cases = {
      {"a FIFO where L1.FEM.tmp was removed", "L1.FEM", Planted::Fifo},
      {"a link to a file outside the folder where S1.FEM.tmp was removed", "S1.FEM", Planted::Link},
      {"another file renamed over L1.FEM.tmp", "L1.FEM", Planted::File},
  };
  for (const PlantedCase& c : cases) {
    SCOPED_TRACE(c.what);
    RunBesideOutside folder("jacket");
    test::write_file("../outside/target", outside);
    test::write_file("S1.FEM", earlier("S1.FEM"));
    start_traced("-o /dev/null -P L1.FEM.tmp -e trace=rename -e inject=rename:delay_enter=3000000:when=1");
    for (int i = 0; i < 1500 && !fs::exists(".torvi.journal"); ++i) ::usleep(20000);
    ASSERT_TRUE(fs::exists(".torvi.journal"));
    const std::string temporary = c.output + ".tmp";
    plant(c.plant, temporary, others);

    EXPECT_EQ(status_of_run("."), 1) << test::read_file("stderr.txt");
    std::vector<std::string> errors = program_errors();
    if (errors.empty()) errors.push_back("(none)");
    EXPECT_EQ(errors.front(), "Error: " + c.output + " not replaced (what was renamed from " + temporary + " to " +
                                  c.output + " is " + planted_text(c.plant) + ", not the file this run wrote: another run or user " +
                                  "put it under " + temporary + " after the commit checked it)");
    EXPECT_EQ(errors.back(), "Error: Output files left unchanged: S1.FEM; not written: L1.FEM (this run's files: " +
                                 std::string(c.output == "L1.FEM" ? "S1.FEM.tmp" : "L1.FEM.tmp") + ")");
    EXPECT_FALSE(fs::exists(fs::symlink_status("L1.FEM")));
    EXPECT_EQ(content("S1.FEM"), earlier("S1.FEM"));
    expect_planted(c.plant, temporary, others, outside);
    for (const char* left : {"L1.FEM.bak", "S1.FEM.bak", "L1.FEM.bak.tmp", "S1.FEM.bak.tmp", ".torvi.journal"})
      EXPECT_FALSE(fs::exists(left)) << left;
  }
}

// The commit keeps each earlier file under its held name (NAME.bak.tmp) by
// a link, and renames that name to the backup once every output has its
// name. Another program (here the test, while the run is held up at that
// link or that rename) puts a file (by a rename over the held name), a
// symbolic link to a file outside the folder or a FIFO under a held name
// meanwhile: the run says so naming it and ends with status 1, the planted
// file is left under the held name and the earlier file is kept. Held at
// the link, before any name changes, every name keeps its earlier file and
// backup; held at the rename, after the outputs took their names, the
// backup holds the earlier file again.
TEST(OutputCommitRun, AFilePutUnderAHeldNameNeverTakesTheEarlierFilesPlace) {
  if (const std::string why = test::strace_unavailable(); !why.empty()) GTEST_SKIP() << why;
  const std::string others = "ANOTHER RUN'S LOADS\n", outside = "OUTSIDE THE FOLDER\n";
  struct HeldCase {
    std::string output;  // whose held name gets the planted file
    Planted plant;
    bool at_link;  // held up at the link that keeps the earlier file, else at its rename to the backup
  };
  std::vector<HeldCase> cases;
  for (const Planted plant : {Planted::File, Planted::Link, Planted::Fifo}) {
    for (const char* output : {"L1.FEM", "S1.FEM"}) cases.push_back({output, plant, false});
    cases.push_back({"L1.FEM", plant, true});
  }
  const std::vector<std::string> outputs = {"L1.FEM", "S1.FEM"};
  for (const HeldCase& c : cases) {
    const std::string held = c.output + ".bak.tmp";
    const std::string kind = planted_text(c.plant);
    SCOPED_TRACE(kind + " under " + held + (c.at_link ? " at its link" : " at its rename"));
    RunBesideOutside folder("jacket");
    test::write_file("../outside/target", outside);
    for (const std::string& name : outputs) {
      test::write_file(name, earlier(name));
      test::write_file(name + ".bak", older(name));
    }
    const std::string call = c.at_link ? "link" : "rename";
    start_traced("-o /dev/null -P " + held + " -e trace=" + call + " -e inject=" + call +
                 (c.at_link ? ":delay_exit" : ":delay_enter") + "=1500000:when=1");
    // Held at the link once the held name is there; at the rename once
    // every output has its name.
    auto held_up = [&] {
      return c.at_link ? fs::exists(held) : written_by_a_run("L1.FEM") && written_by_a_run("S1.FEM");
    };
    for (int i = 0; i < 1500 && !held_up(); ++i) ::usleep(20000);
    ASSERT_TRUE(held_up());
    plant(c.plant, held, others);

    EXPECT_EQ(status_of_run("."), 1) << test::read_file("stderr.txt");
    const std::vector<std::string> errors = program_errors();
    if (c.at_link) {
      EXPECT_EQ(errors, (std::vector<std::string>{
                            "Error: " + c.output + " not replaced (" + held + " is " + kind + ", not the earlier " +
                                c.output + " this run kept there: another run or user put it there since; it was " +
                                "left as it is)",
                            "Error: Output files left unchanged: L1.FEM, S1.FEM (this run's files: L1.FEM.tmp, "
                            "S1.FEM.tmp)"}));
    } else {
      EXPECT_EQ(errors, std::vector<std::string>{"Error: " + c.output + " replaced, but what was renamed from " + held +
                                                 " to " + c.output + ".bak is " + kind + ", not the earlier " +
                                                 c.output + ": another run or user put it under " + held +
                                                 " after the commit kept the earlier file there; it is under " + held +
                                                 " again; " + c.output + ".bak holds the earlier " + c.output +
                                                 " again"});
    }
    for (const std::string& name : outputs) {
      SCOPED_TRACE(name);
      if (c.at_link) {
        EXPECT_EQ(content(name), earlier(name));
        EXPECT_EQ(content(name + ".bak"), older(name));
      } else {
        EXPECT_TRUE(written_by_a_run(name));
        EXPECT_EQ(content(name + ".bak"), earlier(name));
      }
      if (name != c.output) {
        EXPECT_FALSE(fs::exists(fs::symlink_status(name + ".bak.tmp")));
      }
    }
    expect_planted(c.plant, held, others, outside);
    EXPECT_FALSE(fs::exists(".torvi.journal"));
  }
}

// Each temporary output file is held open from when it is made until the
// commit ends, so that no other file can take its place unnoticed. Where
// the open that holds it fails (a run out of descriptors, injected), the
// output fails then, for a file of the numbered units as for one the
// database layer makes and writes on: status 1, a first line on standard
// error and a line in the listing that name the file and the cause, and no
// output takes its name.
TEST(OutputCommitRun, AnOutputFileThatCannotBeHeldFailsTheRun) {
  if (const std::string why = test::strace_unavailable(); !why.empty()) GTEST_SKIP() << why;
  const std::vector<CommitCase> cases = {
      {"the loads file", "jacket", [](std::string s) { return s; }},
      {"the global response file on the results database", "jacket_frequency",
       [](std::string s) { return with_global_response(s, 4); }},
  };
  const std::vector<std::string> inputs = {"TORVI.INP", "T1.FEM"};
  for (const CommitCase& c : cases) {
    SCOPED_TRACE(c.what);
    test::ScratchDir dir;
    test::ScopedEnv home("HOME", dir.path().string());
    copy_inputs(c.example);
    test::write_file("TORVI.INP", c.edit(test::read_file("TORVI.INP")));
    const std::string file = c.example == std::string("jacket") ? "L1.FEM.tmp" : "G1.KAQ.tmp";
    // The open that holds the file, by its number among the opens of it.
    ASSERT_EQ(run_traced("-o trace.txt -P " + file + " -e trace=openat"), 0) << test::read_file("stderr.txt");
    const int hold = call_number(test::read_file("trace.txt"), "openat", "O_PATH");
    ASSERT_GT(hold, 0) << test::read_file("trace.txt");
    clean_folder(inputs);

    EXPECT_EQ(run_traced("-o /dev/null -P " + file + " -e trace=openat -e inject=openat:error=EMFILE:when=" +
                         std::to_string(hold)),
              1);
    const std::string line = "Error opening " + file + ": 603:TOO MANY OPEN FILES (the file made there cannot be "
                             "held open until the outputs are in place: Too many open files)";
    const std::vector<std::string> errors = program_errors();
    EXPECT_EQ(errors.empty() ? "(none)" : errors.front(), "Error: " + line);
    EXPECT_NE(test::read_file("TORVI.LIS").find("\n     " + line + "\n"), std::string::npos);
    for (const char* name : {"L1.FEM", "S1.FEM", "G1.KAQ", ".torvi.journal"}) EXPECT_FALSE(fs::exists(name)) << name;
  }
}

// Runs the program in the current folder as RUN_AS does (empty for as it
// is; a command such as "setpriv ..." to run it as another user), killed
// after two minutes should it hang; its exit status (137 when killed).
int run_program_as(const std::string& run_as, const std::string& umask = "") {
  const std::string command = (umask.empty() ? "" : "umask " + umask + "; ") + "timeout -s KILL 120 " + run_as +
                              " '" + TORVI_PROGRAM + "' > stdout.txt 2> stderr.txt";
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The user name and number of the test's user, as the program names the
// owner of a file.
std::string this_user() {
  const passwd* user = ::getpwuid(::geteuid());
  return (user != nullptr ? std::string(user->pw_name) + " (uid " : "(uid ") + std::to_string(::geteuid()) + ")";
}

// A lock file that the run cannot use (one that is not a regular file, or
// that it may not open) stops the run with status 1 and a first line on
// standard error that names it, says what it is and what to do: in the
// run's own folder before any file changes, in the folder of the outputs
// (FWAV) at the first output there, with a line in the listing too. Nothing
// under the lock file's name is followed, blocked on or changed, and a file
// a link names outside the folder is left as it was.
TEST(OutputCommitRun, ALockFileThatCannotBeUsedStopsTheRunAndChangesNothing) {
  struct PlantedLock {
    const char* what;
    std::function<void(const std::string& lock_file, const std::string& outside)> plant;
    std::function<std::string(const std::string& outside)> said;  // after "the lock file NAME "
  };
  std::vector<PlantedLock> cases = {
      {"a symbolic link to a file outside the folder",
       [](const std::string& lock, const std::string& outside) { fs::create_symlink(outside, lock); },
       [](const std::string& outside) {
         return "is a symbolic link to " + outside + ", which is not followed; remove the link and run again";
       }},
      {"a dangling symbolic link",
       [](const std::string& lock, const std::string&) { fs::create_symlink("nowhere/.torvi.lock", lock); },
       [](const std::string&) {
         return std::string("is a symbolic link to nowhere/.torvi.lock, which is not followed; remove the link and run again");
       }},
      {"a FIFO", [](const std::string& lock, const std::string&) { ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0); },
       [](const std::string&) { return std::string("is a FIFO; remove it and run again"); }},
      {"a folder", [](const std::string& lock, const std::string&) { fs::create_directory(lock); },
       [](const std::string&) { return std::string("is a folder; remove it and run again"); }},
  };
  // Permissions do not bind root, which opens any file.
  if (::geteuid() != 0) {
    cases.push_back({"a file the run may not open",
                     [](const std::string& lock, const std::string&) {
                       test::write_file(lock, "");
                       fs::permissions(lock, fs::perms::none);
                     },
                     [](const std::string&) {
                       return "cannot be opened (Permission denied; it belongs to " + this_user() +
                              " and has mode 0000); its owner can make it readable to all users (chmod a+r LOCK), "
                              "or remove it once no run is using the folder, and run again";
                     }});
  }
  for (const PlantedLock& c : cases) {
    for (const bool outputs_in_out : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (outputs_in_out ? " in the outputs' folder" : " in the run's folder"));
      test::ScratchDir dir;
      test::ScopedEnv home("HOME", dir.path().string());
      fs::create_directory("elsewhere");
      const std::string outside = fs::current_path().string() + "/elsewhere/kept";
      test::write_file(outside, "A FILE OUTSIDE THE FOLDER\n");
      fs::create_directory("run");
      fs::current_path("run");
      copy_inputs("jacket");
      test::write_file("TORVI.LIS", "EARLIER LISTING\n");
      const std::string out = outputs_in_out ? "OUT/" : "";
      if (outputs_in_out) {
        test::write_file("TORVI.INP", with_outputs_in_out(test::read_file("TORVI.INP")));
        fs::create_directory("OUT");
      }
      test::write_file(out + "L1.FEM", "EARLIER LOADS\n");
      const std::string folder = fs::current_path().string() + (outputs_in_out ? "/OUT" : "");
      const std::string lock = folder + "/.torvi.lock";
      c.plant(out + ".torvi.lock", outside);
      const fs::file_status planted = fs::symlink_status(out + ".torvi.lock");
      std::string said = c.said(outside);
      if (const std::size_t at = said.find("LOCK"); at != std::string::npos) said.replace(at, 4, lock);
      const std::string first = "Error: The folder " + folder + " cannot be locked against other runs: the lock file " +
                                lock + " " + said;

      EXPECT_EQ(run_program_as(""), 1);
      const std::vector<std::string> errors = lines_of(test::read_file("stderr.txt"));
      if (outputs_in_out) {
        EXPECT_EQ(errors, (std::vector<std::string>{first + " (OUT/L1.FEM not written)",
                                                    "Error: Run stopped on an error (exit status 1); see TORVI.LIS"}));
        EXPECT_NE(test::read_file("TORVI.LIS").find(" *** ERROR: THE FOLDER " + folder +
                                                    " CANNOT BE LOCKED AGAINST OTHER RUNS (the lock file " + lock +
                                                    " " + said + ")\n"),
                  std::string::npos);
        EXPECT_FALSE(fs::exists("OUT/L1.FEM.tmp"));
      } else {
        EXPECT_EQ(errors, std::vector<std::string>{first + " (this run stopped without changing any file)"});
        EXPECT_EQ(test::read_file("TORVI.LIS"), "EARLIER LISTING\n");
        EXPECT_FALSE(fs::exists("TORVI.LIS.bak"));
      }
      EXPECT_EQ(test::read_file(out + "L1.FEM"), "EARLIER LOADS\n");
      EXPECT_FALSE(fs::exists(out + "L1.FEM.bak"));
      EXPECT_EQ(fs::symlink_status(out + ".torvi.lock").type(), planted.type());
      EXPECT_EQ(fs::symlink_status(out + ".torvi.lock").permissions(), planted.permissions());
      EXPECT_EQ(test::read_file(outside), "A FILE OUTSIDE THE FOLDER\n");
      EXPECT_EQ(fs::directory_iterator("../elsewhere")->path().filename(), "kept");
      if (fs::exists(out + ".torvi.lock") && !fs::is_symlink(out + ".torvi.lock"))
        fs::permissions(out + ".torvi.lock", fs::perms::owner_all);
      fs::current_path("..");
    }
  }
}

// The lock file is made readable to every user whatever the umask, as a
// lock needs no more: after a run under umask 077 a run of another user in
// the folder locks it. A lock file that is there is locked as it is and
// never changed, whoever owns it: one of the run's own user that others
// cannot read stays so, and another user's run is refused with a line that
// says how to mend it. As root, the runs of another user
// (uid 65534) are made with setpriv; elsewhere, or where that user cannot
// reach the folder, only the modes are checked.
TEST(OutputCommitRun, EveryUserWhoMayWriteInTheFolderCanLockIt) {
  const std::string other = "setpriv --reuid=65534 --regid=65534 --clear-groups";
  auto mode_of = [](const std::string& file) {
    struct stat status {};
    EXPECT_EQ(::lstat(file.c_str(), &status), 0);
    return status.st_mode & 07777;
  };
  auto expect_locked = [](int status) {
    EXPECT_EQ(status, 0) << test::read_file("stderr.txt");
    EXPECT_EQ(test::read_file("TORVI.LIS").find("NOT LOCKED AGAINST OTHER RUNS"), std::string::npos);
  };
  test::ScratchDir dir;
  test::ScopedEnv home("HOME", dir.path().string());
  fs::permissions(".", fs::perms::all);
  // The other user must be able to reach the folder and run the program.
  const bool root = ::geteuid() == 0;
  const std::string reaches = other + " sh -c 'test -w . && test -x \"" + TORVI_PROGRAM + "\"' 2>/dev/null";
  const bool other_user = root && std::system(reaches.c_str()) == 0;
  copy_inputs("jacket");
  const std::string input = test::read_file("TORVI.INP");
  // A data check writes only its listing, which any user may move aside.
  test::write_file("TORVI.INP", input.substr(0, input.find('\n') + 1) + "CHCK\n" + input.substr(input.find('\n') + 1));

  expect_locked(run_program_as("", "077"));
  EXPECT_EQ(mode_of(".torvi.lock"), 0644u);
  if (other_user) expect_locked(run_program_as(other));

  // One of the run's own user that others cannot read stays so.
  fs::permissions(".torvi.lock", fs::perms::owner_read | fs::perms::owner_write);
  expect_locked(run_program_as("", "077"));
  EXPECT_EQ(mode_of(".torvi.lock"), 0600u);
  if (other_user) {
    EXPECT_EQ(run_program_as(other), 1);
    const std::string lock = fs::current_path().string() + "/.torvi.lock";
    EXPECT_EQ(lines_of(test::read_file("stderr.txt")),
              std::vector<std::string>{"Error: The folder " + fs::current_path().string() +
                                       " cannot be locked against other runs: the lock file " + lock +
                                       " cannot be opened (Permission denied; it belongs to " + this_user() +
                                       " and has mode 0600); its owner can make it readable to all users (chmod a+r " +
                                       lock + "), or remove it once no run is using the folder, and run again "
                                       "(this run stopped without changing any file)"});
  }
  if (!root) return;

  // One of another user, that the run's user may open, is locked as it is.
  ASSERT_EQ(::chown(".torvi.lock", 65534, 65534), 0);
  fs::permissions(".torvi.lock", fs::perms::owner_read | fs::perms::owner_write);
  expect_locked(run_program_as(""));
  struct stat status {};
  ASSERT_EQ(::stat(".torvi.lock", &status), 0);
  EXPECT_EQ(status.st_uid, 65534u);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
}

// Outputs that a run under umask 077 left private: another user's run in
// the folder can neither link them (hard links are protected) nor copy them
// to keep them as its backups, so it stops at its first output, before it
// writes any, with status 1 and a first line that names the file, its owner
// and mode and what to do; no output changes. Once the owner makes them
// readable, that user's run keeps them as its backups. Needs root, to run
// as another user (uid 65534).
TEST(OutputCommitRun, AnotherUsersPrivateOutputsStopTheRunAtItsFirstOutput) {
  if (::geteuid() != 0) GTEST_SKIP() << "running as another user needs root";
  const std::string other = "setpriv --reuid=65534 --regid=65534 --clear-groups";
  test::ScratchDir dir;
  test::ScopedEnv home("HOME", dir.path().string());
  fs::permissions(".", fs::perms::all);
  const std::string reaches = other + " sh -c 'test -w . && test -x \"" + TORVI_PROGRAM + "\"' 2>/dev/null";
  if (std::system(reaches.c_str()) != 0) GTEST_SKIP() << "uid 65534 cannot reach the folder or the program";
  copy_inputs("jacket");
  ASSERT_EQ(run_program_as("", "077"), 0) << test::read_file("stderr.txt");
  const std::string loads = content("L1.FEM"), series = content("S1.FEM");

  EXPECT_EQ(run_program_as(other), 1);
  const std::vector<std::string> errors = lines_of(test::read_file("stderr.txt"));
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors[0], "Error: The earlier L1.FEM cannot be kept as its backup: this run's user may not read it (it "
                       "belongs to " + this_user() + " and has mode 0600); its owner can make it readable (chmod a+r "
                       "L1.FEM), or it can be moved away (mv L1.FEM L1.FEM.old), and run again (L1.FEM not written)");
  EXPECT_EQ(content("L1.FEM"), loads);
  EXPECT_EQ(content("S1.FEM"), series);
  for (const char* name : {"L1.FEM.tmp", "L1.FEM.bak", "L1.FEM.bak.tmp", "S1.FEM.tmp", "S1.FEM.bak"})
    EXPECT_FALSE(fs::exists(name)) << name;

  for (const char* name : {"L1.FEM", "S1.FEM"}) fs::permissions(name, fs::perms::others_read, fs::perm_options::add);
  EXPECT_EQ(run_program_as(other), 0) << test::read_file("stderr.txt");
  EXPECT_EQ(content("L1.FEM.bak"), loads);
  EXPECT_EQ(content("S1.FEM.bak"), series);
}

// Kills the program in the current folder on entering the rename of the
// temporary file TEMPORARY to its name; the exit status (strace's, 137).
int kill_at_rename_of(const std::string& temporary) {
  return run_traced("-o /dev/null -P " + temporary + " -e trace=rename -e inject=rename:signal=KILL:when=1");
}

// A journal that does not read, or that names files outside its folder, is
// left as it was and said in the listing and on standard error; the run
// goes on but does not put its outputs in place over it, and changes none
// of the files the journal names.
TEST(OutputCommitRun, AJournalThatCannotBeTrustedIsLeftAloneAndReported) {
  if (const std::string why = test::strace_unavailable(); !why.empty()) GTEST_SKIP() << why;
  const std::vector<std::string> outputs = {"L1.FEM", "S1.FEM"};
  const std::vector<std::string> left = {"L1.FEM", "L1.FEM.bak.tmp", "S1.FEM", "S1.FEM.bak.tmp", "S1.FEM.tmp"};
  auto edit_journal = [](const std::function<std::string(std::string)>& edit) {
    test::write_file(".torvi.journal", edit(test::read_file(".torvi.journal")));
  };
  // The journal with the identities (earlier, held, new) of its entry for
  // S1.FEM made by FORGE from those of both entries: the journal any run
  // writes names L1.FEM first, then S1.FEM.
  using Identities = std::vector<std::string>;
  auto forge_s1 = [&](const std::function<Identities(const Identities& l1, const Identities& s1)>& forge) {
    edit_journal([&](std::string j) {
      std::vector<std::string> lines = lines_of(j);
      std::vector<Identities> words(2, Identities(3));
      for (std::size_t e = 0; e < 2; ++e) std::istringstream(lines[e + 1].substr(7)) >> words[e][0] >> words[e][1] >> words[e][2];
      const Identities s1 = forge(words[0], words[1]);
      lines[2] = "OUTPUT " + s1[0] + " " + s1[1] + " " + s1[2] + " S1.FEM";
      std::string text;
      for (const std::string& line : lines) text += line + "\n";
      return text;
    });
  };
  struct UntrustedCase {
    const char* what;
    std::function<void()> spoil;
    const char* why;  // the reason given on standard error
  };
  const std::vector<UntrustedCase> cases = {
      {"cut short", [&] { edit_journal([](std::string j) { return j.substr(0, j.rfind("END")); }); }, "cut short"},
      {"not a journal", [&] { edit_journal([](std::string) { return std::string("NOTHING TO SEE\n"); }); },
       "not a journal of this program"},
      {"naming files outside its folder",
       [&] {
         // The files the journal records, moved to a folder beside, as
         // they are: only the names tell that they are not the folder's.
         for (const std::string& file : left) fs::rename(file, "../outside/" + file);
         edit_journal([](std::string j) {
           for (const std::string name : {" L1.FEM\n", " S1.FEM\n"}) j.replace(j.find(name), name.size(), " ../outside/" + name.substr(1));
           return j;
         });
       },
       "it names ../outside/L1.FEM, which is not an output of its folder"},
      // S1.FEM's present file (its earlier one) recorded as its earlier,
      // held and new file: every name would seem to hold its new file.
      {"one file as an entry's earlier, held and new file",
       [&] { forge_s1([](const Identities&, const Identities& s1) { return Identities{s1[0], s1[0], s1[0]}; }); },
       "it records one file as both the new and the earlier file of S1.FEM"},
      {"one file under two names",
       [&] { forge_s1([](const Identities& l1, const Identities& s1) { return Identities{s1[0], s1[1], l1[2]}; }); },
       "it records one file under both L1.FEM and S1.FEM"},
  };
  for (const auto& [what, spoil, why] : cases) {
    SCOPED_TRACE(what);
    test::ScratchDir dir;
    test::ScopedEnv home("HOME", dir.path().string());
    fs::create_directory("outside");
    fs::create_directory("run");
    fs::current_path("run");
    copy_inputs("jacket");
    for (const std::string& name : outputs) test::write_file(name, earlier(name));
    // A run killed between its two renames leaves a journal.
    ASSERT_EQ(kill_at_rename_of("S1.FEM.tmp"), 128 + SIGKILL);
    ASSERT_TRUE(fs::exists(".torvi.journal"));
    spoil();
    std::map<std::string, std::string> before;
    for (const fs::path& folder : {fs::path("."), fs::path("../outside")})
      for (const fs::directory_entry& entry : fs::directory_iterator(folder)) before[entry.path()] = test::read_file(entry.path());
    before.erase("./TORVI.LIS");
    before.erase("./stderr.txt");
    before.erase("./stdout.txt");

    EXPECT_EQ(run_program(), 1);
    const std::string journal = fs::current_path().string() + "/.torvi.journal";
    const std::string errors = test::read_file("stderr.txt");
    EXPECT_NE(errors.find("Warning: The journal " + journal + " of a run stopped while its output files took their "
                          "names was left as it was (" + why + ")"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("Error: L1.FEM not replaced (" + journal + " of an earlier run was left as it was)"),
              std::string::npos)
        << errors;
    EXPECT_NE(test::read_file("TORVI.LIS").find(" *** THE JOURNAL " + journal), std::string::npos);
    for (const auto& [file, bytes] : before) {
      // The run's own temporary files are its to replace.
      if (file.starts_with("./") && file.ends_with("1.FEM.tmp")) continue;
      EXPECT_EQ(content(file), bytes) << file;
    }
    fs::current_path("..");
  }
}

// Where FWAV puts the outputs in another folder, the journal is there, and
// the run that takes that folder mends it: a commit killed before its last
// name changed is undone, and the run then puts its own files in place.
TEST(OutputCommitRun, AKilledCommitInTheFolderOfTheOutputsIsMendedThere) {
  if (const std::string why = test::strace_unavailable(); !why.empty()) GTEST_SKIP() << why;
  test::ScratchDir dir;
  test::ScopedEnv home("HOME", dir.path().string());
  copy_inputs("jacket_frequency");
  test::write_file("TORVI.INP", with_outputs_in_out(test::read_file("TORVI.INP")));
  fs::create_directory("OUT");
  for (const std::string name : {"L1.FEM", "S1.FEM"}) test::write_file("OUT/" + name, earlier(name));

  ASSERT_EQ(kill_at_rename_of("OUT/S1.FEM.tmp"), 128 + SIGKILL);
  ASSERT_TRUE(fs::exists("OUT/.torvi.journal"));
  ASSERT_EQ(content("OUT/L1.FEM.bak.tmp"), earlier("L1.FEM"));

  EXPECT_EQ(run_program(), 0) << test::read_file("stderr.txt");
  EXPECT_EQ(test::read_file("stderr.txt"), "");
  for (const std::string name : {"L1.FEM", "S1.FEM"}) {
    EXPECT_EQ(content("OUT/" + name + ".bak"), earlier(name)) << name;
    EXPECT_FALSE(fs::exists("OUT/" + name + ".bak.tmp")) << name;
  }
  EXPECT_FALSE(fs::exists("OUT/.torvi.journal"));
  const std::string listing = test::read_file("TORVI.LIS");
  EXPECT_NE(listing.find("(JOURNAL " + fs::current_path().string() + "/OUT/.torvi.journal)"), std::string::npos);
  EXPECT_NE(listing.find("WAS UNDONE; THE EARLIER FILES ARE BACK UNDER THEIR NAMES: S1.FEM, L1.FEM"), std::string::npos);
}

// A commit that fails and then cannot give a name its earlier file back:
// that name holds the run's file, so the line of the files left unchanged
// names only the others; the journal stays, and the next run gives the name
// its earlier file back before it runs.
TEST(OutputCommitRun, ANameThatCannotBeGivenBackIsNotCalledUnchanged) {
  if (const std::string why = test::strace_unavailable(); !why.empty()) GTEST_SKIP() << why;
  test::ScratchDir dir;
  test::ScopedEnv home("HOME", dir.path().string());
  copy_inputs("jacket");
  const std::vector<std::string> outputs = {"L1.FEM", "S1.FEM"};
  for (const std::string& name : outputs) test::write_file(name, earlier(name));
  ASSERT_EQ(run_traced("-o trace.txt -e trace=rename"), 0);
  int number = 0, second = 0;
  for (const std::string& line : lines_of(test::read_file("trace.txt"))) {
    if (line.starts_with("rename(")) ++number;
    if (line.starts_with("rename(\"S1.FEM.tmp\", \"S1.FEM\")")) second = number;
  }
  ASSERT_GT(second, 0) << test::read_file("trace.txt");

  // The rename of the second name fails, and so does the rename after it,
  // which gives the first name its earlier file back.
  for (const std::string& name : outputs) test::write_file(name, earlier(name));
  fs::remove("L1.FEM.bak");
  fs::remove("S1.FEM.bak");
  EXPECT_EQ(run_traced("-o /dev/null -e trace=rename -e inject=rename:error=EIO:when=" + std::to_string(second) +
                       ".." + std::to_string(second + 1)),
            1);
  EXPECT_EQ(lines_of(test::read_file("stderr.txt")),
            (std::vector<std::string>{
                "Error: S1.FEM not replaced (S1.FEM.tmp to S1.FEM: Input/output error)",
                "Error: L1.FEM holds this run's file; its earlier file is L1.FEM.bak.tmp (Input/output error)",
                "Error: Output files left unchanged: S1.FEM (this run's files: S1.FEM.tmp)"}));
  EXPECT_TRUE(fs::exists(".torvi.journal"));

  EXPECT_EQ(run_program(), 0) << test::read_file("stderr.txt");
  for (const std::string& name : outputs) EXPECT_EQ(content(name + ".bak"), earlier(name)) << name;
  EXPECT_NE(test::read_file("TORVI.LIS").find("WAS UNDONE"), std::string::npos);
}


// What a name holds, not followed: a regular file's bytes, a link's target,
// or its kind; "(none)" for nothing.
std::string held_by(const fs::path& name) {
  const fs::file_status status = fs::symlink_status(name);
  switch (status.type()) {
    case fs::file_type::not_found: return "(none)";
    case fs::file_type::symlink: return "link to " + fs::read_symlink(name).string();
    case fs::file_type::fifo: return "(FIFO)";
    case fs::file_type::directory: return "(folder)";
    case fs::file_type::regular: return test::read_file(name);
    default: return "(other)";
  }
}

// Every name in the current folder and in ../outside with what it holds,
// but the run's own files: its listing and the standard output and error.
std::map<std::string, std::string> folder_snapshot() {
  std::map<std::string, std::string> names;
  for (const fs::path& folder : {fs::path("."), fs::path("../outside")})
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names[entry.path().string()] = held_by(entry.path());
  for (const char* own : {"./TORVI.LIS", "./TORVI.LIS.bak", "./stdout.txt", "./stderr.txt", "./.torvi.lock"}) names.erase(own);
  return names;
}

// Runs the program in the current folder, ended after 120 s so that a run
// that waits for ever fails the test instead of holding it; its exit status
// (124 when it had to be ended).
int run_bounded() {
  const std::string command = std::string("timeout 120 '") + TORVI_PROGRAM + "' > stdout.txt 2> stderr.txt";
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// A name the run writes, creates, renames or removes in its outputs'
// folder that holds anything but a regular file (a link to a file outside,
// a dangling link, a FIFO, a folder) is never followed, written through or
// waited on: the run ends with status 1, its first line on standard error
// names the file and what it is, and no file changes, in the folder or
// outside it.
TEST(OutputCommitRun, ANameOfTheCommitThatIsNotARegularFileIsRefusedAndNothingChanges) {
  struct Plant {
    const char* kind;
    std::function<void(const std::string&)> make;
  };
  const std::vector<Plant> plants = {
      {"a symbolic link", [](const std::string& name) { fs::create_symlink("../outside/target", name); }},
      {"a symbolic link", [](const std::string& name) { fs::create_symlink("../outside/missing", name); }},
      {"a FIFO", [](const std::string& name) { ASSERT_EQ(::mkfifo(name.c_str(), 0644), 0); }},
      {"a folder",
       [](const std::string& name) {
         fs::create_directory(name);
         test::write_file(name + "/inside", "INSIDE\n");
       }},
  };
  struct NameCase {
    const char* name;
    const char* example;
    std::function<std::string(std::string)> edit;
    // The first line on standard error, from the folder's absolute path and
    // the kind of the planted name.
    std::function<std::string(const std::string&, const std::string&)> first_line;
  };
  const std::vector<NameCase> cases = {
      {".torvi.journal.tmp", "jacket", {},
       [](const std::string& folder, const std::string& kind) {
         return "Error: L1.FEM not replaced (" + folder + "/.torvi.journal.tmp is " + kind + ")";
       }},
      {".torvi.journal", "jacket", {},
       [](const std::string& folder, const std::string& kind) {
         return "Warning: The journal " + folder + "/.torvi.journal of a run stopped while its output files took their "
                "names was left as it was (it is " + kind + "); output files in that folder are not replaced while it is there";
       }},
      {"L1.FEM.tmp", "jacket", {},
       [](const std::string&, const std::string& kind) {
         return "Error: Error opening L1.FEM.tmp: 30:OPEN FAILURE (it is " + kind + ")";
       }},
      {"L1.FEM", "jacket", {},
       [](const std::string&, const std::string& kind) { return "Error: L1.FEM not replaced (L1.FEM is " + kind + ")"; }},
      {"L1.FEM.bak.tmp", "jacket", {},
       [](const std::string&, const std::string& kind) { return "Error: L1.FEM not replaced (L1.FEM.bak.tmp is " + kind + ")"; }},
      {"L1.FEM.bak", "jacket", {},
       [](const std::string&, const std::string& kind) { return "Error: L1.FEM not replaced (L1.FEM.bak is " + kind + ")"; }},
      {"G1.KAQ.tmp", "jacket_frequency", [](std::string s) { return with_global_response(s, 4); },
       [](const std::string&, const std::string& kind) {
         return "Error: Error opening G1.KAQ.tmp: 30:OPEN FAILURE (it is " + kind + ")";
       }},
  };
  for (const NameCase& c : cases) {
    for (const Plant& plant : plants) {
      SCOPED_TRACE(std::string(c.name) + " is " + plant.kind);
      RunBesideOutside folder(c.example, c.edit);
      test::write_file("../outside/target", "OUTSIDE\n");
      for (const std::string name : {"L1.FEM", "S1.FEM", "L1.FEM.bak"})
        if (name != c.name) test::write_file(name, earlier(name));
      plant.make(c.name);
      const std::map<std::string, std::string> before = folder_snapshot();

      EXPECT_EQ(run_bounded(), 1) << test::read_file("stderr.txt");
      const std::vector<std::string> errors = lines_of(test::read_file("stderr.txt"));
      ASSERT_FALSE(errors.empty());
      EXPECT_EQ(errors[0], c.first_line(fs::current_path().string(), plant.kind));
      std::map<std::string, std::string> after = folder_snapshot();
      // What the run wrote under its other temporary names is its own.
      for (const char* own : {"./L1.FEM.tmp", "./S1.FEM.tmp", "./G1.KAQ.tmp"})
        if (std::string("./") + c.name != own) after.erase(own);
      EXPECT_EQ(after, before);
    }
  }
}

// The folder of a commit test: L1.FEM without an earlier file, S1.FEM with
// one and an older backup, or (BOTH_EARLIER) both with an earlier file and
// no backup.
void prepare_pair(bool both_earlier) {
  if (both_earlier) {
    test::write_file("L1.FEM", earlier("L1.FEM"));
  }
  test::write_file("S1.FEM", earlier("S1.FEM"));
  if (!both_earlier) test::write_file("S1.FEM.bak", older("S1.FEM"));
}

// Kills the first run in the current folder before its commit point (on
// entering the rename of S1.FEM.tmp, the second name) or after it (on
// entering the rename of S1.FEM.bak.tmp to its backup): a journal is left.
void kill_in_commit(bool after_commit_point) {
  if (after_commit_point) {
    ASSERT_EQ(run_traced("-o /dev/null -P S1.FEM.bak.tmp -e trace=rename -e inject=rename:signal=KILL:when=1"),
              128 + SIGKILL);
  } else {
    ASSERT_EQ(kill_at_rename_of("S1.FEM.tmp"), 128 + SIGKILL);
  }
  ASSERT_TRUE(fs::exists(".torvi.journal"));
}

// The journal is written under .torvi.journal.tmp and renamed to its name
// before any output's name changes. Another program (here the test, while
// the run is held up at that rename) puts a file (by a rename over it) or a
// FIFO under .torvi.journal.tmp: the run finds it under the journal's name,
// puts it back, says so and ends with status 1, changing no output's name
// and leaving no journal.
TEST(OutputCommitRun, AFilePutUnderTheJournalsTemporaryNameNeverBecomesTheJournal) {
  if (const std::string why = test::strace_unavailable(); !why.empty()) GTEST_SKIP() << why;
  for (const bool fifo : {false, true}) {
    SCOPED_TRACE(fifo ? "a FIFO" : "another file");
    RunBesideOutside folder("jacket");
    for (const std::string name : {"L1.FEM", "S1.FEM"}) test::write_file(name, earlier(name));
    start_traced("-o /dev/null -P ./.torvi.journal.tmp -e trace=rename -e inject=rename:delay_enter=1500000:when=1");
    // The journal is made under its temporary name just before that rename.
    for (int i = 0; i < 1500 && !fs::exists(".torvi.journal.tmp"); ++i) ::usleep(20000);
    ASSERT_TRUE(fs::exists(".torvi.journal.tmp"));
    if (fifo) {
      fs::remove(".torvi.journal.tmp");
      ASSERT_EQ(::mkfifo(".torvi.journal.tmp", 0644), 0);
    } else {
      test::write_file("other", "ANOTHER RUN'S JOURNAL\n");
      fs::rename("other", ".torvi.journal.tmp");
    }

    EXPECT_EQ(status_of_run("."), 1) << test::read_file("stderr.txt");
    std::vector<std::string> errors;
    for (const std::string& line : program_errors())
      if (line.find("strace: ") == std::string::npos) errors.push_back(line);
    const std::string journal = fs::current_path().string() + "/.torvi.journal";
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "Error: L1.FEM not replaced (what was renamed from " + journal + ".tmp to " + journal + " is " +
                              (fifo ? "a FIFO" : "another file") + ", not the journal this run wrote: another run or " +
                              "user put it under .torvi.journal.tmp since; it is under .torvi.journal.tmp again)",
                          "Error: Output files left unchanged: L1.FEM, S1.FEM (this run's files: L1.FEM.tmp, "
                          "S1.FEM.tmp)"}));
    for (const std::string name : {"L1.FEM", "S1.FEM"}) {
      EXPECT_EQ(content(name), earlier(name));
      EXPECT_FALSE(fs::exists(name + ".bak.tmp"));
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(".torvi.journal")));
    EXPECT_EQ(fs::symlink_status(".torvi.journal.tmp").type(), fifo ? fs::file_type::fifo : fs::file_type::regular);
    if (!fifo) {
      EXPECT_EQ(content(".torvi.journal.tmp"), "ANOTHER RUN'S JOURNAL\n");
    }
  }
}

// The mending renames a held file to its name (undoing) or its backup
// (finishing) as the commit does, and checks the name after the rename:
// another program (here the test, while the mending is held up at the
// rename that gives L1.FEM its earlier file back) puts a FIFO under the
// held name. The FIFO goes back under the held name, L1.FEM gets its
// earlier file again, and the mending stops there, saying so and keeping
// the journal; the run ends with status 1.
// Whether a process of the user holds the file PATH open (a descriptor of
// it in /proc): the mending holds a held file just before it renames it.
bool held_open(const fs::path& path) {
  const fs::path wanted = fs::absolute(path);
  std::error_code ec;
  for (const fs::directory_entry& process : fs::directory_iterator("/proc", ec)) {
    std::error_code unreadable;
    for (const fs::directory_entry& fd : fs::directory_iterator(process.path() / "fd", unreadable)) {
      std::error_code gone;
      if (fs::read_symlink(fd.path(), gone) == wanted) return true;
    }
  }
  return false;
}

TEST(OutputCommitRun, AFilePutUnderAHeldNameDuringTheMendingNeverTakesTheEarlierFilesPlace) {
  if (const std::string why = test::strace_unavailable(); !why.empty()) GTEST_SKIP() << why;
  RunBesideOutside folder("jacket");
  prepare_pair(true);
  kill_in_commit(false);
  ASSERT_FALSE(fs::exists("L1.FEM.tmp"));
  start_traced("-o /dev/null -P ./L1.FEM.bak.tmp -e trace=rename -e inject=rename:delay_enter=1500000:when=1");
  // The mending links the new L1.FEM as L1.FEM.tmp, then holds the earlier
  // file under L1.FEM.bak.tmp open, just before that rename.
  for (int i = 0; i < 1500 && !held_open("L1.FEM.bak.tmp"); ++i) ::usleep(20000);
  ASSERT_TRUE(fs::exists("L1.FEM.tmp"));
  fs::remove("L1.FEM.bak.tmp");
  ASSERT_EQ(::mkfifo("L1.FEM.bak.tmp", 0644), 0);

  EXPECT_EQ(status_of_run("."), 1) << test::read_file("stderr.txt");
  std::vector<std::string> errors;
  for (const std::string& line : program_errors())
    if (line.find("strace: ") == std::string::npos) errors.push_back(line);
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.front(), "Warning: The journal " + fs::current_path().string() + "/.torvi.journal of a run stopped "
                            "while its output files took their names was kept after a mending that stopped partway "
                            "(done: S1.FEM.bak.tmp removed, the new L1.FEM linked as L1.FEM.tmp; then what was renamed "
                            "from L1.FEM.bak.tmp to L1.FEM is a FIFO, not the earlier L1.FEM: another run or user put "
                            "it under L1.FEM.bak.tmp since the mending checked it; it is under L1.FEM.bak.tmp again; "
                            "L1.FEM holds the earlier L1.FEM again); output files in that folder are not replaced "
                            "while it is there");
  EXPECT_EQ(content("L1.FEM"), earlier("L1.FEM"));
  EXPECT_EQ(content("S1.FEM"), earlier("S1.FEM"));
  EXPECT_EQ(fs::symlink_status("L1.FEM.bak.tmp").type(), fs::file_type::fifo);
  EXPECT_TRUE(fs::exists(".torvi.journal")) << test::read_file("stderr.txt");
}

// The next run mends a killed commit before it changes any file, a data
// check (which writes no output) too: right after it the folder holds the
// earlier files under their names (undone) or the new ones with the earlier
// as backups (finished), no held file and no journal.
TEST(OutputCommitRun, ADataCheckRunMendsAKilledCommitWhole) {
  if (const std::string why = test::strace_unavailable(); !why.empty()) GTEST_SKIP() << why;
  for (const bool after_commit_point : {false, true}) {
    SCOPED_TRACE(after_commit_point ? "killed after the commit point" : "killed before it");
    RunBesideOutside folder("jacket");
    const std::string input = test::read_file("TORVI.INP");
    prepare_pair(false);
    kill_in_commit(after_commit_point);
    const std::string first_loads = content("L1.FEM");

    test::write_file("TORVI.INP", input.substr(0, input.find('\n') + 1) + "CHCK\n" + input.substr(input.find('\n') + 1));
    EXPECT_EQ(run_program(), 0) << test::read_file("stderr.txt");
    EXPECT_EQ(test::read_file("stderr.txt"), "");
    EXPECT_NE(test::read_file("TORVI.LIS").find(" E N D   O F   D A T A   C H E C K"), std::string::npos);
    EXPECT_FALSE(fs::exists(".torvi.journal"));
    EXPECT_FALSE(fs::exists("L1.FEM.bak.tmp"));
    EXPECT_FALSE(fs::exists("S1.FEM.bak.tmp"));
    EXPECT_FALSE(fs::exists("L1.FEM.bak"));
    if (after_commit_point) {
      EXPECT_TRUE(content("L1.FEM") == first_loads);
      EXPECT_TRUE(written_by_a_run("S1.FEM"));
      EXPECT_EQ(content("S1.FEM.bak"), earlier("S1.FEM"));
      EXPECT_NE(test::read_file("TORVI.LIS").find("WAS COMPLETED; THE EARLIER FILES ARE THE BACKUPS: L1.FEM, S1.FEM"),
                std::string::npos);
    } else {
      EXPECT_FALSE(fs::exists("L1.FEM"));
      EXPECT_TRUE(content("L1.FEM.tmp") == first_loads);
      EXPECT_EQ(content("S1.FEM"), earlier("S1.FEM"));
      EXPECT_EQ(content("S1.FEM.bak"), older("S1.FEM"));
      EXPECT_NE(test::read_file("TORVI.LIS").find("WAS UNDONE; THE EARLIER FILES ARE BACK UNDER THEIR NAMES: S1.FEM, "
                                                  "L1.FEM (REMOVED, IT HAD NO EARLIER FILE)"),
                std::string::npos);
    }
  }
}

// A run killed while it mends a killed commit (at each step of the mending,
// up to the removal of the journal) leaves the journal; a third run mends
// what is left and then runs as usual.
TEST(OutputCommitRun, AKillDuringTheMendingIsMendedByTheNextRun) {
  if (const std::string why = test::strace_unavailable(); !why.empty()) GTEST_SKIP() << why;
  struct KillCase {
    const char* what;
    bool after_commit_point;
    // Where the second run is killed: the mending names the files with the
    // folder "./" before them, the commit of the run without.
    const char* strace;
  };
  const std::vector<KillCase> cases = {
      {"undoing: L1.FEM going back to its temporary name", false, "-P ./L1.FEM -e trace=rename -e inject=rename:signal=KILL:when=1"},
      {"undoing: the held S1.FEM removed", false, "-P ./S1.FEM.bak.tmp -e trace=unlink -e inject=unlink:signal=KILL:when=1"},
      {"undoing: the journal removed", false, "-P ./.torvi.journal -e trace=unlink -e inject=unlink:signal=KILL:when=1"},
      {"finishing: S1.FEM.bak.tmp renamed to its backup", true, "-P ./S1.FEM.bak.tmp -e trace=rename -e inject=rename:signal=KILL:when=1"},
      {"finishing: the journal removed", true, "-P ./.torvi.journal -e trace=unlink -e inject=unlink:signal=KILL:when=1"},
  };
  for (const KillCase& c : cases) {
    SCOPED_TRACE(c.what);
    RunBesideOutside folder("jacket");
    prepare_pair(false);
    kill_in_commit(c.after_commit_point);
    ASSERT_EQ(run_traced(std::string("-o /dev/null ") + c.strace), 128 + SIGKILL);
    ASSERT_TRUE(fs::exists(".torvi.journal"));
    expect_one_run_after_the_next({"L1.FEM", "S1.FEM"}, true);
  }
}

// A mending that carries out every step but cannot sync the folder after
// (an I/O error at that sync) says what it did, the commit undone or
// completed and the journal removed, and that it may not outlast a power
// loss; the run then stops at its first output, replacing none, with
// status 1. The next run finds the names mended and runs as usual.
TEST(OutputCommitRun, AMendingThatCannotBeSyncedSaysWhatItDidAndStopsTheRun) {
  if (const std::string why = test::strace_unavailable(); !why.empty()) GTEST_SKIP() << why;
  for (const bool after_commit_point : {false, true}) {
    SCOPED_TRACE(after_commit_point ? "killed after the commit point" : "killed before it");
    RunBesideOutside folder("jacket");
    const std::string here = fs::current_path().string();
    // The mending's sync is the first of the folder (strace -y shows the
    // descriptor's path), by its number among all fsync calls.
    prepare_pair(false);
    kill_in_commit(after_commit_point);
    ASSERT_EQ(run_traced("-y -o trace.txt -e trace=fsync"), 0);
    int number = 0, mending_sync = 0;
    for (const std::string& line : lines_of(test::read_file("trace.txt"))) {
      if (!line.starts_with("fsync(")) continue;
      ++number;
      if (line.find("<" + here + ">)") != std::string::npos) {
        mending_sync = number;
        break;
      }
    }
    ASSERT_GT(mending_sync, 0) << test::read_file("trace.txt");
    clean_folder({"TORVI.INP", "T1.FEM"});
    prepare_pair(false);
    kill_in_commit(after_commit_point);
    const std::string first_loads = content("L1.FEM");

    EXPECT_EQ(run_traced("-o /dev/null -e trace=fsync -e inject=fsync:error=EIO:when=" + std::to_string(mending_sync)), 1);
    const std::string done = after_commit_point
                                 ? "completed (the earlier files are the backups: L1.FEM, S1.FEM)"
                                 : "undone (the earlier files are back under their names: S1.FEM, L1.FEM (REMOVED, IT "
                                   "HAD NO EARLIER FILE))";
    EXPECT_EQ(program_errors(),
              (std::vector<std::string>{"Error: The commit of a run stopped while its output files took their names "
                                        "(journal " + here + "/.torvi.journal) was " + done +
                                            " and its journal removed, but the folder " + here +
                                            " could not be synced (Input/output error), so that may not outlast a "
                                            "power loss: this run replaces no output file and ends with status 1",
                                        "Error: Run stopped on an error (exit status 1); see TORVI.LIS"}));
    const std::string listing = test::read_file("TORVI.LIS");
    EXPECT_NE(listing.find("\n     AND ITS JOURNAL REMOVED, BUT THE FOLDER COULD NOT BE SYNCED (Input/output error)\n"
                           "     THIS RUN REPLACES NO OUTPUT FILE AND ENDS WITH STATUS 1\n"),
              std::string::npos)
        << listing;
    EXPECT_EQ(listing.find("WAS LEFT AS IT WAS"), std::string::npos);
    EXPECT_FALSE(fs::exists(".torvi.journal"));
    EXPECT_FALSE(fs::exists("S1.FEM.bak.tmp"));
    if (after_commit_point) {
      EXPECT_TRUE(content("L1.FEM") == first_loads);
      EXPECT_TRUE(written_by_a_run("S1.FEM"));
      EXPECT_EQ(content("S1.FEM.bak"), earlier("S1.FEM"));
    } else {
      EXPECT_FALSE(fs::exists("L1.FEM"));
      EXPECT_TRUE(content("L1.FEM.tmp") == first_loads);
      EXPECT_EQ(content("S1.FEM"), earlier("S1.FEM"));
      EXPECT_EQ(content("S1.FEM.bak"), older("S1.FEM"));
    }

    EXPECT_EQ(run_program(), 0) << test::read_file("stderr.txt");
    EXPECT_EQ(test::read_file("stderr.txt"), "");
    EXPECT_TRUE(written_by_a_run("L1.FEM"));
  }
}

// A journal is checked whole against the folder before anything moves:
// where any recorded file is not as the journal says (a file replaced by
// another of the same size, which may have the inode just freed, or by one
// of the same size and time; a file rewritten in place with its time put
// back; the journal's lines out of order; a journal under a link; one of an
// earlier form) the journal is left, nothing moves, and the lines say what each name
// holds, where the earlier complete file is and how to undo or finish by
// hand.
TEST(OutputCommitRun, AJournalThatDisagreesWithTheFolderMovesNothing) {
  if (const std::string why = test::strace_unavailable(); !why.empty()) GTEST_SKIP() << why;
  // Another file of the same size under NAME (the old one removed first,
  // so that its inode may be given to the new one).
  auto same_size_other = [](const std::string& name) {
    const std::size_t size = test::read_file(name).size();
    fs::remove(name);
    test::write_file(name, std::string(size, 'X'));
  };
  // NAME rewritten in place (the same inode, truncated and written), a line
  // longer, with its modification time put back.
  auto rewritten_in_place = [](const std::string& name) {
    const fs::file_time_type time = fs::last_write_time(name);
    test::write_file(name, test::read_file(name) + "REWRITTEN\n");
    fs::last_write_time(name, time);
  };
  // Another file of the same size and modification time under NAME, made
  // beside it and renamed over it, so that its inode is another.
  auto same_size_same_time = [](const std::string& name) {
    test::write_file("beside", std::string(test::read_file(name).size(), 'X'));
    fs::last_write_time("beside", fs::last_write_time(name));
    fs::rename("beside", name);
  };
  // The journal's line of NAME recording its earlier and held files on
  // another device, with the same inode, size and time (an inode number is
  // unique only within its file system).
  auto on_another_device = [](const std::string& name) {
    std::vector<std::string> lines = lines_of(test::read_file(".torvi.journal"));
    std::string text;
    for (std::string& line : lines) {
      if (line.starts_with("OUTPUT ") && line.ends_with(" " + name)) {
        std::istringstream words(line);
        std::string output, earlier_file, held_file, rest;
        words >> output >> earlier_file >> held_file;
        std::getline(words, rest);
        for (std::string* id : {&earlier_file, &held_file}) {
          const std::size_t colon = id->find(':');
          *id = std::to_string(std::stoull(id->substr(0, colon)) + 1) + id->substr(colon);
        }
        line = output + " " + earlier_file + " " + held_file + rest;
      }
      text += line + "\n";
    }
    test::write_file(".torvi.journal", text);
  };
  struct DisagreeCase {
    const char* what;
    bool after_commit_point;
    std::function<void()> spoil;
    const char* why;   // the reason given on standard error
    const char* line;  // a line of what the names hold
    bool reads = true;  // the journal reads (its lines are checked)
    bool undoable = false;  // every earlier file is there to give back, and no name holds a file not recorded
  };
  const std::vector<DisagreeCase> cases = {
      {"undoing, the held file of a replaced name is another", false, [&] { same_size_other("L1.FEM.bak.tmp"); },
       "L1.FEM.bak.tmp is not the earlier file recorded",
       "L1.FEM holds the new file; L1.FEM.bak.tmp holds a file the journal does not record; the earlier L1.FEM is not "
       "among these files"},
      {"undoing, the held file rewritten in place with its time put back", false,
       [&] { rewritten_in_place("L1.FEM.bak.tmp"); }, "L1.FEM.bak.tmp is not the earlier file recorded",
       "L1.FEM holds the new file; L1.FEM.bak.tmp holds a file the journal does not record; the earlier L1.FEM is not "
       "among these files"},
      {"undoing, the held file another of the same size and time", false,
       [&] { same_size_same_time("L1.FEM.bak.tmp"); }, "L1.FEM.bak.tmp is not the earlier file recorded",
       "L1.FEM holds the new file; L1.FEM.bak.tmp holds a file the journal does not record; the earlier L1.FEM is not "
       "among these files"},
      {"undoing, the held file recorded on another device", false, [&] { on_another_device("L1.FEM"); },
       "L1.FEM.bak.tmp is not the earlier file recorded",
       "L1.FEM holds the new file; L1.FEM.bak.tmp holds a file the journal does not record; the earlier L1.FEM is not "
       "among these files"},
      {"undoing, a name not yet replaced holds another file", false, [&] { same_size_other("S1.FEM"); },
       "S1.FEM is neither the new nor the earlier file recorded",
       "S1.FEM holds a file the journal does not record; S1.FEM.bak.tmp holds the earlier file; the earlier complete "
       "S1.FEM is S1.FEM.bak.tmp", true, true},
      {"undoing, a replaced name holds another file", false, [&] { same_size_other("L1.FEM"); },
       "L1.FEM is neither the new nor the earlier file recorded",
       "L1.FEM holds a file the journal does not record; L1.FEM.bak.tmp holds the earlier file; the earlier complete "
       "L1.FEM is L1.FEM.bak.tmp", true, true},
      {"finishing, a held file is another", true, [&] { same_size_other("S1.FEM.bak.tmp"); },
       "neither S1.FEM.bak.tmp nor S1.FEM.bak is the earlier file recorded",
       "S1.FEM holds the new file; S1.FEM.bak.tmp holds a file the journal does not record; the earlier S1.FEM is not "
       "among these files"},
      {"finishing, a name holds another file", true, [&] { same_size_other("S1.FEM"); },
       "L1.FEM.bak.tmp is not the earlier file recorded; S1.FEM is neither the new nor the earlier file recorded",
       "L1.FEM holds the new file; L1.FEM.bak holds the earlier file; the earlier complete L1.FEM is L1.FEM.bak", true, true},
      {"the journal's lines out of order", false,
       [] {
         std::vector<std::string> lines = lines_of(test::read_file(".torvi.journal"));
         std::swap(lines[1], lines[2]);
         std::string text;
         for (const std::string& line : lines) text += line + "\n";
         test::write_file(".torvi.journal", text);
       },
       "L1.FEM holds its new file after an output that does not (not the journal's order)",
       "S1.FEM holds the earlier file; S1.FEM.bak.tmp holds the earlier file; the earlier complete S1.FEM is S1.FEM",
       true, true},
      {"the journal a link to itself kept outside", false,
       [] {
         fs::rename(".torvi.journal", "../outside/journal");
         fs::create_symlink("../outside/journal", ".torvi.journal");
       },
       "it is a symbolic link", "L1.FEM.bak.tmp was left by an earlier run and may be the only copy of an earlier L1.FEM: "
       "keep it as the backup (mv -f L1.FEM.bak.tmp L1.FEM.bak) or remove it once it is not needed", false},
      {"a journal of the earlier form", false,
       [] {
         std::string journal = test::read_file(".torvi.journal");
         journal.replace(0, journal.find('\n'), "TORVI OUTPUT COMMIT JOURNAL 1");
         test::write_file(".torvi.journal", journal);
       },
       "written by an earlier version of this program", "S1.FEM.bak.tmp is the same file as S1.FEM", false},
  };
  for (const DisagreeCase& c : cases) {
    SCOPED_TRACE(c.what);
    RunBesideOutside folder("jacket");
    prepare_pair(true);
    kill_in_commit(c.after_commit_point);
    c.spoil();
    const std::map<std::string, std::string> before = folder_snapshot();

    EXPECT_EQ(run_program(), 1);
    const std::string errors = test::read_file("stderr.txt");
    const std::string folder_path = fs::current_path().string();
    EXPECT_NE(errors.find("Warning: The journal " + folder_path + "/.torvi.journal of a run stopped while its output "
                          "files took their names was left as it was (" + c.why + ")"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("\nWarning: " + std::string(c.line) + "\n"), std::string::npos) << errors;
    if (c.reads && !c.undoable) {
      EXPECT_NE(errors.find("Warning: That run's commit cannot be undone by hand: "), std::string::npos) << errors;
    } else {
      EXPECT_NE(errors.find("Warning: " + std::string(c.reads ? "To undo that run's commit by hand (earlier files back): cd '"
                                                              : "Once the files are as they should be: cd '") +
                            folder_path + "'"),
                std::string::npos)
          << errors;
    }
    EXPECT_NE(test::read_file("TORVI.LIS").find("     WAS LEFT AS IT WAS: " + std::string(c.why)), std::string::npos);
    std::map<std::string, std::string> after = folder_snapshot();
    after.erase("./L1.FEM.tmp");  // the run's own, as the next run's
    std::map<std::string, std::string> expected = before;
    expected.erase("./L1.FEM.tmp");
    if (!after.contains("./S1.FEM.tmp")) expected.erase("./S1.FEM.tmp");
    else after["./S1.FEM.tmp"] = expected["./S1.FEM.tmp"];
    EXPECT_EQ(after, expected);
  }
}

// A held file that a run killed before its journal was written left beside
// an output is removed only where it is a second name of the output or of
// its backup; one that may be the only copy of an earlier output (a copy,
// as a file system without links makes it, or one whose journal was
// removed) stops the commit before any name changes, with a line that says
// what it may hold and what to do.
TEST(OutputCommitRun, ALeftoverHeldFileThatMayBeTheOnlyCopyIsKept) {
  struct LeftoverCase {
    const char* what;
    std::function<void()> leave;
    bool removed;
  };
  const std::vector<LeftoverCase> cases = {
      {"a second name of L1.FEM", [] { fs::create_hard_link("L1.FEM", "L1.FEM.bak.tmp"); }, true},
      {"a second name of L1.FEM.bak", [] { fs::create_hard_link("L1.FEM.bak", "L1.FEM.bak.tmp"); }, true},
      {"a copy of the earlier L1.FEM", [] { test::write_file("L1.FEM.bak.tmp", earlier("L1.FEM")); }, false},
      {"the only copy of an earlier L1.FEM", [] { test::write_file("L1.FEM.bak.tmp", "EARLIER THAN ALL\n"); }, false},
  };
  for (const LeftoverCase& c : cases) {
    SCOPED_TRACE(c.what);
    RunBesideOutside folder("jacket");
    test::write_file("L1.FEM", earlier("L1.FEM"));
    test::write_file("L1.FEM.bak", older("L1.FEM"));
    c.leave();
    const std::string left = content("L1.FEM.bak.tmp");
    if (c.removed) {
      EXPECT_EQ(run_program(), 0) << test::read_file("stderr.txt");
      EXPECT_FALSE(fs::exists("L1.FEM.bak.tmp"));
      EXPECT_EQ(content("L1.FEM.bak"), earlier("L1.FEM"));
      continue;
    }
    EXPECT_EQ(run_program(), 1);
    const std::vector<std::string> errors = lines_of(test::read_file("stderr.txt"));
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0],
              "Error: L1.FEM not replaced (L1.FEM.bak.tmp was left by an earlier run and may be the only copy of an "
              "earlier L1.FEM: keep it as the backup (mv -f L1.FEM.bak.tmp L1.FEM.bak) or remove it once it is not "
              "needed)");
    EXPECT_EQ(content("L1.FEM.bak.tmp"), left);
    EXPECT_EQ(content("L1.FEM"), earlier("L1.FEM"));
    EXPECT_EQ(content("L1.FEM.bak"), older("L1.FEM"));
    EXPECT_EQ(content("S1.FEM"), "(none)");
  }
}

}  // namespace
}  // namespace torvi
