/*
 * Tests the message log. Without a log unit, CMSG00 prints a two-line call notice and creates no
 * file. Once message_log_unit is set, each message is appended to QUELBA.MLG with a date and time
 * and echoed to the print output. TearDown resets the log state so a unit set in one test does not
 * carry into the next.
 */
#include "dhs/message_log.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "dhs_fixture.hpp"

namespace torvi {
namespace {

class MessageLog : public test::DhsTest {
 protected:
  void TearDown() override {
    // The log state is reset before the base fixture tears down, so the next test starts again
    // with no log unit.
    detail::reset_message_log();
    DhsTest::TearDown();
  }
  static std::vector<std::string> log_lines() { return test::lines_of(test::read_file("QUELBA.MLG")); }
};

TEST_F(MessageLog, WithoutALogUnitTheMessageIsPrinted) {
  CMSG00("Unable to open file x");
  EXPECT_EQ(printed(), (std::vector<std::string>{" ROUTINE CMSG00 CALLED:", " Unable to open file x"}));
  EXPECT_FALSE(std::filesystem::exists("QUELBA.MLG"));
}

TEST_F(MessageLog, TheDatedLineLayout) {
  io::DateTime when;
  when.year = 2010;
  when.month = 4;
  when.day = 3;
  when.hour = 9;
  when.minute = 5;
  when.second = 7;
  // Day and hour are right-aligned in two columns behind a blank, while month, minute and second
  // are zero-padded: 3 April at 9:05:07 gives " 3/04" and " 9:05:07".
  EXPECT_EQ(message_log_line("Read error", when), " Read error DATE  3/04-2010 TIME  9:05:07");
  when = {2026, 12, 31, 23, 59, 58, 0};
  // An empty message still keeps the leading blank and the separating blank, so the line opens
  // with two blanks.
  EXPECT_EQ(message_log_line("", when), "  DATE 31/12-2026 TIME 23:59:58");
}

TEST_F(MessageLog, LinesAreAppendedToTheLogAndEchoed) {
  test::write_file("QUELBA.MLG", " an earlier run\n");
  message_log_unit = 41;
  CMSG00("first message");
  CMSG00("second message");
  const std::vector<std::string> lines = log_lines();
  ASSERT_EQ(lines.size(), 3U);
  EXPECT_EQ(lines[0], " an earlier run");
  // The real clock supplies the date, so the line is matched against shapes; the four shapes allow
  // a day or hour written with a blank in place of its first digit.
  EXPECT_TRUE(test::has_shape(lines[1], " first message DATE 99/99-9999 TIME 99:99:99") ||
              test::has_shape(lines[1], " first message DATE  9/99-9999 TIME 99:99:99") ||
              test::has_shape(lines[1], " first message DATE 99/99-9999 TIME  9:99:99") ||
              test::has_shape(lines[1], " first message DATE  9/99-9999 TIME  9:99:99"))
      << lines[1];
  EXPECT_EQ(lines[2].substr(0, 20), " second message DATE");
  // Each appended line is echoed to the print output exactly as it was written.
  EXPECT_EQ(printed(), (std::vector<std::string>{lines[1], lines[2]}));
}

TEST_F(MessageLog, TheFirstMessageCreatesTheLog) {
  message_log_unit = 41;
  CMSG00("created");
  ASSERT_EQ(log_lines().size(), 1U);
  EXPECT_EQ(log_lines()[0].substr(0, 13), " created DATE");
}

TEST_F(MessageLog, UndatedLinesWordTextsAndThePlaceholder) {
  // Without a log unit: the message, the call line, no file.
  MSGA00("no log");
  MSGW00();
  EXPECT_EQ(printed(), (std::vector<std::string>{" no log", " ROUTINE MSGA00 CALLED:", " DUMMY ROUTINE MSGW00 CALLED:"}));
  EXPECT_FALSE(std::filesystem::exists("QUELBA.MLG"));
  // With a log unit the 121-column line is appended undated.
  test::write_file("QUELBA.MLG", " an earlier run\n");
  message_log_unit = 41;
  MSGA00("kept");
  ASSERT_EQ(log_lines().size(), 2U);
  // One leading blank, 4 characters and 116 blanks make the 121 columns.
  EXPECT_EQ(log_lines()[1], " kept" + std::string(116, ' '));
  // N = 9 converts (9 - 1) / 4 = 2 words; the rest of the 120 columns stay
  // blank before the date.
  std::int32_t words[3];
  // The 12 bytes fill three words, but only the first two are converted, so the XXXX never reaches
  // the log.
  std::memcpy(words, "DISKFULLXXXX", 12);
  log_word_text(9, words);
  ASSERT_EQ(log_lines().size(), 3U);
  // The columns are " DISKFULL" (9) and 112 blanks, making 121, followed by " DATE " for 127
  // characters.
  EXPECT_EQ(log_lines()[2].substr(0, 127), " DISKFULL" + std::string(112, ' ') + " DATE ");
}

}  // namespace
}  // namespace torvi
