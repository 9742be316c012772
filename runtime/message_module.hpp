// The message module: a buffer of message lines that the library routines
// fill (with "$" fields for numbers and texts) and release with a severity to
// the print unit, with a star gauge showing the level; and the two stops of
// the libraries, the misuse report MSGILL and the system-error stop MSGSYS.
//
// A "$" field is a run of "$", optionally followed by ".", "E", "F" or "G" and
// a further run of "$" (a field may also begin with that character when a "$"
// follows it). A plain run is an integer field; the others are real fields.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace torvi {

// The message buffer with its levels and thresholds.
struct MSGCOM {
  static constexpr std::int32_t kMaxLines = 24;
  static constexpr std::int32_t kLineLength = 80;
  static constexpr std::int32_t kBufferSize = kMaxLines * kLineLength;
  static constexpr std::int32_t kMaxLevel = 10;

  // The lines seen as one text: line k, column j is position 80 (k - 1) + j.
  std::array<char, kBufferSize> lines{};
  std::int32_t unit = 0;              // message unit (print output)
  std::int32_t frame_output = 0;      // frame text-output switch, 0 off
  std::int32_t max_lines = 0;
  std::int32_t line_length = 0;
  std::int32_t line_count = 0;        // lines in use; the last is the current line
  std::int32_t scan_position = 0;     // 1-based position where the next field search starts
  std::int32_t buffer_size = 0;
  std::int32_t NSTARS = 0;            // width of the star gauge
  std::int32_t MSTARU = 0;            // highest level
  std::int32_t default_level = 0;
  std::int32_t frame_threshold = 0;   // lowest level for the frame's text output, -1 all
  std::array<std::int32_t, kMaxLevel + 1> off_counts{};  // a level is off while positive
  std::int32_t IWAR = 0;              // lowest level of a warning
  std::int32_t IERR = 0;              // lowest level of an error
};
extern struct MSGCOM MSGCOM;

// Initialises the module on IUNIT with a star gauge of NSTARS columns and
// levels up to MSTARU; MSTARU above 10 becomes 10 and NSTARS below MSTARU
// becomes MSTARU (both reported, not fatal, and written back). The lines keep
// their contents.
void MESSAG(std::int32_t IUNIT, std::int32_t& NSTARS, std::int32_t& MSTARU);
// Appends TEXT as a new line; a text of more than 80 characters is split into
// lines joined by " &" and "& ".
void MSGPUT(std::string_view TEXT);
// Appends TEXT to the current line after NBLANK blanks, wrapping at a blank
// onto new lines when it does not fit before column min(78 - NSTARS, 80).
void MSGADD(std::int32_t NBLANK, std::string_view TEXT);
// Appends IVALUE, without leading blanks, through MSGADD.
void MSGADI(std::int32_t NBLANK, std::int32_t IVALUE);
// Writes IVALUE right-justified into the next "$" field ("*" when it does not
// fit); appends it with MSGADI(1, IVALUE) when no field is left.
void MSGFIN(std::int32_t IVALUE);
// Writes TEXT blank-padded into the next "$" field ("*" when it does not fit);
// appends it with MSGADD(1, TEXT) when no field is left.
void MSGFTX(std::string_view TEXT);
// Appends a line holding the text of the I/O status IOSTAT.
void MSGOPR(std::int32_t IOSTAT);
// Releases the buffer with a severity: -100 a plain message, -1 and 99 the
// default level, 100 and more the level ISEV - 100, other values from 0 the
// level ISEV (levels limited to MSTARU). The buffer is empty afterwards.
void MSGUSE(std::int32_t ISEV);
// Takes line 1 out of the buffer: LINE receives it, LEN its length without
// trailing blanks; LINE blank and LEN -1 when the buffer is empty.
void MSGGET(std::span<char> LINE, std::int32_t& LEN);
// "OFF" switches levels 0 to LEVEL off once more, "ON" switches them on once,
// "RESET" switches levels 0 to MSTARU - 1 on; another option is fatal misuse.
void MSGLVL(std::string_view OPTION, std::int32_t LEVEL);
// Sets the lowest levels of an error and a warning; refused unless IWAR < IERR.
void MSGSEV(std::int32_t IERR, std::int32_t IWAR);
// FLAG 0 marks the module initialised; another FLAG stops the run (fatal
// misuse) when it is not.
void MSGICK(std::int32_t FLAG);
// Finds the next "$" field from the scan position on: its line and column,
// width, decimals and KIND ("I", "F", "E", "G"; blank when none is left).
void FINDLC(std::int32_t& LINE, std::int32_t& COL, std::int32_t& WIDTH, std::int32_t& DECIMALS,
            std::span<char> KIND);
// System-error stop: prints the error and the buffer, asks for an error box,
// winds up, writes the walk-back and ends the process with status 1.
[[noreturn]] void MSGSYS(std::string_view ROUTINE);
// Misuse report on the print unit. Fatal (wind-up, walk-back, status 1) unless
// announced by a call with ROUTINE "NO ABORT", which makes the next report
// non-fatal.
void MSGILL(std::string_view ROUTINE, std::string_view TEXT, std::int32_t IVALUE);
// Empties the buffer.
void MSGCLR();
// CODE -1 outputs the line TEXT; CODE 0 or more ends a release (102: an error
// box holding the first saved box line).
void MSGOUT(std::int32_t CODE, std::int32_t FLAG, std::string_view TEXT);
// Writes TEXT, cut at newlines, as records with a leading blank on the message
// unit; nothing when the unit was not open at the first write.
void MSGWRT(std::string_view TEXT);
// The frame's text output; this program has none, so reaching it is a system
// error.
[[noreturn]] void KELLTX(std::int32_t FLAG, std::string_view TEXT);

namespace detail {
// Part of reset_runtime_state: the module as at program start.
void reset_message_module();
}  // namespace detail

}  // namespace torvi
