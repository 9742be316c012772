/*
 * Writes messages to the print unit KELE.IW and, while message_log_unit is positive, appends them
 * to the log file too, opening and closing that file around each line. CMSG00 builds a dated line
 * through message_log_line and echoes it on the print unit only once the append succeeded. MSGA00
 * prints first and then appends the same undated 120-character line. log_word_text turns words
 * into four-character texts for CMSG00. Any failing open, write or close prints a warning and
 * calls ABRT00.
 */
#include "dhs/message_log.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "dhs/channel_io.hpp"
#include "dhs/control_area.hpp"
#include "dhs/pool_words.hpp"
#include "platform/fixed_text.hpp"
#include "platform/io_status.hpp"
#include "platform/units.hpp"

namespace torvi {

std::int32_t message_log_unit = 0;

namespace {

constexpr std::string_view kLogFile = "QUELBA.MLG";

// Prints two blank lines, then a warning naming CMSG00, the failure text and the log file, and
// then calls ABRT00.
void log_warning(std::string_view what) {
  io::write_line(KELE.IW, "");
  io::write_line(KELE.IW, "");
  io::write_line(KELE.IW, std::string(" *** WARNING ***  \"CMSG00\"") + std::string(what) + "\"" +
                              std::string(kLogFile) + "\".");
  ABRT00();
}


// Appends LINE to the log on UNIT; false after the warning of a failure.
bool append_to_log(std::int32_t unit, const std::string& line) {
  // The log is opened positioned after its last line, so that the new line
  // is appended; a log that does not exist yet is created.
  io::OpenOptions options;
  options.file = kLogFile;
  options.status = io::OpenStatus::Old;
  options.append = true;
  // The first try opens an existing file for appending. Any failure of that try, not only a
  // missing file, leads to the second try, which creates a new file.
  if (io::open_unit(unit, options) != io::kOk) {
    options.status = io::OpenStatus::New;
    options.append = false;
    if (io::open_unit(unit, options) != io::kOk) {
      log_warning(" WAS NOT ABLE TO OPEN THE MESSAGE FILE ");
      return false;
    }
  }
  // The end of the file follows the last line written; closing keeps it.
  const bool written = io::write_line(unit, line) == io::kOk;
  // The close is tried even after a failed write, and either failure gives the same warning.
  const bool closed = io::close_unit(unit) == io::kOk;
  if (!written || !closed) {
    log_warning(" WAS NOT ABLE TO CLOSE THE MESSAGE FILE ");
    return false;
  }
  return true;
}

}  // namespace

// I3 right-justifies the day in three columns, and I2.2 pads to two digits with a leading zero.
// For example, 7:05:09 becomes " TIME  7:05:09".
std::string message_log_line(std::string_view MESSAGE, const io::DateTime& when) {
  return " " + std::string(MESSAGE) +
         pool::fmt("(A,I3,A,I2.2,A,I4,A,I3,A,I2.2,A,I2.2)",
                   {" DATE", when.day, "/", when.month, "-", when.year, " TIME", when.hour, ":", when.minute,
                    ":", when.second});
}

void CMSG00(std::string_view MESSAGE) {
  const std::int32_t unit = message_log_unit;
  // A unit of 0 or below means there is no log file, so nothing is dated or written to disk.
  if (unit <= 0) {
    io::write_line(KELE.IW, " ROUTINE CMSG00 CALLED:");
    io::write_line(KELE.IW, " " + std::string(MESSAGE));
    return;
  }
  const std::string line = message_log_line(MESSAGE, io::local_date_time());
  // The echo waits for the append, so a message that failed to reach the log is not echoed.
  if (append_to_log(unit, line)) io::write_line(KELE.IW, line);
}

void MSGA00(std::string_view MESSAGE) {
  std::array<char, 120> text{};
  assign_text(text, MESSAGE);
  const std::string line = " " + std::string(text.data(), text.size());
  io::write_line(KELE.IW, line);
  const std::int32_t unit = message_log_unit;
  // The line has already been printed above, so it appears even when there is no log unit.
  if (unit <= 0) {
    io::write_line(KELE.IW, " ROUTINE MSGA00 CALLED:");
    return;
  }
  append_to_log(unit, line);
}

void log_word_text(std::int32_t N, std::span<const std::int32_t> WORDS) {
  std::array<char, 120> text{};
  text.fill(' ');
  // The count is words, not characters. N = 9 gives (9 - 1) / 4 = 2 words, N <= 0 gives 0, and the
  // count is capped at 15 words (60 characters) and at the size of WORDS.
  const std::int32_t count =
      std::min({N >= 1 ? (N - 1) / 4 : 0, std::int32_t{15}, static_cast<std::int32_t>(WORDS.size())});
  // Copies raw bytes in host byte order, and the characters after them stay blank from the fill.
  for (std::int32_t i = 0; i < count; ++i) std::memcpy(text.data() + 4 * i, &WORDS[static_cast<std::size_t>(i)], 4);
  CMSG00(std::string_view(text.data(), text.size()));
}

void MSGW00() { io::write_line(KELE.IW, " DUMMY ROUTINE MSGW00 CALLED:"); }

namespace detail {
void reset_message_log() { message_log_unit = 0; }
}  // namespace detail

}  // namespace torvi
