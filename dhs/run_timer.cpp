/*
 * Measures and prints elapsed clock, CPU and channel time on KELE.IW. CLKS00 reads the wall clock
 * as seconds since midnight, and CPUS00 and CHNS00 pass hundredths of a second through CPUDIF and
 * CNTDIF. TIMU00 either starts a measurement, storing the readings, or turns the stored readings
 * into differences, and it prints according to IOP. continuous_clock adds a day whenever the raw
 * clock runs backwards, so that readings across midnight keep increasing.
 */
#include "dhs/run_timer.hpp"

#include "dhs/control_area.hpp"
#include "platform/clock.hpp"
#include "platform/conversions.hpp"
#include "platform/units.hpp"
#include "runtime/dates.hpp"

namespace torvi {

TracedTransferTimers traced_transfer_timers;

namespace {

constexpr float kDay = 86400.0f;

// The state of continuous_clock, cleared by reset_run_timer.
float last_raw_reading = 0.0f;  // the last raw clock reading
float day_offset = 0.0f;        // whole days passed since the first reading

void print_used(float clock, float cpu, float channel, bool with_channel) {
  const std::int32_t unit = KELE.IW;
  io::write_line(unit, "");
  io::write_line(unit, "     TIME USED  (IN SECONDS)");
  if (with_channel) {
    io::write_formatted(unit, "(12X,A,F10.3)", {" CAU TIME        :", cpu});
    io::write_formatted(unit, "(12X,A,F10.3)", {" CHANNEL TIME    :", channel});
  } else {
    io::write_formatted(unit, "(12X,A,F10.3)", {" CPU TIME        :", cpu});
  }
  io::write_formatted(unit, "(12X,A,F10.3)", {" REAL-CLOCK TIME :", clock});
}

}  // namespace

float CLKS00(float T0) {
  const io::DateTime now = io::local_date_time();
  const float reading = static_cast<float>(now.hour * 3600 + now.minute * 60 + now.second) +
                        static_cast<float>(now.hundredths) / 100.0f;
  float difference = reading - T0;
  // A start later than now is taken to mean that midnight has passed. For example, T0 86000 and a
  // reading of 100 give 100 - 86000 + 86400 = 500.
  if (T0 > reading) difference += kDay;
  return difference;
}

float CPUS00(float T0) {
  // Converts to whole hundredths of a second before the call and back to seconds after it.
  std::int32_t value = itrunc(T0 * 100.0f);
  CPUDIF(value);
  return static_cast<float>(value) / 100.0f;
}

float CHNS00(float T0) {
  std::int32_t value = itrunc(T0 * 100.0f);
  CNTDIF(value);
  return static_cast<float>(value) / 100.0f;
}

void TIMU00(float& TCLOCK, float& TCPU, float& TCHAN, std::int32_t IOP) {
  const std::int32_t unit = KELE.IW;
  // IOP -2 and below, and IOP -1, only print the values passed in and take no readings.
  if (IOP <= -2) {
    io::write_formatted(unit, "(46X,A,F10.2,A,F10.2,A,F10.2)",
                        {"CPU Time:", TCPU, "   Clock Time:", TCLOCK, "   Channel Time:", TCHAN});
    return;
  }
  if (IOP == -1) {
    print_used(TCLOCK, TCPU, TCHAN, true);
    return;
  }
  // Maps IOP 2 to 0 and IOP 3 to 1, so 0 and 2 store readings and every other IOP of 1 or above
  // stores differences. IOP 2 and IOP 3 also print.
  const std::int32_t k = IOP <= 1 ? IOP : IOP - 2;
  const float clock = detail::continuous_clock(CLKS00(0.0f));
  const float cpu = CPUS00(0.0f);
  const float channel = CHNS00(0.0f);
  if (k == 0) {
    TCLOCK = clock;
    TCPU = cpu;
    TCHAN = channel;
  } else {
    TCLOCK = clock - TCLOCK;
    if (TCLOCK < 0.0f) TCLOCK += kDay;
    TCPU = cpu - TCPU;
    TCHAN = channel - TCHAN;
  }
  // The channel lines are printed only when the channel reading is above -0.001.
  const bool with_channel = channel + 0.001f > 0.0f;
  if (IOP == 2) {
    detail::print_clock_reading(clock);
    if (with_channel) {
      io::write_formatted(unit, "(5X,A,3X,F10.3)", {"TOTAL CAU TIME IN SECONDS    :", TCPU});
      io::write_formatted(unit, "(5X,A,3X,F10.3)", {"TOTAL CHANNEL TIME IN SECONDS:", TCHAN});
    } else {
      io::write_formatted(unit, "(5X,A,3X,F10.3)", {"TOTAL CPU TIME IN SECONDS:", TCPU});
    }
  } else if (IOP >= 3) {
    print_used(TCLOCK, TCPU, TCHAN, with_channel);
  }
}

namespace detail {

float continuous_clock(float raw) {
  // A reading below the previous one means midnight has passed. For example, a last reading of
  // 86390 followed by 5 returns 86405.
  if (raw < last_raw_reading) day_offset += kDay;
  last_raw_reading = raw;
  return raw + day_offset;
}

void print_clock_reading(float seconds) {
  // Rounds to whole seconds and splits them into days and h:mm:ss. For example, 90061 prints as
  // day 1, 01:01:01.
  const std::int32_t whole = nint(seconds);
  const std::int32_t days = whole / 86400;
  const std::int32_t rest = whole % 86400;
  io::write_line(KELE.IW, "");
  io::write_formatted(KELE.IW, "(5X,A,12X,I2,1X,I2.2,':',I2.2,':',I2.2)",
                      {"REAL-CLOCK TIME:", days, rest / 3600, rest % 3600 / 60, rest % 60});
}

void reset_run_timer() {
  last_raw_reading = 0.0f;
  day_offset = 0.0f;
  traced_transfer_timers = {};
}

}  // namespace detail

}  // namespace torvi
