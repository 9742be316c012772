// The run timer of the data handling system: real-clock, CPU and channel time
// in seconds, taken as readings or as the time elapsed since readings, and
// printed on the print unit KELE.IW on request.
#pragma once

#include <cstdint>

namespace torvi {

// IOP 0 and 2 store the readings in the arguments; IOP 1 and 3 or more
// replace the arguments by the time elapsed since them; IOP 2 prints the
// readings, IOP 3 and more the differences; IOP -1 prints the arguments as
// differences without a reading; IOP -2 and less print them on one line. The
// real clock runs on across midnight as long as the timer is called at least
// once a day.
void TIMU00(float& TCLOCK, float& TCPU, float& TCHAN, std::int32_t IOP);

// Seconds of the system clock within its day minus T0 (plus a day when T0 is
// larger than the reading).
float CLKS00(float T0);

// CPU seconds of the process minus T0 (in hundredths of a second).
float CPUS00(float T0);

// Channel seconds minus T0; the channel counter reads 0 on this host.
float CHNS00(float T0);

// Readings of the timer in the three arguments of TIMU00.
struct TimerReadings {
  float clock = 0.0f;
  float cpu = 0.0f;
  float channel = 0.0f;
};

// The readings that SAVE04 and ADDF04 take at their entering trace and turn
// into the time used at their leaving trace; kept for the run.
struct TracedTransferTimers {
  TimerReadings save;  // SAVE04
  TimerReadings load;  // ADDF04
};
extern TracedTransferTimers traced_transfer_timers;

namespace detail {
// The continuous clock reading for a raw reading within the day: a raw
// reading below the previous one means that midnight has passed.
float continuous_clock(float raw);
// The real-clock line of IOP 2 for a clock reading in seconds.
void print_clock_reading(float seconds);
// Part of reset_dhs_state: no day offset, no previous reading, the readings
// of the traced transfers at zero.
void reset_run_timer();
}  // namespace detail

}  // namespace torvi
