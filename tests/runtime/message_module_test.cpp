/*
 * Drives the message module the way a program uses it. MESSAG sets the print unit and star gauge;
 * MSGPUT, MSGADD and the field fillers build lines in a shared buffer; MSGGET takes lines out;
 * MSGUSE releases the buffer to the print unit behind a severity gauge. Misuse writes a report
 * block to the print unit, which the fixture reads back by closing unit 6 and splitting the file
 * into records. Fatal misuse runs the wind-up and exits, so those cases run as death tests whose
 * child opens its own print file and registers a recording wind-up.
 */
#include "runtime/message_module.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/test_support.hpp"
#include "platform/units.hpp"
#include "runtime/runtime_state.hpp"
#include "runtime/text_windows.hpp"
#include "runtime/windup.hpp"

namespace torvi {
namespace {

// The records only hold everything written once unit 6 is closed, which records() does first.
std::vector<std::string> file_records(const std::filesystem::path& file) { return test::lines_of(test::read_file(file)); }

using test::has_line;

// The lines left in the buffer, taken out with MSGGET.
std::vector<std::string> take_lines() {
  std::vector<std::string> lines;
  std::array<char, 80> line{};
  std::int32_t length = 0;
  // MSGGET removes the first line on each call and returns a negative length once the buffer is
  // empty, so the loop drains the buffer in order.
  for (MSGGET(line, length); length >= 0; MSGGET(line, length))
    lines.emplace_back(line.data(), static_cast<std::size_t>(length));
  return lines;
}

// Aborting when the open fails stops the test before its expectations run against a missing file.
void open_print_file(const std::filesystem::path& file) {
  const std::string name = file.string();
  io::OpenOptions options;
  options.file = name;
  if (io::open_unit(6, options) != 0) std::abort();
}

// The module set up as the analysis driver does: print unit 6, a star gauge of
// 5 columns and 3 levels.
class MessageModuleTest : public ::testing::Test {
 protected:
  // The reset leaves the module uninitialised. Unit 6 is then opened and MESSAG is called with
  // five gauge columns and three levels.
  void SetUp() override {
    reset_runtime_state();
    open_print_file(file_);
    std::int32_t nstars = 5, mstaru = 3;
    MESSAG(6, nstars, mstaru);
  }
  void TearDown() override {
    io::close_unit(6);
    reset_runtime_state();
  }
  // Called at most once per test, at the end: after the close, anything the module writes to unit
  // 6 is not in the file read here.
  std::vector<std::string> records() {
    io::close_unit(6);
    return file_records(file_);
  }
  test::ScratchDir dir_;
  std::filesystem::path file_ = dir_.path() / "print.lis";
};

// A text over 80 characters is split. The first line takes 78 characters plus " &", a middle line
// "& " plus 76 plus " &", and the last line "& " plus the rest. For 200 characters that is 78, 76
// and 46, so the last line is 48 long. Trailing blanks are dropped before measuring: 80 X's plus
// blanks stay one line, while 81 Y's split into 78 and 3.
TEST_F(MessageModuleTest, LongTextIsSplitIntoJoinedLines) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += static_cast<char>('A' + i % 26);
  MSGPUT(text);
  MSGPUT(std::string(80, 'X') + "   ");  // 80 characters and trailing blanks: one line
  MSGPUT(std::string(81, 'Y'));
  const auto lines = take_lines();
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], text.substr(0, 78) + " &");
  EXPECT_EQ(lines[1], "& " + text.substr(78, 76) + " &");
  EXPECT_EQ(lines[2], "& " + text.substr(154));
  EXPECT_EQ(lines[2].size(), 48u);
  EXPECT_EQ(lines[3], std::string(80, 'X'));
  EXPECT_EQ(lines[4], std::string(78, 'Y') + " &");
  EXPECT_EQ(lines[5], "& YYY");
}

// The buffer holds 24 lines. The 25th MSGPUT reports, clears the buffer and then stores its own
// line alone. The second round leaves one line free, so the long text's first piece fills the
// buffer without a second report.
TEST_F(MessageModuleTest, FullBufferIsReportedAndCleared) {
  for (int i = 1; i <= 24; ++i) MSGPUT("LINE " + std::to_string(i));
  MSGPUT("LINE 25");
  EXPECT_EQ(take_lines(), std::vector<std::string>{"LINE 25"});
  // Pieces of a split text for which no line is left are dropped silently.
  for (int i = 1; i <= 23; ++i) MSGPUT("LINE " + std::to_string(i));
  MSGPUT(std::string(200, 'Z'));
  EXPECT_EQ(MSGCOM.line_count, 24);
  const auto lines = records();
  ASSERT_EQ(lines.size(), 29u);  // one report: header, routine, text, title, 24 lines, blank
  EXPECT_EQ(lines[0], "***** ILLEGAL USE OF \"MESSAG\" MODULE *****");
  EXPECT_EQ(lines[1], "      SUBROUTINE: MSGPUT");
  EXPECT_EQ(lines[2], "      CLEARING BUFFER: TOO MANY LINES IN BUFFER:       24");
  EXPECT_EQ(lines[3], "      CONTENTS OF MESSAGE BUFFER:");
  EXPECT_EQ(lines[4], "      LINE 1");
  EXPECT_EQ(lines[27], "      LINE 24");
  EXPECT_EQ(lines[28], " ");
}

// MSGADD(n, text) appends the text after n blanks to the last line, with its trailing blanks
// dropped, and MSGADI does the same for an integer. Trace: "ABC", 2 blanks and "DEF", nothing for
// "   ", 1 blank and "-42", then 0 blanks and "0", giving "ABC  DEF -420". Text that does not fit
// before the gauge breaks at the last blank that fits, or moves whole to a new line when there is
// none.
TEST_F(MessageModuleTest, AddAppendsAndWrapsBeforeTheGauge) {
  MSGADD(0, "ABC");
  MSGADD(2, "DEF   ");
  MSGADD(4, "   ");  // nothing to add
  MSGADI(1, -42);
  MSGADI(0, 0);
  // With NSTARS 5 the last usable column is 73.
  MSGPUT(std::string(60, 'X'));
  MSGADD(1, "ONE TWO THREE FOUR");   // columns 62-73 take "ONE TWO "
  MSGPUT(std::string(60, 'V'));
  MSGADD(1, "ABCDEFGHIJKLMNOPQRS");  // no blank among the 12 that fit: a new line
  MSGPUT(std::string(72, 'W'));
  MSGADD(3, "FOUR");                 // starts beyond column 73
  const auto lines = take_lines();
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], "ABC  DEF -420");
  EXPECT_EQ(lines[1], std::string(60, 'X') + " ONE TWO");
  EXPECT_EQ(lines[2], "THREE FOUR");
  EXPECT_EQ(lines[3], std::string(60, 'V'));
  EXPECT_EQ(lines[4], "ABCDEFGHIJKLMNOPQRS");
  EXPECT_EQ(lines[5], std::string(72, 'W'));
  EXPECT_EQ(lines[6], "FOUR");
}

TEST_F(MessageModuleTest, HugeBlankCountsStartANewLine) {
  // A start column past the last usable one, however far, puts the text on a
  // line of its own.
  for (const std::int32_t nblank : {2147483647, 2147483647 - 70, 80}) {
    // 2147483647 and 70 below it lie where adding the current column to the blank count would
    // overflow int32; 80 is an ordinary start column that is too far. Each round drains the
    // buffer, so the next one starts from a single line.
    MSGPUT("Z");
    MSGADD(nblank, "W");
    EXPECT_EQ(take_lines(), (std::vector<std::string>{"Z", "W"})) << nblank;
  }
}

// FINDLC reports the next $ run's line, start column, width, decimals and kind. A plain run is I.
// A point or an E, F or G letter touching the run joins the field and sets the kind, and the $
// after it are the decimals. Traces: "$$$.$$" is width 6 with 2 decimals, "$$E$$$" width 6 with 3
// decimals, and in "PRICE.$$" the field starts at the point in column 6.
TEST_F(MessageModuleTest, FieldsAreFoundWithKindWidthAndDecimals) {
  struct Case {
    const char* line;
    std::int32_t col, width, decimals;
    char kind;
  };
  const Case cases[] = {
      {"N= $$$$ END", 4, 4, 0, 'I'},   {"X $$$.$$ Y", 3, 6, 2, 'F'},
      {"$$E$$$", 1, 6, 3, 'E'},        {"G$$ AT START", 1, 3, 2, 'G'},
      {"PRICE.$$", 6, 3, 2, 'F'},      {"VALUE $$F", 7, 3, 0, 'F'},
      {"NEXT LINE $$G$", 11, 4, 1, 'G'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    MSGCLR();
    MSGPUT(c.line);
    std::int32_t line = 0, col = 0, width = 0, decimals = 0;
    // A one-character target that receives the kind letter.
    std::array<char, 1> kind{};
    FINDLC(line, col, width, decimals, kind);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(col, c.col);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(decimals, c.decimals);
    EXPECT_EQ(kind[0], c.kind);
  }
}

// Each MSGFIN or MSGFTX fills the next unfilled field. Numbers go right-aligned and text
// left-aligned, and a value too wide for its field fills the field with stars. Traces: 123456 in
// five columns and "ZERIDA" in four both become stars, the second "ZERIDA" pads its eight columns,
// and -42 fills three exactly.
TEST_F(MessageModuleTest, FieldsAreFilledWithNumbersAndTexts) {
  MSGPUT("$$$$$ $$$.$$");
  MSGFIN(12);
  MSGFIN(7);
  MSGPUT("$$$$$ $$$$ $$$$$$$$ $$$");
  MSGFIN(123456);
  MSGFTX("ZERIDA");
  MSGFTX("ZERIDA");
  MSGFIN(-42);
  const auto lines = take_lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "   12      7");
  EXPECT_EQ(lines[1], "***** **** ZERIDA   -42");
}

// With no field left, each value is appended after one blank and the miss is reported through
// FINDLC, so the line reads "COUNT: 5 UNITS".
TEST_F(MessageModuleTest, ValueWithoutFieldIsAppendedAfterAReport) {
  MSGPUT("COUNT:");
  MSGFIN(5);
  MSGFTX("UNITS");
  EXPECT_EQ(take_lines(), std::vector<std::string>{"COUNT: 5 UNITS"});
  const auto lines = records();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[1], "      SUBROUTINE: FINDLC");
  EXPECT_EQ(lines[2].substr(0, 28), "      $$ FIELD NOT FOUND, J=");
}

// MSGCLR releases the line that held the unfilled "$$$", so "NEW" has no field and the 9 is
// appended instead.
TEST_F(MessageModuleTest, FieldLeftInAReleasedLineDoesNotTakeTheValue) {
  MSGPUT("FIRST");
  MSGPUT("SECOND $$$");
  MSGCLR();
  MSGPUT("NEW");
  MSGFIN(9);
  EXPECT_EQ(take_lines(), std::vector<std::string>{"NEW 9"});
}

TEST_F(MessageModuleTest, TakingALineMovesTheFieldScanBack) {
  MSGPUT("$$ A");
  MSGPUT("$$$ B");
  MSGFIN(1);
  std::array<char, 10> line{};
  std::int32_t length = 0;
  MSGGET(line, length);
  EXPECT_EQ(std::string(line.data(), line.size()), " 1 A      ");
  EXPECT_EQ(length, 4);
  MSGFIN(22);
  EXPECT_EQ(take_lines(), std::vector<std::string>{" 22 B"});
  MSGGET(line, length);
  EXPECT_EQ(length, -1);
  EXPECT_EQ(std::string(line.data(), line.size()), std::string(10, ' '));
}

// Each released line gets a five-column gauge and a blank before its text. The first line carries
// the stars, right-aligned, and later lines only blanks. Traced with three levels: 2 gives two
// stars; 3, 7 and 103 give three; 101 gives one; 0, -1, -100 and 99 give none.
TEST_F(MessageModuleTest, ReleaseWritesTheStarGauge) {
  struct Case {
    std::int32_t isev;
    const char* first;
  };
  // The record begins with the blank of the message unit's writer.
  const Case cases[] = {
      {3, "   *** TEXT"},   {7, "   *** TEXT"},    {103, "   *** TEXT"}, {2, "    ** TEXT"},
      {0, "       TEXT"},   {-100, "       TEXT"}, {-1, "       TEXT"}, {99, "       TEXT"},
      {101, "     * TEXT"},
  };
  for (const Case& c : cases) {
    MSGPUT("TEXT");
    MSGPUT("MORE");
    MSGUSE(c.isev);
    // Every release empties the buffer, whatever the severity.
    EXPECT_EQ(MSGCOM.line_count, 0);
  }
  const auto lines = records();
  ASSERT_EQ(lines.size(), 2 * std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].isev);
    EXPECT_EQ(lines[2 * i], cases[i].first);
    EXPECT_EQ(lines[2 * i + 1], "       MORE");
  }
}

// MSGUSE reports -5 together with the buffer contents and still prints the line, without stars.
TEST_F(MessageModuleTest, IllegalSeverityIsReportedAndTakesTheDefaultLevel) {
  MSGPUT("TEXT");
  MSGUSE(-5);
  const auto lines = records();
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[2], "      ILLEGAL VALUE OF ISEV=       -5");
  EXPECT_EQ(lines[3], "      CONTENTS OF MESSAGE BUFFER:");
  EXPECT_EQ(lines[6], "       TEXT");
}

// With level 1 switched off, levels 0 and 1 are discarded and 2 still prints; each MSGUSE clears
// the buffer either way. A second "ON" for a level already on is reported, with the buffer shown
// as empty because it was just released, but the run continues.
TEST_F(MessageModuleTest, LevelsSwitchedOffAreDiscarded) {
  MSGLVL("OFF", 1);
  for (std::int32_t level : {0, 1, 2}) {
    MSGPUT("LEVEL " + std::to_string(level));
    MSGUSE(level);
    EXPECT_EQ(MSGCOM.line_count, 0);
  }
  MSGLVL("ON", 1);
  MSGPUT("AGAIN 1");
  MSGUSE(1);
  MSGLVL("ON", 1);  // not off any more: reported, the run goes on
  MSGPUT("AFTER");
  MSGUSE(0);
  const auto lines = records();
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], "    ** LEVEL 2");
  EXPECT_EQ(lines[1], "     * AGAIN 1");
  EXPECT_EQ(lines[3], "      SUBROUTINE: MSGLVL");
  EXPECT_EQ(lines[4], "      ILLEGAL \"ON: CALL. LEVEL=        1");
  EXPECT_EQ(lines[5], "      MESSAGE BUFFER IS EMPTY.");
  EXPECT_EQ(lines[7], "       AFTER");
}

// Among 3, 4, 103 and 104 only 104 writes a box to standard error, and the box text holds the
// released line. The message window has to be open for that line to be saved.
TEST_F(MessageModuleTest, OnlyErrorsMarkedForABoxShowOne) {
  std::int32_t nstars = 5, mstaru = 5;
  MESSAG(6, nstars, mstaru);
  // The box holds the first line saved in the message window.
  OpenMessageWindow("T", 1);
  for (std::int32_t isev : {3, 4, 103, 104}) {
    MSGPUT("LEVEL " + std::to_string(isev));
    ::testing::internal::CaptureStderr();
    MSGUSE(isev);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("Error"), isev == 104 ? 0u : std::string::npos) << isev << ": " << err;
    if (isev == 104) {
      EXPECT_NE(err.find("LEVEL 104"), std::string::npos) << err;
    }
  }
}

// In batch mode no line is saved for a box: an error marked for one shows
// nothing rather than a bare "Error: " on standard error.
TEST_F(MessageModuleTest, ABoxWithoutASavedLineIsNotShown) {
  // Same five levels, but no message window is opened, so MSGUSE(104) has no saved line for its
  // box.
  std::int32_t nstars = 5, mstaru = 5;
  MESSAG(6, nstars, mstaru);
  MSGPUT("LEVEL 104");
  ::testing::internal::CaptureStderr();
  MSGUSE(104);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  // The message itself is in the print file: level 4 of 5 stars.
  EXPECT_TRUE(has_line(records(), "  **** LEVEL 104"));
}

// MESSAG corrects its in-out arguments and reports each change: MSTARU 12 becomes 10, and NSTARS 2
// is raised to 10 to match. MSGSEV(2, 3) is refused, so IERR and IWAR keep 4 and 2.
TEST_F(MessageModuleTest, InitialisationCorrectsGaugeAndRefusesBadThresholds) {
  std::int32_t nstars = 2, mstaru = 12;
  MESSAG(6, nstars, mstaru);
  EXPECT_EQ(mstaru, 10);
  EXPECT_EQ(nstars, 10);
  EXPECT_EQ(MSGCOM.NSTARS, 10);
  MSGSEV(2, 3);
  EXPECT_EQ(MSGCOM.IERR, 4);
  EXPECT_EQ(MSGCOM.IWAR, 2);
  const auto lines = records();
  EXPECT_TRUE(has_line(lines, "      MSTARU TOO LARGE. MAX VALUE USED:       10"));
  EXPECT_TRUE(has_line(lines, "      NSTARS AND MSTARU INCOMPATIBLE. USING NSTARS:       10"));
  EXPECT_TRUE(has_line(lines, "      CALL IGNORED: IWAR MUST BE < IERR. IERR:        2"));
}

// MSGWRT writes straight to the print unit, one record per newline-separated piece, with trailing
// blanks dropped and an empty piece written as one blank. MSGOPR(29) adds a buffer line instead,
// starting with 29 right-aligned in six columns and a colon.
TEST_F(MessageModuleTest, WriterSplitsAtNewlinesAndStatusTextsAreLines) {
  MSGWRT("A\n\nB   ");
  MSGOPR(29);
  std::array<char, 80> line{};
  std::int32_t length = 0;
  MSGGET(line, length);
  EXPECT_GT(length, 7);
  EXPECT_EQ(std::string(line.data(), 7), "    29:");
  const auto lines = records();
  EXPECT_EQ(lines, (std::vector<std::string>{" A", " ", " B"}));
}

// Unit 7 is not open at the first MSGWRT, and the module stays silent even after the unit is
// opened: other.lis ends up empty.
TEST_F(MessageModuleTest, UnitClosedAtTheFirstWriteStaysSilent) {
  std::int32_t nstars = 5, mstaru = 3;
  MESSAG(7, nstars, mstaru);
  MSGWRT("LOST");
  io::OpenOptions options;
  options.file = "other.lis";
  ASSERT_EQ(io::open_unit(7, options), 0);
  MSGWRT("STILL LOST");
  io::close_unit(7);
  EXPECT_EQ(test::read_file(dir_.path() / "other.lis"), "");
}

// Report block: header, subroutine line, text followed by the number, the buffer listing with an
// empty line shown as one blank, then a closing blank record. The "NO ABORT" call writes nothing
// itself, and the report after it lets the run go on.
TEST_F(MessageModuleTest, ReportBlockListsTheBuffer) {
  MSGPUT("FIRST");
  MSGPUT("");
  MSGILL("NO ABORT", "", 0);
  MSGILL("MYSUB", "SOME TEXT", 42);
  EXPECT_EQ(records(), (std::vector<std::string>{"***** ILLEGAL USE OF \"MESSAG\" MODULE *****",
                                                 "      SUBROUTINE: MYSUB",
                                                 "      SOME TEXT       42",
                                                 "      CONTENTS OF MESSAGE BUFFER:",
                                                 "      FIRST", " ", " "}));
}

// The fatal paths end the process; they run in a child process that opens the
// print file itself.
class MessageModuleDeathTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_runtime_state(); }
  void TearDown() override { reset_runtime_state(); }
  test::ScratchDir dir_;
  std::filesystem::path file_ = dir_.path() / "print.lis";
};

// Stands in for the toolkit's wind-up: records that it ran and the windup
// flag it found.
void recording_windup() {
  std::int32_t flag = 0;
  WNDGET(flag);
  io::write_line(6, " WINDUP CALLED, FLAG " + std::to_string(flag));
}

// Each child repeats the fixture's setup itself and registers the recording wind-up before MESSAG.
void set_up_child(const std::filesystem::path& file) {
  open_print_file(file);
  register_windup(recording_windup);
  std::int32_t nstars = 5, mstaru = 3;
  MESSAG(6, nstars, mstaru);
}

// Index of the line, or the number of lines when it is missing.
std::size_t find_line(const std::vector<std::string>& lines, const std::string& line) {
  std::size_t i = 0;
  while (i < lines.size() && lines[i] != line) ++i;
  return i;
}

// MSGSYS prints its heading and the buffer, runs the wind-up with flag 0, prints a walkback and
// exits with code 1, writing "Error" to standard error.
TEST_F(MessageModuleDeathTest, SystemErrorWindsUpWalksBackAndExits) {
  EXPECT_EXIT(
      {
        set_up_child(file_);
        MSGPUT("DETAIL");
        MSGSYS("XYZ");
      },
      ::testing::ExitedWithCode(1), "Error");
  const auto lines = file_records(file_);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], " ***** SYSTEM ERROR IN ROUTINE: XYZ *****");
  EXPECT_EQ(lines[1], "       DETAIL");
  EXPECT_EQ(lines[2], " ");
  EXPECT_EQ(lines[3], " WINDUP CALLED, FLAG 0");
  EXPECT_LT(find_line(lines, " %PROGRAM WALKBACK BY VOZAZO:WALK:"), lines.size());
}

// Any call before MESSAG is fatal. MSGICK reports it, and the wind-up runs before the walkback.
TEST_F(MessageModuleDeathTest, UseBeforeInitialisationIsFatal) {
  EXPECT_EXIT(
      {
        open_print_file(file_);
        register_windup(recording_windup);
        MSGPUT("TOO EARLY");
      },
      ::testing::ExitedWithCode(1), "");
  const auto lines = file_records(file_);
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(lines[1], "      SUBROUTINE: MSGICK");
  EXPECT_EQ(lines[2], "      MESSAG HAS NOT BEEN INITIALISED        1");
  const std::size_t windup = find_line(lines, " WINDUP CALLED, FLAG 0");
  const std::size_t walk = find_line(lines, " %PROGRAM WALKBACK BY VOZAZO:WALK:");
  EXPECT_LT(windup, walk);
  EXPECT_LT(walk, lines.size());
}

// The flag set by WNDSET before the illegal MSGLVL option is still -1 when the wind-up reads it.
TEST_F(MessageModuleDeathTest, MisuseInsideAWindupLeavesTheFlagSet) {
  EXPECT_EXIT(
      {
        set_up_child(file_);
        WNDSET();
        MSGLVL("SIDEWAYS", 2);
      },
      ::testing::ExitedWithCode(1), "");
  const auto lines = file_records(file_);
  EXPECT_TRUE(has_line(lines, "      ILLEGAL VALUE OF OPTION = SIDEWAYS        2"));
  EXPECT_TRUE(has_line(lines, " WINDUP CALLED, FLAG -1"));
}

// "NO ABORT" covers only the next report: FIRST is written and the run goes on, then SECOND ends
// it through the wind-up.
TEST_F(MessageModuleDeathTest, NoAbortHoldsForOneReportOnly) {
  EXPECT_EXIT(
      {
        set_up_child(file_);
        MSGILL("NO ABORT", "", 0);
        MSGILL("FIRST", "NOT FATAL", 1);
        MSGILL("SECOND", "FATAL", 2);
      },
      ::testing::ExitedWithCode(1), "");
  const auto lines = file_records(file_);
  const std::size_t first = find_line(lines, "      SUBROUTINE: FIRST");
  const std::size_t second = find_line(lines, "      SUBROUTINE: SECOND");
  EXPECT_LT(first, second);
  EXPECT_LT(second, find_line(lines, " WINDUP CALLED, FLAG 0"));
  EXPECT_LT(second, lines.size());
}

// The report for "$$.$$E" comes from MSGFIN's field search and is fatal.
TEST_F(MessageModuleDeathTest, FieldEndingInAKindLetterIsFatal) {
  EXPECT_EXIT(
      {
        set_up_child(file_);
        MSGPUT("$$.$$E");
        MSGFIN(1);
      },
      ::testing::ExitedWithCode(1), "");
  EXPECT_TRUE(has_line(file_records(file_), "      $$ FIELD MAY NOT END WITH . E F G        6"));
}

}  // namespace
}  // namespace torvi
