#include "platform/units.hpp"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/test_support.hpp"
#include "platform/io_status.hpp"

namespace torvi::io {
namespace {

using namespace std::string_literals;
using test::read_file;
using test::write_file;

// The bytes of one value, to write or to read into.
template <typename T>
std::span<const std::byte> in(const T& value) {
  return std::as_bytes(std::span<const T, 1>(&value, 1));
}
template <typename T>
std::span<std::byte> out(T& value) {
  return std::as_writable_bytes(std::span<T, 1>(&value, 1));
}
// The characters of a text, without a terminating NUL.
std::span<const std::byte> text_in(std::string_view text) {
  return std::as_bytes(std::span<const char>(text.data(), text.size()));
}

OpenOptions formatted(std::string_view file, OpenStatus status = OpenStatus::Unknown) {
  OpenOptions options;
  options.file = file;
  options.status = status;
  return options;
}

OpenOptions unformatted(std::string_view file, OpenStatus status = OpenStatus::Unknown) {
  OpenOptions options = formatted(file, status);
  options.form = Form::Unformatted;
  return options;
}

// Every test works in a fresh directory and leaves no unit connected.
class UnitsTest : public ::testing::Test {
 protected:
  void TearDown() override { close_all_units(); }

  test::ScratchDir dir_;
};

// ---------------------------------------------------------------- opening

struct OpenCase {
  const char* label;
  std::int32_t unit;
  std::string file;
  OpenStatus status;
  std::int32_t expected;
};

TEST_F(UnitsTest, OpenStatuses) {
  write_file("present.dat", "kept\n");
  const OpenCase cases[] = {
      {"Old on a missing file", 10, "absent.dat", OpenStatus::Old, kFileNotFound},
      {"Old on an existing file", 10, "present.dat", OpenStatus::Old, kOk},
      {"New on an existing file", 10, "present.dat", OpenStatus::New, kFileExists},
      {"New on a missing file", 10, "new.dat", OpenStatus::New, kOk},
      {"Unknown creates", 10, "unknown.dat", OpenStatus::Unknown, kOk},
      {"Unknown in a missing directory", 10, "nodir/x.dat", OpenStatus::Unknown, kFileNotFound},
      {"blank name", 10, "    ", OpenStatus::Unknown, kFileNameError},
      {"name too long", 10, std::string(300, 'n'), OpenStatus::Unknown, kFileNameError},
      {"unit 0", 0, "unit0.dat", OpenStatus::Unknown, kInvalidUnit},
      {"unit 100", 100, "unit100.dat", OpenStatus::Unknown, kInvalidUnit},
      {"unit 1", 1, "unit1.dat", OpenStatus::Unknown, kOk},
      {"unit 99", 99, "unit99.dat", OpenStatus::Unknown, kOk},
  };
  for (const OpenCase& c : cases) {
    EXPECT_EQ(open_unit(c.unit, formatted(c.file, c.status)), c.expected) << c.label;
    EXPECT_EQ(inquire_unit(c.unit).opened, c.expected == kOk) << c.label;
    close_all_units();
  }
  EXPECT_EQ(read_file("present.dat"), "kept\n");
  EXPECT_TRUE(std::filesystem::exists("new.dat"));
  EXPECT_TRUE(std::filesystem::exists("unknown.dat"));
  EXPECT_FALSE(std::filesystem::exists("absent.dat"));
  EXPECT_FALSE(std::filesystem::exists("unit0.dat"));
  EXPECT_FALSE(std::filesystem::exists("unit100.dat"));
}

TEST_F(UnitsTest, UnitsNotConnectedGive26AndCloseDoesNothing) {
  std::string line;
  std::int32_t value = 0;
  EXPECT_EQ(write_line(7, "x"), kOpenRequired);
  EXPECT_EQ(read_line(7, line), kOpenRequired);
  EXPECT_EQ(write_unformatted(7, {in(value)}), kOpenRequired);
  EXPECT_EQ(read_unformatted(7, {out(value)}), kOpenRequired);
  EXPECT_EQ(rewind_unit(7), kOpenRequired);
  EXPECT_EQ(backspace_unit(7), kOpenRequired);
  EXPECT_EQ(close_unit(7), kOk);
  EXPECT_EQ(write_line(0, "x"), kInvalidUnit);
  EXPECT_EQ(close_unit(100), kInvalidUnit);
  EXPECT_FALSE(inquire_unit(7).opened);
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

TEST_F(UnitsTest, ReadOnlyUnitRefusesWrites) {
  write_file("deck.inp", "card\n");
  OpenOptions options = formatted("deck.inp", OpenStatus::Old);
  options.read_only = true;
  ASSERT_EQ(open_unit(5, options), kOk);
  EXPECT_EQ(write_line(5, "more"), kWriteToReadOnly);
  std::string line;
  EXPECT_EQ(read_line(5, line), kOk);
  EXPECT_EQ(line, "card");
  EXPECT_TRUE(inquire_unit(5).read_only);
  close_unit(5);
  EXPECT_EQ(read_file("deck.inp"), "card\n");
}

TEST_F(UnitsTest, FileOnTwoUnitsGives34) {
  write_file("shared.dat", "");
  ASSERT_EQ(open_unit(3, formatted("shared.dat")), kOk);
  std::filesystem::create_directory("sub");
  // Another spelling of the same file is still the same file.
  EXPECT_EQ(open_unit(4, formatted("sub\\..\\shared.dat")), kUnitAlreadyOpen);
  EXPECT_FALSE(inquire_unit(4).opened);
  // The unit that holds the file may open it again.
  EXPECT_EQ(open_unit(3, formatted("shared.dat")), kOk);
}

// A device that refuses every write: the failure is returned where it
// happens and again by the close, so that a writer that did not look at its
// write status still learns at the close that records were lost.
TEST_F(UnitsTest, FailedWriteIsReportedAgainByTheClose) {
  struct Case {
    const char* label;
    std::size_t record;  // a record longer than the write block goes out at once
    std::int32_t write_status;
  };
  const Case cases[] = {{"buffered", 10, kOk}, {"at once", 200'000, kNoSpace}};
  for (const Case& c : cases) {
    ASSERT_EQ(open_unit(9, formatted("/dev/full")), kOk) << c.label;
    EXPECT_EQ(write_line(9, std::string(c.record, 'x')), c.write_status) << c.label;
    EXPECT_EQ(close_unit(9), kNoSpace) << c.label;
    EXPECT_FALSE(inquire_unit(9).opened) << c.label;
  }
}

TEST_F(UnitsTest, ReopeningAConnectedUnitClosesItFirst) {
  ASSERT_EQ(open_unit(8, formatted("first.out")), kOk);
  ASSERT_EQ(write_line(8, "to first"), kOk);
  ASSERT_EQ(open_unit(8, formatted("second.out")), kOk);
  EXPECT_EQ(read_file("first.out"), "to first\n");
  EXPECT_EQ(inquire_file("first.out"), 0);
  EXPECT_EQ(inquire_file("second.out"), 8);
}

TEST_F(UnitsTest, FormattedAndUnformattedTransfersDoNotMix) {
  ASSERT_EQ(open_unit(11, formatted("text.dat")), kOk);
  ASSERT_EQ(open_unit(12, unformatted("binary.dat")), kOk);
  std::int32_t value = 1;
  std::string line;
  EXPECT_EQ(write_unformatted(11, {in(value)}), kMixedAccess);
  EXPECT_EQ(read_unformatted(11, {out(value)}), kMixedAccess);
  EXPECT_EQ(write_line(12, "x"), kMixedAccess);
  EXPECT_EQ(read_line(12, line), kMixedAccess);
  close_all_units();
  EXPECT_EQ(read_file("text.dat"), "");
  EXPECT_EQ(read_file("binary.dat"), "");
}

// ---------------------------------------------------------- formatted

TEST_F(UnitsTest, ReadLineStripsLfAndOneCrAndKeepsAnUnterminatedLastLine) {
  const std::string longest(200'000, 'w');  // longer than any read block
  write_file("in.txt", "first\r\n\r\n  blanks kept  \nCR only\r\r\n" + longest + "\nlast");
  ASSERT_EQ(open_unit(2, formatted("in.txt", OpenStatus::Old)), kOk);
  const std::vector<std::string> expected = {"first", "", "  blanks kept  ", "CR only\r", longest, "last"};
  for (const std::string& want : expected) {
    std::string line = "stale";
    ASSERT_EQ(read_line(2, line), kOk);
    EXPECT_EQ(line, want);
  }
  std::string line;
  EXPECT_EQ(read_line(2, line), kEndOfFile);
  EXPECT_EQ(read_line(2, line), kEndOfFile);
}

// A line limit refuses a longer line with 22 and leaves the unit before it,
// however long the line is; a CR before the LF is not counted. A line at the
// limit reads, and lifting the limit reads the refused line.
TEST_F(UnitsTest, ALineLongerThanTheUnitsLimitIsRefusedWithoutReadingItWhole) {
  const std::string at_limit(10, 'a');
  const std::string longer(300'000, 'b');  // longer than any read block, no LF
  write_file("in.txt", at_limit + "\r\n" + at_limit + "b\n" + longer);
  ASSERT_EQ(open_unit(2, formatted("in.txt", OpenStatus::Old)), kOk);
  ASSERT_EQ(limit_line_length(2, 10), kOk);
  std::string line;
  ASSERT_EQ(read_line(2, line), kOk);
  EXPECT_EQ(line, at_limit);
  EXPECT_EQ(read_line(2, line), kRecordTooLong);
  EXPECT_EQ(read_line(2, line), kRecordTooLong);  // still before the same line
  ASSERT_EQ(limit_line_length(2, 11), kOk);
  ASSERT_EQ(read_line(2, line), kOk);
  EXPECT_EQ(line, at_limit + "b");
  EXPECT_EQ(read_line(2, line), kRecordTooLong);
  ASSERT_EQ(limit_line_length(2, 0), kOk);
  ASSERT_EQ(read_line(2, line), kOk);
  EXPECT_EQ(line, longer);
  EXPECT_EQ(limit_line_length(3, 10), kOpenRequired);
}

// A file opened only for reading must be a regular file or a link to one: a
// FIFO (which a blocking open would wait on for ever), a device and a folder
// give 51 at once; a file opened for writing is opened as before.
TEST_F(UnitsTest, AReadOnlyOpenRefusesWhatIsNotARegularFile) {
  write_file("model.txt", "LINE\n");
  std::filesystem::create_symlink("model.txt", "linked.txt");
  std::filesystem::create_symlink("/dev/zero", "zero.txt");
  std::filesystem::create_directory("folder.txt");
  ASSERT_EQ(mkfifo("fifo.txt", 0644), 0);
  OpenOptions options = formatted("linked.txt", OpenStatus::Old);
  options.read_only = true;
  ASSERT_EQ(open_unit(2, options), kOk);
  std::string line;
  EXPECT_EQ(read_line(2, line), kOk);
  EXPECT_EQ(line, "LINE");
  const struct {
    const char* file;
    const char* kind;
  } refused[] = {
      {"fifo.txt", "a FIFO (named pipe)"},
      {"zero.txt", "a symbolic link to a character device"},
      {"folder.txt", "a folder"},
  };
  for (const auto& r : refused) {
    options.file = r.file;
    EXPECT_EQ(open_unit(3, options), kNotRegularFile) << r.file;
    EXPECT_FALSE(inquire_unit(3).opened) << r.file;
    EXPECT_EQ(file_kind(r.file), r.kind);
  }
  EXPECT_EQ(file_kind("linked.txt"), "a symbolic link to a regular file");
  EXPECT_EQ(file_kind("none.txt"), "missing");
  // Opened for writing, the folder is refused as before.
  EXPECT_EQ(open_unit(3, formatted("folder.txt", OpenStatus::Old)), kOpenFailure);
}

TEST_F(UnitsTest, WriteLineWritesBytesAsTheyAre) {
  ASSERT_EQ(open_unit(6, formatted("print.out", OpenStatus::New)), kOk);
  ASSERT_EQ(write_line(6, "1PAGE   1"), kOk);
  ASSERT_EQ(write_line(6, "+overprint   "), kOk);
  ASSERT_EQ(write_line(6, ""), kOk);
  ASSERT_EQ(write_line(6, "0\xB0\xE9\t"), kOk);
  ASSERT_EQ(flush_unit(6), kOk);
  EXPECT_EQ(read_file("print.out"), "1PAGE   1\n+overprint   \n\n0\xB0\xE9\t\n");
}

TEST_F(UnitsTest, RecordLongerThanRecordLengthIsRefused) {
  OpenOptions options = formatted("short.out");
  options.record_length = 8;
  ASSERT_EQ(open_unit(6, options), kOk);
  EXPECT_EQ(write_line(6, "12345678"), kOk);
  EXPECT_EQ(write_line(6, "123456789"), kRecordOverflow);
  EXPECT_EQ(inquire_unit(6).record_length, 8);
  close_unit(6);
  EXPECT_EQ(read_file("short.out"), "12345678\n");
}

// A record that holds a value written as NaN or Infinity is refused with 63,
// nothing of the write reaches the file, and the refusal names the file and
// the record's number; the records before and after it are written.
TEST_F(UnitsTest, RecordsHoldingANonFiniteValueAreRefusedAndNoted) {
  clear_refused_records();
  ASSERT_EQ(open_unit(6, formatted("print.out", OpenStatus::New)), kOk);
  ASSERT_EQ(write_line(6, "one"), kOk);
  ASSERT_EQ(write_formatted(6, "(A/A)", {"two", "three"}), kOk);
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(write_formatted(6, "(A/F10.2)", {"four", inf}), kOutputConversion);
  EXPECT_EQ(write_line(6, "x" + std::string(kNonFiniteMark) + "y"), kOutputConversion);
  ASSERT_EQ(write_line(6, "four"), kOk);
  EXPECT_EQ(refused_records(), 2);
  EXPECT_EQ(first_refused_record().file, "print.out");
  EXPECT_EQ(first_refused_record().record, 5);  // the second record of the refused write
  EXPECT_EQ(close_unit(6), kOk);
  EXPECT_EQ(read_file("print.out"), "one\ntwo\nthree\nfour\n");

  // A writer that checks its own values refuses through refuse_record; the
  // count of records starts again with the open and with a rewind.
  clear_refused_records();
  ASSERT_EQ(open_unit(9, unformatted("loads.bin", OpenStatus::New)), kOk);
  const std::array<float, 1> word{1.0f};
  ASSERT_EQ(write_unformatted(9, {std::as_bytes(std::span<const float>(word))}), kOk);
  EXPECT_EQ(refuse_record(9), kOutputConversion);
  EXPECT_EQ(first_refused_record().record, 2);
  ASSERT_EQ(rewind_unit(9), kOk);
  EXPECT_EQ(refuse_record(9), kOutputConversion);
  EXPECT_EQ(refused_records(), 2);
  EXPECT_EQ(first_refused_record().record, 2);  // the first refusal is kept
  clear_refused_records();
  EXPECT_EQ(refused_records(), 0);
}

// A refusal in the print file does not hide one in a loads file: the first
// refused record of each file is kept, in the order of the files' first
// refusals.
TEST_F(UnitsTest, TheFirstRefusalOfEachFileIsKept) {
  clear_refused_records();
  ASSERT_EQ(open_unit(6, formatted("print.out", OpenStatus::New)), kOk);
  ASSERT_EQ(open_unit(9, unformatted("loads.bin", OpenStatus::New)), kOk);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  ASSERT_EQ(write_line(6, "one"), kOk);
  EXPECT_EQ(write_formatted(6, "(F10.2)", {nan}), kOutputConversion);
  const std::array<float, 1> word{1.0f};
  ASSERT_EQ(write_unformatted(9, {std::as_bytes(std::span<const float>(word))}), kOk);
  EXPECT_EQ(refuse_record(9), kOutputConversion);
  EXPECT_EQ(refuse_record(9), kOutputConversion);
  EXPECT_EQ(write_formatted(6, "(F10.2)", {nan}), kOutputConversion);
  const std::vector<RefusedRecord> files = refused_files();
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].file, "print.out");
  EXPECT_EQ(files[0].record, 2);
  EXPECT_EQ(files[1].file, "loads.bin");
  EXPECT_EQ(files[1].record, 2);
  EXPECT_EQ(refused_records(), 4);
  EXPECT_EQ(close_unit(6), kOk);
  EXPECT_EQ(close_unit(9), kOk);
  clear_refused_records();
  EXPECT_TRUE(refused_files().empty());
}

TEST_F(UnitsTest, AppendWritesAfterTheLastRecord) {
  for (const std::string before : {"one\ntwo\n", "one\ntwo", ""}) {
    write_file("log.out", before);
    OpenOptions options = formatted("log.out", OpenStatus::Old);
    options.append = true;
    ASSERT_EQ(open_unit(4, options), kOk);
    ASSERT_EQ(write_line(4, "three"), kOk);
    close_unit(4);
    const std::string expected = before.empty() ? "three\n" : "one\ntwo\nthree\n";
    EXPECT_EQ(read_file("log.out"), expected) << "file before: \"" << before << "\"";
  }
}

TEST_F(UnitsTest, WriteMakesItsRecordTheLast) {
  ASSERT_EQ(open_unit(4, formatted("seq.out")), kOk);
  for (const char* record : {"a", "b", "c"}) ASSERT_EQ(write_line(4, record), kOk);
  std::string line;
  EXPECT_EQ(read_line(4, line), kEndOfFile);  // the file ends after the record written

  ASSERT_EQ(rewind_unit(4), kOk);
  ASSERT_EQ(read_line(4, line), kOk);
  EXPECT_EQ(line, "a");
  ASSERT_EQ(write_line(4, "X"), kOk);
  ASSERT_EQ(flush_unit(4), kOk);
  EXPECT_EQ(read_file("seq.out"), "a\nX\n");

  ASSERT_EQ(rewind_unit(4), kOk);
  ASSERT_EQ(write_line(4, "only"), kOk);
  close_unit(4);
  EXPECT_EQ(read_file("seq.out"), "only\n");
}

TEST_F(UnitsTest, WriteAfterAnUnterminatedLastLineStartsANewLine) {
  write_file("tail.txt", "head\nno end");
  ASSERT_EQ(open_unit(4, formatted("tail.txt", OpenStatus::Old)), kOk);
  std::string line;
  ASSERT_EQ(read_line(4, line), kOk);
  ASSERT_EQ(read_line(4, line), kOk);
  EXPECT_EQ(line, "no end");
  ASSERT_EQ(write_line(4, "next"), kOk);
  close_unit(4);
  EXPECT_EQ(read_file("tail.txt"), "head\nno end\nnext\n");
}

TEST_F(UnitsTest, BackspaceFormatted) {
  write_file("lines.txt", "a\nbb\r\nccc");
  ASSERT_EQ(open_unit(4, formatted("lines.txt", OpenStatus::Old)), kOk);
  std::string line;
  EXPECT_EQ(backspace_unit(4), kOk);  // at the first record: nothing happens
  for (int i = 0; i < 3; ++i) ASSERT_EQ(read_line(4, line), kOk);
  ASSERT_EQ(backspace_unit(4), kOk);  // before the unterminated last line
  ASSERT_EQ(read_line(4, line), kOk);
  EXPECT_EQ(line, "ccc");
  ASSERT_EQ(backspace_unit(4), kOk);
  ASSERT_EQ(backspace_unit(4), kOk);
  ASSERT_EQ(read_line(4, line), kOk);
  EXPECT_EQ(line, "bb");
  ASSERT_EQ(backspace_unit(4), kOk);
  ASSERT_EQ(backspace_unit(4), kOk);
  ASSERT_EQ(backspace_unit(4), kOk);  // already at the first record
  ASSERT_EQ(read_line(4, line), kOk);
  EXPECT_EQ(line, "a");

  // A write after a backspace replaces the record written last.
  ASSERT_EQ(write_line(4, "B"), kOk);
  ASSERT_EQ(write_line(4, "C"), kOk);
  ASSERT_EQ(backspace_unit(4), kOk);
  ASSERT_EQ(write_line(4, "D"), kOk);
  close_unit(4);
  EXPECT_EQ(read_file("lines.txt"), "a\nB\nD\n");
}

// Reading to the end, backspacing and writing adds a record after the last.
TEST_F(UnitsTest, BackspaceAfterEndOfFileKeepsTheLastRecord) {
  write_file("log.txt", "one\ntwo\n");
  ASSERT_EQ(open_unit(4, formatted("log.txt", OpenStatus::Old)), kOk);
  std::string line;
  while (read_line(4, line) == kOk) {
  }
  ASSERT_EQ(backspace_unit(4), kOk);
  ASSERT_EQ(write_line(4, "three"), kOk);

  ASSERT_EQ(open_unit(30, unformatted("log.bin")), kOk);
  const std::int32_t first = 1, second = 2;
  ASSERT_EQ(write_unformatted(30, {in(first)}), kOk);
  ASSERT_EQ(rewind_unit(30), kOk);
  std::int32_t value = 0;
  ASSERT_EQ(read_unformatted(30, {out(value)}), kOk);
  ASSERT_EQ(read_unformatted(30, {out(value)}), kEndOfFile);
  ASSERT_EQ(backspace_unit(30), kOk);
  ASSERT_EQ(write_unformatted(30, {in(second)}), kOk);
  close_all_units();

  EXPECT_EQ(read_file("log.txt"), "one\ntwo\nthree\n");
  EXPECT_EQ(read_file("log.bin"), "\x04\x00\x00\x00\x01\x00\x00\x00\x04\x00\x00\x00"
                                  "\x04\x00\x00\x00\x02\x00\x00\x00\x04\x00\x00\x00"s);
}

// The format engine itself is tested on its own; these check that the unit
// passes its records through.
TEST_F(UnitsTest, FormattedItemsRoundTrip) {
  ASSERT_EQ(open_unit(15, formatted("items.dat")), kOk);
  ASSERT_EQ(write_formatted(15, "(A4,I5)", {"ABCD", std::int32_t{42}}), kOk);
  EXPECT_EQ(write_formatted(15, "(A4,I5", {"EFGH", std::int32_t{7}}), kFormatSyntax);
  ASSERT_EQ(rewind_unit(15), kOk);

  std::array<char, 4> text{};
  std::int32_t number = 0;
  ASSERT_EQ(read_formatted(15, "(A4,I5)", {std::span<char>(text), number}), kOk);
  EXPECT_EQ(std::string(text.data(), text.size()), "ABCD");
  EXPECT_EQ(number, 42);
  EXPECT_EQ(read_formatted(15, "(A4,I5)", {std::span<char>(text), number}), kEndOfFile);
  close_unit(15);
  EXPECT_EQ(read_file("items.dat"), "ABCD   42\n");
}

// ------------------------------------------------------------- inquiry

TEST_F(UnitsTest, InquireByUnitAndByFileName) {
  std::filesystem::create_directory("sub");
  OpenOptions options = unformatted("C:sub\\Deck.dat  ");
  options.record_length = 80;
  ASSERT_EQ(open_unit(12, options), kOk);
  EXPECT_TRUE(std::filesystem::exists("sub/Deck.dat"));

  const UnitInquiry unit = inquire_unit(12);
  EXPECT_TRUE(unit.opened);
  EXPECT_EQ(unit.name, "C:sub\\Deck.dat");
  EXPECT_EQ(unit.form, Form::Unformatted);
  EXPECT_FALSE(unit.read_only);
  EXPECT_EQ(unit.record_length, 80);
  EXPECT_FALSE(inquire_unit(13).opened);
  EXPECT_FALSE(inquire_unit(0).opened);

  EXPECT_EQ(inquire_file("sub/Deck.dat"), 12);
  EXPECT_EQ(inquire_file("D:sub\\Deck.dat"), 12);
  EXPECT_EQ(inquire_file("./sub/../sub/Deck.dat"), 12);
  EXPECT_EQ(inquire_file("sub/deck.dat"), 0);  // names are case-sensitive
  EXPECT_EQ(inquire_file("missing.dat"), 0);
  write_file("idle.dat", "");
  EXPECT_EQ(inquire_file("idle.dat"), 0);
  close_unit(12);
  EXPECT_EQ(inquire_file("sub/Deck.dat"), 0);
}


TEST_F(UnitsTest, ScratchUnitLeavesNoFile) {
  const std::filesystem::path tmp = dir_.path() / "tmp";
  std::filesystem::create_directory(tmp);
  test::ScopedEnv override_tmpdir("TMPDIR", tmp.string());

  OpenOptions options;
  options.status = OpenStatus::Scratch;
  ASSERT_EQ(open_unit(20, options), kOk);
  ASSERT_EQ(write_line(20, "work"), kOk);
  EXPECT_TRUE(std::filesystem::is_empty(tmp));
  ASSERT_EQ(rewind_unit(20), kOk);
  std::string line;
  ASSERT_EQ(read_line(20, line), kOk);
  EXPECT_EQ(line, "work");
  EXPECT_TRUE(inquire_unit(20).opened);
  EXPECT_EQ(inquire_unit(20).name, "");
  EXPECT_EQ(close_unit(20), kOk);
  EXPECT_TRUE(std::filesystem::is_empty(tmp));
}

using UnitsDeathTest = UnitsTest;

TEST_F(UnitsDeathTest, ProcessEndFlushesBufferedUnits) {
  EXPECT_EXIT(
      {
        open_unit(9, formatted("atexit.out"));
        write_line(9, "kept at exit");
        std::exit(4);
      },
      ::testing::ExitedWithCode(4), "");
  EXPECT_EQ(read_file("atexit.out"), "kept at exit\n");
}

// --------------------------------------------------------- unformatted

TEST_F(UnitsTest, UnformattedRecordLayoutByteByByte) {
  ASSERT_EQ(open_unit(30, unformatted("layout.bin", OpenStatus::New)), kOk);
  const float one = 1.0f;
  const std::int32_t minus_one = -1;
  ASSERT_EQ(write_unformatted(30, {text_in("ABCDEFGH"), in(one), in(minus_one)}), kOk);
  ASSERT_EQ(write_unformatted(30, {}), kOk);
  close_unit(30);
  // 16 bytes: the length as 10 00 00 00 before and after; 1.0f is 3F800000.
  const std::string expected =
      "\x10\x00\x00\x00"
      "ABCDEFGH"
      "\x00\x00\x80\x3F"
      "\xFF\xFF\xFF\xFF"
      "\x10\x00\x00\x00"
      // the empty record
      "\x00\x00\x00\x00"
      "\x00\x00\x00\x00"s;
  EXPECT_EQ(read_file("layout.bin"), expected);
}

TEST_F(UnitsTest, UnformattedRecordsRoundTrip) {
  ASSERT_EQ(open_unit(30, unformatted("records.bin")), kOk);
  const std::array<double, 3> coordinates = {1.5, -2.25, 1.0e300};
  const std::int32_t count = 7;
  const std::string big(100'000, 'b');  // larger than a write block
  ASSERT_EQ(write_unformatted(30, {in(count), std::as_bytes(std::span(coordinates))}), kOk);
  ASSERT_EQ(write_unformatted(30, {text_in("HEADER")}), kOk);
  ASSERT_EQ(write_unformatted(30, {text_in(big)}), kOk);
  ASSERT_EQ(rewind_unit(30), kOk);

  std::int32_t count_read = 0;
  std::array<double, 3> coordinates_read{};
  std::size_t bytes = 0;
  ASSERT_EQ(read_unformatted(30, {out(count_read), std::as_writable_bytes(std::span(coordinates_read))}, &bytes),
            kOk);
  EXPECT_EQ(count_read, 7);
  EXPECT_EQ(coordinates_read, coordinates);
  EXPECT_EQ(bytes, 28u);

  std::array<char, 6> header{};
  ASSERT_EQ(read_unformatted(30, {std::as_writable_bytes(std::span(header))}), kOk);
  EXPECT_EQ(std::string(header.data(), header.size()), "HEADER");
  std::string big_read(big.size(), ' ');
  ASSERT_EQ(read_unformatted(30, {std::as_writable_bytes(std::span(big_read))}, &bytes), kOk);
  EXPECT_EQ(big_read, big);
  EXPECT_EQ(bytes, big.size());
  EXPECT_EQ(read_unformatted(30, {out(count_read)}), kEndOfFile);
}

// Many short records of two pieces each, of lengths that do not divide a
// write block, so that records end exactly at, start at and straddle the
// points where the collected writes go to the file: the file holds each
// record between its length markers, and every record reads back.
TEST_F(UnitsTest, ManyShortUnformattedRecordsKeepTheirLayoutAndReadBack) {
  constexpr std::int32_t kRecords = 20'000;  // about 500 KB
  auto text_of = [](std::int32_t i) { return std::string(static_cast<std::size_t>(i % 29), static_cast<char>('a' + i % 26)); };
  ASSERT_EQ(open_unit(30, unformatted("many.bin")), kOk);
  std::string expected;
  for (std::int32_t i = 0; i < kRecords; ++i) {
    const std::string text = text_of(i);
    ASSERT_EQ(write_unformatted(30, {in(i), text_in(text)}), kOk) << i;
    const auto length = static_cast<char>(4 + text.size());  // below 128: one byte
    const std::string marker{length, '\0', '\0', '\0'};
    expected += marker + std::string(reinterpret_cast<const char*>(&i), 4) + text + marker;
  }
  ASSERT_EQ(flush_unit(30), kOk);
  EXPECT_EQ(read_file("many.bin"), expected);
  ASSERT_EQ(rewind_unit(30), kOk);
  for (std::int32_t i = 0; i < kRecords; ++i) {
    std::int32_t number = -1;
    std::array<char, 28> text{};
    std::size_t bytes = 0;
    const std::int32_t status = read_unformatted(30, {out(number), std::as_writable_bytes(std::span(text))}, &bytes);
    const std::string want = text_of(i);
    ASSERT_EQ(status, want.size() < text.size() ? kTooMuchData : kOk) << i;
    ASSERT_EQ(number, i);
    ASSERT_EQ(std::string(text.data(), want.size()), want) << i;
    ASSERT_EQ(bytes, 4 + want.size());
  }
  std::int32_t after = 0;
  EXPECT_EQ(read_unformatted(30, {out(after)}), kEndOfFile);
}

// Short unformatted records to a device that refuses every write: they are
// taken until the collected bytes must go to the device, that write reports
// the full disk, and the close reports it again.
TEST_F(UnitsTest, UnformattedWritesToAFullDiskReportTheFailure) {
  ASSERT_EQ(open_unit(30, unformatted("/dev/full")), kOk);
  const std::array<float, 6> words{1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
  std::int32_t status = kOk;
  std::int32_t accepted = 0;
  while (status == kOk && accepted < 1'000'000) {
    status = write_unformatted(30, {text_in("BELOAD1 "), std::as_bytes(std::span(words))});
    if (status == kOk) ++accepted;
  }
  EXPECT_EQ(status, kNoSpace);
  EXPECT_GT(accepted, 0);
  EXPECT_EQ(close_unit(30), kNoSpace);
}

TEST_F(UnitsTest, UnformattedReadSkipsTheRestOfARecord) {
  ASSERT_EQ(open_unit(30, unformatted("skip.bin")), kOk);
  const std::array<std::int32_t, 3> first = {11, 12, 13};
  const std::int32_t second = 21;
  ASSERT_EQ(write_unformatted(30, {std::as_bytes(std::span(first))}), kOk);
  ASSERT_EQ(write_unformatted(30, {in(second)}), kOk);
  ASSERT_EQ(rewind_unit(30), kOk);
  std::int32_t value = 0;
  std::size_t bytes = 0;
  ASSERT_EQ(read_unformatted(30, {out(value)}, &bytes), kOk);
  EXPECT_EQ(value, 11);
  EXPECT_EQ(bytes, 12u);
  ASSERT_EQ(read_unformatted(30, {out(value)}), kOk);
  EXPECT_EQ(value, 21);
}

TEST_F(UnitsTest, UnformattedShortRecordGives67AndMovesPastIt) {
  ASSERT_EQ(open_unit(30, unformatted("short.bin")), kOk);
  const std::int32_t only = 5;
  ASSERT_EQ(write_unformatted(30, {in(only)}), kOk);
  ASSERT_EQ(rewind_unit(30), kOk);
  std::int32_t first = 0;
  float second = 9.5f;
  EXPECT_EQ(read_unformatted(30, {out(first), out(second)}), kTooMuchData);
  EXPECT_EQ(first, 5);
  EXPECT_EQ(second, 9.5f);
  EXPECT_EQ(read_unformatted(30, {out(first)}), kEndOfFile);
}

TEST_F(UnitsTest, DamagedUnformattedRecordsGive605) {
  struct Case {
    const char* label;
    std::string bytes;
  };
  const Case cases[] = {
      {"marker cut short", "\x04\x00"s},
      {"data cut short", "\x08\x00\x00\x00" "ABC"s},
      {"trailing marker missing", "\x04\x00\x00\x00" "ABCD"s},
      {"markers disagree", "\x04\x00\x00\x00" "ABCD" "\x05\x00\x00\x00"s},
  };
  for (const Case& c : cases) {
    write_file("damaged.bin", c.bytes);
    ASSERT_EQ(open_unit(30, unformatted("damaged.bin", OpenStatus::Old)), kOk);
    std::int32_t value = 0;
    EXPECT_EQ(read_unformatted(30, {out(value)}), kIllegalUnformatted) << c.label;
    close_unit(30);
  }
  write_file("empty.bin", "");
  ASSERT_EQ(open_unit(30, unformatted("empty.bin", OpenStatus::Old)), kOk);
  std::int32_t value = 0;
  EXPECT_EQ(read_unformatted(30, {out(value)}), kEndOfFile);
}

TEST_F(UnitsTest, BackspaceUnformatted) {
  ASSERT_EQ(open_unit(30, unformatted("back.bin")), kOk);
  const std::int32_t a = 1;
  const double b = 2.0;
  ASSERT_EQ(write_unformatted(30, {in(a)}), kOk);
  ASSERT_EQ(write_unformatted(30, {in(b)}), kOk);
  ASSERT_EQ(backspace_unit(30), kOk);
  double b_read = 0.0;
  ASSERT_EQ(read_unformatted(30, {out(b_read)}), kOk);
  EXPECT_EQ(b_read, 2.0);
  ASSERT_EQ(backspace_unit(30), kOk);
  ASSERT_EQ(backspace_unit(30), kOk);
  std::int32_t a_read = 0;
  ASSERT_EQ(read_unformatted(30, {out(a_read)}), kOk);
  EXPECT_EQ(a_read, 1);
  close_unit(30);

  // Trailing marker 5, but the leading marker 5 bytes further back says 4.
  write_file("bad.bin", "\x04\x00\x00\x00" "ABCD" "\x05\x00\x00\x00"s);
  OpenOptions options = unformatted("bad.bin", OpenStatus::Old);
  options.append = true;
  ASSERT_EQ(open_unit(30, options), kOk);
  EXPECT_EQ(backspace_unit(30), kBackspaceError);
}

TEST_F(UnitsTest, UnformattedRecordOf2GiBIsRefused) {
  // Two views of one reserved, never touched gigabyte make a 2^31-byte record.
  constexpr std::size_t kGiB = std::size_t{1} << 30;
  void* block = mmap(nullptr, kGiB, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  ASSERT_NE(block, MAP_FAILED);
  const std::span<const std::byte> half(static_cast<const std::byte*>(block), kGiB);
  ASSERT_EQ(open_unit(30, unformatted("huge.bin")), kOk);
  EXPECT_EQ(write_unformatted(30, {half, half}), kWriteError);
  close_unit(30);
  munmap(block, kGiB);
  EXPECT_EQ(read_file("huge.bin"), "");
}

}  // namespace
}  // namespace torvi::io
