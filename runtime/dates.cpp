#include "runtime/dates.hpp"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

#include "platform/clock.hpp"
#include "platform/conversions.hpp"
#include "platform/fixed_text.hpp"
#include "platform/format.hpp"
#include "platform/io_status.hpp"
#include "platform/units.hpp"
#include "runtime/strings.hpp"

namespace torvi {

TimerTable timer_table;

namespace {

constexpr std::string_view kMonths = "JANFEBMARAPRMAYJUNJULAUGSEPOCTNOVDEC";

// The wall-clock second of the first ELPDIF call, counted on a clock that
// never steps back.
std::optional<std::int64_t> elapsed_base;

// The first word of a date: when its first blank lies after column 2, the
// text from that blank on does not count (a blank in columns 1 and 2 may be a
// day digit). Trailing blanks and NULs do not count either.
std::string_view first_word(std::string_view text) {
  const std::size_t blank = text.find(' ');
  if (blank != std::string_view::npos && blank >= 2) text = text.substr(0, blank);
  return trim_text(text);
}

// 1 to 12 for a month abbreviation of the table, 0 otherwise.
std::int32_t month_of(std::string_view abbreviation) {
  for (std::int32_t month = 1; month <= 12; ++month) {
    if (kMonths.substr(static_cast<std::size_t>(3 * (month - 1)), 3) == abbreviation) return month;
  }
  return 0;
}

// The month of a two-digit field, when it reads as 1 to 12.
std::optional<std::int32_t> numeric_month(std::string_view digits) {
  std::int32_t month = 0;
  if (io::read_text(digits, "(I2)", {month}) != io::kOk || month < 1 || month > 12) {
    return std::nullopt;
  }
  return month;
}

std::string month_name(std::int32_t month) {
  return std::string(kMonths.substr(static_cast<std::size_t>(3 * (month - 1)), 3));
}

// The month number in two digits ("00" for 0).
std::string two_digits(std::int32_t month) {
  return {static_cast<char>('0' + month / 10), static_cast<char>('0' + month % 10)};
}

// The day of a long form with its blank digits written as "0".
std::string day_digits(std::string_view day) {
  std::string digits(day);
  std::replace(digits.begin(), digits.end(), ' ', '0');
  return digits;
}

// Julian day number by the closed formula, integer divisions truncating; it
// follows the Gregorian calendar from March 1900 to February 2100.
std::int32_t julian_day(std::int32_t year, std::int32_t month, std::int32_t day) {
  return day + (275 * month) / 9 + 367 * year - (7 * ((month + 9) / 12 + year)) / 4 + 1721014;
}

struct ReadDate {
  bool long_form = false;
  std::array<char, 8> short_form{};
  std::int32_t julian = 0;
};

// Reads a date of DATUTL (11 characters, upper-cased, first word only).
std::optional<ReadDate> read_date(std::string_view date) {
  std::array<char, 11> copy;
  assign_text(copy, date);
  UPCASE(copy);
  const std::string_view word = first_word(text_view(copy));

  ReadDate result;
  blank_text(result.short_form);
  if (word.size() == 11) {
    result.long_form = true;
    DATCNV(word, result.short_form);
  } else if (word.size() == 8) {
    assign_text(result.short_form, word);
  } else {
    return std::nullopt;
  }

  std::int32_t year = 0, month = 0, day = 0;
  if (io::read_text(text_view(result.short_form), "(I4,2I2)", {year, month, day}) != io::kOk) {
    return std::nullopt;
  }
  if (day < 1 || day > 31 || month < 1 || month > 12) return std::nullopt;
  result.julian = julian_day(year, month, day);
  return result;
}

// A difference of two readings, wrapping as 32-bit integers do.
std::int32_t difference(std::int64_t reading, std::int32_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(reading - value));
}

// ----------------------------------------------------------------- timers

bool skipped(std::int32_t timer) {
  return timer_table.skip_threshold < 0 &&
         static_cast<std::int64_t>(timer) < -static_cast<std::int64_t>(timer_table.skip_threshold);
}

// One trace line on the timing unit, while the message limit allows.
void trace(std::int32_t timer, std::string_view name, std::string_view message) {
  ++timer_table.message_count;
  if (timer_table.message_count > timer_table.message_limit) return;
  std::array<char, 6> routine;
  assign_text(routine, name);
  io::write_formatted(timer_table.timing_unit, "(1X,I3,1X,A6,1X,A8,2X,A)",
                      {timer, routine, "********", message});
}

// CPU seconds, elapsed seconds and the third counter.
std::array<float, 3> measures() {
  std::int32_t elapsed = 0, cpu = 0, counter = 0;
  ELPDIF(elapsed);
  CPUDIF(cpu);
  CNTDIF(counter);
  return {static_cast<float>(cpu) * 0.01f, static_cast<float>(elapsed) * 0.01f,
          static_cast<float>(counter) * 0.01f};
}

// The slot of a timer number, after the number check.
// The slot of a timer call while timing is on, with the routine name in the
// slot's 6 columns; null when timing is off or the number is illegal.
TimerSlot* slot_of(std::int32_t timer, std::string_view name, std::array<char, 6>& slot_name) {
  if (timer_table.timing_unit == 0) return nullptr;
  if (timer < 1 || timer > kTimerSlots) {
    trace(timer, name, "ILLEGAL INDEX");
    return nullptr;
  }
  assign_text(slot_name, name);
  return &timer_table.slots[static_cast<std::size_t>(timer - 1)];
}

}  // namespace

void GETDAT(std::span<char> DATE) {
  const io::DateTime now = io::local_date_time();
  std::array<char, 8> today;
  if (io::format_text(today, "(I4.4,2I2.2)", {now.year, now.month, now.day}) != io::kOk) return;
  blank_text(DATE);
  DATCNV(text_view(today), DATE);
}

void GETTIM(std::span<char> TIME) {
  const io::DateTime now = io::local_date_time();
  std::array<char, 8> time;
  io::format_text(time, "(I2.2,':',I2.2,':',I2.2)", {now.hour, now.minute, now.second});
  assign_text(TIME, text_view(time));
}

void DATCNV(std::string_view DATE_IN, std::span<char> DATE_OUT) {
  const std::string_view in = first_word(DATE_IN);
  std::string out;
  switch (in.size()) {
    case 8: {  // YYYYMMDD to DD-MMM-YYYY
      const auto month = numeric_month(in.substr(4, 2));
      if (!month) return;
      out = std::string(in.substr(6, 2)) + "-" + month_name(*month) + "-" +
            std::string(in.substr(0, 4));
      break;
    }
    case 6: {  // YYMMDD to DD-MMM-YY
      const auto month = numeric_month(in.substr(2, 2));
      if (!month) return;
      out = std::string(in.substr(4, 2)) + "-" + month_name(*month) + "-" +
            std::string(in.substr(0, 2));
      break;
    }
    case 11:  // DD-MMM-YYYY to YYYYMMDD
      out = std::string(in.substr(7, 4)) + two_digits(month_of(in.substr(3, 3))) +
            day_digits(in.substr(0, 2));
      break;
    case 9:  // DD-MMM-YY to YYMMDD
      out = std::string(in.substr(7, 2)) + two_digits(month_of(in.substr(3, 3))) +
            day_digits(in.substr(0, 2));
      break;
    default:
      return;
  }
  if (DATE_OUT.size() < out.size()) return;
  assign_text(DATE_OUT, out);
}

void DATUTL(std::string_view OPERATION, std::string_view DATE1, std::span<char> DATE2,
            std::int32_t& RESULT) {
  std::array<char, 20> operation;
  assign_text(operation, OPERATION);
  UPCASE(operation);
  const std::string_view op = text_view(operation);

  RESULT = -1;
  const auto first = read_date(DATE1);
  if (!first) return;
  std::optional<ReadDate> second;
  if (text_equal(op, "DIF")) {
    second = read_date(text_view(DATE2));
    if (!second) return;
  }

  if (text_equal(op, "FORMAT")) {
    RESULT = first->long_form ? 2 : 1;
  } else if (text_equal(op, "LONG")) {
    if (DATE2.size() < 11) {
      blank_text(DATE2);
      return;
    }
    DATCNV(text_view(first->short_form), DATE2);
    RESULT = 0;
  } else if (text_equal(op, "SHORT")) {
    assign_text(DATE2, text_view(first->short_form));
    RESULT = DATE2.size() < 8 ? -1 : 0;
  } else if (text_equal(op, "DIF")) {
    RESULT = first->julian - second->julian;
  } else if (text_equal(op, "JULIAN")) {
    RESULT = first->julian;
  }
}

void CPUDIF(std::int32_t& VALUE) {
  VALUE = difference(itrunc(io::cpu_seconds() * 100.0), VALUE);
}

void ELPDIF(std::int32_t& VALUE) {
  const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count();
  if (!elapsed_base) elapsed_base = now;
  VALUE = difference((now - *elapsed_base) * 100, VALUE);
}

void CNTDIF(std::int32_t& VALUE) { VALUE = difference(0, VALUE); }

void TIMBGN(std::int32_t ITIMER, std::string_view NAME) {
  std::array<char, 6> name;
  TimerSlot* slot = slot_of(ITIMER, NAME, name);
  if (slot == nullptr) return;
  if (name != slot->name) {
    if (slot->calls > 0) {
      trace(ITIMER, NAME, "MIXING SUBROUTINES");
      return;
    }
    slot->name = name;
  }
  if (slot->running) trace(ITIMER, NAME, "TIMBGN NOT FOLLOWED BY TIMEND");
  if (!skipped(ITIMER)) slot->start = measures();
  slot->running = true;
  ++slot->calls;
}

void TIMEND(std::int32_t ITIMER, std::string_view NAME) {
  std::array<char, 6> name;
  TimerSlot* slot = slot_of(ITIMER, NAME, name);
  if (slot == nullptr) return;
  if (name != slot->name) {
    trace(ITIMER, NAME, "MIXING SUBROUTINES");
    return;
  }
  if (!slot->running) {
    trace(ITIMER, NAME, "TIMEND NOT PRECEDED BY TIMBGN");
    return;
  }
  if (!skipped(ITIMER)) {
    const std::array<float, 3> now = measures();
    for (std::size_t k = 0; k < now.size(); ++k) {
      const float spent = now[k] - slot->start[k];
      slot->sum[k] += spent;
      slot->minimum[k] = std::min(slot->minimum[k], spent);
      slot->maximum[k] = std::max(slot->maximum[k], spent);
    }
  }
  slot->running = false;
}

namespace detail {

void reset_dates_and_timers() {
  elapsed_base.reset();
  timer_table = TimerTable{};
}

}  // namespace detail

}  // namespace torvi
