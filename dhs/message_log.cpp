#include "dhs/message_log.hpp"

#include <string>

#include "dhs/channel_io.hpp"
#include "dhs/control_area.hpp"
#include "dhs/pool_words.hpp"
#include "platform/io_status.hpp"
#include "platform/units.hpp"

namespace torvi {

std::int32_t message_log_unit = 0;

namespace {

constexpr std::string_view kLogFile = "QUELBA.MLG";

void log_warning(std::string_view what) {
  io::write_line(KELE.IW, "");
  io::write_line(KELE.IW, "");
  io::write_line(KELE.IW, std::string(" *** WARNING ***  \"CMSG00\"") + std::string(what) + "\"" +
                              std::string(kLogFile) + "\".");
  ABRT00();
}

}  // namespace

std::string message_log_line(std::string_view MESSAGE, const io::DateTime& when) {
  return " " + std::string(MESSAGE) +
         pool::fmt("(A,I3,A,I2.2,A,I4,A,I3,A,I2.2,A,I2.2)",
                   {" DATE", when.day, "/", when.month, "-", when.year, " TIME", when.hour, ":", when.minute,
                    ":", when.second});
}

void CMSG00(std::string_view MESSAGE) {
  const std::int32_t unit = message_log_unit;
  if (unit <= 0) {
    io::write_line(KELE.IW, " ROUTINE CMSG00 CALLED:");
    io::write_line(KELE.IW, " " + std::string(MESSAGE));
    return;
  }
  const std::string line = message_log_line(MESSAGE, io::local_date_time());
  // The log is opened positioned after its last line, so that the new line
  // is appended; a log that does not exist yet is created.
  io::OpenOptions options;
  options.file = kLogFile;
  options.status = io::OpenStatus::Old;
  options.append = true;
  if (io::open_unit(unit, options) != io::kOk) {
    options.status = io::OpenStatus::New;
    options.append = false;
    if (io::open_unit(unit, options) != io::kOk) {
      log_warning(" WAS NOT ABLE TO OPEN THE MESSAGE FILE ");
      return;
    }
  }
  // The end of the file follows the last line written; closing keeps it.
  const bool written = io::write_line(unit, line) == io::kOk;
  const bool closed = io::close_unit(unit) == io::kOk;
  if (!written || !closed) {
    log_warning(" WAS NOT ABLE TO CLOSE THE MESSAGE FILE ");
    return;
  }
  io::write_line(KELE.IW, line);
}

namespace detail {
void reset_message_log() { message_log_unit = 0; }
}  // namespace detail

}  // namespace torvi
