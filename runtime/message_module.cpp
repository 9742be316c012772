/*
 * Implements a line buffer for composing and releasing program messages. MESSAG must come first:
 * it sets up the shared MSGCOM area, whose fixed-length lines, line_count and scan_position all
 * the routines read and write. MSGPUT, MSGADD and MSGADI build lines; FINDLC, MSGFIN and MSGFTX
 * fill $ fields in them from left to right; MSGUSE releases the buffer with a star prefix by level
 * through MSGOUT to the frame, the message window and the message unit, then clears it. MSGILL
 * reports misuse on the print unit and ends the run unless NO ABORT came just before; MSGSYS
 * always ends it.
 */
#include "runtime/message_module.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/clock.hpp"
#include "platform/fixed_text.hpp"
#include "platform/format.hpp"
#include "platform/units.hpp"
#include "runtime/files.hpp"
#include "runtime/frame_windows.hpp"
#include "runtime/program_entry.hpp"
#include "runtime/unit_register.hpp"
#include "runtime/walkback.hpp"
#include "runtime/windup.hpp"

namespace torvi {

// The one buffer and settings all routines here share; the object has its type's name, so the type
// is named with struct.
struct MSGCOM MSGCOM;

namespace {

constexpr std::int32_t kLen = MSGCOM::kLineLength;

// Module state outside the common area.
struct ModuleState {
  bool initialised = false;
  bool abort_on_misuse = true;          // cleared for one report by "NO ABORT"
  std::vector<std::string> box_lines;   // saved while the message window exists
  // The open state of the message unit is inquired once and kept until reset, so a unit opened
  // later is not written to.
  int unit_open = -1;                   // -1 not yet inquired, 0 closed, 1 open
};
ModuleState state;

// Line k counts from 1; lines lie one after another in lines, kLen characters each.
std::span<char> line_span(std::int32_t k) {
  return std::span<char>(MSGCOM.lines).subspan(static_cast<std::size_t>(k - 1) * kLen, kLen);
}

std::string_view line_view(std::int32_t k) { return text_view(line_span(k)); }

// Adds a line holding TEXT (cut to 80 characters).
void add_line(std::string_view text) {
  // Callers keep line_count below kMaxLines before adding, as nothing here checks it.
  ++MSGCOM.line_count;
  assign_text(line_span(MSGCOM.line_count), text);
}

// Reports a full buffer (not fatal) and empties it.
void clear_full_buffer(std::string_view routine) {
  // NO ABORT comes first so that this report does not end the run.
  MSGILL("NO ABORT", "", 0);
  MSGILL(routine, "CLEARING BUFFER: TOO MANY LINES IN BUFFER:", MSGCOM.line_count);
  MSGCLR();
}

bool is_kind_letter(char c) { return c == '.' || c == 'E' || c == 'F' || c == 'G'; }

// The frame flag of a release at LEVEL: -1 for no frame text output.
std::int32_t frame_flag(bool plain, std::int32_t level) {
  // A threshold of -1 means every level goes to the frame; otherwise levels below it do not.
  if (plain || MSGCOM.frame_output == 0) return -1;
  if (MSGCOM.frame_threshold != -1 && level < MSGCOM.frame_threshold) return -1;
  return 2;
}

}  // namespace

void MESSAG(std::int32_t IUNIT, std::int32_t& NSTARS, std::int32_t& MSTARU) {
  // Both corrections are written back to the caller and reported without ending the run.
  if (MSTARU > MSGCOM::kMaxLevel) {
    MSGILL("NO ABORT", "", 0);
    MSGILL("MESSAG", "MSTARU TOO LARGE. MAX VALUE USED:", MSGCOM::kMaxLevel);
    MSTARU = MSGCOM::kMaxLevel;
  }
  if (NSTARS < MSTARU) {
    MSGILL("NO ABORT", "", 0);
    MSGILL("MESSAG", "NSTARS AND MSTARU INCOMPATIBLE. USING NSTARS:", MSTARU);
    NSTARS = MSTARU;
  }
  MSGCOM.unit = IUNIT;
  MSGCOM.frame_output = 0;
  MSGCOM.max_lines = MSGCOM::kMaxLines;
  MSGCOM.line_length = kLen;
  MSGCOM.line_count = 0;
  MSGCOM.scan_position = 1;
  MSGCOM.buffer_size = MSGCOM::kBufferSize;
  MSGCOM.NSTARS = NSTARS;
  MSGCOM.MSTARU = MSTARU;
  MSGCOM.default_level = 0;
  MSGCOM.frame_threshold = 0;
  // RESET clears the off-counts of levels 0 to MSTARU minus 1; MSGSEV(4, 2) makes level 4 and up
  // errors and 2 and 3 warnings; MSGICK(0) marks the module initialised.
  MSGLVL("RESET", 0);
  MSGSEV(4, 2);
  MSGICK(0);
}

void MSGPUT(std::string_view TEXT) {
  MSGICK(1);
  // A full buffer is reported and emptied before the new text goes in, so earlier lines are lost.
  if (MSGCOM.line_count >= MSGCOM::kMaxLines) clear_full_buffer("MSGPUT");
  const std::string_view text = trim_text(TEXT);
  if (text.size() <= static_cast<std::size_t>(kLen)) {
    add_line(text);
    return;
  }
  // A long text is split into lines of 80: 78 characters and " &", then "& ", 76 characters and "
  // &", and the last as "& " and the rest. Example: 200 characters give 78, 76 and 46; pieces
  // beyond kMaxLines lines are dropped.
  add_line(std::string(text.substr(0, 78)) + " &");
  std::string_view rest = text.substr(78);
  while (!rest.empty() && MSGCOM.line_count < MSGCOM::kMaxLines) {
    if (rest.size() > 78) {
      add_line("& " + std::string(rest.substr(0, 76)) + " &");
      rest = rest.substr(76);
    } else {
      add_line("& " + std::string(rest));
      rest = {};
    }
  }
}

void MSGADD(std::int32_t NBLANK, std::string_view TEXT) {
  MSGICK(1);
  // An empty buffer gets an empty line first, so the text always lands on an existing line.
  if (MSGCOM.line_count == 0) add_line("");
  const std::span<char> line = line_span(MSGCOM.line_count);
  const auto b = static_cast<std::int32_t>(text_length(text_view(line)));
  const std::string_view text = trim_text(TEXT);
  const auto n = static_cast<std::int64_t>(text.size());
  if (n == 0) return;
  // In 64 bits: a huge blank count only puts the start beyond the line.
  const std::int64_t start = std::int64_t{b} + std::max(NBLANK, 0) + 1;
  // Example: last line "VALUE" (5), NBLANK 1, text "IS TOO LARGE" (12), NSTARS 5: last is 73,
  // start 7, end 18, so the text goes in columns 7 to 18.
  const std::int32_t last = std::min(78 - MSGCOM.NSTARS, kLen);
  if (start + n - 1 <= last) {
    assign_text(line.subspan(start - 1, n), text);
    return;
  }
  // When the text does not fit, the words up to its last blank within the room stay on this line
  // and the rest starts a new one; with no blank there, the whole text starts a new line.
  if (start <= last) {
    const std::string_view fitting = text.substr(0, last - start + 1);
    const std::size_t blank = fitting.rfind(' ');
    if (blank != std::string_view::npos) {
      assign_text(line.subspan(start - 1, blank + 1), text.substr(0, blank + 1));
      MSGPUT(text.substr(blank + 1));
      return;
    }
  }
  MSGPUT(text);
}

void MSGADI(std::int32_t NBLANK, std::int32_t IVALUE) {
  MSGICK(1);
  std::array<char, 20> digits{};
  io::format_text(digits, "(I20)", {io::FmtArg(IVALUE)});
  std::string_view text = text_view(digits);
  // The I20 form is right-aligned, so leading blanks and NULs are cut: -42 becomes "-42".
  text.remove_prefix(std::min(text.find_first_not_of(std::string_view(" \0", 2)), text.size()));
  MSGADD(NBLANK, text);
}

void FINDLC(std::int32_t& LINE, std::int32_t& COL, std::int32_t& WIDTH, std::int32_t& DECIMALS,
            std::span<char> KIND) {
  // Only the lines in use are searched: a field left in a line beyond them
  // would swallow the value instead of letting it be appended.
  const std::int32_t end = MSGCOM.line_count * kLen;
  const auto at = [](std::int32_t p) { return MSGCOM.lines[static_cast<std::size_t>(p - 1)]; };
  // The search resumes at scan_position, so each call finds the field after the one found before;
  // fields are found by their flat position and may cross a line's end.
  std::int32_t p = std::max(MSGCOM.scan_position, 1);
  for (; p <= end; ++p) {
    if (at(p) == '$') break;
    if (is_kind_letter(at(p)) && p < end && at(p + 1) == '$') break;
  }
  // No field left: the report does not end the run, KIND is blank and LINE, COL, WIDTH and
  // DECIMALS keep their values.
  if (p > end) {
    MSGILL("NO ABORT", "", 0);
    MSGILL("FINDLC", "$$ FIELD NOT FOUND, J=", p);
    assign_text(KIND, " ");
    return;
  }
  const std::int32_t first = p;
  LINE = (first - 1) / kLen + 1;
  COL = (first - 1) % kLen + 1;
  while (p <= end && at(p) == '$') ++p;
  const std::int32_t run = p - first;
  if (p > end || !is_kind_letter(at(p))) {
    assign_text(KIND, "I");
    WIDTH = run;
    DECIMALS = 0;
  } else {
    const char letter = at(p) == '.' ? 'F' : at(p);
    assign_text(KIND, std::string_view(&letter, 1));
    ++p;
    while (p <= end && at(p) == '$') ++p;
    WIDTH = p - first;
    DECIMALS = WIDTH - run - 1;
    // This report ends the run unless NO ABORT came just before it.
    if (p <= end && is_kind_letter(at(p))) MSGILL("FINDLC", "$$ FIELD MAY NOT END WITH . E F G", p);
  }
  MSGCOM.scan_position = p;
}

namespace {

// Finds the next field; false (after the report) when none is left.
bool next_field(std::span<char>& field) {
  std::int32_t line = 0, col = 0, width = 0, decimals = 0;
  std::array<char, 1> kind{};
  FINDLC(line, col, width, decimals, kind);
  if (kind[0] == ' ') return false;
  // The field is a span into the buffer itself, so writing it changes the line in place.
  const auto first = static_cast<std::size_t>((line - 1) * kLen + (col - 1));
  field = std::span<char>(MSGCOM.lines).subspan(first, static_cast<std::size_t>(width));
  return true;
}

}  // namespace

void MSGFIN(std::int32_t IVALUE) {
  std::span<char> field;
  if (!next_field(field)) {
    MSGADI(1, IVALUE);
    return;
  }
  const std::string format = "(I" + std::to_string(field.size()) + ")";
  // A value the field is too narrow for leaves the field all stars; with no field left, the value
  // is appended after one blank instead.
  if (io::format_text(field, format, {io::FmtArg(IVALUE)}) != 0)
    std::fill(field.begin(), field.end(), '*');
}

void MSGFTX(std::string_view TEXT) {
  std::span<char> field;
  if (!next_field(field)) {
    MSGADD(1, TEXT);
    return;
  }
  const std::string_view text = trim_text(TEXT);
  if (text.size() <= field.size()) {
    assign_text(field, text);
  } else {
    // A text longer than its field fills the field with stars rather than cutting the text.
    std::fill(field.begin(), field.end(), '*');
  }
}

void MSGOPR(std::int32_t IOSTAT) {
  if (MSGCOM.line_count >= MSGCOM::kMaxLines) clear_full_buffer("MSGOPR");
  ++MSGCOM.line_count;
  // IOSTXT writes the text for IOSTAT straight into the new line.
  IOSTXT(IOSTAT, line_span(MSGCOM.line_count));
}

void MSGGET(std::span<char> LINE, std::int32_t& LEN) {
  // LEN -1 tells an empty buffer apart from a blank line, whose LEN is 0.
  if (MSGCOM.line_count <= 0) {
    blank_text(LINE);
    LEN = -1;
    return;
  }
  assign_text(LINE, line_view(1));
  LEN = static_cast<std::int32_t>(text_length(line_view(1)));
  // The remaining lines move up one line, and scan_position moves back by a line length so that a
  // field search continues at the same place.
  std::copy(MSGCOM.lines.begin() + kLen, MSGCOM.lines.begin() + MSGCOM.line_count * kLen,
            MSGCOM.lines.begin());
  --MSGCOM.line_count;
  MSGCOM.scan_position = std::max(MSGCOM.scan_position - kLen, 1);
}

void MSGUSE(std::int32_t ISEV) {
  // ISEV -100 is a plain release: level 0, no frame output and code 110. -1 and 99 use the default
  // level; 100 and up take ISEV minus 100 and add 100 to the code; any other negative value is
  // reported and the default used.
  const bool plain = ISEV == -100;
  std::int32_t level = MSGCOM.default_level;
  if (plain) {
    level = 0;
  } else if (ISEV == -1 || ISEV == 99) {
    level = MSGCOM.default_level;
  } else if (ISEV >= 100) {
    level = std::min(ISEV - 100, MSGCOM.MSTARU);
  } else if (ISEV >= 0) {
    level = std::min(ISEV, MSGCOM.MSTARU);
  } else {
    MSGILL("NO ABORT", "", 0);
    MSGILL("MSGUSE", "ILLEGAL VALUE OF ISEV=", ISEV);
  }
  // Keeps the level an index of the off-counts whatever MESSAG was given.
  level = std::clamp(level, 0, MSGCOM::kMaxLevel);
  // A level switched off by MSGLVL drops the buffer without output.
  if (MSGCOM.off_counts[static_cast<std::size_t>(level)] > 0) {
    MSGCLR();
    return;
  }
  const std::int32_t flag = frame_flag(plain, level);
  if (MSGCOM.line_count <= 0) return;

  const auto nstars = static_cast<std::size_t>(std::max(MSGCOM.NSTARS, 0));
  const std::string_view first = line_view(1);
  // Example: NSTARS 5 and level 2 give three blanks, two stars and a blank before the first line;
  // later lines get six blanks; the first output line is cut to 100 characters.
  std::string line(nstars - std::min(nstars, static_cast<std::size_t>(level)), ' ');
  line.append(static_cast<std::size_t>(level), '*');
  line += ' ';
  line += first.substr(0, std::max<std::size_t>(text_length(first), 1));
  if (line.size() > 100) line.resize(100);
  MSGOUT(-1, flag, line);
  for (std::int32_t k = 2; k <= MSGCOM.line_count; ++k)
    MSGOUT(-1, flag, std::string(nstars + 1, ' ') + std::string(trim_text(line_view(k))));

  std::int32_t code = 110;
  if (!plain) {
    // Example: with IERR 4 and IWAR 2, level 3 gives code 1; ISEV 104 with MSTARU at least 4 gives
    // level 4 and code 102, which shows the error box.
    code = level >= MSGCOM.IERR ? 2 : level >= MSGCOM.IWAR ? 1 : 0;
    if (ISEV >= 99) code += 100;
  }
  MSGOUT(code, flag, " ");
  MSGCLR();
}

void MSGLVL(std::string_view OPTION, std::int32_t LEVEL) {
  // Levels above the highest one of the off-counts act on all of them.
  const std::int32_t top = std::min(LEVEL, MSGCOM::kMaxLevel);
  if (text_equal(OPTION, "OFF")) {
    // Off-counts nest: OFF 2 silences levels 0 to 2 until a matching ON 2, while level 3 is still
    // released. A negative LEVEL changes no count.
    for (std::int32_t l = 0; l <= top; ++l) ++MSGCOM.off_counts[static_cast<std::size_t>(l)];
  } else if (text_equal(OPTION, "ON")) {
    for (std::int32_t l = 0; l <= top; ++l) {
      std::int32_t& count = MSGCOM.off_counts[static_cast<std::size_t>(l)];
      if (count == 0) {
        MSGILL("NO ABORT", "", 0);
        MSGILL("MSGLVL", "ILLEGAL \"ON: CALL. LEVEL=", LEVEL);
        return;
      }
      --count;
    }
  } else if (text_equal(OPTION, "RESET")) {
    const std::int32_t last = std::min(MSGCOM.MSTARU - 1, MSGCOM::kMaxLevel);
    for (std::int32_t l = 0; l <= last; ++l) MSGCOM.off_counts[static_cast<std::size_t>(l)] = 0;
  } else {
    std::string text = "ILLEGAL VALUE OF OPTION = " + std::string(trim_text(OPTION));
    if (text.size() > 79) text.resize(79);
    // An unknown option is reported without NO ABORT, so the run ends.
    MSGILL("MSGLVL", text, LEVEL);
  }
}

void MSGSEV(std::int32_t IERR, std::int32_t IWAR) {
  // The pair is taken only when IWAR is below IERR; otherwise both stay as they were and the
  // report does not end the run.
  if (IWAR < IERR) {
    MSGCOM.IERR = IERR;
    MSGCOM.IWAR = IWAR;
    return;
  }
  MSGILL("NO ABORT", "", 0);
  MSGILL("MSGSEV", "CALL IGNORED: IWAR MUST BE < IERR. IERR:", IERR);
}

void MSGICK(std::int32_t FLAG) {
  if (FLAG == 0) {
    state.initialised = true;
  } else if (!state.initialised) {
    MSGILL("MSGICK", "MESSAG HAS NOT BEEN INITIALISED", FLAG);
  }
}

void MSGCLR() {
  // The old text stays in the lines; only the count and the scan position go back.
  MSGCOM.line_count = 0;
  MSGCOM.scan_position = 1;
}

void MSGILL(std::string_view ROUTINE, std::string_view TEXT, std::int32_t IVALUE) {
  if (text_equal(ROUTINE, "NO ABORT")) {
    // NO ABORT holds for the next report only: every report sets abort_on_misuse back to true
    // below.
    state.abort_on_misuse = false;
    return;
  }
  std::int32_t input = 0, print = 0;
  // The report goes to the print unit IOUNIT gives for 2, with the buffer's lines as they stand.
  IOUNIT(2, input, print);
  io::write_line(print, "***** ILLEGAL USE OF \"MESSAG\" MODULE *****");
  io::write_line(print, "      SUBROUTINE: " + std::string(trim_text(ROUTINE)));
  io::write_formatted(print, "('      ',A,' ',I8)", {io::FmtArg(TEXT), io::FmtArg(IVALUE)});
  if (MSGCOM.line_count <= 0) {
    io::write_line(print, "      MESSAGE BUFFER IS EMPTY.");
  } else {
    io::write_line(print, "      CONTENTS OF MESSAGE BUFFER:");
    for (std::int32_t k = 1; k <= MSGCOM.line_count; ++k) {
      const std::string_view line = trim_text(line_view(k));
      io::write_line(print, line.empty() ? std::string(" ") : "      " + std::string(line));
    }
  }
  io::write_line(print, " ");
  if (state.abort_on_misuse) {
    // The windup flag is left as it is: a misuse inside a wind-up must make
    // the wind-up stop instead of running it again.
    run_windup();
    WALK();
    ExitProgram(1);
  }
  state.abort_on_misuse = true;
}

void MSGSYS(std::string_view ROUTINE) {
  // The frame flag is judged with NSTARS as the level; code 102 after the lines shows the error
  // box before the wind-up and exit.
  const std::int32_t flag = frame_flag(false, MSGCOM.NSTARS);
  const std::string stars(static_cast<std::size_t>(std::max(MSGCOM.NSTARS, 0)), '*');
  MSGOUT(-1, flag, stars + " SYSTEM ERROR IN ROUTINE: " + std::string(trim_text(ROUTINE)) + " " +
                       stars);
  const std::string indent(stars.size() + 1, ' ');
  for (std::int32_t k = 1; k <= MSGCOM.line_count; ++k)
    MSGOUT(-1, flag, indent + std::string(trim_text(line_view(k))));
  MSGOUT(-1, flag, " ");
  MSGOUT(102, flag, " ");
  MSGCLR();
  run_windup();
  WALK();
  ExitProgram(1);
}

void MSGOUT(std::int32_t CODE, std::int32_t FLAG, std::string_view TEXT) {
  // CODE -1 writes one line: to the frame when FLAG is 0 or more, to the message window (at most
  // 127 characters) where it exists, keeping up to kMaxLines lines of it for the error box, and to
  // the message unit.
  if (CODE == -1) {
    const std::size_t length = std::max<std::size_t>(text_length(TEXT), 1);
    const std::string_view line = TEXT.substr(0, std::min(length, TEXT.size()));
    if (FLAG >= 0) KELLTX(FLAG, line);
    std::int32_t exists = 0;
    if (MSGWEX(exists) == 1) {
      MSGWAP(line.substr(0, std::min<std::size_t>(line.size(), 127)));
      if (state.box_lines.size() < static_cast<std::size_t>(MSGCOM::kMaxLines))
        state.box_lines.emplace_back(line.substr(0, std::min<std::size_t>(line.size(), kLen)));
    }
    MSGWRT(line);
    return;
  }
  if (CODE < 0) return;
  const std::int32_t r = CODE % 100;
  // Codes whose last two digits exceed 2, such as the 110 of a plain release, leave the saved
  // lines; codes 0 to 2 and 100 to 102 clear them, and only 102 shows a box.
  if (r > 2) return;
  // A box without a saved line (always so in batch mode) would be a bare
  // "Error: " on standard error; the lines that end the run say what failed.
  if (CODE == 102 && !state.box_lines.empty()) MSGBOX(102, state.box_lines.front());
  state.box_lines.clear();
}

void MSGWRT(std::string_view TEXT) {
  if (MSGCOM.unit <= 0) return;
  if (state.unit_open < 0) state.unit_open = io::inquire_unit(MSGCOM.unit).opened ? 1 : 0;
  if (state.unit_open == 0) return;
  // The text is cut before its trailing blanks, and each newline starts a new record, each record
  // written with a leading blank.
  std::string_view rest = TEXT.substr(0, text_length(TEXT));
  for (;;) {
    const std::size_t newline = rest.find('\n');
    io::write_line(MSGCOM.unit, " " + std::string(rest.substr(0, newline)));
    if (newline == std::string_view::npos) break;
    rest.remove_prefix(newline + 1);
  }
}

void KELLTX(std::int32_t /*FLAG*/, std::string_view /*TEXT*/) {
  MSGPUT("This routine was missing when linking");
  MSGPUT("this program. ");
  MSGSYS("KELLTX");
}

namespace detail {
void reset_message_module() {
  MSGCOM = {};
  // The buffer is refilled with blanks, so text views of unused lines read as empty.
  MSGCOM.lines.fill(' ');
  state = ModuleState{};
}
}  // namespace detail

}  // namespace torvi
