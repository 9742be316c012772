#include "runtime/files.hpp"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/test_support.hpp"
#include "platform/host_facts.hpp"
#include "platform/io_status.hpp"
#include "platform/units.hpp"
#include "runtime/folder_lock.hpp"
#include "runtime/identification.hpp"
#include "runtime/output_commit.hpp"

namespace torvi {
namespace {

namespace fs = std::filesystem;
using test::read_file;
using test::write_file;

using EnvOverride = test::ScopedEnv;

// A text of n characters, filled with a marker so that untouched places show.
std::string filled(std::size_t n, char c = '#') { return std::string(n, c); }

using test::padded;

// Every test works in a fresh directory, with a fresh scratch prefix, no
// pending output and no folder lock, and leaves no unit connected.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override {
    io::close_all_units();
    reset();
  }
  static void reset() {
    detail::reset_file_routines();
    detail::reset_output_commit();
    detail::reset_folder_lock();
  }

  test::ScratchDir dir_;
};

// ------------------------------------------------------------ file names

struct NameCase {
  const char* label;
  std::string directory, name, extension;
  std::size_t length;
  std::string expected;
};

TEST(FilesName, JoinsTrimmedPartsAndCutsAtTheResultLength) {
  const std::vector<NameCase> cases = {
      {"three parts", "C:\\DATA\\", "MODEL", ".FEM", 20, "C:\\DATA\\MODEL.FEM   "},
      {"empty directory", "", "MODEL", ".FEM", 12, "MODEL.FEM   "},
      {"blank directory", "    ", "MODEL", ".FEM", 9, "MODEL.FEM"},
      {"trailing blanks and NULs", "DIR\\  ", std::string("NAME\0\0", 6), ".EXT ", 12,
       "DIR\\NAME.EXT"},
      {"name cut", "ABCD\\", "EFGHIJ", ".FEM", 8, "ABCD\\EFG"},
      {"directory and name fill it", "ABCD\\", "EFGHIJ", ".FEM", 11, "ABCD\\EFGHIJ"},
      {"extension cut", "ABCD\\", "EFGHIJ", ".FEM", 13, "ABCD\\EFGHIJ.F"},
      {"all blank", "", " ", "", 4, "    "},
  };
  for (const NameCase& c : cases) {
    std::string result = filled(c.length);
    FILNAM(c.directory, c.name, c.extension, result);
    EXPECT_EQ(result, c.expected) << c.label;
  }
}

// ------------------------------------------------------------ opening

TEST_F(FilesTest, NewKeepsEachPreviousFileAsBackup) {
  fs::create_directory("sub");
  write_file("sub/deck.lis", "first\n");
  std::int32_t iostat = -7;
  OPNFIL(20, "sub\\", "deck", ".lis", "NEW", "FORMATTED", iostat);
  ASSERT_EQ(iostat, 0);
  EXPECT_EQ(read_file("sub/deck.lis.bak"), "first\n");
  EXPECT_EQ(read_file("sub/deck.lis"), "");
  ASSERT_EQ(io::write_line(20, "second"), io::kOk);
  CLSFIL(20, iostat);
  ASSERT_EQ(iostat, 0);
  EXPECT_EQ(read_file("sub/deck.lis"), "second\n");

  // The second open replaces the older backup with the file just written.
  OPNFIL(20, "sub\\", "deck", ".lis", "NEW   ", "FORMATTED", iostat);
  ASSERT_EQ(iostat, 0);
  EXPECT_EQ(read_file("sub/deck.lis.bak"), "second\n");
  EXPECT_EQ(read_file("sub/deck.lis"), "");
}

TEST_F(FilesTest, NewLeavesAFileOpenOnAnotherUnitInPlace) {
  std::int32_t iostat = -7;
  OPNFIL(20, "", "busy.lis", "", "NEW", "FORMATTED", iostat);
  ASSERT_EQ(iostat, 0);
  ASSERT_EQ(io::write_line(20, "kept"), io::kOk);
  OPNFIL(21, "", "busy.lis", "", "NEW", "FORMATTED", iostat);
  EXPECT_EQ(iostat, io::kUnitAlreadyOpen);
  EXPECT_FALSE(fs::exists("busy.lis.bak"));
  CLSFIL(20, iostat);
  EXPECT_EQ(read_file("busy.lis"), "kept\n");

  // Reopening on its own unit closes it first: its records go to the backup.
  OPNFIL(20, "", "busy.lis", "", "NEW", "FORMATTED", iostat);
  ASSERT_EQ(iostat, 0);
  ASSERT_EQ(io::write_line(20, "more"), io::kOk);
  OPNFIL(20, "", "busy.lis", "", "NEW", "FORMATTED", iostat);
  ASSERT_EQ(iostat, 0);
  EXPECT_EQ(read_file("busy.lis.bak"), "more\n");
}

TEST_F(FilesTest, NewRefusesABackupOpenOnAnotherUnit) {
  std::int32_t iostat = -7;
  OPNFIL(20, "", "run.lis.bak", "", "UNKNOWN", "FORMATTED", iostat);
  ASSERT_EQ(iostat, 0);
  ASSERT_EQ(io::write_line(20, "records of unit 20"), io::kOk);
  write_file("run.lis", "current\n");
  OPNFIL(21, "", "run.lis", "", "NEW", "FORMATTED", iostat);
  EXPECT_EQ(iostat, io::kUnitAlreadyOpen);
  EXPECT_FALSE(io::inquire_unit(21).opened);
  EXPECT_EQ(read_file("run.lis"), "current\n");
  CLSFIL(20, iostat);
  EXPECT_EQ(read_file("run.lis.bak"), "records of unit 20\n");

  // On its own unit the backup is closed first and then replaced.
  OPNFIL(20, "", "run.lis.bak", "", "UNKNOWN", "FORMATTED", iostat);
  ASSERT_EQ(iostat, 0);
  OPNFIL(20, "", "run.lis", "", "NEW", "FORMATTED", iostat);
  EXPECT_EQ(iostat, 0);
  EXPECT_EQ(read_file("run.lis.bak"), "current\n");
}

TEST_F(FilesTest, NewChecksTheUnitBeforeMovingTheOldFile) {
  write_file("keep.lis", "kept\n");
  for (const std::int32_t unit : {0, -3, 100}) {
    std::int32_t iostat = -7;
    OPNFIL(unit, "", "keep.lis", "", "NEW", "FORMATTED", iostat);
    EXPECT_EQ(iostat, io::kInvalidUnit) << unit;
  }
  EXPECT_EQ(read_file("keep.lis"), "kept\n");
  EXPECT_FALSE(fs::exists("keep.lis.bak"));
}

TEST_F(FilesTest, NameLongerThanTheLimitIsRefused) {
  // Directory, name and extension together may hold 255 characters.
  fs::create_directory("d");
  const std::string name(249, 'n');
  struct Case {
    const char* directory;
    const char* extension;
    const char* word;
    std::int32_t status;
  };
  const Case cases[] = {{"d/", ".lis", "UNKNOWN", io::kOk},
                        {"d/", ".list", "UNKNOWN", io::kFileNameError},
                        {"d/x", ".lis", "UNKNOWN", io::kFileNameError},
                        {"d/", ".list", "NEW", io::kFileNameError}};
  for (const Case& c : cases) {
    std::int32_t iostat = -7;
    OPNFIL(30, c.directory, name, c.extension, c.word, "FORMATTED", iostat);
    EXPECT_EQ(iostat, c.status) << c.directory << c.extension << " " << c.word;
    io::close_unit(30);
  }
  // Only the name of exactly 255 characters was made; nothing was cut to it
  // and nothing was moved aside.
  EXPECT_TRUE(fs::exists("d/" + name + ".lis"));
  EXPECT_EQ(std::distance(fs::directory_iterator("d"), fs::directory_iterator()), 1);
}

// A file whose folder refuses changes: the real cause is reported, not the
// file's existence. Root ignores folder permissions, so root takes a file of
// the kernel's own file system, which refuses the rename as well.
TEST_F(FilesTest, NewInAFolderThatRefusesChangesNamesTheCause) {
  std::string file = "locked/old.lis";
  if (geteuid() == 0) {
    file = "/sys/kernel/notes";
    if (!fs::exists(file)) GTEST_SKIP() << "no file that refuses a rename";
  } else {
    fs::create_directory("locked");
    write_file(file, "old\n");
    fs::permissions("locked", fs::perms::owner_read | fs::perms::owner_exec);
  }
  std::int32_t iostat = -7;
  OPNFIL(20, "", file, "", "NEW", "FORMATTED", iostat);
  std::error_code ignored;
  fs::permissions("locked", fs::perms::owner_all, ignored);
  EXPECT_EQ(iostat, io::kAccessNotAllowed);
  EXPECT_FALSE(io::inquire_unit(20).opened);
  EXPECT_FALSE(fs::exists(file + ".bak"));
}

TEST_F(FilesTest, PrintOpenIsFormattedWithBackup) {
  write_file("RUN.MLG", "old print\n");
  std::int32_t iostat = -7;
  OPNPRT(6, "", "RUN", ".MLG", "NEW", iostat);
  ASSERT_EQ(iostat, 0);
  EXPECT_EQ(read_file("RUN.MLG.bak"), "old print\n");
  const io::UnitInquiry unit = io::inquire_unit(6);
  EXPECT_TRUE(unit.opened);
  EXPECT_EQ(unit.form, io::Form::Formatted);
  EXPECT_EQ(unit.name, "RUN.MLG");
}

TEST_F(FilesTest, NewWithoutAPreviousFileMakesNoBackup) {
  std::int32_t iostat = -7;
  OPNFIL(20, "", "fresh.dat", "", "PRINT", "FORMATTED", iostat);
  ASSERT_EQ(iostat, 0);
  EXPECT_TRUE(fs::exists("fresh.dat"));
  EXPECT_FALSE(fs::exists("fresh.dat.bak"));
}

TEST_F(FilesTest, AppendWritesAfterTheLastRecord) {
  write_file("log.txt", "one\n");
  std::int32_t iostat = -7;
  OPNFIL(30, "", "log", ".txt", "APPEND", "FORMATTED", iostat);
  ASSERT_EQ(iostat, 0);
  ASSERT_EQ(io::write_line(30, "two"), io::kOk);
  CLSUNT(30, iostat);
  EXPECT_EQ(read_file("log.txt"), "one\ntwo\n");
}

TEST_F(FilesTest, OldAndReadOpenExistingFilesAtTheirFirstRecord) {
  write_file("deck.inp", "card 1\ncard 2\n");
  std::int32_t iostat = -7;
  std::string line;

  OPNFIL(5, "", "deck.inp", "", "OLD", "FORMATTED", iostat);
  ASSERT_EQ(iostat, 0);
  ASSERT_EQ(io::read_line(5, line), io::kOk);
  EXPECT_EQ(line, "card 1");
  EXPECT_FALSE(io::inquire_unit(5).read_only);

  OPNFIL(5, "", "deck.inp", "", "READ", "FORMATTED", iostat);
  ASSERT_EQ(iostat, 0);
  ASSERT_EQ(io::read_line(5, line), io::kOk);
  EXPECT_EQ(line, "card 1");
  EXPECT_EQ(io::write_line(5, "more"), io::kWriteToReadOnly);

  // OPNRED turns "OLD" into "READ"; OPNOLD passes it on.
  OPNRED(5, "", "deck.inp", "", "OLD", "FORMATTED", iostat);
  ASSERT_EQ(iostat, 0);
  EXPECT_TRUE(io::inquire_unit(5).read_only);
  OPNOLD(5, "", "deck.inp", "", "OLD", "FORMATTED", iostat);
  ASSERT_EQ(iostat, 0);
  EXPECT_FALSE(io::inquire_unit(5).read_only);
  CLSRED(5, iostat);
  EXPECT_EQ(read_file("deck.inp"), "card 1\ncard 2\n");
}

TEST_F(FilesTest, MissingFileGivesAStatusWithATableText) {
  for (const char* status : {"OLD", "READ", "APPEND"}) {
    std::int32_t iostat = 0;
    OPNFIL(5, "", "missing.inp", "", status, "FORMATTED", iostat);
    EXPECT_EQ(iostat, io::kFileNotFound) << status;
    std::string text = filled(72);
    IOSTXT(iostat, text);
    EXPECT_EQ(text, padded("    29:FILE NOT FOUND", 72)) << status;
  }
  EXPECT_FALSE(fs::exists("missing.inp"));
}

TEST_F(FilesTest, UnknownAndScratchOpens) {
  std::int32_t iostat = -7;
  OPNFIL(40, "", "made.dat", "", "UNKNOWN", "FORMATTED", iostat);
  ASSERT_EQ(iostat, 0);
  EXPECT_TRUE(fs::exists("made.dat"));

  // A scratch open ignores the name: no file of that name appears.
  OPNFIL(41, "", "never.dat", "", "SCRATCH", "UNFORMATTED", iostat);
  ASSERT_EQ(iostat, 0);
  EXPECT_TRUE(io::inquire_unit(41).opened);
  EXPECT_FALSE(fs::exists("never.dat"));
}

TEST_F(FilesTest, StatusWordOutsideTheTableOpensNothingAndGives45) {
  write_file("exists.dat", "keep\n");
  for (const char* status : {"NEWW", "new", "Old", "", "  OLD"}) {
    std::int32_t iostat = 0;  // a caller's success must not survive
    OPNFIL(42, "", "exists.dat", "", status, "FORMATTED", iostat);
    EXPECT_EQ(iostat, io::kKeywordValueError) << '"' << status << '"';
    EXPECT_FALSE(io::inquire_unit(42).opened) << status;
  }
  EXPECT_EQ(read_file("exists.dat"), "keep\n");
  EXPECT_FALSE(fs::exists("exists.dat.bak"));
}

struct FormCase {
  const char* form;
  io::Form expected_form;
  std::int32_t expected_length;
};

TEST_F(FilesTest, FormWordGivesFormAndRecordLength) {
  const std::vector<FormCase> cases = {
      {"FORMATTED", io::Form::Formatted, 0},
      {"UNFORMATTED", io::Form::Unformatted, 0},
      {"IEEE-UNFORMATTED", io::Form::Unformatted, 0},
      {"FORMATTED=132", io::Form::Formatted, 132},
      {"FORMATTED= 8 0", io::Form::Formatted, 80},    // blanks ignored
      {"FORMATTED=    ", io::Form::Formatted, 0},     // no record length
      {"FORMATTED=", io::Form::Formatted, 0},
      {"FORMATTED=13245", io::Form::Formatted, 1324},  // four columns only
      {"IEEE-UNFORMATTED=64", io::Form::Unformatted, 64},
  };
  for (const FormCase& c : cases) {
    std::int32_t iostat = -7;
    OPNFIL(43, "", "form.dat", "", "UNKNOWN", c.form, iostat);
    ASSERT_EQ(iostat, 0) << c.form;
    const io::UnitInquiry unit = io::inquire_unit(43);
    EXPECT_EQ(unit.form, c.expected_form) << c.form;
    EXPECT_EQ(unit.record_length, c.expected_length) << c.form;
    CLSFIL(43, iostat);
  }
}

TEST_F(FilesTest, RecordLengthLimitsTheRecordsWritten) {
  std::int32_t iostat = -7;
  OPNFIL(44, "", "short.dat", "", "NEW", "FORMATTED=5", iostat);
  ASSERT_EQ(iostat, 0);
  EXPECT_EQ(io::write_line(44, "12345"), io::kOk);
  EXPECT_EQ(io::write_line(44, "123456"), io::kRecordOverflow);
}

TEST_F(FilesTest, UnusableFormWordOpensNothing) {
  const std::vector<std::pair<const char*, std::int32_t>> cases = {
      {"BINARY", io::kKeywordValueError},
      {"", io::kKeywordValueError},
      {"FORMATTED=12X4", io::kInputConversion},
  };
  for (const auto& [form, expected] : cases) {
    std::int32_t iostat = 0;
    OPNFIL(45, "", "form.dat", "", "UNKNOWN", form, iostat);
    EXPECT_EQ(iostat, expected) << form;
    EXPECT_FALSE(io::inquire_unit(45).opened) << form;
  }
  EXPECT_FALSE(fs::exists("form.dat"));
}

TEST_F(FilesTest, ClosingKeepsTheFileAndAnIdleUnitIsHarmless) {
  using Closer = void (*)(std::int32_t, std::int32_t&);
  for (const Closer close : {Closer{CLSFIL}, Closer{CLSUNT}, Closer{CLSRED}}) {
    std::int32_t iostat = -7;
    OPNFIL(46, "", "kept.dat", "", "UNKNOWN", "FORMATTED", iostat);
    ASSERT_EQ(iostat, 0);
    ASSERT_EQ(io::write_line(46, "line"), io::kOk);
    close(46, iostat);
    EXPECT_EQ(iostat, 0);
    EXPECT_FALSE(io::inquire_unit(46).opened);
    EXPECT_EQ(read_file("kept.dat"), "line\n");
    iostat = -7;
    close(46, iostat);
    EXPECT_EQ(iostat, 0);
  }
}

// ------------------------------------------------------------ output files

// An output file is written under its temporary name and takes its own name
// only when put in place: until then the earlier file and its backup stay as
// they were; afterwards the earlier file is the backup.
TEST_F(FilesTest, OutputFileTakesItsNameOnlyWhenPutInPlace) {
  fs::create_directory("out");
  write_file("out/L1.FEM", "EARLIER\n");
  write_file("out/L1.FEM.bak", "OLDER\n");
  std::int32_t iostat = -7;
  open_output_file(4, "out\\", "L1", ".FEM", "NEW", "FORMATTED", iostat);
  ASSERT_EQ(iostat, 0);
  ASSERT_EQ(io::write_line(4, "depth 1"), io::kOk);
  CLSFIL(4, iostat);
  // The next depth appends to the same temporary file.
  open_output_file(4, "out\\", "L1", ".FEM", "APPEND", "FORMATTED", iostat);
  ASSERT_EQ(iostat, 0);
  ASSERT_EQ(io::write_line(4, "depth 2"), io::kOk);
  EXPECT_EQ(read_file("out/L1.FEM"), "EARLIER\n");
  EXPECT_EQ(read_file("out/L1.FEM.bak"), "OLDER\n");
  ASSERT_EQ(pending_outputs().size(), 1u);
  EXPECT_EQ(pending_outputs()[0].name, "out\\L1.FEM");
  EXPECT_EQ(pending_outputs()[0].temporary, "out\\L1.FEM.tmp");

  // The unit still open is closed by the move.
  EXPECT_EQ(put_outputs_in_place(), std::vector<std::string>{});
  EXPECT_FALSE(io::inquire_unit(4).opened);
  EXPECT_EQ(read_file("out/L1.FEM"), "depth 1\ndepth 2\n");
  EXPECT_EQ(read_file("out/L1.FEM.bak"), "EARLIER\n");
  EXPECT_FALSE(fs::exists("out/L1.FEM.tmp"));
  EXPECT_TRUE(pending_outputs().empty());
}

// A file made anew twice in one run (the same name at two water depths) keeps
// the earlier run's file as its backup, not the first depth's; a temporary
// file that a killed run left behind is replaced, never appended to.
TEST_F(FilesTest, OutputFileMadeTwiceKeepsTheEarlierRunsFileAsBackup) {
  write_file("G1.FEM", "EARLIER RUN\n");
  write_file("G1.FEM.tmp", "LEFT BY A KILLED RUN\n");
  for (const char* depth : {"first depth", "second depth"}) {
    std::int32_t iostat = -7;
    open_output_file(4, "", "G1", ".FEM", "NEW", "FORMATTED", iostat);
    ASSERT_EQ(iostat, 0);
    ASSERT_EQ(io::write_line(4, depth), io::kOk);
    CLSFIL(4, iostat);
    ASSERT_EQ(iostat, 0);
  }
  EXPECT_EQ(pending_outputs().size(), 1u);
  EXPECT_EQ(put_outputs_in_place(), std::vector<std::string>{});
  EXPECT_EQ(read_file("G1.FEM"), "second depth\n");
  EXPECT_EQ(read_file("G1.FEM.bak"), "EARLIER RUN\n");
  EXPECT_FALSE(fs::exists("G1.FEM.tmp"));
}

// A file that cannot take its name (here its backup name is a folder that is
// not empty) keeps the earlier file, and so does every other output: all
// are put in place or none. The line says which and why; the outputs stay
// pending under their temporary names.
TEST_F(FilesTest, OutputFileThatCannotBeMovedKeepsEveryEarlierFile) {
  write_file("L1.FEM", "EARLIER\n");
  write_file("S1.FEM", "EARLIER CARDS\n");
  fs::create_directory("S1.FEM.bak");
  write_file("S1.FEM.bak/kept", "x");
  std::int32_t iostat = -7;
  for (const char* name : {"L1", "S1"}) {
    open_output_file(4, "", name, ".FEM", "NEW", "UNFORMATTED", iostat);
    ASSERT_EQ(iostat, 0);
    CLSFIL(4, iostat);
  }
  EXPECT_EQ(put_outputs_in_place(), std::vector<std::string>{"S1.FEM not replaced (S1.FEM.bak is a folder)"});
  EXPECT_EQ(read_file("L1.FEM"), "EARLIER\n");
  EXPECT_EQ(read_file("S1.FEM"), "EARLIER CARDS\n");
  EXPECT_FALSE(fs::exists("L1.FEM.bak"));
  EXPECT_FALSE(fs::exists("L1.FEM.bak.tmp"));
  EXPECT_TRUE(fs::exists("L1.FEM.tmp"));
  EXPECT_TRUE(fs::exists("S1.FEM.tmp"));
  ASSERT_EQ(pending_outputs().size(), 2u);
  // The commit has ended: its files are no longer held.
  for (const PendingOutput& p : pending_outputs()) EXPECT_EQ(p.pin, -1) << p.name;
}

// Only the file the run made goes under an output's name: a temporary name
// that holds another file (another run's, put there by a rename) or none
// since refuses the commit with a line naming it, and no name changes.
TEST_F(FilesTest, OutputFileNoLongerUnderItsTemporaryNameIsNotPutInPlace) {
  const std::vector<std::pair<const char*, void (*)()>> cases = {
      {"replaced", [] {
         write_file("other", "ANOTHER RUN'S LOADS\n");
         fs::rename("other", "L1.FEM.tmp");
       }},
      {"removed", [] { fs::remove("L1.FEM.tmp"); }},
  };
  for (const auto& [what, change] : cases) {
    SCOPED_TRACE(what);
    reset();
    for (const char* name : {"L1.FEM", "S1.FEM"}) write_file(name, std::string("EARLIER ") + name + "\n");
    std::int32_t iostat = -7;
    for (const char* name : {"L1", "S1"}) {
      open_output_file(4, "", name, ".FEM", "NEW", "FORMATTED", iostat);
      ASSERT_EQ(iostat, 0);
      ASSERT_EQ(io::write_line(4, "THIS RUN"), io::kOk);
      CLSFIL(4, iostat);
    }
    change();
    const std::string left = fs::exists("L1.FEM.tmp") ? read_file("L1.FEM.tmp") : "(none)";
    EXPECT_EQ(put_outputs_in_place(),
              std::vector<std::string>{"L1.FEM not replaced (L1.FEM.tmp is no longer the file this run wrote: another "
                                       "run or user replaced or removed it)"});
    EXPECT_EQ(read_file("L1.FEM"), "EARLIER L1.FEM\n");
    EXPECT_EQ(read_file("S1.FEM"), "EARLIER S1.FEM\n");
    EXPECT_EQ(fs::exists("L1.FEM.tmp") ? read_file("L1.FEM.tmp") : "(none)", left);
    EXPECT_EQ(read_file("S1.FEM.tmp"), "THIS RUN\n");
    for (const char* kept : {"L1.FEM.bak", "S1.FEM.bak", "L1.FEM.bak.tmp", "S1.FEM.bak.tmp"})
      EXPECT_FALSE(fs::exists(kept)) << kept;
    ASSERT_EQ(pending_outputs().size(), 2u);
    EXPECT_TRUE(pending_outputs()[0].lost);
    EXPECT_FALSE(pending_outputs()[1].lost);
  }
}

// A journal that cannot be written in the second of two outputs' folders
// refuses the commit under an output of that folder, not the first folder's,
// and changes no name. The folder is made one the process may not write in:
// in a child process, which as root first gives up overriding permissions.
TEST_F(FilesTest, AJournalFailureInASecondFolderIsToldUnderAnOutputOfThatFolder) {
  fs::create_directory("first");
  fs::create_directory("second");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::int32_t iostat = -7;
    for (const char* folder : {"first\\", "second\\"}) {
      open_output_file(4, folder, "L1", ".FEM", "NEW", "FORMATTED", iostat);
      if (iostat != 0 || io::write_line(4, "THIS RUN") != io::kOk) ::_exit(2);
      CLSFIL(4, iostat);
    }
    ::chmod("second", 0555);
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3> caps{};
    if (::syscall(SYS_capget, &header, caps.data()) == 0) {
      caps[0].effective &= ~(CAP_TO_MASK(CAP_DAC_OVERRIDE) | CAP_TO_MASK(CAP_DAC_READ_SEARCH));
      ::syscall(SYS_capset, &header, caps.data());
    }
    if (::faccessat(AT_FDCWD, "second", W_OK, AT_EACCESS) == 0) ::_exit(3);
    std::string lines;
    for (const std::string& line : put_outputs_in_place()) lines += line + "\n";
    write_file("first/lines.txt", lines);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::chmod("second", 0755);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "the folder cannot be made one this process may not write in";
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(read_file("first/lines.txt"), "second\\L1.FEM not replaced (writing " + fs::current_path().string() +
                                              "/second/.torvi.journal: Permission denied)\n");
  EXPECT_FALSE(fs::exists("first/L1.FEM"));
  EXPECT_FALSE(fs::exists("second/L1.FEM"));
  EXPECT_FALSE(fs::exists("first/.torvi.journal"));
}

// Runs SCENARIO in a child process in which every flock fails as on a file
// system that cannot lock (a seccomp filter), its standard error going to
// stderr.txt; the child's exit status, or -1 where no such filter can be
// set.
int run_where_nothing_locks(const std::function<int()>& scenario) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    const int errors = ::open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (errors < 0 || ::dup2(errors, 2) < 0) ::_exit(120);
    std::array<sock_filter, 4> filter = {{
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_flock, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOLCK),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    }};
    const sock_fprog program{static_cast<unsigned short>(filter.size()), filter.data()};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
      ::_exit(121);
    ::_exit(scenario());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 121) return -1;
  return WEXITSTATUS(status);
}

// In a folder that cannot be locked another run may be writing the same
// outputs at once. A file the run makes again under a name it made before
// (the same output at a later water depth) replaces only the run's own
// file there, and is made exclusively: the run's own file is removed and
// the file made anew, so that the later depth alone takes the name; another
// file that took its place (another run's, renamed over it) is left as it
// is and the output refused with 601, said on standard error, and the
// commit then changes no name. The run is a child process in which every
// lock fails.
TEST_F(FilesTest, OutputFileMadeAgainWhereTheFolderCannotBeLockedReplacesOnlyTheRunsOwn) {
  const std::string others = "ANOTHER RUN'S LOADS\n";
  for (const bool taken : {false, true}) {
    SCOPED_TRACE(taken ? "another run's file in the run's place" : "the run's own file under the name");
    const std::string folder = taken ? "taken" : "own";
    fs::create_directory(folder);
    const int status = run_where_nothing_locks([&] {
      std::int32_t iostat = -7;
      open_output_file(4, folder + "\\", "L1", ".FEM", "NEW", "FORMATTED", iostat);
      if (iostat != 0 || !folder_cannot_lock(folder) || io::write_line(4, "first depth") != io::kOk) return 3;
      CLSFIL(4, iostat);
      if (taken) {
        write_file(folder + "/other", others);
        fs::rename(folder + "/other", folder + "/L1.FEM.tmp");
      }
      open_output_file(4, folder + "\\", "L1", ".FEM", "NEW", "FORMATTED", iostat);
      if (iostat != (taken ? 601 : 0)) return 4;
      if (!taken && io::write_line(4, "second depth") != io::kOk) return 5;
      std::string lines;
      for (const std::string& line : put_outputs_in_place()) lines += line + "\n";
      write_file(folder + "/lines.txt", lines);
      return 0;
    });
    if (status == -1) GTEST_SKIP() << "no seccomp filter can be set here";
    ASSERT_EQ(status, 0) << read_file("stderr.txt");
    if (!taken) {
      EXPECT_EQ(read_file("own/lines.txt"), "");
      EXPECT_EQ(read_file("own/L1.FEM"), "second depth\n");
      EXPECT_FALSE(fs::exists("own/L1.FEM.tmp"));
      continue;
    }
    EXPECT_EQ(read_file("stderr.txt"), "Error: The folder " + fs::current_path().string() + "/taken cannot be locked "
                                       "against other runs, and taken/L1.FEM.tmp may be the file of another run "
                                       "writing it now: it was left as it is; once no run is using the folder, "
                                       "remove it and run again (taken/L1.FEM not written)\n");
    EXPECT_EQ(read_file("taken/lines.txt"), "taken\\L1.FEM not replaced (taken\\L1.FEM.tmp is no longer the file this "
                                            "run wrote: another run or user replaced or removed it)\n");
    EXPECT_EQ(read_file("taken/L1.FEM.tmp"), others);
    EXPECT_FALSE(fs::exists("taken/L1.FEM"));
  }
}

// A temporary file opened again by name (a later water depth appending to
// it) must still be the file the run made: one put under the name since, by
// a rename over it or made anew once the run's own was removed (while the
// run holds its file, the new one cannot be given its inode), is refused
// with 30 and left as it is, and the commit then changes no name.
TEST_F(FilesTest, OutputFileOpenedAgainByNameMustStillBeTheRunsOwn) {
  const std::vector<std::pair<const char*, void (*)()>> cases = {
      {"replaced by a rename", [] {
         write_file("other", "ANOTHER RUN'S LOADS\n");
         fs::rename("other", "L1.FEM.tmp");
       }},
      {"removed and made anew", [] {
         fs::remove("L1.FEM.tmp");
         write_file("L1.FEM.tmp", "ANOTHER RUN'S LOADS\n");
       }},
  };
  for (const auto& [what, change] : cases) {
    SCOPED_TRACE(what);
    reset();
    write_file("L1.FEM", "EARLIER\n");
    std::int32_t iostat = -7;
    open_output_file(4, "", "L1", ".FEM", "NEW", "FORMATTED", iostat);
    ASSERT_EQ(iostat, 0);
    ASSERT_EQ(io::write_line(4, "depth 1"), io::kOk);
    CLSFIL(4, iostat);
    change();
    open_output_file(4, "", "L1", ".FEM", "APPEND", "FORMATTED", iostat);
    EXPECT_EQ(iostat, 30);
    EXPECT_FALSE(io::inquire_unit(4).opened);
    EXPECT_EQ(read_file("L1.FEM.tmp"), "ANOTHER RUN'S LOADS\n");
    EXPECT_EQ(put_outputs_in_place(),
              std::vector<std::string>{"L1.FEM not replaced (L1.FEM.tmp is no longer the file this run wrote: another "
                                       "run or user replaced or removed it)"});
    EXPECT_EQ(read_file("L1.FEM"), "EARLIER\n");
    EXPECT_EQ(read_file("L1.FEM.tmp"), "ANOTHER RUN'S LOADS\n");
  }
}

// A file is the run's own only when both its device and its inode are the
// ones the run made: an inode number is unique only within one file system,
// so a file of another device with the same number (as the data handling
// system might report it) is another file, and the commit refuses it.
TEST_F(FilesTest, OutputFileOfAnotherDeviceWithTheSameInodeIsNotTheRunsOwn) {
  struct IdentityCase {
    const char* what;
    dev_t device_change;
    ino_t inode_change;
    bool own;
  };
  for (const IdentityCase& c : std::vector<IdentityCase>{{"the file made", 0, 0, true},
                                                         {"another device, the same inode", 1, 0, false},
                                                         {"the same device, another inode", 0, 1, false}}) {
    SCOPED_TRACE(c.what);
    reset();
    std::int32_t iostat = -7;
    open_output_file(4, "", "L1", ".FEM", "NEW", "FORMATTED", iostat);
    ASSERT_EQ(iostat, 0);
    CLSFIL(4, iostat);
    struct stat made {};
    ASSERT_EQ(::lstat("L1.FEM.tmp", &made), 0);
    EXPECT_EQ(note_output_made("L1.FEM", made.st_dev + c.device_change, made.st_ino + c.inode_change), c.own);
    const std::vector<std::string> trouble = put_outputs_in_place();
    EXPECT_EQ(trouble.empty(), c.own);
    EXPECT_EQ(fs::exists("L1.FEM"), c.own);
    fs::remove("L1.FEM");
    fs::remove("L1.FEM.tmp");
  }
}

// A lock file that is there is used as it is, its mode never changed: a hard
// link under its name to a private file of the run's user elsewhere leaves
// that file private.
TEST_F(FilesTest, LockFileThatIsAHardLinkKeepsItsMode) {
  fs::create_directory("private");
  write_file("private/key", "SECRET\n");
  fs::permissions("private/key", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_directory("run");
  if (::link("private/key", "run/.torvi.lock") != 0) GTEST_SKIP() << "no hard link here: " << std::strerror(errno);
  EXPECT_EQ(lock_folder("run"), 0);
  EXPECT_EQ(fs::status("private/key").permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(read_file("private/key"), "SECRET\n");
}

TEST_F(FilesTest, OutputFileOpensThatFailLeaveNothingPending) {
  std::int32_t iostat = -7;
  open_output_file(4, "", "L1", ".FEM", "OLD", "FORMATTED", iostat);  // only NEW and APPEND
  EXPECT_EQ(iostat, 45);
  open_output_file(4, "missing\\", "L1", ".FEM", "NEW", "FORMATTED", iostat);
  EXPECT_EQ(iostat, 29);
  open_output_file(0, "", "L1", ".FEM", "NEW", "FORMATTED", iostat);
  EXPECT_EQ(iostat, 32);
  EXPECT_TRUE(pending_outputs().empty());
  // APPEND without a NEW of the run appends to the file itself.
  write_file("S1.FEM", "EARLIER\n");
  open_output_file(4, "", "S1", ".FEM", "APPEND", "FORMATTED", iostat);
  ASSERT_EQ(iostat, 0);
  ASSERT_EQ(io::write_line(4, "more"), io::kOk);
  CLSFIL(4, iostat);
  EXPECT_EQ(read_file("S1.FEM"), "EARLIER\nmore\n");
  EXPECT_TRUE(pending_outputs().empty());
}

// ------------------------------------------------------------ rename

TEST_F(FilesTest, RenameReplacesAnExistingTarget) {
  fs::create_directory("sub");
  write_file("sub/a.dat", "A");
  write_file("b.dat", "B");
  std::int32_t status = 7;
  RENFIL("sub\\a.dat   ", "b.dat", status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_file("b.dat"), "A");
  EXPECT_FALSE(fs::exists("sub/a.dat"));
}

TEST_F(FilesTest, RenameStatuses) {
  write_file("b.dat", "B");
  std::int32_t status = 7;
  RENFIL("missing.dat", "b.dat", status);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(read_file("b.dat"), "B");

  RENFIL("b.dat", "nodir/c.dat", status);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(read_file("b.dat"), "B");

  // 255 characters are allowed once trailing blanks and NULs are gone.
  const std::string longest = filled(255, 'x') + std::string("  \0\0", 4);
  RENFIL(longest, "b.dat", status);
  EXPECT_EQ(status, 1);
  RENFIL(filled(256, 'x'), "c.dat", status);
  EXPECT_EQ(status, -2);
  RENFIL("b.dat", filled(256, 'x'), status);
  EXPECT_EQ(status, -2);
  EXPECT_EQ(read_file("b.dat"), "B");
}

// ------------------------------------------------------------ scratch prefix

// The last four of the ten digits of the process number.
std::string pid_digits() {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%010d", static_cast<int>(getpid() & 0x7fffffff));
  return std::string(digits + 6, 4);
}

std::string user_part() {
  const std::string user = host_user_name().substr(0, 20);
  return user.empty() ? "TMP" : user;
}

TEST_F(FilesTest, ScratchPrefixWithoutTmpdirIsUserAndProcessDigits) {
  EnvOverride tmpdir("TMPDIR", std::nullopt);
  std::string prefix = filled(80);
  TMPNAM(prefix);
  EXPECT_EQ(prefix, padded(user_part() + pid_digits(), 80));
}

TEST_F(FilesTest, ScratchPrefixIsBuiltOnceUnderTmpdir) {
  std::string prefix = filled(80);
  {
    EnvOverride tmpdir("TMPDIR", "/x/tmp  ");
    TMPNAM(prefix);
  }
  EXPECT_EQ(prefix, padded("/x/tmp\\" + user_part() + pid_digits(), 80));

  EnvOverride other("TMPDIR", "/y");
  std::string again = filled(30);
  TMPNAM(again);
  EXPECT_EQ(again, padded("/x/tmp\\" + user_part() + pid_digits(), 80).substr(0, 30));

  detail::reset_file_routines();
  TMPNAM(prefix);
  EXPECT_EQ(prefix, padded("/y\\" + user_part() + pid_digits(), 80));
}

TEST(FilesProcess, ProcessNumberIsTheHostsWithoutTheTopBit) {
  std::int32_t pid = -1;
  GETPID(pid);
  EXPECT_GE(pid, 0);
  EXPECT_EQ(pid, static_cast<std::int32_t>(getpid() & 0x7fffffff));
}

// ------------------------------------------------------------ environment

TEST(FilesEnvironment, ValueIsBlankPaddedAndCut) {
  EnvOverride set("TORVI_TEST_VALUE", "abc def");
  std::string value = filled(12);
  GETENV("TORVI_TEST_VALUE   ", value);
  EXPECT_EQ(value, "abc def     ");
  std::string shorter = filled(5);
  GETENV("TORVI_TEST_VALUE", shorter);
  EXPECT_EQ(shorter, "abc d");

  EnvOverride unset("TORVI_TEST_UNSET", std::nullopt);
  GETENV("TORVI_TEST_UNSET", value);
  EXPECT_EQ(value, filled(12, ' '));
}

TEST(FilesEnvironment, LongNamesAndLongValues) {
  const std::string name79 = "TORVI_" + filled(73, 'N');
  const std::string name80 = name79 + "N";
  EnvOverride set79(name79, "seventy-nine");
  EnvOverride set80(name80, "eighty");
  std::string value = filled(20);
  GETENV(name79, value);
  EXPECT_EQ(value, padded("seventy-nine", 20));
  GETENV(name80, value);
  EXPECT_EQ(value, filled(20, ' '));

  // At most 255 characters of a value reach even a longer text.
  EnvOverride long_value("TORVI_TEST_VALUE", filled(300, 'v'));
  std::string text = filled(300);
  GETENV("TORVI_TEST_VALUE", text);
  EXPECT_EQ(text, filled(255, 'v') + filled(45, ' '));
}

// ------------------------------------------------------------ status texts

struct TableEntry {
  std::int32_t code;
  const char* message;
};

// The I/O status text table as the system prints it.
const std::vector<TableEntry> kTable = {
    {21, "DUPLICATE FILE SPECIFICATIONS"},
    {22, "INPUT RECORD TOO LONG"},
    {23, "BACKSPACE ERROR"},
    {24, "END-OF-FILE DURING READ"},
    {25, "RECORD NUMBER OUTSIDE RANGE"},
    {26, "OPEN OR DEFINE FILE REQUIRED"},
    {27, "TOO MANY RECORDS IN I/O STATEMEMT"},
    {28, "CLOSE ERROR"},
    {29, "FILE NOT FOUND"},
    {30, "OPEN FAILURE"},
    {31, "MIXED FILE ACCESS MODE"},
    {32, "INVALID LOGICAL UNIT NUMBER"},
    {33, "ENDFILE ERROR"},
    {34, "UNIT ALREADY OPEN"},
    {35, "SEGMENTED RECORD FORMAT ERROR"},
    {36, "ATTEMPT TO ACCESS NON-EXISTENT RECORD"},
    {37, "INCONSISTENT RECORD LENGTH"},
    {38, "ERROR DURING WRITE"},
    {39, "ERROR DURING READ"},
    {40, "RECURSIVE I/O OPERATION"},
    {41, "INSUFFICIENT VIRTUAL MEMORY"},
    {42, "NO SUCH DEVICE"},
    {43, "FILE NAME SPECIFICATION ERROR"},
    {44, "INCONSISTENT RECORD TYPE"},
    {45, "KEYWORD VALUE ERROR IN OPEN STATEMENT"},
    {46, "INCONSISTENT OPEN/CLOSE PARAMETERS"},
    {47, "WRITE TO READONLY FILE"},
    {49, "INVALID KEY SPECIFICATION"},
    {50, "INCONSISTENT KEY CHANGE OR DUPLICATE KEY"},
    {51, "INCONSISTENT FILE ORGANIZATION"},
    {52, "SPECIFIED RECORD LOCKED"},
    {53, "NO CURRENT RECORD"},
    {54, "REWRITE ERROR"},
    {55, "DELETE ERROR"},
    {56, "UNLOCK ERROR"},
    {57, "FIND ERROR"},
    {59, "LIST-DIRECTED I/O SYNTAX ERROR"},
    {60, "INFINITE FORMAT LOOP"},
    {61, "FORMAT/VARIABLE-TYPE MISMATCH"},
    {62, "SYNTAX ERROR IN FORMAT"},
    {63, "OUTPUT CONVERSION ERROR"},
    {64, "INPUT CONVERSION ERROR"},
    {66, "OUTPUT STATEMENT OVERFLOWS RECORD"},
    {67, "INPUT STATEMENT REQUIRES TOO MUCH DATA"},
    {68, "VARIABLE FORMAT EXPRESSION VALUE ERROR"},
    {600, "ACCESS NOT ALLOWED"},
    {601, "FILE ALREADY EXISTS"},
    {602, "FILE NOT FOUND"},
    {603, "TOO MANY OPEN FILES"},
    {605, "ILLEGAL STRUCTURE FOR UNFORMATTED FILE"},
    {607, "FILE READ-ONLY OR LOCKED AGAINST WRITING"},
    {608, "NO SPACE LEFT ON DEVICE"},
    {612, "FILE NOT OPEN FOR READING OR FILE LOCKED"},
    {613, "END OF FILE ENCOUNTERED"},
    {616, "INVALID NUMBER IN INPUT"},
    {981, "OVERFLOW OR UNDERFLOW IN INPUT"},
};

std::string six_columns(std::int32_t code) {
  char field[16];
  std::snprintf(field, sizeof field, "%6d", static_cast<int>(code));
  return field;
}

TEST(FilesStatusText, EveryTableEntryByteForByte) {
  for (const TableEntry& entry : kTable) {
    const std::string expected = padded(six_columns(entry.code) + ":" + entry.message, 72);
    std::string text = filled(72);
    IOSTXT(entry.code, text);
    EXPECT_EQ(text, expected) << entry.code;
    std::string wider = filled(80);
    IOSTXT(entry.code, wider);
    EXPECT_EQ(wider, padded(expected, 80)) << entry.code;
  }
  std::string text = filled(10);
  IOSTXT(27, text);
  EXPECT_EQ(text, "    27:TOO");
}

TEST(FilesStatusText, Code48NamesTheRunTimeLibrary) {
  std::string text = filled(72);
  IOSTXT(48, text);
  EXPECT_EQ(text.substr(0, 7), "    48:");
  EXPECT_NE(text.find("LIBRARY"), std::string::npos);
  EXPECT_EQ(text.find("OPERATING SYSTEM"), std::string::npos);
}

TEST(FilesStatusText, CodesOutsideTheTableGiveTheFallback) {
  const std::string label = "OPERATING SYSTEM MESSAGE NO.:";
  for (const std::int32_t code : {58, 65, 604, 606, 609, 610, 611, 614, 615, 0, -1, 20, 69, 617}) {
    std::string text = filled(72);
    IOSTXT(code, text);
    EXPECT_EQ(text, padded(padded(label, 30) + six_columns(code), 72)) << code;
  }
  std::string text = filled(36);
  IOSTXT(58, text);
  EXPECT_EQ(text, label + "     58");
  text = filled(35);
  IOSTXT(58, text);
  EXPECT_EQ(text, padded(label, 35));
  text = filled(20);
  IOSTXT(58, text);
  EXPECT_EQ(text, label.substr(0, 20));
  text = filled(40);
  IOSTXT(1234567, text);
  EXPECT_EQ(text, padded(padded(label, 30) + "******", 40));
}

TEST(FilesStatusText, SystemErrorTextIsCutAndNulFilled) {
  const std::string message = std::strerror(ENOENT);
  ASSERT_GT(message.size(), 4U);
  std::string text = filled(message.size() + 10);
  SysErrText(ENOENT, text, static_cast<std::int32_t>(text.size()));
  EXPECT_EQ(text, message + std::string(10, '\0'));

  text = filled(20);
  SysErrText(ENOENT, text, 4);
  EXPECT_EQ(text, message.substr(0, 4) + std::string(16, '\0'));

  text = filled(3);
  SysErrText(ENOENT, text, 100);
  EXPECT_EQ(text, message.substr(0, 3));
}

// ------------------------------------------------------------ user name

TEST(FilesUserName, AtMostTwentyCharactersBlankPadded) {
  std::FILE* pipe = popen("id -un 2>/dev/null", "r");
  ASSERT_NE(pipe, nullptr);
  char line[256] = {};
  const bool got = std::fgets(line, sizeof line, pipe) != nullptr;
  pclose(pipe);
  std::string user = got ? std::string(line) : std::string();
  while (!user.empty() && user.back() == '\n') user.pop_back();
  if (user.empty()) GTEST_SKIP() << "id -un gives no user name on this host";

  std::string text = filled(30);
  USRNAM(text);
  EXPECT_EQ(text, padded(user.substr(0, 20), 30));
  std::string shorter = filled(3);
  USRNAM(shorter);
  EXPECT_EQ(shorter, padded(user.substr(0, 20), 3));
}

}  // namespace
}  // namespace torvi
