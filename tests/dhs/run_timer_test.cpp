/*
 * Tests the run timer. continuous_clock turns a time-of-day reading into a clock that keeps rising
 * past midnight by keeping an offset between calls. print_clock_reading prints a blank line
 * followed by the day count and hh:mm:ss. TIMU00's last argument selects reading without printing
 * (0, 1), the summary print (-2) and a report (2) that adds a live clock reading and totals.
 */
#include "dhs/run_timer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dhs_fixture.hpp"

namespace torvi {
namespace {

class RunTimer : public test::DhsTest {};

TEST_F(RunTimer, ClockRunsOnAcrossMidnight) {
  const float before = detail::continuous_clock(86390.0f);  // ten seconds before midnight
  // 10 is below the previous reading of 86390, so a day is added: 86410, which is 20 seconds
  // later.
  const float after = detail::continuous_clock(10.0f);      // ten seconds after
  EXPECT_FLOAT_EQ(after - before, 20.0f);
  EXPECT_FLOAT_EQ(detail::continuous_clock(20.0f), 86420.0f);  // the offset stays
}

TEST_F(RunTimer, ClockReadingPrintsDaysAndTime) {
  detail::print_clock_reading(3725.0f);      // 01:02:05 on the first day
  // 90061.4 = 86400 + 3661.4, so day 1 at 01:01:01, with the fraction dropped.
  detail::print_clock_reading(90061.4f);     // one day, 01:01:01
  const std::string label = "     REAL-CLOCK TIME:" + std::string(12, ' ');
  EXPECT_EQ(printed(), (std::vector<std::string>{"", label + " 0 01:02:05", "", label + " 1 01:01:01"}));
}

TEST_F(RunTimer, ReadingThenDifferencePrintsNothing) {
  float clock = -1.0f, cpu = -1.0f, channel = -1.0f;
  TIMU00(clock, cpu, channel, 0);
  EXPECT_GE(clock, 0.0f);
  EXPECT_GE(cpu, 0.0f);
  // Channel time is always reported as zero in these readings.
  EXPECT_EQ(channel, 0.0f);
  TIMU00(clock, cpu, channel, 1);
  EXPECT_GE(clock, 0.0f);
  // In mode 1 the clock value stays below one day's 86400 seconds.
  EXPECT_LT(clock, 86400.0f);
  EXPECT_GE(cpu, 0.0f);
  EXPECT_EQ(channel, 0.0f);
  EXPECT_TRUE(printed().empty());
}

TEST_F(RunTimer, PrintingForms) {
  float clock = 1.5f, cpu = 2.25f, channel = 0.0f;
  TIMU00(clock, cpu, channel, -1);  // printed unchanged, no reading
  EXPECT_EQ(clock, 1.5f);
  // Mode -2 prints the times with three decimals, then a one-line form with two decimals.
  TIMU00(clock, cpu, channel, -2);
  const std::string indent(13, ' ');
  EXPECT_EQ(printed(),
            (std::vector<std::string>{"", "     TIME USED  (IN SECONDS)",
                                      indent + "CAU TIME        :     2.250",
                                      indent + "CHANNEL TIME    :     0.000",
                                      indent + "REAL-CLOCK TIME :     1.500",
                                      std::string(46, ' ') + "CPU Time:      2.25   Clock Time:      "
                                                             "1.50   Channel Time:      0.00"}));

  TIMU00(clock, cpu, channel, 2);
  const std::vector<std::string> lines = printed();
  // Mode 2 adds four lines to the six already printed: a blank line, a clock reading and two
  // totals.
  ASSERT_EQ(lines.size(), 10u);
  // The clock reading is live, so only its shape is checked.
  EXPECT_TRUE(test::has_shape(lines[7], "     REAL-CLOCK TIME:" + std::string(12, ' ') + " 9 99:99:99"))
      << lines[7];
  EXPECT_EQ(lines[8].substr(0, 38), "     TOTAL CAU TIME IN SECONDS    :   ");
  EXPECT_EQ(lines[9], "     TOTAL CHANNEL TIME IN SECONDS:        0.000");
}

}  // namespace
}  // namespace torvi
