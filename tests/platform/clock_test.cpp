/*
 * Checks the clock functions: the local date and time falls inside calendar ranges and between two
 * readings of the system clock. It also checks that CPU time does not run backwards across a busy
 * loop, and that exit_process flushes a unit written just before it ends the process with the
 * given code.
 */
#include "platform/clock.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ctime>

#include "common/test_support.hpp"
#include "platform/units.hpp"

namespace torvi::io {
namespace {

TEST(Clock, LocalDateTimeLiesBetweenTwoReadingsOfTheSystemClock) {
  // Read the bounds from the same clock the stamp comes from: std::time can
  // use a coarser clock that lags it by a tick across a second boundary.
  const auto read_seconds = [] {
    return std::chrono::system_clock::to_time_t(
        std::chrono::system_clock::now());
  };
  const std::time_t before = read_seconds();
  const DateTime now = local_date_time();
  const std::time_t after = read_seconds();

  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_GE(now.day, 1);
  EXPECT_LE(now.day, 31);
  EXPECT_GE(now.hour, 0);
  EXPECT_LE(now.hour, 23);
  EXPECT_GE(now.minute, 0);
  EXPECT_LE(now.minute, 59);
  EXPECT_GE(now.second, 0);
  // 60 is allowed so that a leap second passes.
  EXPECT_LE(now.second, 60);
  EXPECT_GE(now.hundredths, 0);
  EXPECT_LE(now.hundredths, 99);

  // Hundredths are dropped, so the stamp is whole seconds, like the two bounds.
  std::tm fields{};
  fields.tm_year = now.year - 1900;
  fields.tm_mon = now.month - 1;
  fields.tm_mday = now.day;
  fields.tm_hour = now.hour;
  fields.tm_min = now.minute;
  fields.tm_sec = now.second;
  // -1 lets mktime decide daylight saving for that date itself; a fixed 0 or 1 would put the stamp
  // an hour off for half the year.
  fields.tm_isdst = -1;
  const std::time_t stamp = std::mktime(&fields);
  EXPECT_LE(before, stamp);
  EXPECT_LE(stamp, after);
}

TEST(Clock, CpuSecondsGrowWithWork) {
  const double start = cpu_seconds();
  // volatile keeps the loop from being optimised away, so it really spends CPU time.
  volatile std::uint64_t sum = 0;
  for (std::uint64_t i = 0; i < 20'000'000; ++i) sum = sum + i * i;
  const double end = cpu_seconds();
  EXPECT_GE(start, 0.0);
  EXPECT_GE(end, start);
  EXPECT_GT(end, 0.0);
}

TEST(ClockDeathTest, ExitProcessFlushesBufferedUnits) {
  test::ScratchDir dir;
  // The block runs in a child process. After it exits with code 3, the parent reads the file, so
  // its content shows the buffered line reached the file. The empty pattern accepts any stderr
  // output.
  EXPECT_EXIT(
      {
        open_unit(9, {.file = "last.out", .status = OpenStatus::New});
        write_line(9, " line left in the buffer");
        exit_process(3);
      },
      ::testing::ExitedWithCode(3), "");
  EXPECT_EQ(test::read_file("last.out"), " line left in the buffer\n");
}

}  // namespace
}  // namespace torvi::io
