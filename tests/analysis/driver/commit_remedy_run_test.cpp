// Whole runs that find a commit of an earlier run half done and cannot mend
// it: every command they print for mending it by hand, followed as printed,
// leaves the files of one run under every output name, and a mending that
// stops partway says what it did. Also what a run finds, and says, when it
// opens its first output: a folder that cannot be locked holding a journal
// or the journal's temporary file, and another user's files in a shared
// sticky folder where the run would replace them. And causes kept: a lock
// file whose mode cannot be set, a file of the run that cannot be kept while
// a name is put back.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/test_support.hpp"

namespace torvi {
namespace {

namespace fs = std::filesystem;

using test::call_number;
using test::lines_of;

// Runs the program in the current folder under strace with ARGUMENTS (under
// UMASK where one is given), its standard
// output and error to stdout.txt and stderr.txt; the program's exit status,
// -1 when it did not exit. A leak check of a sanitizer build cannot run under
// a tracer and is switched off.
int run_traced(const std::string& arguments, const std::string& umask = "") {
  const std::string command = (umask.empty() ? "" : "umask " + umask + "; ") + "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" strace -qq " +
                              arguments + " '" + TORVI_PROGRAM + "' > stdout.txt 2> stderr.txt";
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Runs the program in the current folder as RUN_AS does (empty for as it is),
// killed after two minutes should it hang; its exit status.
int run_program(const std::string& run_as = "", const std::string& umask = "") {
  const std::string command = (umask.empty() ? "" : "umask " + umask + "; ") + "timeout -s KILL 120 " + run_as + " '" +
                              TORVI_PROGRAM + "' > stdout.txt 2> stderr.txt";
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The program's standard error in lines, without strace's own notes.
std::vector<std::string> program_errors() {
  std::vector<std::string> lines;
  for (const std::string& line : lines_of(test::read_file("stderr.txt")))
    if (!line.starts_with("strace: ")) lines.push_back(line);
  return lines;
}

std::string earlier(const std::string& name) { return "EARLIER " + name + "\n"; }
std::string content(const std::string& name) { return fs::exists(name) ? test::read_file(name) : "(none)"; }

// Whether a file holds a file that a run wrote (not an earlier file the test
// made, and not missing).
bool written_by_a_run(const std::string& file) {
  const std::string now = content(file);
  return now != "(none)" && !now.starts_with("EARLIER ");
}

// The input and model files of the jacket example in the current folder.
void copy_jacket() {
  for (const char* file : {"TORVI.INP", "T1.FEM"})
    test::write_file(file, test::read_file(TORVI_EXAMPLES_DIR "/jacket/" + std::string(file)));
}

// A text in single quotes for sh.
std::string shell_quoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// The strace option that makes every lock fail as on a file system without
// locks (flock among the calls traced).
constexpr const char* kNoLocks = "-e trace=flock -e inject=flock:error=ENOLCK";

// A commit of the first run killed in the current folder, where L1.FEM and
// S1.FEM have earlier files and no backups.
enum class Kill {
  BeforeTheCommitPoint,   // on entering the rename of S1.FEM.tmp, the second name
  AtTheFirstBackup,       // on entering the rename of L1.FEM.bak.tmp to its backup
  AtTheSecondBackup,      // on entering the rename of S1.FEM.bak.tmp, L1.FEM.bak already the earlier L1.FEM
  // Another file renamed over L1.FEM.tmp once its journal is written (the
  // run held up at the journal's sync): the commit finds it under L1.FEM
  // and gives the names back, and is killed on entering the rename that
  // gives S1.FEM its earlier file back.
  WhileItGivesThePlantedFileBack,
};

// The content of the file renamed over L1.FEM.tmp.
constexpr const char* kPlanted = "ANOTHER RUN'S LOADS\n";

// The commit's rename of its second output, as strace shows it.
constexpr const char* kSecondRename = "rename(\"S1.FEM.tmp\", \"S1.FEM\")";

// Gives each output an earlier file and no backup, as a run that replaces
// them finds the folder.
void give_earlier_outputs() {
  for (const std::string name : {"L1.FEM", "S1.FEM"}) {
    test::write_file(name, earlier(name));
    fs::remove(name + ".bak");
  }
}

void kill_while_giving_back() {
  const std::string calls = "-e trace=rename,fsync";
  ASSERT_EQ(run_traced("-y -o trace.txt " + calls), 0) << test::read_file("stderr.txt");
  const std::string trace = test::read_file("trace.txt");
  const int held_at = call_number(trace, "fsync", "/.torvi.journal.tmp>");
  const int second_name = call_number(trace, "rename", kSecondRename);
  ASSERT_GT(held_at, 0) << trace;
  ASSERT_GT(second_name, 0) << trace;
  for (const char* left : {"L1.FEM.bak", "S1.FEM.bak", "trace.txt"}) fs::remove(left);
  for (const std::string name : {"L1.FEM", "S1.FEM"}) test::write_file(name, earlier(name));
  const std::string run = "(ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" strace -qq -o /dev/null " +
                          calls + " -e inject=fsync:delay_exit=1500000:when=" + std::to_string(held_at) +
                          " -e inject=rename:signal=KILL:when=" + std::to_string(second_name + 1) + " '" +
                          TORVI_PROGRAM + "' > stdout.txt 2> stderr.txt; echo $? > status.txt) &";
  ASSERT_EQ(std::system(run.c_str()), 0);
  for (int i = 0; i < 1500 && !fs::exists(".torvi.journal.tmp"); ++i) ::usleep(20000);
  ASSERT_TRUE(fs::exists(".torvi.journal.tmp"));
  test::write_file("other", kPlanted);
  fs::rename("other", "L1.FEM.tmp");
  for (int i = 0; i < 6000 && content("status.txt").find('\n') == std::string::npos; ++i) ::usleep(20000);
  ASSERT_EQ(content("status.txt"), std::to_string(128 + SIGKILL) + "\n");
  fs::remove("status.txt");
}

void kill_commit(Kill kill) {
  if (kill == Kill::WhileItGivesThePlantedFileBack) {
    kill_while_giving_back();
    ASSERT_TRUE(fs::exists(".torvi.journal"));
    return;
  }
  const char* path = kill == Kill::BeforeTheCommitPoint ? "S1.FEM.tmp"
                     : kill == Kill::AtTheFirstBackup   ? "L1.FEM.bak.tmp"
                                                        : "S1.FEM.bak.tmp";
  ASSERT_EQ(run_traced(std::string("-o /dev/null -P ") + path + " -e trace=rename -e inject=rename:signal=KILL:when=1"),
            128 + SIGKILL);
  ASSERT_TRUE(fs::exists(".torvi.journal"));
}

// A run that finds a killed commit and cannot mend it (a rename of the
// mending refused, as another user's backup in a sticky folder refuses it,
// or a folder that cannot be locked) prints the commands that undo or
// finish that commit by hand. Each command, run through sh as printed,
// leaves every output name holding a file of one run: the earlier files
// (undo), or the new files of the killed run with the earlier ones as
// backups (finish); where no command can do so, a line says why instead.
// A mending that stopped partway says what it did, not that it left the
// journal as it was.
TEST(OutputCommitRemedy, EveryPrintedCommandLeavesTheFilesOfOneRunUnderEveryName) {
  if (const std::string why = test::strace_unavailable(); !why.empty()) GTEST_SKIP() << why;
  struct RemedyCase {
    const char* what;
    Kill kill;
    std::string second_run;  // the strace options of the run that finds the journal
    std::string said;        // in its first line on standard error, after the journal's path
    std::string undo, finish;  // the commands after "cd 'FOLDER' && ", or the line that says why none
  };
  // Where the commit found the planted file under L1.FEM, the undo moves it
  // aside, under L1.FEM.unrecorded; it is never removed.
  const std::string planted_aside = "mv -f S1.FEM.bak.tmp S1.FEM && ln -P L1.FEM L1.FEM.unrecorded && mv -f "
                                    "L1.FEM.bak.tmp L1.FEM && rm -f .torvi.journal";
  const std::string left = " of a run stopped while its output files took their names was left as it was (";
  const std::string tail = "; output files in that folder are not replaced while it is there";
  const std::string partway = " of a run stopped while its output files took their names was kept after a mending "
                              "that stopped partway (done: ";
  const std::string unlocked = " was left as it was (the folder cannot be locked, so the run that wrote it may still "
                               "be putting its output files in place); output files in that folder are not replaced "
                               "while it is there: once no run is using the folder, mend that commit by hand as the "
                               "lines below say";
  const std::string refuse_at = "-e trace=rename -e inject=rename:error=EPERM:when=1 -P ./";
  const std::string both_back = "mv -f S1.FEM.bak.tmp S1.FEM && mv -f L1.FEM.bak L1.FEM && rm -f .torvi.journal";
  const std::string s1_backup = "mv -f S1.FEM.bak.tmp S1.FEM.bak && rm -f .torvi.journal";
  const std::vector<RemedyCase> cases = {
      {"finishing refused at the second backup", Kill::AtTheSecondBackup, refuse_at + "S1.FEM.bak.tmp",
       left + "S1.FEM.bak.tmp could not be renamed to S1.FEM.bak (Operation not permitted))" + tail, both_back, s1_backup},
      {"finishing stopped partway, after the first backup", Kill::AtTheFirstBackup, refuse_at + "S1.FEM.bak.tmp",
       partway + "L1.FEM.bak.tmp renamed to L1.FEM.bak; then S1.FEM.bak.tmp could not be renamed to S1.FEM.bak "
                 "(Operation not permitted))" + tail,
       both_back, s1_backup},
      {"undoing stopped partway, after the second name", Kill::BeforeTheCommitPoint, refuse_at + "L1.FEM.bak.tmp",
       partway + "S1.FEM.bak.tmp removed, the new L1.FEM linked as L1.FEM.tmp; then L1.FEM.bak.tmp could not be "
                 "renamed to L1.FEM (Operation not permitted))" + tail,
       "mv -f L1.FEM.bak.tmp L1.FEM && rm -f .torvi.journal", "It cannot be finished by hand: S1.FEM holds the earlier file"},
      {"a folder that cannot be locked, before the commit point", Kill::BeforeTheCommitPoint, kNoLocks, unlocked,
       "rm -f S1.FEM.bak.tmp && mv -f L1.FEM.bak.tmp L1.FEM && rm -f .torvi.journal",
       "It cannot be finished by hand: S1.FEM holds the earlier file"},
      {"a folder that cannot be locked, between the backups", Kill::AtTheSecondBackup, kNoLocks, unlocked, both_back,
       s1_backup},
      {"killed while it gave the names back from a file planted under L1.FEM", Kill::WhileItGivesThePlantedFileBack,
       "-e trace=rename", left + "L1.FEM is neither the new nor the earlier file recorded)" + tail, planted_aside,
       "It cannot be finished by hand: L1.FEM holds a file the journal does not record"},
  };
  const std::vector<std::string> outputs = {"L1.FEM", "S1.FEM"};
  for (const RemedyCase& c : cases) {
    for (const bool undo : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (undo ? ", undone by hand" : ", finished by hand"));
      test::ScratchDir dir;
      test::ScopedEnv home("HOME", dir.path().string());
      copy_jacket();
      for (const std::string& name : outputs) test::write_file(name, earlier(name));
      kill_commit(c.kill);
      // The killed run's new files, under their names or their temporary names.
      std::map<std::string, std::string> killed_run;
      for (const std::string& name : outputs)
        killed_run[name] = written_by_a_run(name) ? content(name) : content(name + ".tmp");
      for (const auto& [name, file] : killed_run) ASSERT_TRUE(file != "(none)" && !file.starts_with("EARLIER ")) << name;

      EXPECT_EQ(run_traced("-o /dev/null " + c.second_run), 1);
      const std::string folder = fs::current_path().string();
      const std::vector<std::string> errors = program_errors();
      ASSERT_FALSE(errors.empty());
      EXPECT_EQ(errors.front(), "Warning: The journal " + folder + "/.torvi.journal" + c.said);
      // Every output of the folder is refused for the journal, not for the
      // held files of its commit, which the journal's lines are about.
      for (const std::string& line : errors) EXPECT_EQ(line.find("may be the only copy"), std::string::npos) << line;
      const std::string listing = test::read_file("TORVI.LIS");
      if (c.said.starts_with(partway)) {
        EXPECT_NE(listing.find("     WAS KEPT AFTER A MENDING THAT STOPPED PARTWAY (DONE: "), std::string::npos) << listing;
        EXPECT_EQ(listing.find("WAS LEFT AS IT WAS"), std::string::npos) << listing;
      }

      const std::string expected = undo ? c.undo : c.finish;
      const std::string heading = undo ? "Warning: To undo that run's commit by hand (earlier files back): "
                                       : "Warning: To finish it by hand (new files kept, earlier files as backups): ";
      std::string command;
      for (const std::string& line : errors)
        if (line.starts_with(heading)) command = line.substr(heading.size());
      if (expected.starts_with("It cannot")) {
        EXPECT_EQ(command, "");
        EXPECT_NE(std::find(errors.begin(), errors.end(), "Warning: " + expected), errors.end());
        continue;
      }
      ASSERT_EQ(command, "cd " + shell_quoted(folder) + " && " + expected);
      ASSERT_EQ(std::system(("cd / && sh -c " + shell_quoted(command)).c_str()), 0) << command;
      EXPECT_FALSE(fs::exists(".torvi.journal"));
      if (c.kill == Kill::WhileItGivesThePlantedFileBack) {
        EXPECT_EQ(content("L1.FEM.unrecorded"), kPlanted);
      }
      for (const std::string& name : outputs) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(fs::exists(name + ".bak.tmp"));
        if (undo) {
          EXPECT_EQ(content(name), earlier(name));
        } else {
          EXPECT_TRUE(content(name) == killed_run[name]) << content(name).substr(0, 200);
          EXPECT_EQ(content(name + ".bak"), earlier(name));
        }
      }
    }
  }
}

// The user name and number of the test's user, as the program names the
// owner of a file.
std::string this_user() {
  const passwd* user = ::getpwuid(::geteuid());
  return (user != nullptr ? std::string(user->pw_name) + " (uid " : "(uid ") + std::to_string(::geteuid()) + ")";
}

// Lets every user into the current (scratch) folder, makes in it a folder
// "shared" that every user may write in, with the sticky bit, and enters it
// with the inputs of the jacket; its path. Empty, with nothing made, where
// the user of OTHER (a command that runs another as that user) cannot
// reach the folder or the program.
std::string enter_shared_folder(const std::string& other) {
  fs::permissions(".", fs::perms::all);
  const std::string reaches = other + " sh -c 'test -w . && test -x \"" + TORVI_PROGRAM + "\"' 2>/dev/null";
  if (std::system(reaches.c_str()) != 0) return {};
  fs::create_directory("shared");
  fs::permissions("shared", fs::perms::all | fs::perms::sticky_bit);
  fs::current_path("shared");
  copy_jacket();
  return fs::current_path().string();
}

// In a shared folder with the sticky bit only a file's owner (or the
// folder's) may rename or remove it. Another user's file that this user's
// run would have to replace or take away when it makes an output or puts
// it in place (an earlier output; its backup beside an earlier output; a
// held file NAME.bak.tmp the commit would refuse; a temporary file NAME.tmp
// or .torvi.journal.tmp) stops the run when it opens its first output,
// before it computes, with status 1 and a first line that names the file,
// its owner and what to do; nothing changes. Another user's files the run
// would not touch (backups where there is no earlier output, a held file
// that is a second name of such a backup) let it run: status 0, its
// outputs made, those files unchanged. Needs root, to run as another user
// (uid 65534); the test's files are the other user's.
TEST(OutputCommitRemedy, AnotherUsersFilesInASharedFolderStopTheRunOnlyWhereItWouldReplaceThem) {
  if (::geteuid() != 0) GTEST_SKIP() << "running as another user needs root";
  const std::string other = "setpriv --reuid=65534 --regid=65534 --clear-groups";
  auto own = [](const char* file) { ASSERT_EQ(::lchown(file, 65534, 65534), 0) << file; };
  struct StickyCase {
    const char* what;
    std::function<void()> make;  // the files in the folder besides the inputs
    std::string refused;         // the file named first, empty where the run ends with status 0
    std::string subject;         // what the line calls it, and what the run would do to it
  };
  const std::vector<StickyCase> cases = {
      {"earlier outputs of another user",
       [] {
         for (const std::string name : {"L1.FEM", "S1.FEM"}) {
           test::write_file(name, earlier(name));
           test::write_file(name + ".bak", "OLDER " + name + "\n");
         }
       },
       "L1.FEM", "The earlier L1.FEM cannot be replaced"},
      {"backups of another user beside this user's earlier outputs",
       [&] {
         for (const std::string name : {"L1.FEM", "S1.FEM"}) {
           test::write_file(name, earlier(name));
           own(name.c_str());
           test::write_file(name + ".bak", "OLDER " + name + "\n");
         }
       },
       "L1.FEM.bak", "The backup L1.FEM.bak cannot be replaced"},
      {"backups of another user where there are no earlier outputs",
       [] {
         for (const std::string name : {"L1.FEM", "S1.FEM"}) test::write_file(name + ".bak", "OLDER " + name + "\n");
       },
       "", ""},
      {"a held file of another user that may be the only copy of an earlier output",
       [] { test::write_file("L1.FEM.bak.tmp", earlier("L1.FEM")); }, "L1.FEM.bak.tmp",
       "The leftover L1.FEM.bak.tmp (it may be the only copy of an earlier L1.FEM) cannot be moved away"},
      {"a held file of another user that is a symbolic link",
       [] { fs::create_symlink("TORVI.INP", "L1.FEM.bak.tmp"); }, "L1.FEM.bak.tmp",
       "The leftover L1.FEM.bak.tmp (a symbolic link) cannot be removed"},
      {"a held file of another user that is a second name of its backup, without an earlier output",
       [] {
         test::write_file("L1.FEM.bak", "OLDER L1.FEM\n");
         fs::create_hard_link("L1.FEM.bak", "L1.FEM.bak.tmp");
       },
       "", ""},
      {"a temporary file of another user", [] { test::write_file("L1.FEM.tmp", "LEFT BY A RUN\n"); }, "L1.FEM.tmp",
       "The leftover L1.FEM.tmp cannot be replaced"},
      {"the journal's temporary file of another user",
       [] { test::write_file(".torvi.journal.tmp", "LEFT BY A RUN\n"); }, "FOLDER/.torvi.journal.tmp",
       "The leftover FOLDER/.torvi.journal.tmp cannot be replaced"},
  };
  for (const StickyCase& c : cases) {
    SCOPED_TRACE(c.what);
    test::ScratchDir dir;
    test::ScopedEnv home("HOME", dir.path().string());
    const std::string folder = enter_shared_folder(other);
    if (folder.empty()) GTEST_SKIP() << "uid 65534 cannot reach the folder or the program";
    c.make();
    // Every file of the folder as the run finds it, a link as its target.
    std::map<std::string, std::string> before;
    for (const fs::directory_entry& entry : fs::directory_iterator("."))
      before[entry.path().filename().string()] =
          entry.is_symlink() ? "-> " + fs::read_symlink(entry.path()).string() : content(entry.path().string());

    const int status = run_program(other);
    for (const auto& [name, bytes] : before) {
      const std::string now = fs::is_symlink(name) ? "-> " + fs::read_symlink(name).string() : content(name);
      EXPECT_EQ(now, bytes) << name;
    }
    if (c.refused.empty()) {
      EXPECT_EQ(status, 0) << test::read_file("stderr.txt");
      for (const char* name : {"L1.FEM", "S1.FEM"}) EXPECT_TRUE(written_by_a_run(name)) << name;
      fs::current_path("..");
      continue;
    }
    EXPECT_EQ(status, 1);
    const std::vector<std::string> errors = lines_of(test::read_file("stderr.txt"));
    ASSERT_FALSE(errors.empty());
    auto in_folder = [&](std::string text) {
      for (std::size_t at = text.find("FOLDER"); at != std::string::npos; at = text.find("FOLDER", at))
        text.replace(at, 6, folder);
      return text;
    };
    const std::string file = in_folder(c.refused);
    EXPECT_EQ(errors.front(), "Error: " + in_folder(c.subject) + " by this run: it belongs to " + this_user() +
                                  " and has mode " + (fs::is_symlink(file) ? "0777" : "0644") +
                                  ", and in the shared folder " + folder + " (sticky bit) only its owner or the " +
                                  "folder's may rename or remove it; its owner can move it away (mv " + file + " " +
                                  file + ".old), or the outputs can be written in another folder (FWAV), and run " +
                                  "again (L1.FEM not written)");
    // Stopped at its first output: no load was computed.
    EXPECT_EQ(test::read_file("TORVI.LIS").find("N O R M A L   E N D"), std::string::npos);
    for (const char* name : {"L1.FEM", "L1.FEM.tmp", "L1.FEM.bak.tmp", "S1.FEM", "S1.FEM.tmp", ".torvi.journal"})
      EXPECT_EQ(fs::exists(fs::symlink_status(name)), before.count(name) == 1) << name;
    fs::current_path("..");
  }
}

// In a shared sticky folder on a file system that cannot lock, another
// user's file under an output's temporary name, or under the journal's, may
// be another run's now, and this run may not remove it anyway: the line
// that refuses the output names its owner and what the owner can do, as
// where the folder is locked, instead of telling this user to remove it.
// Needs root, to run as another user (uid 65534).
TEST(OutputCommitRemedy, AnotherUsersLeftoverInASharedFolderThatCannotBeLockedNamesItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "running as another user needs root";
  if (const std::string why = test::strace_unavailable(); !why.empty()) GTEST_SKIP() << why;
  const std::string other = "setpriv --reuid=65534 --regid=65534 --clear-groups";
  struct LeftoverCase {
    const char* file;  // the leftover, in the folder
    const char* what;  // what the line says it may be
  };
  const std::vector<LeftoverCase> cases = {
      {"L1.FEM.tmp", "the file of another run writing it now"},
      {".torvi.journal.tmp",
       "the journal of another run putting its output files in place now (or one that a killed run left)"},
  };
  for (const LeftoverCase& c : cases) {
    SCOPED_TRACE(c.file);
    test::ScratchDir dir;
    test::ScopedEnv home("HOME", dir.path().string());
    const std::string folder = enter_shared_folder(other);
    if (folder.empty()) GTEST_SKIP() << "uid 65534 cannot reach the folder or the program";
    test::write_file(c.file, "LEFT BY A RUN\n");
    // Every lock fails, as on a file system without locks. A sanitizer
    // build's leak check cannot run under a tracer and is switched off.
    EXPECT_EQ(run_program(std::string("env ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" strace -qq "
                                      "-o /dev/null ") +
                              kNoLocks + " " + other),
              1)
        << test::read_file("stderr.txt");
    // The journal's is named by its full path, the output's as the input names it.
    const std::string file = c.file[0] == '.' ? folder + "/" + c.file : std::string(c.file);
    const std::vector<std::string> errors = program_errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front(), "Error: The folder " + folder + " cannot be locked against other runs, and " + file +
                                  " may be " + c.what + ": it was left as it is; it belongs to " + this_user() +
                                  " and has mode 0644, and in the shared folder " + folder + " (sticky bit) only its " +
                                  "owner or the folder's may rename or remove it: once no run is using the folder, " +
                                  "its owner can move it away (mv " + file + " " + file + ".old), or the outputs can " +
                                  "be written in another folder (FWAV), and run again (L1.FEM not written)");
    EXPECT_EQ(content(c.file), "LEFT BY A RUN\n");
    fs::current_path("..");
  }
}

// A lock file the run has just made whose mode cannot be set (an injected
// failure of fchmod) is still locked, and the run ends as usual, but the
// listing and standard error name the file, the cause and the mode it has:
// other users' runs may not be able to open it.
TEST(OutputCommitRemedy, ALockFileWhoseModeCannotBeSetIsSaid) {
  if (const std::string why = test::strace_unavailable(); !why.empty()) GTEST_SKIP() << why;
  test::ScratchDir dir;
  test::ScopedEnv home("HOME", dir.path().string());
  copy_jacket();
  // Under umask 077 the file is made private.
  EXPECT_EQ(run_traced("-o /dev/null -e trace=fchmod -e inject=fchmod:error=EPERM", "077"), 0)
      << test::read_file("stderr.txt");
  const std::string lock = fs::current_path().string() + "/.torvi.lock";
  struct stat made {};
  ASSERT_EQ(::stat(".torvi.lock", &made), 0);
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(made.st_mode & 07777));
  const std::string cause = "Operation not permitted; it belongs to " + this_user() + " and has mode " + mode;
  EXPECT_EQ(program_errors(), std::vector<std::string>{"Warning: The lock file " + lock + " this run made could not be "
                                                       "made readable to all users (" + cause + "): runs of other "
                                                       "users may not be able to lock the folder until its owner does "
                                                       "so (chmod a+r " + lock + ")"});
  EXPECT_NE(test::read_file("TORVI.LIS").find(" *** WARNING: THE LOCK FILE " + lock +
                                              " COULD NOT BE MADE READABLE TO ALL USERS (" + cause + ")\n"),
            std::string::npos);
  EXPECT_TRUE(written_by_a_run("L1.FEM"));
}

// A commit whose second rename fails gives the first name its earlier file
// back and keeps this run's file under its temporary name by a link; where
// that link fails too, a line names the file and the cause, and the closing
// line does not call the temporary name this run's file.
TEST(OutputCommitRemedy, ARunsFileThatCannotBeKeptWhileANameIsPutBackIsSaid) {
  if (const std::string why = test::strace_unavailable(); !why.empty()) GTEST_SKIP() << why;
  test::ScratchDir dir;
  test::ScopedEnv home("HOME", dir.path().string());
  copy_jacket();
  give_earlier_outputs();
  // The renames and links of a commit, by their numbers among their kind.
  ASSERT_EQ(run_traced("-o trace.txt -e trace=rename,link"), 0);
  const std::string trace = test::read_file("trace.txt");
  const int second_rename = call_number(trace, "rename", kSecondRename);
  ASSERT_GT(second_rename, 0) << trace;
  int links = 0;
  for (const std::string& line : lines_of(trace))
    if (line.starts_with("link(")) ++links;
  give_earlier_outputs();

  // The link that follows the commit's own is the one that keeps this run's
  // L1.FEM as L1.FEM.tmp while its earlier file goes back.
  EXPECT_EQ(run_traced("-o /dev/null -e trace=rename,link -e inject=rename:error=EIO:when=" +
                       std::to_string(second_rename) + " -e inject=link:error=EIO:when=" + std::to_string(links + 1)),
            1);
  EXPECT_EQ(program_errors(),
            (std::vector<std::string>{"Error: S1.FEM not replaced (S1.FEM.tmp to S1.FEM: Input/output error)",
                                      "Error: L1.FEM: this run's file could not be kept as L1.FEM.tmp (linking L1.FEM: "
                                      "Input/output error)",
                                      "Error: Output files left unchanged: L1.FEM, S1.FEM (this run's files: "
                                      "S1.FEM.tmp)"}));
  for (const std::string name : {"L1.FEM", "S1.FEM"}) EXPECT_EQ(content(name), earlier(name));
  EXPECT_FALSE(fs::exists(".torvi.journal"));
}

// A commit whose second rename fails gives every name its earlier file
// back; where its journal then cannot be removed (an injected failure), the
// run says that it stays, and the next run in the folder, finding every
// name as it was, removes it and goes on.
TEST(OutputCommitRemedy, AJournalThatCannotBeRemovedAfterAnUndoIsSaid) {
  if (const std::string why = test::strace_unavailable(); !why.empty()) GTEST_SKIP() << why;
  test::ScratchDir dir;
  test::ScopedEnv home("HOME", dir.path().string());
  copy_jacket();
  give_earlier_outputs();
  // The second rename, and then, in a run where it fails, the removal of
  // the journal, by their numbers among their kind.
  ASSERT_EQ(run_traced("-o trace.txt -e trace=rename"), 0);
  const int second_rename = call_number(test::read_file("trace.txt"), "rename", kSecondRename);
  ASSERT_GT(second_rename, 0);
  auto undone = [&](const std::string& more) {
    give_earlier_outputs();
    return run_traced("-o trace.txt -e trace=rename,unlink -e inject=rename:error=EIO:when=" +
                      std::to_string(second_rename) + more);
  };
  ASSERT_EQ(undone(""), 1);
  const int removal = call_number(test::read_file("trace.txt"), "unlink", "unlink(\"./.torvi.journal\")");
  ASSERT_GT(removal, 0) << test::read_file("trace.txt");

  EXPECT_EQ(undone(" -e inject=unlink:error=EIO:when=" + std::to_string(removal)), 1);
  const std::string journal = fs::current_path().string() + "/.torvi.journal";
  EXPECT_EQ(program_errors(),
            (std::vector<std::string>{"Error: S1.FEM not replaced (S1.FEM.tmp to S1.FEM: Input/output error)",
                                      "Error: Output files given their earlier files back, but " + journal +
                                          " could not be removed (Input/output error): it stays, and the next run "
                                          "in the folder removes it",
                                      "Error: Output files left unchanged: L1.FEM, S1.FEM (this run's files: "
                                      "L1.FEM.tmp, S1.FEM.tmp)"}));
  for (const std::string name : {"L1.FEM", "S1.FEM"}) EXPECT_EQ(content(name), earlier(name));
  ASSERT_TRUE(fs::exists(".torvi.journal"));

  EXPECT_EQ(run_program(), 0) << test::read_file("stderr.txt");
  EXPECT_FALSE(fs::exists(".torvi.journal"));
  EXPECT_NE(test::read_file("TORVI.LIS").find("WAS UNDONE; THE EARLIER FILES ARE BACK UNDER THEIR NAMES: "),
            std::string::npos);
  for (const std::string name : {"L1.FEM", "S1.FEM"}) EXPECT_EQ(content(name + ".bak"), earlier(name));
}

}  // namespace
}  // namespace torvi
