/*
 * Reads the POSIX clocks for the local date and time and the process's processor time, and ends
 * the process after closing every unit and flushing the standard streams.
 */
#include "platform/clock.hpp"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/units.hpp"

namespace torvi::io {

DateTime local_date_time() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const std::time_t seconds = now.tv_sec;
  std::tm local{};
  localtime_r(&seconds, &local);
  DateTime result;
  result.year = local.tm_year + 1900;
  result.month = local.tm_mon + 1;
  result.day = local.tm_mday;
  result.hour = local.tm_hour;
  result.minute = local.tm_min;
  result.second = local.tm_sec;
  // Nanoseconds divided by 10^7 give hundredths 0..99; for example, 123,456,789 ns gives 12.
  result.hundredths = static_cast<int>(now.tv_nsec / 10'000'000);
  return result;
}

double cpu_seconds() {
  timespec used{};
  // A failing clock read gives 0.0.
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used) != 0) return 0.0;
  return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) * 1e-9;
}

void exit_process(int status) {
  // Units are closed before the streams are flushed and the process exits.
  close_all_units();
  std::fflush(stdout);
  std::fflush(stderr);
  std::exit(status);
}

void stop_process() { exit_process(0); }

}  // namespace torvi::io
