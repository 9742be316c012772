/*
 * Checks the shared control areas KELE, DHSWRK and DHSPAR, and the IDHS00 routine that sets
 * (option 1) or gets (option 2) a parameter by name. The fixture supplies printed(), so each test
 * compares the lines sent to the print unit with its expected text. The word views are checked
 * against the named fields they alias. Clearing at run start and the error reports are tested as
 * well: a report prints a header, the causes and the flag, and can also set the error flag.
 */
#include "dhs/control_area.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dhs/error_report.hpp"
#include "dhs_fixture.hpp"

namespace torvi {
namespace {

class ControlArea : public test::DhsTest {};

TEST_F(ControlArea, WordViewsFollowTheLayout) {
  // Static values of the areas, addressed by word number.
  struct Case {
    std::int32_t word, value;
  };
  for (const Case& c : {Case{1, 0}, Case{2, 6}, Case{3, 36}, Case{4, 20000}, Case{8, 7500},
                        Case{30, 14}, Case{31, 36}, Case{33, 15}, Case{34, 6}, Case{50, 0}}) {
    // Each case starts from the reset state, so the default is read and not a value left by an
    // earlier step.
    reset_dhs_state();
    EXPECT_EQ(KELE.word(c.word), c.value) << "KELE word " << c.word;
  }
  // Writing through the word view changes the named field, so both share storage: word 22 is
  // IPSWAL, word 19 is IPSW09 and word 40 is NELT.
  KELE.word(22) = 4;
  EXPECT_EQ(KELE.IPSWAL, 4);
  KELE.word(19) = 2;
  EXPECT_EQ(KELE.IPSW09, 2);
  KELE.word(40) = 9;
  EXPECT_EQ(KELE.NELT, 9);

  EXPECT_EQ(DHSWRK.control(3), 1000000);
  EXPECT_EQ(DHSWRK.control(6), 1024);
  EXPECT_EQ(DHSWRK.control(11), 19);
  for (const Case& c : {Case{12, 1}, Case{13, 16000}, Case{15, 4}, Case{17, 1}, Case{18, 0},
                        Case{20, -1}, Case{21, 0}})
    EXPECT_EQ(DHSPAR.word(c.word), c.value) << "DHSPAR word " << c.word;
}

TEST_F(ControlArea, RunStartClearsEveryWordAndSetsThePrintUnit) {
  KELE.IERR = -3;
  KELE.IPSW08 = 7;
  // Nonzero IERR and IPSW08 beforehand show that the clear reaches them; only word 2 keeps a
  // value, the print unit passed in.
  clear_control_area(6);
  for (std::int32_t n = 1; n <= KELE::kWords; ++n)
    EXPECT_EQ(KELE.word(n), n == 2 ? 6 : 0) << "KELE word " << n;
}

TEST_F(ControlArea, SettingEchoesOnThePrintUnit) {
  std::int32_t value = 99991;
  IDHS00("LENGT", value, 1);
  value = -1;
  IDHS00("IERR  ", value, 1);
  value = 134217728;
  // The echo of 134217728 also shows the size as 1.00 GB.
  IDHS00("LENEXT", value, 1);
  value = 0;
  // Logical parameters echo as a letter: 0 is shown as F.
  IDHS00("LZERO", value, 1);
  value = 20000;
  // The name DIRTRA is accepted, but the echo names the parameter IDRTRA.
  IDHS00("DIRTRA", value, 1);
  const std::vector<std::string> lines = printed();
  const std::vector<std::string> expected = {
      "     Buffer area:       LENGT  =       99991",
      "     Error Flag:        IERR = -1",
      "     Extended buffer:   LENEXT =   134217728 Numbers    1.00 GB",
      "     Files Not cleared: LZERO  =       F",
      "     Direct transfer:   IDRTRA = 20000"};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(DHSWRK.LENGT, 99991);
  EXPECT_EQ(KELE.IERR, -1);
  EXPECT_EQ(DHSPAR.LZERO, 0);
}

TEST_F(ControlArea, NewPrintUnitReceivesItsOwnEcho) {
  io::OpenOptions options;
  options.file = "seven.lis";
  options.status = io::OpenStatus::New;
  ASSERT_EQ(io::open_unit(7, options), 0);
  std::int32_t unit = 7;
  // Switching IW to unit 7 sends the echo to the new unit, so the old print unit receives nothing.
  IDHS00("IW", unit, 1);
  EXPECT_EQ(KELE.IW, 7);
  EXPECT_EQ(test::unit_lines(7, "seven.lis"),
            std::vector<std::string>{"     Print unit:        IW     =     7"});
  EXPECT_TRUE(printed().empty());
}

TEST_F(ControlArea, RefusedNamesLeaveTheErrorFlagAlone) {
  std::int32_t value = 3;
  // NMDF cannot be set. The refusal is printed with an error return, yet KELE.IERR stays 0.
  IDHS00("NMDF", value, 1);
  EXPECT_EQ(KELE.IERR, 0);
  EXPECT_EQ(printed(), (std::vector<std::string>{"", "     Not allowed to change parameter: NMDF",
                                                 "", "", " *** ERROR return from IDHS00 ***"}));

  // The work array cannot grow beyond its capacity, nor shrink to nothing.
  for (std::int32_t length : {0, DHSWRK::kCapacity + 1}) {
    value = length;
    // Both 0 and kCapacity + 1 are refused, and LENGT keeps the capacity it had.
    IDHS00("LENGT", value, 1);
    EXPECT_EQ(DHSWRK.LENGT, DHSWRK::kCapacity);
  }
  EXPECT_EQ(printed().back(), " *** ERROR return from IDHS00 ***");
  EXPECT_EQ(KELE.IERR, 0);

  value = 5;
  // A get with an unknown name prints a message and leaves the caller's value as it was.
  IDHS00("NOSUCH", value, 2);
  EXPECT_EQ(value, 5);
  EXPECT_TRUE(printed_line("     Parameter name not recognized :NOSUCH"));
  IDHS00("IW", value, 3);
  EXPECT_EQ(printed().back(), "     Option value not recognized :         3");
}

TEST_F(ControlArea, GetsAndLogicals) {
  DHSWRK.md_files = 7;
  KELE.NMDF = 2;
  KELE.NCDA = 99;
  std::int32_t value = 0;
  // The NMDF get returns DHSWRK.md_files (7), not KELE.NMDF (2).
  IDHS00("NMDF", value, 2);
  EXPECT_EQ(value, 7);
  IDHS00("NCDA", value, 2);
  EXPECT_EQ(value, 99);
  IDHS00("LZERO", value, 2);
  EXPECT_EQ(value, 1);

  value = 2;
  // A logical setting accepts only 0 or 1.
  IDHS00("LMASY", value, 1);  // neither 0 nor 1: unchanged
  EXPECT_EQ(DHSPAR.LMASY, 0);
  value = 1;
  // True is stored as -1, while the get on the next call reports it as 1.
  IDHS00("LASY", value, 1);
  EXPECT_EQ(DHSPAR.LASY, -1);
  IDHS00("LASY", value = 0, 2);
  EXPECT_EQ(value, 1);

  value = 4;
  IDHS00("IPSWCD", value, 1);
  EXPECT_EQ(KELE.IPSWCD, 4);
  value = 8;
  // The set and the get of this unknown IPSW name print nothing, and the get leaves value at 8.
  IDHS00("IPSWXX", value, 1);  // another IPSW name: ignored quietly
  IDHS00("IPSWXX", value, 2);
  EXPECT_EQ(value, 8);
  value = 2;
  IDHS00("NSPI", value, 1);
  EXPECT_EQ(dhs_parameter_words.NSPI, 2);
  EXPECT_TRUE(printed().empty());
}

TEST_F(ControlArea, TraceFollowsTheSwitchSetInTheCall) {
  std::int32_t value = 3;
  // The trace switch is read on entry and again on exit. Turning it on prints only the Leaving
  // line, and turning it off prints only a blank line and the Entering line.
  IDHS00("IPSWAL", value, 1);
  EXPECT_EQ(printed(), (std::vector<std::string>{
                           "     Leaving IDHS00: CPAR=IPSWAL IPAR=         3 IOP=   1"}));
  value = 0;
  IDHS00("IPSWAL", value, 1);
  const std::vector<std::string> lines = printed();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "     Entering IDHS00: CPAR=IPSWAL IPAR=         0 IOP=   1");
}

TEST_F(ControlArea, ErrorFlagClearedByName) {
  KELE.IERR = -3;
  std::int32_t value = 0;
  IDHS00("IERR", value, 2);
  EXPECT_EQ(value, -3);
  value = 0;
  IDHS00("IERR", value, 1);
  EXPECT_EQ(KELE.IERR, 0);
}

TEST_F(ControlArea, ErrorReturnReport) {
  DhsErrorReport entry_report;
  entry_report.routine = "ICDR00";
  entry_report.flag = -3;
  entry_report.argument_line = "     ENTERING ICDR00 : IA=  11 IP=            500";
  entry_report.blank_before_flag = true;
  // With blank_before_flag, a blank line comes between the header and the flag line.
  report_dhs_error(entry_report);
  DhsErrorReport cause_report;
  cause_report.routine = "MARD02";
  cause_report.flag = -3;
  cause_report.causes = {"Attempt to read outside written data."};
  cause_report.blank_lines = 1;
  // A flag width of 5 right-aligns -3 as "   -3".
  cause_report.flag_width = 5;
  cause_report.walk_back = false;
  report_dhs_error(cause_report);
  const std::vector<std::string> lines = printed();
  // The first report prints 7 lines and then 6 walk-back lines. The second report, without
  // walk-back, prints 4 lines, with its causes before the flag.
  ASSERT_EQ(lines.size(), 7u + 6u + 4u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 7),
            (std::vector<std::string>{"", "", "", " *** ERROR RETURN FROM ICDR00 ***", "",
                                      "     ERROR FLAG = -3",
                                      "     ENTERING ICDR00 : IA=  11 IP=            500"}));
  EXPECT_EQ(lines[12], " %NOT IMPLEMENTED");  // the walk-back text ends the first report
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 13, lines.end()),
            (std::vector<std::string>{"", " *** ERROR RETURN FROM MARD02 ***",
                                      "     Attempt to read outside written data.",
                                      "     ERROR FLAG =   -3"}));
}

// A failing routine: the error flag becomes the report's flag, and the
// plain form (no walk-back) prints the flag and the argument line.
TEST_F(ControlArea, FailingCallsSetTheFlagTheyReport) {
  // Besides printing, fail_with_report copies the report's flag into KELE.IERR.
  fail_with_report({.routine = "HCHK02", .flag = -4, .flag_width = 5, .walk_back = false});
  EXPECT_EQ(KELE.IERR, -4);
  // The short form prints the header, the flag line and the argument line, with no blank line
  // between them.
  fail_call("CDOP00", -2, "     UNITS");
  EXPECT_EQ(KELE.IERR, -2);
  EXPECT_EQ(printed(), (std::vector<std::string>{"", "", "", " *** ERROR RETURN FROM HCHK02 ***", "     ERROR FLAG =   -4",
                                                 "", "", "", " *** ERROR RETURN FROM CDOP00 ***", "     ERROR FLAG = -2",
                                                 "     UNITS"}));
}

}  // namespace
}  // namespace torvi
