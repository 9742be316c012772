/*
 * Exercises the sequential record writer KAFWRC, the identification writer KAFWDT and the reader
 * KAFRRC on unit 4, in formatted and unformatted form, against files worked by hand. The fixture's
 * write and read wrap one call each, and both add to the shared line counter NLINE, which tests
 * zero between files. The reader carries state from call to call: the first read of each file
 * gives a dummy record, so tests throw one read away before the real records. Tests that reread a
 * file after a refused record reset the toolkit state and rewind the unit first.
 */
#include "toolkit/sequential_records.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/test_support.hpp"
#include "platform/io_status.hpp"
#include "platform/units.hpp"
#include "toolkit/toolkit_state.hpp"

namespace torvi {
namespace {

// Every open, write and read in these tests goes through this one unit.
constexpr std::int32_t kUnit = 4;
using Line = std::array<char, 72>;

using test::padded;

// All 72 characters are kept, trailing blanks and any '?' the reader left untouched included, so
// expected lines are compared padded to 72.
std::string text_of(const Line& line) { return std::string(line.data(), line.size()); }

// What one call of the reader gives back.
struct Record {
  std::string name;
  std::vector<float> words;
  std::vector<std::string> lines;
  // NDATA is the number of words filled. IEOF is -1 when the file ends with this record. ICOMPL is
  // -1 for a whole record and 0 when MAXDAT cut it. IOS is the I/O status, 0 on success.
  std::int32_t NDATA = 0, IEOF = 0, ICOMPL = 0, IOS = 0;
};

class SequentialRecordsTest : public ::testing::Test {
 protected:
  // Reset before and after each test, so the first read of a test starts a file afresh with the
  // dummy record.
  void SetUp() override { reset_toolkit_state(); }
  void TearDown() override {
    // Units are closed before the reset, so no file of this test stays connected to unit 4 for the
    // next.
    io::close_all_units();
    reset_toolkit_state();
  }

  void open(const char* file, bool formatted) {
    io::OpenOptions o;
    o.file = file;
    o.form = formatted ? io::Form::Formatted : io::Form::Unformatted;
    ASSERT_EQ(io::open_unit(kUnit, o), 0);
  }

  // IOS starts at -99, so a call that leaves it unset fails every check for 0 or a status.
  std::int32_t write(bool formatted, std::string_view name, std::vector<float> words,
                     std::int32_t ndata, std::vector<std::string_view> lines = {}) {
    std::int32_t IOS = -99;
    KAFWRC(kUnit, formatted, name, words, ndata, lines, NLINE, IOS);
    return IOS;
  }

  // The word array is rounded up to whole lines of four, for example maxdat 8 to 8 and maxdat 5 to
  // 8, matching what the reader requires. It is filled with -7 and the lines with '?', so anything
  // the reader did not write shows.
  Record read(bool formatted, std::int32_t maxdat = 100, std::int32_t maxtxt = 5) {
    std::array<char, 8> name{};
    std::vector<float> words(static_cast<std::size_t>((maxdat + 3) / 4 * 4), -7.0F);
    std::vector<Line> lines(static_cast<std::size_t>(maxtxt));
    for (auto& l : lines) l.fill('?');
    Record r;
    KAFRRC(kUnit, formatted, name, words, maxdat, r.NDATA, lines, maxtxt, r.IEOF, r.ICOMPL,
           NLINE, r.IOS);
    r.name = std::string(name.data(), name.size());
    // Only the first NDATA words are kept. NDATA counts whole lines of four, so six values come
    // back as eight words.
    if (r.NDATA > 0) r.words.assign(words.begin(), words.begin() + r.NDATA);
    for (const auto& l : lines) r.lines.push_back(text_of(l));
    return r;
  }

  // The counter passed to every write and read, which adds the lines (or records) it handles.
  std::int32_t NLINE = 0;
  test::ScratchDir dir_;
};

// Lines worked by hand: name in columns 1-8, then 1PE16.8 fields.
TEST_F(SequentialRecordsTest, FormattedWordsFourToALine) {
  open("words.fem", true);
  EXPECT_EQ(write(true, "IDENT", {1.0F, 1.0F, 3.0F, 0.0F}, 4), 0);
  EXPECT_EQ(write(true, "BNLOAD", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 12), 0);
  EXPECT_EQ(write(true, "GCOORD", {-1.5F, 0.25F}, 2), 0);
  io::close_unit(kUnit);
  // IDENT's 4 words take 1 line, BNLOAD's 12 words take 3, and GCOORD's 2 words take 1 padded with
  // zeros: 5 lines.
  EXPECT_EQ(NLINE, 5);
  EXPECT_EQ(test::read_file("words.fem"),
            "IDENT     1.00000000E+00  1.00000000E+00  3.00000000E+00  0.00000000E+00\n"
            "BNLOAD    1.00000000E+00  2.00000000E+00  3.00000000E+00  4.00000000E+00\n"
            "          5.00000000E+00  6.00000000E+00  7.00000000E+00  8.00000000E+00\n"
            "          9.00000000E+00  1.00000000E+01  1.10000000E+01  1.20000000E+01\n"
            "GCOORD   -1.50000000E+00  2.50000000E-01  0.00000000E+00  0.00000000E+00\n");
}

TEST_F(SequentialRecordsTest, LastLineFilledWithZerosAlsoInTheCallersArray) {
  open("six.fem", true);
  std::vector<float> words = {1, 2, 3, 4, 5, 6, 99, 99, 99};
  std::int32_t IOS = -99;
  // The writer completes the last line of four in the caller's array, so words 7 and 8 become 0
  // while word 9 keeps its 99. The array must reach the next multiple of four past ndata.
  KAFWRC(kUnit, true, "GELREF1", words, 6, {}, NLINE, IOS);
  EXPECT_EQ(IOS, 0);
  EXPECT_EQ(words, (std::vector<float>{1, 2, 3, 4, 5, 6, 0, 0, 99}));
  io::close_unit(kUnit);
  EXPECT_EQ(NLINE, 2);
  EXPECT_EQ(test::read_file("six.fem"),
            "GELREF1   1.00000000E+00  2.00000000E+00  3.00000000E+00  4.00000000E+00\n"
            "          5.00000000E+00  6.00000000E+00  0.00000000E+00  0.00000000E+00\n");
}

TEST_F(SequentialRecordsTest, FormattedTextAndTdLines) {
  open("text.fem", true);
  const std::string long_line(80, 'X');
  // Word 3 gives 2 lines and word 4 gives 5 columns: the 80-character line is written cut to 72,
  // and "HELLO WORLD" is written as "HELLO" padded.
  EXPECT_EQ(write(true, "TEXT", {1, 0, 2, 5}, 4, {long_line, "HELLO WORLD"}), 0);
  EXPECT_EQ(write(true, "TEXT", {1, 0, 0, 72}, 4), 0);
  // One name line of 12 characters, two text lines of 20.
  EXPECT_EQ(write(true, "TDNODE", {1, 7, 112, 220}, 4,
                  {"NODE NAME AB", "first text line", "second text line"}),
            0);
  io::close_unit(kUnit);
  // 3 lines for the first TEXT, 1 for the header-only TEXT and 4 for TDNODE.
  EXPECT_EQ(NLINE, 8);
  EXPECT_EQ(test::read_file("text.fem"),
            "TEXT      1.00000000E+00  0.00000000E+00  2.00000000E+00  5.00000000E+00\n" +
                std::string(72, 'X') + "\n" + padded("HELLO", 72) + "\n" +
                "TEXT      1.00000000E+00  0.00000000E+00  0.00000000E+00  7.20000000E+01\n"
                "TDNODE    1.00000000E+00  7.00000000E+00  1.12000000E+02  2.20000000E+02\n" +
                "        " + padded("NODE NAME AB", 64) + "\n" +
                "        " + padded("first text line", 64) + "\n" +
                "        " + padded("second text line", 64) + "\n");
}

// Unformatted wave-load records hold words 5 to N as one record that the line
// counter does not count.
TEST_F(SequentialRecordsTest, UnformattedWaveLoadBody) {
  open("walo.fem", false);
  // w3 = 2, w4 = 2: N = 2 x (2 + 1) + 4 = 10 words.
  EXPECT_EQ(write(false, "BNWALO", {1, 2, 2, 2, 5, 6, 7, 8, 9, 10}, 10), 0);
  // Only the header record is counted; the body record of words 5 to 10 is not.
  EXPECT_EQ(NLINE, 1);
  io::close_unit(kUnit);
  const std::string bytes = test::read_file("walo.fem");
  // Two records, each framed by a 4-byte length marker before and after: the header holds the
  // 8-character name and 4 words (24 bytes), and the body holds 6 words.
  ASSERT_EQ(bytes.size(), 4u + 24u + 4u + 4u + 24u + 4u);
  // Offset 32 = 4 + 24 + 4 skips the whole first record, so this is the body record's leading
  // marker.
  EXPECT_EQ(bytes.substr(32, 4), std::string("\x18\x00\x00\x00", 4));  // 6 reals
  EXPECT_EQ(bytes.substr(36, 4), std::string("\x00\x00\xA0\x40", 4));  // 5.0f

  // Written formatted, the same record has ordinary continuation lines.
  NLINE = 0;
  open("walo.kaf", true);
  EXPECT_EQ(write(true, "BNWALO", {1, 2, 2, 2, 5, 6, 7, 8, 9, 10}, 10), 0);
  // Written formatted, the 10 words fill 3 lines of four.
  EXPECT_EQ(NLINE, 3);
}

TEST_F(SequentialRecordsTest, RefusedArgumentsWriteNothing) {
  open("refused.fem", true);
  // ndata 0, and ndata 5 with four words given, are both refused.
  EXPECT_EQ(write(true, "GNODE", {1, 2, 3, 4}, 0), io::kInvalidArgument);
  EXPECT_EQ(write(true, "GNODE", {1, 2, 3, 4}, 5), io::kInvalidArgument);
  // Word 3 asks for 3 lines but two are given. The TDSECT header's counts ask for three lines (a
  // name line and two text lines) while two are given.
  EXPECT_EQ(write(true, "TEXT", {1, 0, 3, 72}, 4, {"one", "two"}), io::kInvalidArgument);
  EXPECT_EQ(write(true, "TDSECT", {1, 7, 110, 210}, 4, {"name", "text"}), io::kInvalidArgument);
  io::close_unit(kUnit);
  // Refusals are made before any output, so the counter stays 0 and the file stays empty.
  EXPECT_EQ(NLINE, 0);
  EXPECT_EQ(test::read_file("refused.fem"), "");
}

TEST_F(SequentialRecordsTest, WriteToAClosedUnitGivesItsStatus) {
  // Nothing is open on the unit, and the open-required status is passed back as it stands.
  EXPECT_EQ(write(true, "GNODE", {1, 2, 3, 4, 5}, 5), io::kOpenRequired);
  EXPECT_EQ(NLINE, 1);  // the failed line is counted, nothing after it
}

// The identification lines: labels in columns 9 and 39, values from 19 and 53.
void expect_identification(const std::vector<std::string>& lines) {
  ASSERT_EQ(lines.size(), 4u);
  for (const auto& l : lines) ASSERT_EQ(l.size(), 72u);
  EXPECT_EQ(lines[0].substr(8, 5), "DATE:");
  EXPECT_TRUE(test::has_shape(lines[0].substr(18, 11), "99-AAA-9999")) << lines[0];
  EXPECT_EQ(lines[0].substr(38, 5), "TIME:");
  EXPECT_TRUE(test::has_shape(lines[0].substr(52, 8), "99:99:99")) << lines[0];
  EXPECT_EQ(lines[1].substr(8, 8), "PROGRAM:");
  EXPECT_NE(lines[1].substr(18, 20).find("TORVI"), std::string::npos) << lines[1];
  EXPECT_EQ(lines[1].substr(38, 8), "VERSION:");
  // The version and its date passed to KAFWDT are joined by one blank and padded to 20 columns.
  EXPECT_EQ(lines[1].substr(52, 20), padded("1.0-01 20-NOV-2026", 20));
  EXPECT_EQ(lines[2].substr(8, 9), "COMPUTER:");
  EXPECT_EQ(lines[2].substr(38, 13), "INSTALLATION:");
  EXPECT_EQ(lines[3].substr(8, 5), "USER:");
  EXPECT_EQ(lines[3].substr(38, 8), "ACCOUNT:");
}

TEST_F(SequentialRecordsTest, DateRecordInEitherForm) {
  std::int32_t IOS = -99;
  open("date.kaf", true);
  KAFWDT(kUnit, true, "TORVI", "1.0-01", "20-NOV-2026", NLINE, IOS);
  EXPECT_EQ(IOS, 0);
  // One header line plus four identification lines.
  EXPECT_EQ(NLINE, 5);
  io::close_unit(kUnit);
  const std::string file = test::read_file("date.kaf");
  const std::string head =
      "DATE      1.00000000E+00  0.00000000E+00  4.00000000E+00  7.20000000E+01\n";
  // Each identification line is 72 columns plus its newline, so 73 bytes.
  ASSERT_EQ(file.size(), head.size() + 4 * 73);
  EXPECT_EQ(file.substr(0, head.size()), head);
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < 4; ++i) {
    lines.push_back(file.substr(head.size() + i * 73, 72));
    EXPECT_EQ(file[head.size() + i * 73 + 72], '\n');
  }
  expect_identification(lines);

  NLINE = 0;
  open("date.kau", false);
  KAFWDT(kUnit, false, "TORVI", "1.0-01", "20-NOV-2026", NLINE, IOS);
  EXPECT_EQ(IOS, 0);
  EXPECT_EQ(NLINE, 5);
  ASSERT_EQ(io::rewind_unit(kUnit), 0);
  // The first read after the rewind gives the dummy record and is thrown away.
  read(false);
  const Record r = read(false);
  EXPECT_EQ(r.name, "DATE    ");
  EXPECT_EQ(r.words, (std::vector<float>{1, 0, 4, 72}));
  // The file ends with the DATE record, and end of file is reported together with it, not on a
  // further call.
  EXPECT_EQ(r.IEOF, -1);
  expect_identification(std::vector<std::string>(r.lines.begin(), r.lines.begin() + 4));
}

// A hand-written file: the reader returns the dummy record first.
TEST_F(SequentialRecordsTest, ReaderStartsWithTheDummyRecord) {
  test::write_file("input.fem",
                   "IDENT     1.00000000E+00  1.00000000E+00  3.00000000E+00  0.00000000E+00\n"
                   "GELREF1   1.00000000E+00  2.00000000E+00  3.00000000E+00  4.00000000E+00\n"
                   "          5.00000000E+00  6.00000000E+00  0.00000000E+00  0.00000000E+00\n"
                   "IEND      1.00000000E+00\n");
  open("input.fem", true);
  Record r = read(true);
  EXPECT_EQ(r.name, "        ");
  EXPECT_EQ(r.words, (std::vector<float>{1, 1, 1, 1}));
  EXPECT_EQ(r.ICOMPL, -1);
  EXPECT_EQ(r.IEOF, 0);
  // The counter is already 1 after the dummy record, because the reader has read IDENT's line
  // ahead.
  EXPECT_EQ(NLINE, 1);

  r = read(true);
  EXPECT_EQ(r.name, "IDENT   ");
  EXPECT_EQ(r.words, (std::vector<float>{1, 1, 3, 0}));
  EXPECT_EQ(r.ICOMPL, -1);

  r = read(true);
  EXPECT_EQ(r.name, "GELREF1 ");
  EXPECT_EQ(r.words, (std::vector<float>{1, 2, 3, 4, 5, 6, 0, 0}));
  // IDENT's 1 line and GELREF1's 2 lines, plus IEND's line read ahead, make 4.
  EXPECT_EQ(NLINE, 4);

  // End of file right after the first line of a record.
  r = read(true);
  EXPECT_EQ(r.name, "IEND    ");
  // IEND's single value comes back with its line completed by zeros. No further line exists, so
  // the counter stays 4.
  EXPECT_EQ(r.words, (std::vector<float>{1, 0, 0, 0}));
  EXPECT_EQ(r.IEOF, -1);
  EXPECT_EQ(r.ICOMPL, -1);
  EXPECT_EQ(r.IOS, 0);
  EXPECT_EQ(NLINE, 4);
}

TEST_F(SequentialRecordsTest, RecordsFillingOrPassingMaxdat) {
  test::write_file("cut.fem",
                   "BNLOAD    1.00000000E+00  2.00000000E+00  3.00000000E+00  4.00000000E+00\n"
                   "          5.00000000E+00  6.00000000E+00  7.00000000E+00  8.00000000E+00\n"
                   "BELOAD1   1.00000000E+00  2.00000000E+00  3.00000000E+00  4.00000000E+00\n"
                   "          5.00000000E+00  6.00000000E+00  7.00000000E+00  8.00000000E+00\n"
                   "          9.00000000E+00  1.00000000E+01  1.10000000E+01  1.20000000E+01\n"
                   "IEND      0.00000000E+00\n");
  open("cut.fem", true);
  // This call only takes the dummy record.
  read(true, 8);

  // Exactly MAXDAT words and then a new record: complete.
  Record r = read(true, 8);
  EXPECT_EQ(r.name, "BNLOAD  ");
  EXPECT_EQ(r.NDATA, 8);
  EXPECT_EQ(r.ICOMPL, -1);

  // Four words more than MAXDAT: cut, and the rest comes under a blank name.
  r = read(true, 8);
  EXPECT_EQ(r.name, "BELOAD1 ");
  EXPECT_EQ(r.words, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}));
  // BELOAD1 has 12 words and only 8 are given back, with ICOMPL 0. The next call returns the
  // remaining 4 under a blank name.
  EXPECT_EQ(r.ICOMPL, 0);
  r = read(true, 8);
  EXPECT_EQ(r.name, "        ");
  EXPECT_EQ(r.words, (std::vector<float>{9, 10, 11, 12}));
  EXPECT_EQ(r.ICOMPL, -1);

  r = read(true, 8);
  EXPECT_EQ(r.name, "IEND    ");
  EXPECT_EQ(r.IEOF, -1);
  // BNLOAD's 2 lines, BELOAD1's 3 and IEND's 1.
  EXPECT_EQ(NLINE, 6);
}

TEST_F(SequentialRecordsTest, TextLinesBeyondMaxtxtAreDropped) {
  test::write_file("text.fem",
                   "TEXT      1.00000000E+00  0.00000000E+00  3.00000000E+00  4.00000000E+00\n"
                   "FIRST LINE\n"
                   "SECOND LINE\n"
                   "THIRD\n"
                   "IEND      1.00000000E+00\n");
  open("text.fem", true);
  read(true, 100, 2);
  // The record has three lines but maxtxt is 2: the third line is still read (the counter reaches
  // 5) and then dropped.
  Record r = read(true, 100, 2);
  EXPECT_EQ(r.name, "TEXT    ");
  EXPECT_EQ(r.lines, (std::vector<std::string>{padded("FIRST LINE", 72),
                                                padded("SECOND LINE", 72)}));
  r = read(true, 100, 2);
  EXPECT_EQ(r.name, "IEND    ");
  EXPECT_EQ(NLINE, 5);
}

TEST_F(SequentialRecordsTest, LastTextLineKeepsItsCharacters) {
  test::write_file("text.fem",
                   "DATE      1.00000000E+00  0.00000000E+00  2.00000000E+00  4.00000000E+00\n"
                   "FIRST LINE\n"
                   "ABCDEFGH\n");
  open("text.fem", true);
  read(true);
  Record r = read(true);
  EXPECT_EQ(r.lines[0], padded("FIRST LINE", 72));
  // Word 4 is 4, so the last line keeps only its first four characters while the first line comes
  // back whole. A third line slot is left at '?' because the record has two lines.
  EXPECT_EQ(r.lines[1], padded("ABCD", 72));
  EXPECT_EQ(r.lines[2], std::string(72, '?'));
  EXPECT_EQ(r.IEOF, -1);
}

// Written unformatted and read back, every record comes back bit for bit.
TEST_F(SequentialRecordsTest, UnformattedRecordsReadBackIdentically) {
  open("round.fem", false);
  // 0.1 has no exact binary form, -0.0 carries only a sign, 1.0e-40 is subnormal and 3.4e38 is
  // near the largest float. The bitwise comparison below checks each one.
  const std::vector<float> gcoord = {7.0F, 0.1F, -0.0F, 1.0e-40F, 3.4e38F, -2.5F};
  EXPECT_EQ(write(false, "IDENT", {1, 7, 3, 0}, 4), 0);
  EXPECT_EQ(write(false, "GCOORD", gcoord, 6), 0);
  EXPECT_EQ(write(false, "TEXT", {1, 0, 2, 10}, 4, {"LINE ONE", "LINE TWO IS LONGER"}), 0);
  EXPECT_EQ(write(false, "TDNODE", {1, 7, 112, 205}, 4, {"NODE NAME AB", "abcdefgh", "xyz"}),
            0);
  // w3 = 1, w4 = 2: N = 2 x (3 + 4) + 5 = 19 words.
  std::vector<float> walo(19);
  for (std::size_t i = 0; i < walo.size(); ++i) walo[i] = 0.5F * static_cast<float>(i);
  // Words 3 and 4 are the counts w3 = 1 and w4 = 2 of the comment above.
  walo[2] = 1.0F;
  walo[3] = 2.0F;
  EXPECT_EQ(write(false, "BEWALO1", walo, 19), 0);
  EXPECT_EQ(write(false, "IEND", {1, 0, 0, 0}, 4), 0);
  EXPECT_EQ(NLINE, 12);  // 1 + 2 + 3 + 4 + 1 + 1 lines
  ASSERT_EQ(io::rewind_unit(kUnit), 0);

  NLINE = 0;
  read(false);
  Record r = read(false);
  EXPECT_EQ(r.name, "IDENT   ");
  EXPECT_EQ(r.words, (std::vector<float>{1, 7, 3, 0}));

  r = read(false);
  EXPECT_EQ(r.name, "GCOORD  ");
  // Six words come back as eight, with the two words that complete the line set to zero.
  ASSERT_EQ(r.NDATA, 8);
  for (std::size_t i = 0; i < gcoord.size(); ++i) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(r.words[i]), std::bit_cast<std::uint32_t>(gcoord[i]));
  }
  EXPECT_EQ(r.words[6], 0.0F);

  r = read(false);
  EXPECT_EQ(r.name, "TEXT    ");
  EXPECT_EQ(r.lines[0], padded("LINE ONE", 72));
  // Word 4 is 10, so the last text line keeps 10 characters.
  EXPECT_EQ(r.lines[1], padded("LINE TWO I", 72));

  r = read(false);
  EXPECT_EQ(r.name, "TDNODE  ");
  EXPECT_EQ(r.lines[0], padded("NODE NAME AB", 72));
  // With word 4 at 205, text lines keep five characters: "abcdefgh" comes back as "abcde".
  EXPECT_EQ(r.lines[1], padded("abcde", 72));
  EXPECT_EQ(r.lines[2], padded("xyz", 72));

  r = read(false);
  EXPECT_EQ(r.name, "BEWALO1 ");
  EXPECT_EQ(r.words, walo);
  EXPECT_EQ(r.ICOMPL, -1);

  r = read(false);
  EXPECT_EQ(r.name, "IEND    ");
  EXPECT_EQ(r.IEOF, -1);
  EXPECT_EQ(NLINE, 12);  // 1 + 2 + 3 + 4 + 1 + 1 lines
}

// Counts from the file that the caller's arrays cannot hold refuse the record
// instead of reading past them.
TEST_F(SequentialRecordsTest, CountsBeyondTheCallersArraysAreRefused) {
  open("big.fem", false);
  std::vector<float> walo(20, 1.0F);
  walo[2] = 3.0F;  // w3 = 3, w4 = 4: N = 4 x 4 + 4 = 20 words
  walo[3] = 4.0F;
  EXPECT_EQ(write(false, "BNWALO", walo, 20), 0);
  EXPECT_EQ(write(false, "TDSECT", {1, 7, 110, 310}, 4, {"n", "a", "b", "c"}), 0);
  ASSERT_EQ(io::rewind_unit(kUnit), 0);

  read(false, 16);
  Record r = read(false, 16);
  // 20 words do not fit maxdat 16, so the record is refused after its 4 header words and no body
  // is read into the array.
  EXPECT_EQ(r.IOS, io::kRecordOverflow);
  EXPECT_EQ(r.name, "BNWALO  ");
  EXPECT_EQ(r.NDATA, 4);

  // After the refusal, a reset and a rewind start the file over with the dummy record.
  reset_toolkit_state();
  ASSERT_EQ(io::rewind_unit(kUnit), 0);
  read(false, 20);
  r = read(false, 20);
  EXPECT_EQ(r.IOS, 0);
  EXPECT_EQ(r.NDATA, 20);
  // The header's counts give 1 name line and 3 text lines, 4 in all, which is more than the 3
  // slots allowed.
  r = read(false, 20, 3);  // a name line and three text lines
  EXPECT_EQ(r.IOS, io::kRecordOverflow);
  EXPECT_EQ(r.name, "TDSECT  ");
}

// Wave-load counts too large for any array: refused, whatever their product
// would come to in 32 bits.
TEST_F(SequentialRecordsTest, HugeWaveLoadCountsAreRefused) {
  // Counts w3, w4: N = w4 x (3 w3 + 4) + 5 words, up to 3.0E9 x 9.0E9.
  const std::array<std::array<float, 2>, 3> counts{{{2.0F, 3.0E9F}, {3.0E9F, 3.0E9F}, {3.0E9F, 1.0F}}};
  open("huge.fem", false);
  const std::array<char, 8> name{'B', 'E', 'W', 'A', 'L', 'O', '1', ' '};
  for (const auto& c : counts) {
    // Only headers are written, with no bodies, so a pass that got past the count check would fail
    // on the next read.
    const std::array<float, 4> header{1.0F, 1.0F, c[0], c[1]};
    ASSERT_EQ(io::write_unformatted(kUnit, {std::as_bytes(std::span<const char>(name)),
                                            std::as_bytes(std::span<const float>(header))}),
              0);
  }
  ASSERT_EQ(io::rewind_unit(kUnit), 0);
  for (const auto& c : counts) {
    SCOPED_TRACE(std::to_string(c[0]) + " " + std::to_string(c[1]));
    // Each pass resets the reader, so it begins with a dummy record again while the unit moves on
    // to the next header.
    reset_toolkit_state();
    read(false);
    const Record r = read(false);
    EXPECT_EQ(r.IOS, io::kRecordOverflow);
    EXPECT_EQ(r.name, "BEWALO1 ");
    EXPECT_EQ(r.NDATA, 4);
  }
}

// A value that no number field can carry refuses the whole record.
TEST_F(SequentialRecordsTest, NonFiniteValuesAreRefusedAndNothingIsWritten) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (const bool formatted : {true, false}) {
    SCOPED_TRACE(formatted);
    const char* file = formatted ? "nan.kaf" : "nan.kau";
    open(file, formatted);
    NLINE = 0;
    // A NaN among the data words, -inf as the last data word, and inf in a TEXT header are each
    // refused. Nothing is written or counted, in either form.
    EXPECT_EQ(write(formatted, "GNODE", {1, nan, 3, 4}, 4), io::kOutputConversion);
    EXPECT_EQ(write(formatted, "GCOORD", {1, 2, 3, 4, 5, -inf}, 6), io::kOutputConversion);
    EXPECT_EQ(write(formatted, "TEXT", {1, 0, 1, inf}, 4, {"line"}), io::kOutputConversion);
    EXPECT_EQ(NLINE, 0);
    io::close_unit(kUnit);
    EXPECT_EQ(test::read_file(file), "");
  }
}

TEST_F(SequentialRecordsTest, ReaderRefusesArraysSmallerThanItsLimits) {
  test::write_file("any.fem", "IEND      1.00000000E+00\n");
  open("any.fem", true);
  std::array<char, 8> name{};
  std::array<float, 4> words{};
  std::array<Line, 1> lines{};
  std::int32_t NDATA = -1, IEOF = -1, ICOMPL = -1, IOS = -1;
  // A 4-word array with maxdat 8, and then one line slot with maxtxt 2, are both refused before
  // anything is read, as the zero counter shows.
  KAFRRC(kUnit, true, name, words, 8, NDATA, lines, 1, IEOF, ICOMPL, NLINE, IOS);
  EXPECT_EQ(IOS, io::kInvalidArgument);
  KAFRRC(kUnit, true, name, words, 4, NDATA, lines, 2, IEOF, ICOMPL, NLINE, IOS);
  EXPECT_EQ(IOS, io::kInvalidArgument);
  EXPECT_EQ(NLINE, 0);
  KAFRRC(kUnit, true, name, words, 4, NDATA, lines, 1, IEOF, ICOMPL, NLINE, IOS);
  EXPECT_EQ(IOS, 0);
  // With arrays that match, the call succeeds, and its read-ahead line makes the counter 1.
  EXPECT_EQ(NLINE, 1);
}

TEST_F(SequentialRecordsTest, ReadErrorBlanksTheName) {
  test::write_file("bad.fem",
                   "GNODE     1.00000000E+00  2.00000000E+00  3.00000000E+00  4.00000000E+00\n"
                   "          1.0ABC\n");
  open("bad.fem", true);
  read(true);
  const Record r = read(true);
  EXPECT_EQ(r.name, "        ");
  EXPECT_GT(r.IOS, 0);
  EXPECT_EQ(r.ICOMPL, -1);
}

// After the end of one file the next call starts the next file afresh.
TEST_F(SequentialRecordsTest, NextFileStartsWithTheDummyRecordAgain) {
  test::write_file("one.fem", "IDENT     1.00000000E+00\n");
  test::write_file("two.fem", "GNODE     5.00000000E+00\n");
  open("one.fem", true);
  read(true);
  // The second read returns IDENT together with the end of the file.
  EXPECT_EQ(read(true).IEOF, -1);
  io::close_unit(kUnit);
  open("two.fem", true);
  Record r = read(true);
  // The unit was reopened without a reset, and the reader still gives the dummy record first.
  EXPECT_EQ(r.name, "        ");
  r = read(true);
  EXPECT_EQ(r.name, "GNODE   ");
  // GNODE's one value comes back with its line filled out by zeros.
  EXPECT_EQ(r.words, (std::vector<float>{5, 0, 0, 0}));
}

}  // namespace
}  // namespace torvi
