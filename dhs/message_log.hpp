// The message log of the data handling system. While the log unit is 0 (the
// system never names one) every message goes to the print unit and no log
// file is written. With a log unit, every message is appended to the log file
// "QUELBA.MLG" as one dated line, which is echoed on the print unit; the file
// is opened and closed around every line, and lines accumulate over runs.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/clock.hpp"

namespace torvi {

// The unit of the log file (0: no log file).
extern std::int32_t message_log_unit;

// Appends MESSAGE as a dated line to the log file, or prints
// " ROUTINE CMSG00 CALLED:" and the message on the print unit KELE.IW.
void CMSG00(std::string_view MESSAGE);

// Prints " " and MESSAGE (120 characters, blank-padded or cut) on the print
// unit and appends the same line, undated, to the log file; without a log
// unit prints " ROUTINE MSGA00 CALLED:" after it instead.
void MSGA00(std::string_view MESSAGE);

// Passes to CMSG00 a 120-character line holding the first (N - 1) / 4 words
// of WORDS (at most 15) as texts of four characters each, blank after them.
void log_word_text(std::int32_t N, std::span<const std::int32_t> WORDS);

// Prints " DUMMY ROUTINE MSGW00 CALLED:" on the print unit.
void MSGW00();

// The log line of MESSAGE written at the moment WHEN:
// " " message " DATE" dd(3) "/" mm(2, leading zero) "-" yyyy " TIME" hh(3)
// ":" mm ":" ss.
std::string message_log_line(std::string_view MESSAGE, const io::DateTime& when);

namespace detail {
// The log unit back to 0 (for tests).
void reset_message_log();
}  // namespace detail

}  // namespace torvi
