// Dates, times of day, resource counters and routine timers.
//
// Date forms: long DD-MMM-YYYY (month "JAN" to "DEC"), short YYYYMMDD, and
// with two-digit years DD-MMM-YY and YYMMDD. Time form: HH:MM:SS.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

namespace torvi {

// Today's date in the long form; DATE is blanked first and stays blank when it
// holds fewer than 11 characters.
void GETDAT(std::span<char> DATE);

// The time of day as HH:MM:SS, blank-padded (cut when TIME is shorter).
void GETTIM(std::span<char> TIME);

// Converts the first word of DATE_IN: short to long, YYMMDD to DD-MMM-YY, long
// to short, DD-MMM-YY to YYMMDD. DATE_OUT is written only when it holds the
// whole result (11, 9, 8 or 6 characters); it is left as it was when it is
// too short, when the input has none of the four lengths, or when a numeric
// input's month is not 1 to 12. A blank day digit becomes "0"; a month
// abbreviation not in the table gives month "00".
void DATCNV(std::string_view DATE_IN, std::span<char> DATE_OUT);

// Date utility over dates in the long or short form (any letter case); only
// the first word of a date counts. OPERATION:
//   "FORMAT"  RESULT 1 for a short DATE1, 2 for a long one
//   "LONG"    RESULT 0; DATE2 receives DATE1 in the long form
//   "SHORT"   RESULT 0; DATE2 receives DATE1 in the short form
//   "DIF"     RESULT = Julian day of DATE1 minus Julian day of DATE2
//   "JULIAN"  RESULT = Julian day of DATE1.
// RESULT -1 for an unreadable date or a day outside 1-31 or a month outside
// 1-12 (DATE2 untouched), for a DATE2 too short for "LONG" (left blank) or
// "SHORT" (receives the short form cut), and for any other operation.
// The Julian day number follows the Gregorian calendar from March 1900 to
// February 2100.
void DATUTL(std::string_view OPERATION, std::string_view DATE1, std::span<char> DATE2,
            std::int32_t& RESULT);

// Processor time of the process in hundredths of a second minus VALUE.
void CPUDIF(std::int32_t& VALUE);

// Elapsed whole seconds times 100 since the first ELPDIF call, minus VALUE.
void ELPDIF(std::int32_t& VALUE);

// A third resource counter that reads 0 on this host: VALUE becomes -VALUE.
void CNTDIF(std::int32_t& VALUE);

// Start and stop timer ITIMER (1 to 200) for the routine NAME. Both do nothing
// while the timing unit of the timer table is 0.
void TIMBGN(std::int32_t ITIMER, std::string_view NAME);
void TIMEND(std::int32_t ITIMER, std::string_view NAME);

inline constexpr std::int32_t kTimerSlots = 200;
// The minimum of a measure before its first timed call.
inline constexpr float kNoMinimum = std::numeric_limits<float>::max();

// One routine timer. The measures are, in this order, CPU seconds, elapsed
// seconds and the third counter.
struct TimerSlot {
  std::array<char, 6> name{' ', ' ', ' ', ' ', ' ', ' '};
  std::int32_t calls = 0;
  bool running = false;
  std::array<float, 3> start{};
  std::array<float, 3> sum{};
  std::array<float, 3> minimum{kNoMinimum, kNoMinimum, kNoMinimum};
  std::array<float, 3> maximum{};
};

// The table of routine timers. Misuse is reported on the timing unit as one
// trace line per message, until the message count passes the limit. With a
// negative skip threshold the timers numbered below its magnitude only count
// their calls.
struct TimerTable {
  std::array<TimerSlot, kTimerSlots> slots{};
  std::int32_t timing_unit = 0;  // 0: timing off
  std::int32_t message_count = 0;
  std::int32_t message_limit = 100;
  std::int32_t skip_threshold = 0;
};
extern TimerTable timer_table;

namespace detail {
// Part of reset_runtime_state: forgets the elapsed-time base and puts the
// timer table back to idle, empty slots with timing off.
void reset_dates_and_timers();
}  // namespace detail

}  // namespace torvi
