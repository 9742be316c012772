/*
 * Tests date and clock routines. These are the DATUTL operations JULIAN, DIF, FORMAT, LONG and
 * SHORT, the converter DATCNV, today's date and time, the CPU, elapsed and third counters, and the
 * TIMBGN/TIMEND timer table. Expected Julian days and both date forms are computed with
 * std::chrono, apart from the code under test. Clock tests read the same clock before and after
 * each call and allow for each reading being cut to whole hundredths. Timer tests reset the shared
 * timer table before and after each test and send trace lines to unit 77, where they can be
 * compared.
 */
#include "runtime/dates.hpp"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cctype>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "common/test_support.hpp"
#include "platform/io_status.hpp"
#include "platform/units.hpp"

namespace torvi {
namespace {

namespace chr = std::chrono;
using test::read_file;

// The '#' marker shows which characters a routine left untouched.
std::string filled(std::size_t n, char c = '#') { return std::string(n, c); }

constexpr std::array<const char*, 12> kMonthNames = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                     "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Julian day number of a calendar date, counted from the Unix epoch whose
// Julian day number is 2440588.
std::int32_t calendar_julian_day(chr::year_month_day date) {
  // Julian day = days since 1970-01-01 + 2440588. For 2000-01-01 that is 10957 + 2440588 =
  // 2451545, the number the first Julian test expects.
  const chr::sys_days epoch{chr::year{1970} / 1 / 1};
  return static_cast<std::int32_t>((chr::sys_days{date} - epoch).count() + 2440588);
}

// The long form DD-MON-YYYY, such as 15-MAR-2000: 11 characters, which fits the 16-character
// buffer with its terminator.
std::string long_form(chr::year_month_day date) {
  char text[16];
  std::snprintf(text, sizeof text, "%02u-%s-%04d", static_cast<unsigned>(date.day()),
                kMonthNames[static_cast<unsigned>(date.month()) - 1],
                static_cast<int>(date.year()));
  return text;
}

// The short form YYYYMMDD, such as 20000315.
std::string short_form(chr::year_month_day date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02u%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return text;
}

// The second date defaults to 11 '#' characters, and the result is preset to -99 so that an unset
// result shows.
std::int32_t datutl(std::string_view operation, std::string_view date1,
                    std::string date2 = filled(11)) {
  std::int32_t result = -99;
  DATUTL(operation, date1, date2, result);
  return result;
}

// ------------------------------------------------------------ Julian days

TEST(DatesJulian, FirstOfJanuary2000IsTheAstronomicalDayNumber) {
  EXPECT_EQ(datutl("JULIAN", "01-jan-2000"), 2451545);
  EXPECT_EQ(datutl("julian", "20000101"), 2451545);
  // A blank in place of the leading day digit is accepted in the long form.
  EXPECT_EQ(datutl("JULIAN", " 1-JAN-2000"), 2451545);  // blank day digit
}

// Checks every 11th day from March 1900 to February 2100. It also checks every day of the spans
// around 1900/1901, 2000 and 2099/2100, including 29 February 2000.
TEST(DatesJulian, AgreesWithTheCalendarFrom1900To2100) {
  // Every day of the years around the century ends, and every 11th day between.
  const chr::sys_days first{chr::year{1900} / chr::March / 1};
  const chr::sys_days last{chr::year{2100} / chr::February / 28};
  std::vector<chr::sys_days> days;
  for (chr::sys_days d = first; d <= last; d += chr::days{11}) days.push_back(d);
  for (const auto& [from, to] : {std::pair{first, chr::sys_days{chr::year{1901} / 3 / 1}},
                                 std::pair{chr::sys_days{chr::year{1999} / 12 / 1},
                                           chr::sys_days{chr::year{2001} / 3 / 1}},
                                 std::pair{chr::sys_days{chr::year{2099} / 12 / 1}, last}}) {
    for (chr::sys_days d = from; d <= to; d += chr::days{1}) days.push_back(d);
  }
  for (const chr::sys_days d : days) {
    const chr::year_month_day date{d};
    const std::int32_t expected = calendar_julian_day(date);
    // ASSERT stops at the first wrong date rather than reporting thousands of failures.
    ASSERT_EQ(datutl("JULIAN", long_form(date)), expected) << long_form(date);
    ASSERT_EQ(datutl("JULIAN", short_form(date)), expected) << short_form(date);
  }
}

// DIF gives date1 minus date2 in days, with either form for either date. 2000 is a leap year, so
// 01-MAR minus 28-FEB is 2 there and 1 in 2023.
TEST(DatesJulian, DifferenceOfTwoDates) {
  std::string second = "28-FEB-2000";
  EXPECT_EQ(datutl("DIF", "01-MAR-2000", second), 2);
  EXPECT_EQ(second, "28-FEB-2000");
  EXPECT_EQ(datutl("dif", "28-feb-2000", "20000301"), -2);
  EXPECT_EQ(datutl("DIF", "01-MAR-2023", "28-FEB-2023"), 1);
  // An invalid date gives -1, the same result as a true difference of one day back.
  EXPECT_EQ(datutl("DIF", "20000301", "20000332"), -1);  // invalid second date
}

// ------------------------------------------------------------ DATUTL

TEST(DatesUtility, OnlyRangesOfDayAndMonthAreChecked) {
  // Day and month are checked only against 1..31 and 1..12. So 31-FEB-2023 is accepted and runs on
  // past the 28 days of February 2023: 31 - 28 = 3, which is 3 March.
  const std::int32_t third_of_march = calendar_julian_day(chr::year{2023} / 3 / 3);
  EXPECT_EQ(datutl("JULIAN", "31-FEB-2023"), third_of_march);
  // Rejected are days or months out of range, unknown month names, wrong lengths, a letter O among
  // the digits, empty or blank texts and blanks in place of the dashes.
  for (const char* invalid : {"32-JAN-2000", "00-JAN-2000", "20001301", "20000001", "20000132",
                              "01-XYZ-2000", "01-JANUARY", "2000O101", "1-JAN-2000", "2000011",
                              "", "           ", "01 JAN 2000"}) {
    EXPECT_EQ(datutl("JULIAN", invalid), -1) << '"' << invalid << '"';
  }
}

// FORMAT gives 1 for the short form, 2 for the long form and -1 otherwise. It looks only at the
// text before the first blank, and a two-digit year is not accepted.
TEST(DatesUtility, FormatLooksAtTheFirstWordOnly) {
  EXPECT_EQ(datutl("FORMAT", "20000101 rest"), 1);
  EXPECT_EQ(datutl("FORMAT", "01-jan-2000"), 2);
  EXPECT_EQ(datutl("FORMAT", "01-JAN-2000 and more"), 2);
  EXPECT_EQ(datutl("FORMAT", "01-JAN-00"), -1);
}

// `length2` sets how many '#' characters date2 starts with before the call.
struct ConversionCase {
  const char* operation;
  const char* date1;
  std::size_t length2;
  std::string expected2;
  std::int32_t result;
};

// LONG into an output too short blanks it and gives -1. SHORT into an output too short writes the
// cut text and still gives -1. An invalid date or unknown operation leaves date2 as it was.
TEST(DatesUtility, LongAndShortForms) {
  const std::vector<ConversionCase> cases = {
      {"LONG", "20000315", 11, "15-MAR-2000", 0},
      {"long", "15-mar-2000", 14, "15-MAR-2000   ", 0},
      {"LONG", "20000315", 10, filled(10, ' '), -1},
      {"SHORT", "15-mar-2000", 8, "20000315", 0},
      {"SHORT", " 5-MAR-2000", 10, "20000305  ", 0},
      {"SHORT", "15-MAR-2000", 6, "200003", -1},
      {"LONG", "32-MAR-2000", 11, filled(11), -1},   // date 2 untouched
      {"SHORT", "20001315", 8, filled(8), -1},
      {"WEEKDAY", "20000315", 11, filled(11), -1},
  };
  for (const ConversionCase& c : cases) {
    std::string date2 = filled(c.length2);
    std::int32_t result = -99;
    DATUTL(c.operation, c.date1, date2, result);
    EXPECT_EQ(result, c.result) << c.operation << " " << c.date1;
    EXPECT_EQ(date2, c.expected2) << c.operation << " " << c.date1;
  }
}

// ------------------------------------------------------------ DATCNV

struct DatcnvCase {
  const char* in;
  std::size_t length;
  std::string expected;
};

// DATCNV picks the conversion from the length of the first word. Eight digits become DD-MON-YYYY
// and six become DD-MON-YY; eleven characters become YYYYMMDD and nine become YYMMDD. A month
// abbreviation not found in the table, which includes lower case, gives month 00. An output too
// short, an input of another length, or a numeric month outside 1..12 leaves the output untouched.
TEST(DatesConvert, FourFormsAndTooShortOutputs) {
  const std::vector<DatcnvCase> cases = {
      {"20240705", 11, "05-JUL-2024"},
      {"20240705", 14, "05-JUL-2024   "},
      {"20240705 and more", 11, "05-JUL-2024"},
      {"240705", 9, "05-JUL-24"},
      {"05-JUL-2024", 8, "20240705"},
      {" 5-JUL-2024", 8, "20240705"},
      {"05-JUL-24", 6, "240705"},
      {"05-jul-2024", 8, "20240005"},    // abbreviation not in the table
      {"05-XYZ-24", 6, "240005"},
      {"20240705", 10, filled(10)},      // outputs too short stay as they were
      {"240705", 8, filled(8)},
      {"05-JUL-2024", 7, filled(7)},
      {"05-JUL-24", 5, filled(5)},
      {"2024070", 11, filled(11)},       // none of the four lengths
      {"", 11, filled(11)},
      {"20241305", 11, filled(11)},      // month number outside 1 to 12
      {"240005", 9, filled(9)},
  };
  for (const DatcnvCase& c : cases) {
    std::string out = filled(c.length);
    DATCNV(c.in, out);
    EXPECT_EQ(out, c.expected) << '"' << c.in << "\" into " << c.length;
  }
}

// ------------------------------------------------------------ clock

// Read from the clock the routines read (std::time may lag it by a tick).
std::string local_text(const char* format) {
  // Reads system_clock, which the routines read, rather than std::time.
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  // Converts the time to local time, which the routines' texts follow.
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, format, &local);
  std::string result = text;
  // Upper case, because %b gives the month in mixed case, such as Jul.
  for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

TEST(DatesClock, TodayInTheLongForm) {
  // Ten characters cannot hold DD-MON-YYYY, so GETDAT blanks them.
  std::string short_text = filled(10);
  GETDAT(short_text);
  EXPECT_EQ(short_text, filled(10, ' '));

  const std::string before = local_text("%d-%b-%Y");
  std::string date = filled(13);
  GETDAT(date);
  const std::string after = local_text("%d-%b-%Y");
  // Either reading may match in case the day changed between them. The two characters past the
  // date are blanks.
  EXPECT_TRUE(date == before + "  " || date == after + "  ") << date;
}

TEST(DatesClock, TimeOfDay) {
  const std::string before = local_text("%H:%M:%S");
  std::string time = filled(10);
  GETTIM(time);
  const std::string after = local_text("%H:%M:%S");
  EXPECT_EQ(time.substr(8), "  ");
  // Zero-padded HH:MM:SS texts compare in time order, but only when midnight does not fall between
  // the two readings.
  if (before <= after) {  // not across midnight
    EXPECT_LE(before, time.substr(0, 8));
    EXPECT_LE(time.substr(0, 8), after);
  }
}

// CPU hundredths of the process by a second clock.
std::int64_t clock_hundredths() {
  // Integer division cuts the reading to whole hundredths.
  return static_cast<std::int64_t>(std::clock()) * 100 / CLOCKS_PER_SEC;
}

// The volatile sink keeps the compiler from removing the busy loop.
void burn_cpu(double seconds) {
  const std::clock_t start = std::clock();
  volatile double sink = 0.0;
  while (static_cast<double>(std::clock() - start) < seconds * CLOCKS_PER_SEC) sink = sink + 1.0;
}

TEST(DatesClock, CpuDifferenceIsTheCpuTimeSpentBetweenTwoCalls) {
  const std::int64_t outer_start = clock_hundredths();
  std::int32_t value = 0;
  // The first call sets the starting point; the second turns value into the CPU hundredths spent
  // since then.
  CPUDIF(value);
  const std::int64_t inner_start = clock_hundredths();
  burn_cpu(0.3);
  const std::int64_t inner_end = clock_hundredths();
  CPUDIF(value);
  const std::int64_t outer_end = clock_hundredths();
  // Each reading is cut to whole hundredths: one hundredth either way.
  EXPECT_GE(value, inner_end - inner_start - 2);
  EXPECT_LE(value, outer_end - outer_start + 2);
  // Burning 0.3 seconds is 30 hundredths, so at least 25 leaves room for the rounding.
  EXPECT_GE(value, 25);
}

TEST(DatesClock, ElapsedTimeCountsWholeSecondsFromTheFirstCall) {
  detail::reset_dates_and_timers();
  std::int32_t value = 12345;
  ELPDIF(value);
  // The first reading is 0, and the result is the reading minus the value passed: 0 - 12345.
  EXPECT_EQ(value, -12345);  // the first call reads 0
  std::int32_t reading = 0;
  ELPDIF(reading);
  EXPECT_GE(reading, 0);
  // Elapsed time counts in hundredths but moves in whole seconds, so each reading is a multiple of
  // 100.
  EXPECT_EQ(reading % 100, 0);
  std::int32_t since = reading;
  ELPDIF(since);
  EXPECT_GE(since, 0);
  EXPECT_EQ(since % 100, 0);
  detail::reset_dates_and_timers();
}

TEST(DatesClock, ThirdCounterOnlyNegates) {
  for (const auto& [in, out] : std::vector<std::pair<std::int32_t, std::int32_t>>{
           {0, 0}, {5, -5}, {-5, 5}, {std::numeric_limits<std::int32_t>::min(),
                                      std::numeric_limits<std::int32_t>::min()}}) {
    std::int32_t value = in;
    // The third counter reads 0, so each result is 0 minus the value passed.
    CNTDIF(value);
    EXPECT_EQ(value, out) << in;
  }
}

// ------------------------------------------------------------ timers

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override { detail::reset_dates_and_timers(); }
  void TearDown() override {
    io::close_all_units();
    detail::reset_dates_and_timers();
  }

  // Sends the trace lines to a file.
  void start_timing() {
    io::OpenOptions options;
    options.file = "timing.lis";
    options.status = io::OpenStatus::New;
    ASSERT_EQ(io::open_unit(77, options), io::kOk);
    timer_table.timing_unit = 77;
  }
  // Closes unit 77 so that every line written is in the file before it is read.
  std::string trace_lines() {
    io::close_unit(77);
    return read_file("timing.lis");
  }

  test::ScratchDir dir_;
};

// With no timing unit, valid and invalid calls leave every slot idle and count no message.
TEST_F(TimerTest, InertWhileTimingIsOff) {
  TIMBGN(1, "WAVESP");
  TIMEND(1, "WAVESP");
  TIMEND(2, "WAVESP");
  TIMBGN(0, "WAVESP");
  const TimerSlot idle;
  for (const TimerSlot& slot : timer_table.slots) {
    EXPECT_EQ(slot.calls, 0);
    EXPECT_FALSE(slot.running);
    EXPECT_EQ(slot.name, idle.name);
  }
  EXPECT_EQ(timer_table.message_count, 0);
}

TEST_F(TimerTest, TimedCallsAddUpTheirCpuTime) {
  start_timing();
  const std::int64_t outer_start = clock_hundredths();
  TIMBGN(7, "WAVESP");
  const std::int64_t inner_start = clock_hundredths();
  burn_cpu(0.2);
  const std::int64_t inner_end = clock_hundredths();
  TIMEND(7, "WAVESP");
  TIMBGN(7, "WAVESP");
  TIMEND(7, "WAVESP");
  const std::int64_t outer_end = clock_hundredths();

  // Timer 7 is in `slots[6]`: timers are numbered from 1.
  const TimerSlot& slot = timer_table.slots[6];
  EXPECT_EQ(std::string(slot.name.data(), 6), "WAVESP");
  EXPECT_EQ(slot.calls, 2);
  EXPECT_FALSE(slot.running);
  const float cpu = slot.sum[0];
  EXPECT_GE(cpu, 0.01f * static_cast<float>(inner_end - inner_start - 2));
  // Two timed calls make four readings, each cut to whole hundredths.
  EXPECT_LE(cpu, 0.01f * static_cast<float>(outer_end - outer_start + 4));
  EXPECT_LE(slot.minimum[0], slot.maximum[0]);
  // With exactly two calls, the smaller and the larger time add up to the sum.
  EXPECT_FLOAT_EQ(slot.minimum[0] + slot.maximum[0], cpu);
  EXPECT_GE(slot.sum[1], 0.0f);                // elapsed seconds
  EXPECT_EQ(slot.sum[2], 0.0f);                // the third counter reads 0
  EXPECT_EQ(trace_lines(), "");
}

// 0 and 201 are refused as indices, and 1000 does not fit its three columns, so it is shown as
// ***. An end on a slot never started under that name, and a start under another name, are both
// called mixing. A second start is traced before the slot is ended.
TEST_F(TimerTest, MisuseIsTracedOnTheTimingUnit) {
  start_timing();
  TIMBGN(0, "WAVESP");
  TIMBGN(201, "X");
  TIMEND(1000, "WAVESP");
  TIMEND(3, "WAVESP");   // the slot was never started under this name
  TIMBGN(3, "WAVESP");
  TIMBGN(3, "WAVESP");
  TIMBGN(3, "OTHER");
  TIMEND(3, "WAVESP");
  TIMEND(3, "WAVESP");
  EXPECT_EQ(timer_table.slots[2].calls, 2);
  EXPECT_EQ(trace_lines(),
            "   0 WAVESP ********  ILLEGAL INDEX\n"
            " 201 X      ********  ILLEGAL INDEX\n"
            " *** WAVESP ********  ILLEGAL INDEX\n"
            "   3 WAVESP ********  MIXING SUBROUTINES\n"
            "   3 WAVESP ********  TIMBGN NOT FOLLOWED BY TIMEND\n"
            "   3 OTHER  ********  MIXING SUBROUTINES\n"
            "   3 WAVESP ********  TIMEND NOT PRECEDED BY TIMBGN\n");
}

TEST_F(TimerTest, MessagesStopAtTheLimit) {
  start_timing();
  timer_table.message_limit = 2;
  for (int i = 0; i < 3; ++i) TIMBGN(0, "WAVESP");
  // The count goes on past the limit, but only the first two lines are written.
  EXPECT_EQ(timer_table.message_count, 3);
  EXPECT_EQ(trace_lines(),
            "   0 WAVESP ********  ILLEGAL INDEX\n"
            "   0 WAVESP ********  ILLEGAL INDEX\n");
}

// With a threshold of -5, timer 4 lies below 5 and only counts its call; its sums and minimum stay
// untouched. Timer 5 is timed.
TEST_F(TimerTest, TimersBelowANegativeSkipThresholdOnlyCount) {
  start_timing();
  timer_table.skip_threshold = -5;
  for (const std::int32_t timer : {4, 5}) {
    TIMBGN(timer, "WAVESP");
    burn_cpu(0.05);
    TIMEND(timer, "WAVESP");
  }
  const TimerSlot& skipped = timer_table.slots[3];
  EXPECT_EQ(skipped.calls, 1);
  EXPECT_FALSE(skipped.running);
  EXPECT_EQ(skipped.sum[0], 0.0f);
  EXPECT_EQ(skipped.minimum[0], kNoMinimum);
  const TimerSlot& timed = timer_table.slots[4];
  EXPECT_EQ(timed.calls, 1);
  EXPECT_GT(timed.sum[0], 0.0f);
  EXPECT_EQ(trace_lines(), "");
}

}  // namespace
}  // namespace torvi
