// Date, time of day, processor time and process end.
#pragma once

#include <cstdint>

namespace torvi::io {

struct DateTime {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

// Today's local date and time.
DateTime local_date_time();

// Processor time used by the process so far, in seconds.
double cpu_seconds();

// Flushes and closes every unit, then ends the process with the status.
[[noreturn]] void exit_process(int status);

// Ends the process as a stop without a text: every unit closed, status 0.
[[noreturn]] void stop_process();

}  // namespace torvi::io
