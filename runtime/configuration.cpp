/*
 * Reads configuration files into one table of fixed-width lines and answers lookups on it. CFGFIL
 * must run first: it clears the table, reads the home's lconfig.cfg where it opens, then the first
 * z80cnfg that opens, each followed by the include files named in the lines kept so far, keeping
 * only the lines this program needs. CFGVAL then finds a key's values, the first words of matching
 * lines or a "KEY:" tail in that table, and memory_size_setting and LETCAS build on it. CFGWRD,
 * INIGET, TXTREA and TXTINT work on their arguments alone.
 */
#include "runtime/configuration.hpp"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/fixed_text.hpp"
#include "platform/format.hpp"
#include "platform/ini_lookup.hpp"
#include "platform/units.hpp"
#include "runtime/banner.hpp"
#include "runtime/files.hpp"
#include "runtime/run_control.hpp"
#include "runtime/tagged_messages.hpp"

namespace torvi {
namespace {

constexpr std::string_view kDefaultHome = "C:\\zeplo\\";
constexpr std::size_t kLine = static_cast<std::size_t>(kConfigLineLength);
// Names are built in the length the file opener takes, so that a long home
// directory is never cut into the name of another file.
constexpr std::size_t kNameLength = 255;

// MSIZE keys of the other programs of the family, kept in the table for them.
constexpr std::string_view kOtherPrograms[] = {"MSIZE-ZPREP", "MSIZE-ZVIEW", "MSIZE-ZLINK"};

// The table that CFGFIL fills and CFGVAL reads, plus whether any read was made, which CFGFIL's
// "GET-STATUS" query reports (1) or denies (-1) until reset_configuration clears it.
struct ConfigState {
  std::vector<std::string> table;  // lines of exactly kLine characters
  bool read_made = false;
};

ConfigState& state() {
  static ConfigState s;
  return s;
}

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The words of a text, separated by runs of blanks.
std::vector<std::string_view> words_of(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (true) {
    at = text.find_first_not_of(' ', at);
    if (at == std::string_view::npos) break;
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    words.push_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

// Appends TEXT, cut or padded to a 132-character line, to the tagged messages under CFGFIL,
// recording which configuration files opened or failed.
void note(std::string_view text) {
  std::array<char, 132> line{};
  assign_text(line, text);
  std::int32_t count = 0, status = 0;
  TAGMSG("APPEND", "CFGFIL", line, static_cast<std::int32_t>(line.size()), 1, count, status);
}

// One reading call: its options, its continuation flag and how far the table
// has been scanned for include lines.
struct Reader {
  // One Reader lives for a whole CFGFIL call, so its options, continuation flag and scan position
  // carry over from lconfig.cfg into the z80cnfg file read after it.
  std::int32_t unit = 0;
  std::string program;
  bool print = false;
  bool read_all = false;
  bool continuation = false;
  std::size_t scanned = 0;

  // A word counts only with a blank on each side within the text after the first 15 columns; where
  // a line holds both a word and its NO form, the NO form wins, since it is checked after.
  void update_options(std::string_view line) {
    const std::string_view options = line.substr(15);
    auto has = [&](std::string_view word) { return options.find(word) != std::string_view::npos; };
    if (has(" PRINT ")) print = true;
    if (has(" NOPRINT ")) print = false;
    if (has(" READALL ")) read_all = true;
    if (has(" NOREADALL ")) read_all = false;
  }

  // Non-MSIZE key lines are always kept; MSIZE- lines only where they start with this program's
  // key or one of kOtherPrograms. As a prefix test, program "ZP" would also keep "MSIZE-ZPREP...".
  bool keeps_key_line(std::string_view line) const {
    if (!starts_with(line, "MSIZE-")) return true;
    if (starts_with(line, "MSIZE-" + program)) return true;
    for (std::string_view other : kOtherPrograms)
      if (starts_with(line, other)) return true;
    return false;
  }

  // Opens the next include file named in the lines not yet scanned; false
  // when none is left that opens.
  bool open_next_include() {
    std::vector<std::string>& table = state().table;
    // Include lines are looked for in the table, among lines already kept, so an '@' line that was
    // filtered out is never opened; scanned never goes back, so each kept include line is tried at
    // most once, and one that fails to open is skipped for the next.
    while (scanned < table.size()) {
      const std::string& line = table[scanned++];
      if (line[0] != '@') continue;
      std::int32_t iostat = 0;
      OPNFIL(unit, "", std::string_view(line).substr(1), "", "READ", "FORMATTED", iostat);
      if (iostat == 0) return true;
    }
    return false;
  }

  // Reads the file open on the unit, then its include files.
  void read_file() {
    std::vector<std::string>& table = state().table;
    std::string record;
    while (true) {
      // Once the table holds kConfigLines lines, reading stops for good: the rest of this file and
      // any include files not yet opened are not read.
      if (table.size() >= static_cast<std::size_t>(kConfigLines)) {
        io::close_unit(unit);
        return;
      }
      // At end of file the unit is reused for the next include file, so nested includes are read
      // after their parent, in the order their lines were kept.
      if (io::read_line(unit, record) != 0) {
        io::close_unit(unit);
        if (open_next_include()) continue;
        return;
      }
      const char column1 = record.empty() ? ' ' : record[0];
      std::string line(kLine, ' ');
      // Columns 1 and 2 of a record are dropped and column 3 becomes the line's first character;
      // e.g. ". note" is skipped below by its column 1, while "  KEY 5" is stored as "KEY 5"
      // padded with blanks to kLine.
      if (record.size() > 2) line.replace(0, std::min(kLine, record.size() - 2), record, 2, kLine);
      if (column1 == '.') continue;
      if (starts_with(line, "CONFIG-OPTIONS")) update_options(line);
      bool keep = false;
      // A line starting with a blank continues the last key line and is kept only where that key
      // line was; a key line sets the flag for the lines after it.
      if (line[0] == ' ') {
        keep = continuation || read_all;
      } else {
        keep = read_all || keeps_key_line(line);
        continuation = keep;
      }
      if (keep) table.push_back(std::move(line));
    }
  }
};

// FILNAM joins directory, name and extension into a 255-character buffer, whose trailing blanks
// are trimmed off.
std::string full_name(std::string_view directory, std::string_view name,
                      std::string_view extension) {
  std::array<char, kNameLength> buffer{};
  FILNAM(directory, name, extension, buffer);
  return std::string(trim_text(text_view(buffer)));
}

std::string home_directory() {
  std::array<char, kNameLength> home{};
  HOMDIR(home);
  return std::string(trim_text(text_view(home)));
}

// Writes the table to a new file config.dbg, preceded by the directories and line count; where
// that file cannot be created, nothing is written.
void write_dump(std::int32_t unit, std::string_view private_directory,
                std::string_view config_directory) {
  std::int32_t iostat = 0;
  OPNFIL(unit, "", "config", ".dbg", "NEW", "FORMATTED", iostat);
  if (iostat != 0) return;
  if (!private_directory.empty())
    io::write_line(unit, " Private directory: " + std::string(private_directory));
  io::write_line(unit, " Config directory : " + std::string(config_directory));
  io::write_formatted(unit, "(A,I10)",
                      {io::FmtArg(std::string_view(" No of lines      : ")),
                       io::FmtArg(static_cast<std::int32_t>(state().table.size()))});
  for (const std::string& line : state().table) io::write_line(unit, "     " + line);
  io::close_unit(unit);
}

// The value slots of a CFGVAL call.
struct Slots {
  // VALUES is cut into count slots of length characters each; e.g. 100 characters with MAXIMUM 3
  // give three 33-character slots and one unused character.
  std::span<char> values;
  std::size_t count = 0;
  std::size_t length = 0;
  std::span<char> slot(std::size_t i) const { return values.subspan(i * length, length); }
};

}  // namespace

void CFGFIL(std::int32_t UNIT, std::string_view PRGNAM, std::int32_t& STATUS) {
  ConfigState& s = state();
  if (text_equal(PRGNAM, "GET-STATUS")) {
    STATUS = s.read_made ? 1 : -1;
    return;
  }
  s.table.clear();
  s.read_made = true;

  Reader reader;
  reader.unit = UNIT;
  reader.program = std::string(trim_text(PRGNAM));

  const std::string home = home_directory();
  struct Candidate {
    std::string directory;
    std::string name;
  };
  // The first candidate is read where it opens, in addition to the others; of the two z80cnfg
  // files only the first that opens is read, and only it sets the config directory.
  const Candidate candidates[] = {
      {home, full_name(home, "\\etc\\lconfig", ".cfg")},
      {home, full_name(home, "\\etc\\z80cnfg", "")},
      {std::string(kDefaultHome), full_name(kDefaultHome, "\\etc\\z80cnfg", "")},
  };

  std::int32_t iostat = 0;
  OPNFIL(UNIT, "", candidates[0].name, "", "READ", "FORMATTED", iostat);
  if (iostat == 0) {
    note(" Configuration file opened: " + candidates[0].name);
    reader.read_file();
  }
  std::string config_directory;
  STATUS = 0;
  for (int k = 1; k <= 2; ++k) {
    OPNFIL(UNIT, "", candidates[k].name, "", "READ", "FORMATTED", iostat);
    if (iostat == 0) {
      note(" Configuration file opened: " + candidates[k].name);
      config_directory = candidates[k].directory;
      reader.read_file();
      STATUS = 0;
      break;
    }
    note(" Configuration file failed: " + candidates[k].name);
    // STATUS ends as 0 only when one z80cnfg file opened; otherwise it is the negated error of the
    // last failed open, even where lconfig.cfg was read.
    STATUS = -iostat;
  }

  if (reader.print && STATUS == 0) write_dump(UNIT, home, config_directory);
  // Tabs and line ends become blanks only after all reading, so the word splitting in CFGVAL and
  // CFGWRD sees them as separators.
  for (std::string& line : s.table)
    for (char& c : line)
      if (c == '\t' || c == '\n' || c == '\r') c = ' ';
}

void CFGVAL(std::string_view OPERATION, std::string_view KEY, std::span<char> VALUES,
            std::int32_t MAXIMUM, std::int32_t& COUNT) {
  COUNT = 0;
  if (MAXIMUM < 1) return;
  // Every slot is blanked first, so slots not filled below, including all slots for a blank key,
  // become "," at the end.
  Slots slots{VALUES, static_cast<std::size_t>(MAXIMUM), VALUES.size() / static_cast<std::size_t>(MAXIMUM)};
  for (std::size_t i = 0; i < slots.count; ++i) blank_text(slots.slot(i));

  const std::string_view key = trim_text(KEY);
  const std::vector<std::string>& table = state().table;
  std::size_t delivered = 0;
  if (!key.empty()) {
    if (text_equal(OPERATION, "GET-TAIL")) {
      const std::string head = std::string(key) + ":";
      for (const std::string& line : table) {
        if (!starts_with(line, head)) continue;
        std::string_view tail = std::string_view(line).substr(head.size());
        // The tail is cut at its first blank unless it starts with one; e.g. "PATH:c:\x y" gives
        // "c:\x", and only the first matching line is used.
        if (!tail.empty() && tail[0] != ' ') tail = tail.substr(0, tail.find(' '));
        assign_text(slots.slot(0), tail);
        delivered = 1;
        break;
      }
      COUNT = static_cast<std::int32_t>(delivered);
    } else if (text_equal(OPERATION, "IDENTS")) {
      for (const std::string& line : table) {
        if (delivered >= slots.count) break;
        // A plain prefix test, so key "ED" also matches lines starting "EDITOR"; each match gives
        // its first word, up to the slot count.
        if (!starts_with(line, key)) continue;
        assign_text(slots.slot(delivered++), words_of(line).front());
      }
      COUNT = static_cast<std::int32_t>(delivered);
    } else {
      for (std::size_t i = 0; i < table.size(); ++i) {
        const std::string_view line = table[i];
        // Only a line whose first word is exactly the key matches; its remaining words and those
        // of the blank-led lines right after it fill the slots in order. E.g. "EDITOR vi -x"
        // followed by "  +5" gives "vi", "-x", "+5" and, with MAXIMUM 4, "," in the fourth slot,
        // with COUNT 3.
        if (!starts_with(line, key) || (line.size() > key.size() && line[key.size()] != ' '))
          continue;
        std::vector<std::string_view> words;
        for (std::string_view w : words_of(line.substr(key.size()))) words.push_back(w);
        for (std::size_t j = i + 1; j < table.size() && table[j][0] == ' '; ++j)
          for (std::string_view w : words_of(table[j])) words.push_back(w);
        for (std::size_t v = 0; v < words.size() && v < slots.count; ++v) {
          assign_text(slots.slot(v), words[v]);
          delivered = v + 1;
        }
        break;
      }
      COUNT = 0;
      for (std::size_t v = 0; v < delivered; ++v)
        if (text_length(text_view(slots.slot(v))) > 0) COUNT = static_cast<std::int32_t>(v + 1);
    }
  }
  for (std::size_t i = 0; i < slots.count; ++i)
    if (text_length(text_view(slots.slot(i))) == 0) assign_text(slots.slot(i), ",");
}

void CFGWRD(std::span<char> VALUE, std::string_view OPERATION, std::span<char> LINE,
            std::int32_t N) {
  const std::string line(text_view(LINE));
  // Start positions of the words.
  std::vector<std::size_t> starts;
  for (std::size_t at = 0; at < line.size(); ++at)
    if (line[at] != ' ' && (at == 0 || line[at - 1] == ' ')) starts.push_back(at);
  // Words are numbered from 0; a negative N leaves VALUE and LINE unchanged.
  if (N < 0) return;
  const std::size_t n = static_cast<std::size_t>(N);
  if (text_equal(OPERATION, "GET")) {
    if (n >= starts.size()) {
      blank_text(VALUE);
      return;
    }
    const std::size_t end = line.find(' ', starts[n]);
    assign_text(VALUE, std::string_view(line).substr(starts[n], end == std::string::npos
                                                                   ? std::string::npos
                                                                   : end - starts[n]));
  } else if (text_equal(OPERATION, "PUT")) {
    std::string result;
    // PUT replaces word N and everything after it with VALUE. Where the line has fewer words, ","
    // fills the missing ones; e.g. "A B" with N 4 becomes "A B , , V".
    if (n < starts.size()) {
      result = line.substr(0, starts[n]);
    } else {
      result = std::string(trim_text(line));
      for (std::size_t k = starts.size(); k < n; ++k) result += result.empty() ? "," : " ,";
      if (!result.empty()) result += ' ';
    }
    result += trim_text(text_view(VALUE));
    assign_text(LINE, result);
  }
}

void GETMSZ(std::string_view BUFFER, std::int32_t& SIZE) {
  std::string key;
  memory_size_setting(BUFFER, SIZE, key);
}

// Tries MSIZE-program-BUFFER (where BUFFER is not blank), then MSIZE-program, then MSIZE; the
// first key giving a nonzero size sets SIZE and KEY. A value "HOST=n" matching the first 20
// characters of this computer's name beats the key's first value, and the last such value wins;
// with no key giving one, SIZE is 0 and KEY empty.
void memory_size_setting(std::string_view BUFFER, std::int32_t& SIZE, std::string& KEY) {
  KEY.clear();
  std::array<char, 20> program{};
  PRGNAM("GET", program);
  std::array<char, 49> computer_full{};
  HSTNAM(computer_full);
  const std::string prog(trim_text(text_view(program)));
  const std::string computer(trim_text(std::string_view(computer_full.data(), 20)));

  std::vector<std::string> keys;
  if (text_length(BUFFER) > 0) keys.push_back("MSIZE-" + prog + "-" + std::string(trim_text(BUFFER)));
  keys.push_back("MSIZE-" + prog);
  keys.push_back("MSIZE");

  constexpr std::int32_t kValues = 30;
  constexpr std::size_t kValueLength = 50;
  for (const std::string& key : keys) {
    std::array<char, kValues * kValueLength> values{};
    std::int32_t count = 0;
    CFGVAL("GET", key, values, kValues, count);
    auto value = [&](std::size_t i) {
      return trim_text(std::string_view(values.data() + i * kValueLength, kValueLength));
    };
    std::int32_t status = 0;
    std::int32_t plain = TXTINT(value(0), status);
    // A first value that is not a whole number in range, such as "," for a key with no values or
    // "1.5", counts as 0, so the next key is tried.
    if (status != 0) plain = 0;
    std::int32_t for_computer = 0;
    if (!computer.empty()) {
      const std::string head = computer + "=";
      for (std::size_t i = 0; i < static_cast<std::size_t>(kValues); ++i) {
        if (!starts_with(value(i), head)) continue;
        std::int32_t number = TXTINT(value(i).substr(head.size()), status);
        for_computer = status == 0 ? number : 0;
      }
    }
    if (for_computer != 0 || plain != 0) {
      SIZE = for_computer != 0 ? for_computer : plain;
      KEY = key;
      return;
    }
  }
  SIZE = 0;
}

bool LETCAS() {
  std::array<char, 15> value{};
  std::int32_t count = 0;
  CFGVAL("GET", "LETTER-CASE", value, 1, count);
  return text_equal(text_view(value), "UPPER");
}

// The value buffer is reused, so when the PELAGRON_HOME lookup fails, the ZEPLO_HOME lookup
// overwrites it before it is copied; a blank value or "notfound" counts as absent, falling back to
// kDefaultHome.
void HOMDIR(std::span<char> DIRECTORY) {
  std::array<char, 255> value{};
  auto found = [&](std::string_view section, std::string_view key, std::string_view file) {
    INIGET(section, key, file, value);
    const std::string_view text = trim_text(text_view(value));
    return !text.empty() && text != "notfound";
  };
  if (found("General", "PELAGRON_HOME", "pelagron.ini") || found("Zeplo", "ZEPLO_HOME", "zeplo.ini")) {
    assign_text(DIRECTORY, trim_text(text_view(value)));
  } else {
    assign_text(DIRECTORY, kDefaultHome);
  }
}

void INIGET(std::string_view SECTION, std::string_view KEY, std::string_view INI_FILE,
            std::span<char> VALUE) {
  const auto value = ini_lookup(trim_text(SECTION), trim_text(KEY), trim_text(INI_FILE));
  // A missing key gives a blank VALUE; a found value is cut to 255 characters.
  assign_text(VALUE, value ? std::string_view(*value).substr(0, 255) : std::string_view());
}

// Returns 0 with STATUS 0 for blank text and STATUS -3 for text with no digit; otherwise STATUS is
// that of the formatted read, and the value is 0 whenever STATUS is not 0.
double TXTREA(std::string_view TEXT, std::int32_t& STATUS) {
  const std::string_view text = trim_text(TEXT);
  STATUS = 0;
  if (text.empty()) return 0.0;
  if (text.find_first_of("0123456789") == std::string_view::npos) {
    STATUS = -3;
    return 0.0;
  }
  // The width of the field is the length of the text, in two columns as the
  // format engine writes it: a longer text gives a format that does not read.
  char format[16];
  // E.g. "12.5" gives the format "(D 4.0)", reading the whole text as one field.
  if (text.size() <= 99)
    std::snprintf(format, sizeof format, "(D%2zu.0)", text.size());
  else
    std::snprintf(format, sizeof format, "(D**.0)");
  double value = 0.0;
  STATUS = io::read_text(text, format, {io::FmtTarget(value)});
  return STATUS == 0 ? value : 0.0;
}

std::int32_t TXTINT(std::string_view TEXT, std::int32_t& STATUS) {
  const double value = TXTREA(TEXT, STATUS);
  if (STATUS != 0) return 0;
  constexpr double kLargest = 2147483647.0;
  // Values beyond the int32 range are clamped to plus or minus 2147483647 with STATUS -1; a
  // fraction is cut toward zero with STATUS -2, e.g. "-3.7" gives -3.
  if (std::fabs(value) > kLargest) {
    STATUS = -1;
    return value < 0 ? -2147483647 : 2147483647;
  }
  const double whole = std::trunc(value);
  if (whole != value) STATUS = -2;
  return static_cast<std::int32_t>(whole);
}

namespace detail {
// After this, CFGFIL's "GET-STATUS" answers -1 and every CFGVAL lookup finds nothing until CFGFIL
// reads again.
void reset_configuration() {
  state().table.clear();
  state().read_made = false;
}
}  // namespace detail

}  // namespace torvi
