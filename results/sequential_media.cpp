#include "results/sequential_media.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "dhs/control_area.hpp"
#include "dhs/packed_text.hpp"
#include "platform/conversions.hpp"
#include "platform/file_names.hpp"
#include "platform/fixed_text.hpp"
#include "platform/format.hpp"
#include "platform/io_status.hpp"
#include "platform/units.hpp"
#include "results/data_groups.hpp"
#include "results/pointer_tables.hpp"
#include "results/report_lines.hpp"
#include "results/sequential_lines.hpp"
#include "results/slot_table.hpp"
#include "runtime/data_write_failure.hpp"
#include "runtime/files.hpp"

namespace torvi {
namespace {

constexpr SequentialPolicy kCallerPolicy{"GREC73", "GREM73", "     GREC73, IDGR: ", true,
                                         false, false, false, false};
constexpr SequentialPolicy kTransferPolicy{"GREC73_R", "GREM73_R", "     GREC73_R, IDGR: ", false,
                                           true, true, true, true};

constexpr std::int32_t kTdLineMax = 64;  // characters of a line of a text-description record

// Counters of a text record that a writer cut short: the next line, the number
// of lines, the characters per line and whether the lines carry 8 leading
// blank columns (text-description groups).
struct TextCounters {
  std::int32_t next = 0;
  std::int32_t count = 0;
  std::int32_t chars = kTextLine;
  bool indented = false;
};

// How the lines of a record meet its word 1. A record of a data group of
// type 0 or 1 holds exactly word 1's words (a cut, or a non-zero word past the
// last one on its last line, is refused); a declaration or a record of a count
// of its own is refused when cut; a record of a name no data group has ends at
// the next named line.
enum class Count { exact, whole, open };

// What a line under a blank name where a record begins means after the record
// read last: a note (no record, or one that ends by its own rule), a line of
// more words than that record's word 1 counts, or a further line of a record
// of an unknown name.
enum class After { note, exact, open };

struct RecordSeen {
  After after = After::note;
  std::string name;
  std::int32_t word1 = 0;
};

struct InstanceState {
  std::array<std::array<char, 8>, kResultSlots> names{};
  std::array<std::array<float, 4>, kResultSlots> values{};
  std::array<TextCounters, kResultSlots> writing{};
  std::array<RecordSeen, kResultSlots> seen{};
};

InstanceState caller_state;    // the caller's read-ahead is the slot table's own
InstanceState transfer_state;  // read-ahead and counters of the transfer

// A keyed record as the transfer first read it: its place (line, or record
// ordinal of an unformatted file), a digest of its words and its word 2, and
// whether a repeat of it with other words was kept.
struct KeyedRecord {
  std::int64_t place = 0;
  std::uint64_t digest = 0;
  float word2 = 0.0F;
  bool repeated = false;
};
using RecordKey = std::pair<std::string, std::array<std::int64_t, 3>>;

// The keyed records of one file that the transfer read: each by name and
// reference values, the records read of each name, and the first repeat with
// other words of each key that has one, in the order they were met.
struct KeyedRecords {
  bool formatted = true;
  std::map<RecordKey, KeyedRecord> first;
  std::map<std::string, std::int64_t> count;
  std::vector<RepeatedRecord> repeated;
};

// The lines of the sequential files that the transfer reads, for messages that
// name a line: the lines read from each slot's file, the last named line, the
// record last begun, and the first line of every record by file, name and
// first reference value. A line of an unformatted file is one file record; the
// bytes read and the offsets where the line read last and the last named line
// begin are kept for it, and its keyed records are named by their ordinal.
struct FormattedLines {
  std::array<std::int64_t, kResultSlots> read{};
  std::array<std::int64_t, kResultSlots> named{};
  std::array<std::int64_t, kResultSlots> begun{};
  std::array<std::int64_t, kResultSlots> bytes{};
  std::array<std::int64_t, kResultSlots> start{};
  std::array<std::int64_t, kResultSlots> named_start{};
  TransferPosition last;
  std::map<std::string, std::map<std::pair<std::string, std::int64_t>, std::int64_t>> records;
  // The same of the records whose first reference value is not a whole
  // number, by that value as written (its bits): the reader keys such a
  // record by its nearest whole number, where another record may stand.
  std::map<std::string, std::map<std::pair<std::string, std::uint32_t>, std::int64_t>> unwhole;
  std::map<std::string, KeyedRecords> keyed;
};
FormattedLines formatted_lines;

// A model file read by the transfer: the names of the records that the run
// reads by name, which are copied whether or not a data group has them.
struct ModelReading {
  bool on = false;
  std::vector<std::string> read;
  std::vector<std::string> words;  // those of them whose words the run reads
};
ModelReading model_reading;

// Whether the run reads the words of the records of NAME from the model
// database (not only counts them).
bool words_read_by_name(std::string_view name) {
  return model_reading.on &&
         std::find(model_reading.words.begin(), model_reading.words.end(), name) != model_reading.words.end();
}

// Whether the copy of a model file keeps the records of NAME, a name that the
// run reads, whether or not a data group has it.
bool copied_by_name(std::string_view name) {
  return model_reading.on &&
         std::find(model_reading.read.begin(), model_reading.read.end(), name) != model_reading.read.end();
}

// A name of blanks (or NULs) only.
bool is_blank(const std::array<char, 8>& name) {
  return std::all_of(name.begin(), name.end(), [](char c) { return c == ' ' || c == '\0'; });
}

bool is_transfer(const SequentialPolicy& p) { return &p == &kTransferPolicy; }
InstanceState& state(const SequentialPolicy& p) { return is_transfer(p) ? transfer_state : caller_state; }
std::size_t at(std::int32_t slot) { return static_cast<std::size_t>(slot - 1); }

std::array<char, 8>& ahead_name(const SequentialPolicy& p, std::int32_t k) {
  return is_transfer(p) ? transfer_state.names[at(k)] : RFTAB.SLNAME[at(k)];
}
std::array<float, 4>& ahead_values(const SequentialPolicy& p, std::int32_t k) {
  return is_transfer(p) ? transfer_state.values[at(k)] : RFPTAB.SLVAL[at(k)];
}

using report::field;
using report::print;
using report::name8;

void error_line(std::string_view routine, std::int32_t IERR) {
  print(" *** ERROR RETURN FROM " + std::string(routine) + ", ERROR FLAG =" + field(IERR, 6));
}

bool starts_format(std::string_view name) { return name.substr(0, 6) == "FORMAT"; }
bool is_control_name(std::string_view name) { return text_equal(name, "IEND") || starts_format(name); }

// Line width for a number width of the slot: 16 or less gives 16 columns.
std::int32_t line_width(std::int32_t width) { return width <= kNarrowField ? kNarrowField : width; }

std::int32_t unit_of(std::int32_t slot) { return RFPTAB.FILNO[at(slot)]; }

// Data-group type and number of reference values for the sequential media; an
// unknown name counts as type 0. Returns the lookup's status.
std::int32_t look_up(std::string_view name, std::int32_t& NREF, std::int32_t& ITYPE) {
  std::int32_t IND = 0, st = 0;
  IDGI73(name, IND, NREF, ITYPE, st);
  if (st == kUnknownDataGroup) {
    ITYPE = 0;
    NREF = 0;
  }
  return st;
}

// Words of an array the routines may use: the size the caller gives, within
// the array itself.
std::int32_t usable_words(std::int32_t LENREC, std::size_t size) {
  return static_cast<std::int32_t>(std::min<std::int64_t>(std::max(LENREC, 0), static_cast<std::int64_t>(size)));
}

// The file on the unit of SLOT, as it was opened.
std::string file_of(std::int32_t slot) { return io::inquire_unit(unit_of(slot)).name; }

// The transfer begins record NAME of the file on slot K: its first line is
// the named line read last.
void begin_record(std::int32_t k, std::string_view name, bool formatted) {
  TransferPosition& last = formatted_lines.last;
  last.file = file_of(k);
  last.formatted = formatted;
  last.name = std::string(name);
  last.line = formatted_lines.named[at(k)];
  last.offset = formatted_lines.named_start[at(k)];
  last.lines = formatted_lines.read[at(k)];
  last.lines_offset = formatted_lines.start[at(k)];
  // A file read again is indexed anew.
  if (formatted_lines.begun[at(k)]++ == 0) formatted_lines.keyed.erase(last.file);
}

// Word W (from 1) of the N words of REC as a whole number, 0 beyond them.
std::int64_t whole_word(std::span<const float> rec, std::int32_t n, std::int32_t w) {
  if (w < 1 || w > n || w > static_cast<std::int32_t>(rec.size())) return 0;
  const float v = rec[static_cast<std::size_t>(w - 1)];
  return std::isfinite(v) && std::fabs(v) < 9.0e18F ? static_cast<std::int64_t>(std::llround(v)) : 0;
}

// A digest of the record's word count and words (FNV-1a over their bits; -0
// is taken as 0, the same number).
std::uint64_t digest_of(std::span<const float> rec, std::int32_t n, std::int32_t NWREC) {
  std::uint64_t h = 14695981039346656037ULL;
  auto mix = [&](std::uint32_t x) {
    for (int b = 0; b < 4; ++b, x >>= 8) h = (h ^ (x & 0xFFU)) * 1099511628211ULL;
  };
  mix(static_cast<std::uint32_t>(NWREC));
  for (std::int32_t i = 0; i < n && i < static_cast<std::int32_t>(rec.size()); ++i)
    mix(std::bit_cast<std::uint32_t>(rec[static_cast<std::size_t>(i)] + 0.0F));
  return h;
}

// A record of a keyed group (one record per reference values: a group with
// reference values, but the chained load groups of type 5) kept by its
// reference values; a second one with other words is kept as a repeated
// record, the first such of its reference values.
void index_keyed_record(const std::string& name, std::span<const float> rec, std::int32_t n, std::int32_t NWREC,
                        std::int32_t nref, std::int32_t type, bool formatted) {
  KeyedRecords& k = formatted_lines.keyed[formatted_lines.last.file];
  k.formatted = formatted;
  ++k.count[name];
  if (nref < 1 || type == 5) return;
  RecordKey key{name, {}};
  for (std::int32_t i = 1; i <= std::min(nref, 3); ++i)
    key.second[static_cast<std::size_t>(i - 1)] = whole_word(rec, n, reference_word(type, nref, i));
  const KeyedRecord now{formatted_lines.last.line, digest_of(rec, n, NWREC), n >= 2 ? rec[1] : 0.0F};
  const auto [it, fresh] = k.first.try_emplace(key, now);
  if (fresh || it->second.digest == now.digest || it->second.repeated) return;
  it->second.repeated = true;
  k.repeated.push_back(RepeatedRecord{.name = name,
                              .reference = key.second[0],
                              .first = it->second.place,
                              .second = now.place,
                              .word2_first = it->second.word2,
                              .word2_second = now.word2,
                              .formatted = formatted});
}

// The first line (record ordinal of an unformatted file) of the record just
// read (NAME, its N words in REC) kept under its first reference value (0 for a group without one; a group without one
// is kept under its word 2 as well); a second record of the same name and
// reference keeps the first one's line. A first reference value that is not
// a whole number is kept as written as well.
void index_record(std::string_view name, std::span<const float> rec, std::int32_t n, std::int32_t NWREC,
                  bool formatted) {
  std::int32_t nref = 0, type = 0;
  bool known = look_up(name, nref, type) != kUnknownDataGroup;
  const std::string key(trim_text(name));
  // A record of a name that no data group has and that a model file's copy
  // keeps, for the run reads it (RSUPTRAN), is stored as a group of one
  // reference value, its word 2: keyed so from its first record on.
  if (!known && copied_by_name(key)) {
    known = true;
    nref = 1;
    type = 0;
  }
  if (known) index_keyed_record(key, rec, n, NWREC, nref, type, formatted);
  const std::int64_t ref = nref >= 1 ? whole_word(rec, n, reference_word(type, nref, 1)) : 0;
  const TransferPosition& last = formatted_lines.last;
  auto& lines = formatted_lines.records[last.file];
  lines.try_emplace({key, ref}, last.line);
  const std::int32_t w = reference_word(type, nref, 1);
  const bool held = nref >= 1 && w <= n && w <= static_cast<std::int32_t>(rec.size());
  const float written = held ? rec[static_cast<std::size_t>(w - 1)] : 0.0F;
  if (written != std::trunc(written))
    formatted_lines.unwhole[last.file].try_emplace({key, std::bit_cast<std::uint32_t>(written)}, last.line);
  if (nref == 0 && n >= 2) lines.try_emplace({key, whole_word(rec, n, 2)}, last.line);
}

// The words of an array the writers may use, copied.
std::vector<float> copy_of(std::span<const float> RREC, std::int32_t LENREC) {
  const auto words = RREC.first(static_cast<std::size_t>(usable_words(LENREC, RREC.size())));
  return {words.begin(), words.end()};
}

// Word i (from 1) of a record held in a span, 0 beyond it.
float word_of(std::span<const float> rec, std::int32_t i) {
  return i >= 1 && i <= static_cast<std::int32_t>(rec.size()) ? rec[static_cast<std::size_t>(i - 1)] : 0.0F;
}

// ---------------------------------------------------------------- reading

// Reference values and declared table sizes are held to the lines that the
// input file can hold (a formatted line takes at least 2 bytes, an
// unformatted record at least 12), and never below kTableFloor: one large
// number in a small file would otherwise cost a table of that many words.
constexpr std::int64_t kTableFloor = std::int64_t{1} << 20;

std::int64_t table_limit(std::int32_t slot, bool formatted) {
  const io::UnitInquiry unit = io::inquire_unit(unit_of(slot));
  std::error_code ec;
  const std::uintmax_t bytes = unit.name.empty() ? 0 : std::filesystem::file_size(io::host_path(unit.name), ec);
  if (unit.name.empty() || ec) return std::numeric_limits<std::int32_t>::max();
  return std::max<std::int64_t>(kTableFloor, static_cast<std::int64_t>(bytes / (formatted ? 2U : 12U)));
}

// A value from the file as a whole number, NaN and the infinities as the
// largest.
std::int64_t whole(float v) {
  if (!std::isfinite(v)) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(std::clamp(std::round(static_cast<double>(v)), -9.0e18, 9.0e18));
}

std::string real_text(float v) {
  std::array<char, 16> text{};
  io::format_text(text, "(1P,E16.8)", {v});
  return std::string(trim_text(std::string_view(text.data(), text.size())));
}

void refuse_long_part(std::string_view routine, std::string_view name, std::int32_t left, std::int32_t LENREC,
                      std::int32_t& IERR) {
  IERR = -7304;
  if (RFPTAB.IPRINT >= 1)
    print("     Record is too long to fit in record array. IDGR: " + std::string(name) + " LEFT:" + field(left, 8) +
          " LENREC:" + field(LENREC, 8));
  error_line(routine, IERR);
}

struct Reader {
  const SequentialPolicy& p;
  std::int32_t k;  // input slot
  bool formatted;
  std::span<float> rec;
  std::int32_t room;  // words of rec the caller made available
  std::int32_t& IERR;
  std::string_view routine;

  void put(std::int32_t i, float v) {
    if (i >= 1 && i <= room) rec[static_cast<std::size_t>(i - 1)] = v;
  }

  // A read failure: status, messages and the error line.
  void read_error(std::int32_t status) {
    const std::int32_t unit = unit_of(k);
    if (is_transfer(p)) {
      formatted_lines.last.status = status;
      formatted_lines.last.unreadable = formatted_lines.read[at(k)];
      formatted_lines.last.unreadable_offset = formatted_lines.start[at(k)];
    }
    if (formatted) {
      IERR = -7326;
      print("     Error reading formatted results file.");
      std::string line = "     I/O Status value:" + field(status, 6);
      if (p.unit_in_read_error && routine == p.reader) line += " Unit" + field(unit, 4);
      print(line);
    } else {
      IERR = -7327;
      print("     Error reading unformatted results file.");
      print("     Status" + field(status, 8) + " Unit" + field(unit, 4) + " Record length" +
            field(RFPTAB.RECSIZE[at(k)], 8));
    }
    if (routine == p.reader) {
      std::array<char, 72> text{};
      IOSTXT(status, text);
      print("     " + std::string(text_view(text)));
    }
    error_line(routine, IERR);
  }

  // A record whose length is known ended early (by the end of the file or by
  // the next named line): refused, so that no caller takes stale words for
  // data.
  void cut_by_end(std::string_view name, std::int32_t expected, std::int32_t got) {
    IERR = formatted ? -7326 : -7327;
    print("     Record cut short in the file. IDGR: " + std::string(name) + " NWREC:" + field(expected, 8) +
          " READ:" + field(got, 8));
    error_line(routine, IERR);
  }

  // Record positions of the array words of this call: 0 for a record's first
  // part, the words delivered before for a further part.
  std::int32_t shift = 0;

  RecordSeen& seen() { return state(p).seen[at(k)]; }

  // The record whose lines disagree with its word 1, noted for the transfer's
  // messages: the line read last is the one at fault.
  void note_fault(WordCountFault::Kind kind, std::string_view name, std::int32_t words, std::string_view next = {}) {
    if (!is_transfer(p)) return;
    formatted_lines.last.fault = {kind,          std::string(trim_text(name)), seen().word1,
                                  words,         std::string(trim_text(next)), formatted_lines.read[at(k)],
                                  formatted_lines.start[at(k)]};
  }

  // A record refused for words that its word 1 does not count.
  void refuse_words(WordCountFault::Kind kind, std::string_view text, std::string_view name) {
    note_fault(kind, name, 0);
    IERR = formatted ? -7326 : -7327;
    print("     " + std::string(text) + " IDGR: " + std::string(name) + " NWREC:" + field(seen().word1, 8));
    error_line(routine, IERR);
  }

  // The words V of a record's last line from index FIRST on are the padding
  // after its last word: zeros. False after a refusal.
  bool padded(std::string_view name, const std::array<float, 4>& v, std::size_t first) {
    for (std::size_t i = first; i < v.size(); ++i)
      if (v[i] != 0.0F) return refuse_words(WordCountFault::Kind::past_last_word, "Record holds a word past its length.", name), false;
    return true;
  }

  // A named line NM (values V) met before the last word of record NAME, of
  // which WORDS words were read: kept as the line read ahead. It ends a record
  // of the open count (true) and cuts short any other, which is refused.
  bool named_before_end(const std::array<char, 8>& nm, const std::array<float, 4>& v, std::string_view name,
                        std::int32_t words, Count count) {
    ahead_name(p, k) = nm;
    ahead_values(p, k) = v;
    if (count == Count::open) return true;
    note_fault(WordCountFault::Kind::cut_by_record, name, words, text_view(nm));
    cut_by_end(name, seen().word1, words);
    return false;
  }

  // The end of the file met before the last word of record NAME, of which
  // WORDS words were read: the file is cut, and the record refused, whatever
  // its name.
  void end_before_end(std::string_view name, std::int32_t words) {
    note_fault(WordCountFault::Kind::cut_by_end, name, words);
    cut_by_end(name, seen().word1, words);
  }

  // A value from the file beyond what the file can hold: refused with the
  // record's name and the value.
  bool beyond(std::string_view what, std::string_view name, std::int64_t value, std::int32_t word = 0) {
    if (value <= kTableFloor) return false;
    const std::int64_t limit = table_limit(k, formatted);
    if (value <= limit) return false;
    if (is_transfer(p)) formatted_lines.last.beyond = {std::string(what), word, value, limit};
    IERR = formatted ? -7326 : -7327;
    print("     " + std::string(what) + " beyond what the file can hold. IDGR: " + std::string(name) +
          " VALUE: " + std::to_string(value) + " LIMIT: " + std::to_string(limit));
    error_line(routine, IERR);
    return true;
  }

  // The reference values of a record just read, each within what the file
  // can hold. False after a refusal.
  bool references_held(std::string_view name, std::int32_t ITYPE, std::int32_t NREF) {
    for (std::int32_t i = 1; i <= std::min(NREF, 3); ++i) {
      const std::int32_t w = reference_word(ITYPE, NREF, i);
      const std::int32_t in_file = w - added_length_word(ITYPE, NREF);
      if (w <= room && beyond("Reference value", name, whole(rec[static_cast<std::size_t>(w - 1)]), in_file)) return false;
    }
    return true;
  }

  // The code and the table dimensions of a declaration: a code that no data
  // group has, or a table larger than the file can hold, is refused. A group
  // that is predefined or already declared (KNOWN) keeps its own NREF
  // references, whatever the code says. False after a refusal.
  bool declaration_held(std::string_view name, float code_word, std::span<const float> dims, bool known,
                        std::int32_t NREF) {
    const std::int64_t code = whole(code_word);
    if (!declaration_code_taken(code_word, known)) {
      IERR = formatted ? -7326 : -7327;
      print("     Declaration with an impossible data-group code. IDGR: " + std::string(name) +
            " CODE: " + real_text(code_word));
      error_line(routine, IERR);
      return false;
    }
    std::int64_t size = 1;
    const std::int64_t references = known ? NREF : code % 10;
    for (std::int64_t i = 0; i < references && i < static_cast<std::int64_t>(dims.size()); ++i) {
      const std::int64_t d = std::min<std::int64_t>(whole(dims[static_cast<std::size_t>(i)]), std::int64_t{1} << 40);
      if (d > 0) size = std::min<std::int64_t>(size * d, std::int64_t{1} << 40);
    }
    return !beyond("Declared table size", name, size);
  }

  // One line of name and four values (formatted at the slot's width, or the
  // given width).
  std::int32_t line(std::array<char, 8>& name, std::array<float, 4>& v, std::int32_t width) {
    v.fill(0.0F);
    blank_text(name);
    if (formatted) return formatted_line(name, v, line_width(width), true);
    std::size_t bytes = 0;
    const std::int32_t st = read_number_record(unit_of(k), name, v, &bytes);
    if (is_transfer(p) && st != io::kEndOfFile) count_line(!is_blank(name), bytes);
    return st;
  }

  bool reading_model() const { return model_reading.on && is_transfer(p); }

  // How the lines of a record of NAME meet its word 1: a record of a name no
  // data group has ends at the next named line; one of a data group holds
  // exactly word 1's words. In a model file, the words past word 1 of a record
  // whose words the run does not read are passed over as the reader passes
  // them over (zeros or not); a cut stays refused.
  Count count_of(bool known, std::string_view name) const {
    if (!known) return Count::open;
    return reading_model() && !words_read_by_name(name) ? Count::whole : Count::exact;
  }

  // A formatted line at the width. Without NUMBERS a line under a blank name
  // is passed over unread (NAME stays blank). In a model file a tab where
  // the line is read is refused (noted with its column), a number below
  // single precision reads as 0, and such fields and those that took implied
  // decimals are noted.
  std::int32_t formatted_line(std::array<char, 8>& name, std::array<float, 4>& v, std::int32_t width, bool numbers) {
    std::string text;
    const std::int32_t st = io::read_line(unit_of(k), text);
    if (st == io::kEndOfFile) return st;
    const std::string_view columns = std::string_view(text).substr(0, std::min<std::size_t>(text.size(), 8));
    const bool named = st == io::kOk && !std::all_of(columns.begin(), columns.end(), [](char c) {
      return c == ' ' || c == '\0';
    });
    if (is_transfer(p)) count_line(named);
    if (st != io::kOk || (!numbers && !named)) return st;
    const std::size_t read_columns = 8 + 4 * static_cast<std::size_t>(std::max(width, 0));
    if (reading_model() && !tab_free(std::string_view(text).substr(0, std::min(text.size(), read_columns))))
      return io::kInputConversion;
    std::array<bool, 4> tiny{};
    const std::int32_t parsed = reading_model() ? parse_number_line_tiny_as_zero(text, name, v, width, tiny)
                                                : parse_number_line(text, name, v, width);
    if (parsed == io::kOk && reading_model()) {
      for (std::size_t i = 0; i < tiny.size(); ++i)
        if (tiny[i])
          formatted_lines.last.tiny.push_back({formatted_lines.read[at(k)], std::string(number_field(text, width, i))});
      note_implied_decimals(text, v, width);
      note_split_field(text, width, named ? std::string(trim_text(columns)) : formatted_lines.last.name);
    }
    return parsed;
  }

  // The first number field of a line read whose characters are split by
  // blanks, noted with its line and columns: blanks inside a field are passed
  // over, so a number moved across a field boundary reads as another number.
  // Blanks between a leading sign and the rest of the number are no such
  // split (`-  1.2E+01` is -12.0 to every reader). Only the lines of the
  // records that the run reads (of RECORD) count.
  void note_split_field(std::string_view text, std::int32_t width, const std::string& record) const {
    TransferPosition& last = formatted_lines.last;
    if (last.split.line > 0 || !copied_by_name(record)) return;
    const std::int32_t columns = width == kWideField ? kWideField : kNarrowField;
    for (std::size_t i = 0; i < 4; ++i) {
      const std::string_view field = number_field(text, width, i);
      const bool signed_field = !field.empty() && (field[0] == '+' || field[0] == '-');
      const std::size_t after_sign = signed_field ? field.find_first_not_of(' ', 1) : 0;
      if (after_sign == std::string_view::npos || field.find(' ', after_sign) == std::string_view::npos) continue;
      const std::int32_t first = 9 + static_cast<std::int32_t>(i) * columns;
      last.split = {formatted_lines.read[at(k)], first, first + columns - 1, std::string(field)};
      return;
    }
  }

  // The columns of a line that are read (the name and the four fields)
  // without a tab; else the first tab noted with its line and column. What
  // follows the fourth field is passed over, a tab there as any character.
  bool tab_free(std::string_view text) const {
    const std::size_t column = text.find('\t');
    if (column == std::string_view::npos) return true;
    formatted_lines.last.tab_line = formatted_lines.read[at(k)];
    formatted_lines.last.tab_column = static_cast<std::int32_t>(column) + 1;
    return false;
  }

  // The number fields of the line just read that hold digits but no decimal
  // point and read as a number other than 0: their last digits were taken as
  // decimals.
  void note_implied_decimals(std::string_view text, const std::array<float, 4>& v, std::int32_t width) const {
    for (std::size_t i = 0; i < v.size(); ++i) {
      const std::string_view field = number_field(text, width, i);
      const bool digits = std::any_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; });
      if (digits && field.find('.') == std::string_view::npos && v[i] != 0.0F && std::isfinite(v[i]))
        formatted_lines.last.implied.push_back(
            {formatted_lines.read[at(k)], std::string(field), v[i], static_cast<std::int32_t>(i)});
    }
  }
  // A line of the file read by the transfer (an unformatted one of BYTES
  // bytes between its two length words); NAMED for a line that begins with a
  // record name.
  void count_line(bool named, std::size_t bytes = 0) {
    const std::size_t i = at(k);
    const std::int64_t line = ++formatted_lines.read[i];
    formatted_lines.start[i] = formatted_lines.bytes[i];
    if (!formatted) formatted_lines.bytes[i] += static_cast<std::int64_t>(bytes) + 8;
    if (named) {
      formatted_lines.named[i] = line;
      formatted_lines.named_start[i] = formatted_lines.start[i];
    }
    formatted_lines.last.lines = line;
    formatted_lines.last.lines_offset = formatted_lines.start[i];
  }
  std::int32_t line(std::array<char, 8>& name, std::array<float, 4>& v) {
    return line(name, v, RFPTAB.FWIDTH[at(k)]);
  }

  // One text line of `chars` characters (formatted: after `skip` columns).
  std::int32_t text_line(std::span<char> out, std::int32_t skip) {
    blank_text(out);
    const std::int32_t unit = unit_of(k);
    if (formatted) {
      std::string text;
      const std::int32_t st = io::read_line(unit, text);
      if (st != io::kOk) return st;
      if (is_transfer(p)) count_line(false);
      const std::size_t from = std::min(text.size(), static_cast<std::size_t>(skip));
      assign_text(out, std::string_view(text).substr(from, out.size()));
      return io::kOk;
    }
    std::size_t bytes = 0;
    const std::int32_t st = io::read_unformatted(unit, {std::as_writable_bytes(out)}, &bytes);
    if (is_transfer(p) && st != io::kEndOfFile) count_line(false, bytes);
    return st;
  }

  // Packs a text line into the record from word `pos`; the words used, 0 when
  // they do not fit.
  std::int32_t pack(std::span<char> text, std::int32_t pos) {
    std::array<std::int32_t, kPackedTextMaxWords> words{};
    std::int32_t nchar = 0, nw = 0;
    TPAK73(text, nchar, words, nw, 1);
    if (nw <= 0 || pos + nw - 1 > room) return 0;
    for (std::int32_t i = 0; i < nw; ++i) put(pos + i, std::bit_cast<float>(words[static_cast<std::size_t>(i)]));
    return nw;
  }

  // n words from array word `from` on as continuation lines of four, ending
  // as COUNT says at a named line; the end of the file before the last word
  // is refused. Words past n on the
  // last line are dropped (with the exact count they must be zeros). The
  // words read, -1 after a failure (IERR set).
  std::int32_t continuation_lines(std::string_view name, std::int32_t from, std::int32_t n, std::int32_t width,
                                  Count count) {
    for (std::int32_t done = 0; done < n; done += 4) {
      std::array<char, 8> nm{};
      std::array<float, 4> v{};
      const std::int32_t st = line(nm, v, width);
      if (st == io::kEndOfFile) return end_before_end(name, shift + from - 1 + done), -1;
      if (st != io::kOk) return read_error(st), -1;
      if (!is_blank(nm)) return named_before_end(nm, v, name, shift + from - 1 + done, count) ? done : -1;
      for (std::int32_t i = 0; i < 4 && done + i < n; ++i) put(from + done + i, v[static_cast<std::size_t>(i)]);
      if (count == Count::exact && done + 4 > n && !padded(name, v, static_cast<std::size_t>(n - done))) return -1;
    }
    return std::max(n, 0);
  }

  // Words 1-4 of the header line moved to words 2-5 (the length word of the
  // record is not on the file).
  void shift_header(const std::array<float, 4>& v) {
    for (std::int32_t i = 4; i >= 1; --i) put(i + 1, v[static_cast<std::size_t>(i - 1)]);
  }

  // Text lines first..last of `chars` characters (formatted: after `skip`
  // columns), each packed into the record from word `pos` on (64 characters
  // wide after a skip, else 72) and echoed after "     " when the print
  // switch reaches `echo`. With `cut`, stops before a line when the segment
  // just packed, counted once more, would pass the array: IERR 7304 and the
  // number of that next line is returned. 0 when all lines are read, -1 after
  // a failure (IERR set).
  std::int32_t text_lines(std::string_view name, std::int32_t first, std::int32_t last, std::int32_t chars,
                          std::int32_t skip, std::int32_t& pos, std::int32_t echo, bool cut) {
    std::array<char, kTextLine> text{};
    const std::span<char> packed(text.data(), static_cast<std::size_t>(skip > 0 ? kTdLineMax : kTextLine));
    const std::size_t read = static_cast<std::size_t>(std::clamp(chars, 0, static_cast<std::int32_t>(packed.size())));
    for (std::int32_t line_no = first; line_no >= 1 && line_no <= last; ++line_no) {
      blank_text(text);
      const std::int32_t st = text_line(packed.first(read), skip);
      if (st == io::kEndOfFile) return cut_by_end(name, last, line_no - 1), -1;
      if (st != io::kOk) return read_error(st), -1;
      if (RFPTAB.IPRINT >= echo) print("     " + std::string(text_view(packed)));
      const std::int32_t nw = pack(packed, pos);
      if (nw == 0) return refuse_long_part(routine, name, last - line_no + 1, room, IERR), -1;
      pos += nw;
      if (cut && line_no < last && pos + nw - 1 > room) {
        IERR = 7304;
        return line_no + 1;
      }
    }
    return 0;
  }

  // Words from..to of a type 0 or 1 record in unformatted lines of four under
  // a blank name. A named line (kept as the line read ahead) before the last
  // word ends the record as COUNT says; the end of the file ("ENDFILE" read
  // ahead) is refused. With the exact count the words past `to` on the last
  // line must be zeros. The words read, -1 after a failure.
  std::int32_t lines_of_four(std::string_view name, std::int32_t from, std::int32_t to, Count count) {
    for (std::int32_t pos = from; pos <= to; pos += 4) {
      std::array<char, 8> cn{};
      std::array<float, 4> cv{};
      const std::int32_t st = line(cn, cv);
      if (st == io::kEndOfFile) {
        assign_text(ahead_name(p, k), "ENDFILE");
        ahead_values(p, k) = {};
        return end_before_end(name, shift + pos - 1), -1;
      }
      if (st != io::kOk) return read_error(st), -1;
      if (!is_blank(cn)) return named_before_end(cn, cv, name, shift + pos - 1, count) ? pos - from : -1;
      for (std::int32_t i = 0; i < 4 && pos + i <= to; ++i) put(pos + i, cv[static_cast<std::size_t>(i)]);
      if (count == Count::exact && pos + 3 > to && !padded(name, cv, static_cast<std::size_t>(to - pos + 1))) return -1;
    }
    return std::max(to - from + 1, 0);
  }

  // The words left of a type 0 or 1 record in body records of the smaller of
  // RECSIZE and the words left, from record word `pos` on. Stops before a
  // record that would pass the array: IERR 7304, the words still unread in
  // SLVAL word 1. False after a read error.
  bool body_records(std::string_view name, std::string_view trace, std::int32_t RECSIZE, std::int32_t& pos,
                    std::int32_t left) {
    std::array<float, 4>& val = ahead_values(p, k);
    val[0] = 0.0F;
    while (left > 0) {
      const std::int32_t chunk = std::min(RECSIZE, left);
      if (pos - 1 + chunk > room) {
        IERR = 7304;
        val[0] = static_cast<float>(left);
        return true;
      }
      if (!body_record(pos, chunk)) return false;
      if (RFPTAB.IPRINT > 2)
        print(std::string(trace) + std::string(name) + field(pos, 8) + field(pos + chunk - 1, 8) + field(chunk, 8));
      pos += chunk;
      left -= chunk;
    }
    return true;
  }

  // Continuation lines of four words under a blank name (types 2, 3, 5) into
  // record word `pos` on, at the current width, up to the next named line
  // (kept as the line read ahead) or the end of the file ("ENDFILE" read
  // ahead). Stops before a line that would pass the array: IERR 7304 and
  // LENREC the words placed. After each line NWREC = base + the position of
  // its last word. The number of lines read, -1 after a read error.
  std::int32_t open_lines(std::int32_t pos, std::int32_t base, std::int32_t& NWREC, std::int32_t& LENREC) {
    std::array<char, 8>& ahead = ahead_name(p, k);
    std::array<float, 4>& val = ahead_values(p, k);
    for (std::int32_t lines = 0;; ++lines, pos += 4) {
      if (pos + 3 > room) {
        IERR = 7304;
        LENREC = pos - 1;
        return lines;
      }
      std::array<char, 8> cn{};
      std::array<float, 4> cv{};
      const std::int32_t st = line(cn, cv);
      if (st == io::kEndOfFile) {
        assign_text(ahead, "ENDFILE");
        val = {};
        return lines;
      }
      if (st != io::kOk) return read_error(st), -1;
      if (!is_blank(cn)) {
        ahead = cn;
        val = cv;
        return lines;
      }
      for (std::int32_t i = 0; i < 4; ++i) put(pos + i, cv[static_cast<std::size_t>(i)]);
      NWREC = base + pos + 3;
    }
  }

  // The rest of a record of NW words that nothing reads: in body records of
  // RECSIZE reals (an unformatted file with a record size), else the lines
  // under a blank name up to the next named line (kept as the line read ahead)
  // or the end of the file, a formatted line passed over without reading its
  // columns as numbers. False after a read error (IERR set).
  bool skip_record(std::string_view name, std::int32_t NW) {
    if (!formatted && RFPTAB.RECSIZE[at(k)] > 0) return skip_body_records(name, NW);
    for (;;) {
      std::array<char, 8> nm{};
      std::array<float, 4> v{};
      blank_text(nm);
      const std::int32_t st = formatted ? formatted_line(nm, v, line_width(RFPTAB.FWIDTH[at(k)]), false) : line(nm, v);
      if (st == io::kEndOfFile) return true;
      if (st != io::kOk) return read_error(st), false;
      if (!is_blank(nm)) {
        ahead_name(p, k) = nm;
        ahead_values(p, k) = v;
        return true;
      }
    }
  }

  // The body records of words 5 to NW of an unformatted record, each of at
  // most RECSIZE reals, passed over unread. False after a read error, or the
  // end of the file before the last (IERR set).
  bool skip_body_records(std::string_view name, std::int32_t NW) {
    const std::int32_t RECSIZE = RFPTAB.RECSIZE[at(k)];
    for (std::int32_t pos = 5; pos <= NW; pos += RECSIZE) {
      std::size_t bytes = 0;
      const std::int32_t st = io::read_unformatted(unit_of(k), {}, &bytes);
      if (st == io::kEndOfFile) return end_before_end(name, shift + pos - 1), false;
      count_line(false, bytes);
      if (st != io::kOk) return read_error(st), false;
    }
    return true;
  }

  // The body record of an unformatted declaration of L words: words 5 to L
  // into the record. PADDED is false when it holds a non-zero word past word
  // L. Zeros there are padding: the bytes past the L - 4 reals, or, in the
  // form of a continuation line (8 blanks and four reals, as a writer that
  // pads every line to four values leaves it), its reals past word L.
  bool declaration_body(std::int32_t L, bool& padded, bool& line_form) {
    const std::int32_t n = L - 4;
    if (n + 4 > room) {
      read_error(io::kInvalidArgument);
      return false;
    }
    const std::size_t want = 4 * static_cast<std::size_t>(n);
    constexpr std::size_t kLine = 24;  // a continuation line: 8 blanks and four reals
    std::vector<std::byte> held(want + 16 * kLine);
    std::size_t bytes = 0;
    std::int32_t st = io::read_unformatted(unit_of(k), {std::span<std::byte>(held)}, &bytes);
    if (is_transfer(p) && st != io::kEndOfFile) count_line(false, bytes);
    if (st == io::kTooMuchData && bytes >= want) st = io::kOk;  // a record shorter than the buffer
    if (st != io::kOk) {
      read_error(st);
      return false;
    }
    std::memcpy(rec.subspan(4, static_cast<std::size_t>(n)).data(), held.data(), want);
    const auto zeros = [&](std::size_t from, std::size_t to) {
      return std::all_of(held.begin() + static_cast<std::ptrdiff_t>(from), held.begin() + static_cast<std::ptrdiff_t>(to),
                         [](std::byte b) { return b == std::byte{0}; });
    };
    padded = bytes <= held.size() && zeros(want, bytes);
    line_form = bytes == kLine &&
                std::all_of(held.begin(), held.begin() + 8, [](std::byte b) { return b == std::byte{' '}; });
    if (!padded && line_form) {
      const std::size_t past = 8 + 4 * static_cast<std::size_t>(std::min(n, 4));
      padded = zeros(past, kLine);
    }
    return true;
  }

  // n reals of one unformatted record into record word `from` on.
  bool body_record(std::int32_t from, std::int32_t n, std::size_t* held = nullptr) {
    if (n <= 0) return true;
    if (from < 1 || from + n - 1 > room) {
      read_error(io::kInvalidArgument);
      return false;
    }
    std::size_t bytes = 0;
    const std::int32_t st = io::read_unformatted(
        unit_of(k), {std::as_writable_bytes(rec.subspan(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(n)))},
        &bytes);
    if (held != nullptr) *held = bytes;
    if (is_transfer(p) && st != io::kEndOfFile) count_line(false, bytes);
    if (st != io::kOk) {
      read_error(st);
      return false;
    }
    return true;
  }
};


// ---------------------------------------------------------------- writing

struct Writer {
  const SequentialPolicy& p;
  std::int32_t o;  // output slot
  bool formatted;
  std::string name;
  std::vector<float> rec;  // a copy of the caller's words, zero beyond them
  std::int32_t& IERR;
  std::string_view routine;

  float w(std::int32_t i) const { return word_of(rec, i); }
  std::int32_t unit() const { return unit_of(o); }
  std::int32_t width() const { return RFPTAB.FWIDTH[at(o)]; }

  bool check(std::int32_t st) {
    if (st == io::kOk) return true;
    // The file has lost a record: the cause fails the run.
    if (const std::string line = note_output_write_failure(io::inquire_unit(unit()).name, st); !line.empty())
      print("     " + line);
    if (formatted) {
      IERR = -7316;
      print("     Error writing to formatted results file.");
    } else {
      IERR = -7317;
      print("     Error writing to unformatted results file.");
    }
    print("     I/O Status value:" + field(st, 6));
    if (routine == "PRES73") {
      print(" *** ERROR RETURN FROM PRES73, ERROR FLAG =" + field(IERR, 6) + field(KELE.IERR, 6));
      print("     Pointer table error. IDGR: " + name);
    } else {
      error_line(routine, IERR);
    }
    return false;
  }

  std::array<float, 4> four(std::int32_t from) const {
    return {w(from), w(from + 1), w(from + 2), w(from + 3)};
  }

  // A line of the name (blank for a continuation) and words from..to (at most
  // four), formatted at the width or as one unformatted record of four reals.
  bool line(std::string_view nm, std::int32_t from, std::int32_t to, std::int32_t fw) {
    const auto v = four(from);
    if (!formatted) return check(write_number_record(unit(), nm, v));
    const std::size_t n = static_cast<std::size_t>(std::clamp(to - from + 1, 0, 4));
    return check(write_number_line(unit(), nm, std::span<const float>(v.data(), n), line_width(fw)));
  }

  // Words from..to as continuation lines of four.
  bool continuation(std::int32_t from, std::int32_t to, std::int32_t fw) {
    for (std::int32_t i = from; i <= to; i += 4)
      if (!line("", i, std::min(i + 3, to), fw)) return false;
    return true;
  }

  // A control line ("IEND", "FORMAT...") of n values in fixed point.
  bool control(std::int32_t n) {
    std::vector<io::FmtArg> items;
    std::array<char, 8> nm{};
    assign_text(nm, name);
    items.emplace_back(std::span<const char>(nm));
    for (std::int32_t i = 1; i <= std::clamp(n, 0, 4); ++i) items.emplace_back(w(i));
    const std::string_view format = p.narrow_control_fields ? "(A8,4(8X,F8.2))" : "(A8,4F16.2)";
    return check(io::write_formatted(unit(), format, std::span<const io::FmtArg>(items)));
  }

  bool text(std::span<const char> chars, bool indented) {
    if (formatted) {
      std::string line = indented ? std::string(8, ' ') : std::string();
      line.append(chars.data(), chars.size());
      return check(io::write_line(unit(), line));
    }
    return check(io::write_unformatted(unit(), {std::as_bytes(chars)}));
  }

  // Unpacks the segment at word pos into `out`; its words, 0 when the words
  // there are no packed text.
  std::int32_t unpack(std::int32_t pos, std::span<char> out) const {
    std::array<std::int32_t, kPackedTextMaxWords> words{};
    std::size_t n = 0;
    for (; n < words.size() && pos + static_cast<std::int32_t>(n) <= static_cast<std::int32_t>(rec.size()); ++n)
      words[n] = std::bit_cast<std::int32_t>(rec[static_cast<std::size_t>(pos - 1) + n]);
    std::int32_t nchar = 0, nw = 0;
    blank_text(out);
    TPAK73(out, nchar, std::span<std::int32_t>(words.data(), n), nw, 2);
    return nchar > 0 ? nw : 0;
  }

  // Text lines c.next..c.count from word pos on; stops (7304) before a line
  // whose segment would pass `limit`. Returns false on an error.
  bool text_lines(TextCounters& c, std::int32_t& pos, std::int32_t& LENREC) {
    std::array<char, kTextLine> buffer{};
    const std::size_t chars = static_cast<std::size_t>(std::clamp(c.chars, 0, kTextLine));
    for (std::int32_t line_no = c.next; line_no <= c.count; ++line_no) {
      const std::int32_t nw = unpack(pos, std::span<char>(buffer.data(), c.indented ? kTdLineMax : kTextLine));
      if (nw <= 0) {
        IERR = formatted ? -7316 : -7317;
        print("     Text record is not packed text. IDGR: " + name + " LINE:" + field(line_no, 6));
        error_line(routine, IERR);
        return false;
      }
      if (!text(std::span<const char>(buffer.data(), chars), c.indented && formatted)) return false;
      pos += nw;
      if (line_no < c.count && pos + nw - 1 > LENREC) {
        IERR = 7304;
        LENREC = pos - 1;
        c.next = line_no + 1;
        return true;
      }
    }
    c = TextCounters{};
    return true;
  }
};

bool sequential_medium(Medium m) { return m == Medium::Formatted || m == Medium::Unformatted; }

// The transfer skips the record NAME, of a name that no data group has, which
// it began last.
void note_unknown_record(std::string_view name) {
  TransferPosition& last = formatted_lines.last;
  last.unknown.push_back({std::string(name), last.line, last.offset});
}

}  // namespace

const SequentialPolicy& caller_policy() { return kCallerPolicy; }
const SequentialPolicy& transfer_policy() { return kTransferPolicy; }

Medium slot_medium(std::int32_t slot) {
  if (slot <= 0 || slot > kResultSlots) return Medium::None;
  const std::string_view type = trim_text(text_view(RFTAB.FTYPE[at(slot)]));
  if (type == "QUELBA") return Medium::Database;
  if (type == "FORMATTED") return Medium::Formatted;
  if (type == "UNFORMATTED") return Medium::Unformatted;
  return type.empty() ? Medium::None : Medium::Other;
}

namespace {

// What the record reader does after a part of a record: reads the next
// record, returns, or goes on with the next part.
enum class Step { next, done, on };

// A declaration record (word 1 negative) of NAME: its pointer table declared
// and the output's field width set. ON when the record is read as an
// ordinary one instead.
Step read_declaration(const SequentialPolicy& p, Reader& r, std::int32_t k, std::int32_t room,
                      std::span<float> RREC, const std::string& name, std::int32_t& NWREC, std::int32_t& IERR) {
  std::int32_t NREF = 0, ITYPE = 0;
  const std::int32_t lst = look_up(name, NREF, ITYPE);
  // Unformatted, every record of a negative word 1 is a declaration, its
  // short forms (-1 to -3) among them, whatever its group; formatted, the
  // transfer reads one of a group whose word 1 is a data word (types 2 to 4)
  // or that has its table already as a record of that group.
  const bool declaration = !(p.declare_only_new_groups && r.formatted) ||
                           ((lst == kNoPointerTable || lst == kUnknownDataGroup) && ITYPE != 2 && ITYPE != 3 &&
                            ITYPE != 4);
  // The transfer notes how it took the record, for the model file's checks.
  NegativeWordOne* noted =
      is_transfer(p) && !formatted_lines.last.negative.empty() ? &formatted_lines.last.negative.back() : nullptr;
  if (noted != nullptr) {
    noted->declared = declaration;
    noted->group_code = lst == kUnknownDataGroup ? -1 : 10 * ITYPE + NREF;
  }
  if (declaration) {
    // The most negative word 1 has no positive counterpart: take it as
    // the largest length, which no array holds.
    const std::int32_t L = NWREC == std::numeric_limits<std::int32_t>::min() ? std::numeric_limits<std::int32_t>::max()
                                                                             : -NWREC;
    if (L > room) {
      if (noted != nullptr) noted->too_long = true;
      IERR = r.formatted ? -7326 : -7327;
      print("     Declaration record longer than the record array. IDGR: " + name + " L:" + field(L, 8) +
            " LENREC:" + field(room, 8));
      return error_line(p.reader, IERR), Step::done;
    }
    auto word = [&](std::int32_t i) { return i <= room ? RREC[static_cast<std::size_t>(i - 1)] : 0.0F; };
    if (noted != nullptr) noted->words = {word(2), word(3), word(4), 0.0F};
    if (L >= 5) {
      // A model file's declaration of a group whose words the run reads holds
      // its L words and no more: its last line is padded with zeros, and its
      // body record holds L - 4 reals (zeros after them are padding).
      bool padded = true, line_form = false;
      const Count count = r.reading_model() && words_read_by_name(name) ? Count::exact : Count::whole;
      const bool ok = r.formatted ? r.continuation_lines(name, 5, L - 4, kNarrowField, count) >= 0
                                  : r.declaration_body(L, padded, line_form);
      if (noted != nullptr) noted->line_form = line_form;
      if (noted != nullptr && (r.formatted ? formatted_lines.last.fault.kind == WordCountFault::Kind::past_last_word
                                           : !padded))
        noted->longer = true;
      if (noted != nullptr) noted->words[3] = word(5);
      if (!ok) return Step::done;
    }
    const bool known = lst != kUnknownDataGroup;
    if (L >= 4 && !r.declaration_held(name, word(2), std::array<float, 3>{word(3), word(4), L >= 5 ? word(5) : 0.0F},
                                      known, NREF))
      return Step::done;
    if (L < 4 &&
        !r.declaration_held(name, static_cast<float>(L - 1), std::array<float, 3>{word(2), word(3), 0.0F}, known, NREF))
      return Step::done;
    std::int32_t code = 0;
    std::array<std::int32_t, 3> dims{};
    if (L >= 4) {
      code = nint(word(2));
      dims = {nint(word(3)), nint(word(4)), L >= 5 ? nint(word(5)) : 0};
    } else {
      code = L - 1;
      dims = {nint(word(2)), nint(word(3)), 0};
    }
    const std::int32_t out = RFPTAB.OUTSEL;
    if (L >= 4) {
      // The field width of the output follows the declaration's own (the
      // word after the dimensions), or else the input's.
      const std::int32_t nref = std::abs(code % 10);
      std::int32_t width = RFPTAB.FWIDTH[at(k)];
      if (L > nref + 2) {
        width = nint(word(nref + 3));
        if (width == kWideField) code = code % 100 + 200;
      }
      if (out > 0) RFPTAB.FWIDTH[at(out)] = width;
    }
    std::int32_t st = 0;
    PTAB73(name, dims, code, st);
    if (st < 0) {
      if (noted != nullptr) {
        noted->table_status = st;
        noted->table_type = known ? ITYPE : std::abs(code % 100) / 10;
        noted->table_references = known ? NREF : std::abs(code % 10);
      }
      IERR = st;
      return error_line(p.reader, IERR), Step::done;
    }
    IERR = 0;
    NWREC = 0;
    // Reading a model file, a line of words under a blank name after the
    // declaration of a group whose words the run reads is a word past its
    // length (a record of its own count written with a negative word 1); after
    // any other declaration it is passed over with the reader's note.
    if (r.reading_model() && words_read_by_name(name)) r.seen().after = After::exact;
    return Step::next;
  }
  return Step::on;
}

// The control records (IEND, ENDFILE, IRECSIZE, the field-width records)
// and the records read by their own rules (TEXT, DATE, BNWALO, BEWALO1), of
// header name NM with header words V. ON for any other record.
Step read_control_record(const SequentialPolicy& p, Reader& r, std::int32_t k, std::int32_t room,
                         const std::array<char, 8>& nm, std::array<float, 4>& v, const std::string& name,
                         std::int32_t& NWREC, std::int32_t& LENREC, std::int32_t& IERR,
                         std::array<float, 4>& ahead_val) {
  if (name == "IEND") {
    const std::int32_t w1 = nint(v[0]);
    if (w1 == 0 || w1 == 2 || w1 == 4) {
      IERR = 7301;
      NWREC = 0;
      if (RFPTAB.IPRINT >= 1) print("     End of result file data.");
      return Step::done;
    }
    if (w1 == 1) {
      IERR = 7302;
      NWREC = 0;
      if (RFPTAB.IPRINT >= 1) print("     End of superelement results.");
      return Step::done;
    }
    if (r.reading_model()) {
      // A model file ends with an IEND record; this one ends nothing.
      formatted_lines.last.wrong_end = true;
      IERR = r.formatted ? -7326 : -7327;
      print("     IEND record that ends no data. Word 1:" + field(w1, 8));
      return error_line(p.reader, IERR), Step::done;
    }
    return Step::done;  // an ordinary record named "IEND"
  }
  if (name == "ENDFILE") {
    IERR = -7301;
    NWREC = 0;
    print("     End of result file data.");
    return Step::done;
  }
  if (name == "IRECSIZE") {
    RFPTAB.RECSIZE[at(k)] = nint(v[1]);
    return Step::next;
  }
  if (name.empty()) {
    print("     Unsupported data type ignored. " + std::string(text_view(nm)) + field(nint(v[0]), 8));
    // Its numbers are not read: none of them is noted for its form.
    if (is_transfer(p) && r.formatted) std::erase_if(formatted_lines.last.implied, [&](const ImpliedDecimals& d) {
      return d.line == formatted_lines.read[at(k)];
    });
    return Step::next;
  }
  if (starts_format(name)) {
    std::int32_t& width = RFPTAB.FWIDTH[at(k)];
    bool ordinary = false;
    if (name == "FORMAT16") {
      width = kNarrowField;
      return Step::next;
    } else if (name == "FORMAT24") {
      width = kWideField;
    } else {
      const std::int32_t t = itrunc(v[1]);
      if (t <= kNarrowField) {
        width = itrunc(v[0]);
        return Step::next;
      }
      if (t == kWideField) width = itrunc(v[0]);
      else ordinary = true;
    }
    if (!ordinary) {
      IERR = 7354;
      NWREC = 0;
      return Step::done;
    }
  }
  if (name == "TEXT" || name == "DATE") {
    if (RFPTAB.IPRINT >= 1) print(std::string(p.trace) + name);
    r.shift_header(v);
    const std::int32_t lines = nint(v[2]);
    std::int32_t pos = 6;
    const std::int32_t next = r.text_lines(name, 1, lines, kTextLine, 0, pos, 1, true);
    if (next < 0) return Step::done;
    NWREC = pos - 1;
    r.put(1, static_cast<float>(NWREC));
    if (next > 0) {
      LENREC = pos - 1;
      ahead_val[1] = 0.0F;
      ahead_val[2] = static_cast<float>(next);
      ahead_val[3] = static_cast<float>(lines);
    }
    return Step::done;
  }
  if (name == "BNWALO" || name == "BEWALO1") {
    r.shift_header(v);
    // Counts from the file: worked in double, so that no product of two
    // 32-bit values can overflow, and held to 5..2147483647 words.
    const double h3 = nint(v[2]), h4 = nint(v[3]);
    const double words = name == "BNWALO" ? h4 * (h3 + 1) + 5 : h4 * (3 * h3 + 4) + 6;
    const std::int64_t NW = static_cast<std::int64_t>(std::clamp(words, 5.0, 2147483647.0));
    r.put(1, static_cast<float>(NW));
    if (!r.references_held(name, 2, 2)) return Step::done;
    if (NW > room) {
      if (!r.formatted) {
        // One body record cannot be handed over in parts.
        refuse_long_part(p.reader, name, static_cast<std::int32_t>(NW), room, IERR);
        return Step::done;
      }
      // Cut after whole lines, as GREM73 goes on with the next line: the
      // words of a line cut in two would be lost.
      IERR = 7304;
      NWREC = room >= 5 ? 1 + (room - 1) / 4 * 4 : room;
    } else {
      NWREC = static_cast<std::int32_t>(NW);
    }
    // Formatted at the file's width, as the writer writes any type-2 record
    // and as GREM73 reads the rest of a cut one.
    const bool ok = r.formatted ? r.continuation_lines(name, 6, NWREC - 5, RFPTAB.FWIDTH[at(k)], Count::whole) >= 0
                                : r.body_record(6, NWREC - 5);
    if (!ok) return Step::done;
    if (IERR != 7304) IERR = 0;
    return Step::done;
  }

  return Step::on;
}

// An ordinary data record of NAME with header words V, read by its type.
// False when the record was skipped: the reader goes on with the next one.
bool read_data_record(const SequentialPolicy& p, Reader& r, std::int32_t k, std::int32_t room,
                      const std::array<float, 4>& v, const std::string& name, std::int32_t& NWREC, std::int32_t& LENREC,
                      std::int32_t& IERR, std::array<float, 4>& ahead_val) {
  std::int32_t NREF = 0, ITYPE = 0;
  const std::int32_t note = look_up(name, NREF, ITYPE);
  IERR = note > 0 ? note : 0;
  // The header line holds words 1-4 where the file holds the length word.
  const bool header_first = added_length_word(ITYPE, NREF) == 0;
  if (header_first && !r.references_held(name, ITYPE, NREF)) return true;
  if (ITYPE == 4 && NREF <= 1) {
    // Text description: name lines then text lines, C characters each.
    if (RFPTAB.IPRINT > 2) print(std::string(p.trace) + name);
    const std::int32_t w3 = nint(v[2]), w4 = nint(v[3]);
    const std::int32_t L1 = w3 / 100, C1 = std::clamp(w3 % 100, 0, kTdLineMax);
    const std::int32_t L2 = w4 / 100, C2 = std::clamp(w4 % 100, 0, kTdLineMax);
    std::int32_t pos = 5;
    if (r.text_lines(name, 1, L1, C1, 8, pos, 3, false) < 0) return true;
    const std::int32_t next = r.text_lines(name, 1, L2, C2, 8, pos, 3, true);
    if (next < 0) return true;
    NWREC = pos - 1;
    if (next > 0) {
      // Word 1 keeps the value read; the rest follows through GREM73.
      LENREC = pos - 1;
      ahead_val[1] = static_cast<float>(C2);
      ahead_val[2] = static_cast<float>(next);
      ahead_val[3] = static_cast<float>(L2);
      return true;
    }
    r.put(1, static_cast<float>(NWREC));
    return true;
  }
  if (ITYPE == 0 || ITYPE == 1) {
    const std::int32_t NW = NWREC;
    std::int32_t n = NW;
    ahead_val[0] = 0.0F;
    // A record of a data group holds exactly word 1's words; one of a name
    // that no data group has (a record of another program, or a misspelt
    // name) ends at the next named line, so that it never takes another
    // record's lines.
    const bool known = note != kUnknownDataGroup;
    const Count count = r.count_of(known, name);
    r.seen().after = count == Count::exact ? After::exact : count == Count::open ? After::open : After::note;
    const std::int32_t RECSIZE = RFPTAB.RECSIZE[at(k)];
    // In a model file, skipped, lines and all, unless the run reads it.
    if (!known && r.reading_model() &&
        std::find(model_reading.read.begin(), model_reading.read.end(), name) == model_reading.read.end()) {
      note_unknown_record(name);
      return !r.skip_record(name, NW);
    }
    if (count == Count::exact && !r.padded(name, v, static_cast<std::size_t>(std::clamp(NW, 1, 4)))) return true;
    if (r.formatted || RECSIZE <= 0) {
      if (NW > room) {
        IERR = 7304;
        n = room / 4 * 4;
        ahead_val[0] = static_cast<float>(NW - n);
      }
      NWREC = n;
      if (n <= 4) return true;
      // Unformatted without "IRECSIZE": lines of 4 words under a blank name.
      const std::int32_t got = r.formatted ? r.continuation_lines(name, 5, n - 4, RFPTAB.FWIDTH[at(k)], count)
                                           : r.lines_of_four(name, 5, n, count);
      if (got >= 0 && got < n - 4) {
        // Ended by the next named line, which is read ahead.
        NWREC = 4 + got;
        IERR = note > 0 ? note : 0;
      }
      return true;
    }
    std::int32_t pos = 5;
    if (r.body_records(name, p.trace, RECSIZE, pos, NW - 4) && IERR == 7304) NWREC = pos - 1;
    return true;
  }
  // Types 2, 3, 5 (and type 4 with two or more reference values).
  r.shift_header(v);
  NWREC = 5;
  if (r.open_lines(6, 0, NWREC, LENREC) < 0) return true;
  r.put(1, static_cast<float>(NWREC));
  r.references_held(name, ITYPE, NREF);
  return true;
}

}  // namespace

namespace {

void read_record(const SequentialPolicy& p, std::span<char> CNAME, std::int32_t& NWREC, std::span<float> RREC,
                 std::int32_t& LENREC, std::int32_t& IERR) {
  IERR = 0;
  NWREC = 0;
  const std::int32_t k = RFPTAB.INSEL;
  const Medium medium = slot_medium(k);
  if (!sequential_medium(medium)) {
    IERR = -7308;
    print("     Impossible file type for operation. " +
          (k > 0 ? std::string(text_view(RFTAB.FTYPE[at(k)])) : std::string()));
    return error_line(p.reader, IERR);
  }
  const std::int32_t room = usable_words(LENREC, RREC.size());
  Reader r{p, k, medium == Medium::Formatted, RREC, room, IERR, p.reader};
  std::array<char, 8>& ahead = ahead_name(p, k);
  std::array<float, 4>& ahead_val = ahead_values(p, k);

  for (;;) {
    // The line read ahead, or the next header line.
    std::array<char, 8> nm{};
    std::array<float, 4> v{};
    if (!is_blank(ahead)) {
      nm = ahead;
      blank_text(ahead);
      v = ahead_val;
    } else {
      const std::int32_t st = r.line(nm, v);
      if (st == io::kEndOfFile) {
        IERR = -7301;
        print("     End of result file data.");
        return;
      }
      if (st != io::kOk) return r.read_error(st);
    }
    assign_text(CNAME, text_view(nm));
    const std::string name(trim_text(text_view(nm)));
    RecordSeen& seen = r.seen();
    if (name.empty() && seen.after == After::open) continue;  // a further line of a record of an unknown name
    if (name.empty() && seen.after == After::exact &&
        std::any_of(v.begin(), v.end(), [](float x) { return x != 0.0F; })) {
      std::vector<NegativeWordOne>& negative = formatted_lines.last.negative;
      if (is_transfer(p) && seen.word1 < 0 && !negative.empty() && negative.back().name == seen.name)
        negative.back().longer = true;
      return r.refuse_words(WordCountFault::Kind::more_lines, "Record followed by a line of words past its length.",
                            seen.name);
    }
    if (!name.empty()) seen = RecordSeen{After::note, name, nint(v[0])};
    if (is_transfer(p)) begin_record(k, name, r.formatted);
    if (is_transfer(p)) formatted_lines.last.word1 = v[0];
    for (std::int32_t i = 0; i < 4; ++i) r.put(i + 1, v[static_cast<std::size_t>(i)]);
    if (RFPTAB.IPRINT > 1) print(std::string(p.trace) + name);
    if (RFPTAB.IPRINT > 2) {
      std::string line(is_transfer(p) ? 21 : 19, ' ');
      line += std::string(text_view(nm));
      for (const float x : v) {
        std::array<char, 16> f{};
        io::format_text(f, "(1P,E16.8)", {x});
        line += std::string(f.data(), f.size());
      }
      print(line);
    }
    NWREC = nint(v[0]);

    // A declaration (a negative word count).
    if (NWREC < 0) {
      if (is_transfer(p)) {
        TransferPosition& last = formatted_lines.last;
        last.negative.push_back({name, last.line, last.offset, NWREC});
      }
      const Step step = read_declaration(p, r, k, room, RREC, name, NWREC, IERR);
      if (step == Step::next) continue;
      if (step == Step::done) return;
    }

    // Control records and the names read by their own rules.
    const Step step = read_control_record(p, r, k, room, nm, v, name, NWREC, LENREC, IERR, ahead_val);
    if (step == Step::next) continue;
    if (step == Step::done) return;

    // An ordinary data record, read by its type.
    if (read_data_record(p, r, k, room, v, name, NWREC, LENREC, IERR, ahead_val)) return;
    IERR = 0;
  }
}

}  // namespace

void read_sequential_record(const SequentialPolicy& p, std::span<char> CNAME, std::int32_t& NWREC,
                            std::span<float> RREC, std::int32_t& LENREC, std::int32_t& IERR) {
  read_record(p, CNAME, NWREC, RREC, LENREC, IERR);
  const Medium medium = slot_medium(RFPTAB.INSEL);
  if (is_transfer(p) && IERR >= 0 && IERR != 7301 && IERR != 7302 && sequential_medium(medium))
    index_record(text_view(CNAME), RREC, std::min(NWREC, usable_words(LENREC, RREC.size())), NWREC,
                 medium == Medium::Formatted);
}

void read_sequential_part(const SequentialPolicy& p, std::string_view CNAME, std::int32_t& NWREC,
                          std::int32_t IPREC, std::span<float> RREC, std::int32_t& LENREC, std::int32_t& IERR) {
  IERR = 0;
  const std::string name(trim_text(name8(CNAME)));
  std::int32_t NREF = 0, ITYPE = 0;
  const std::int32_t note = look_up(name, NREF, ITYPE);
  const std::int32_t k = RFPTAB.INSEL;
  const Medium medium = slot_medium(k);
  if (!sequential_medium(medium)) {
    IERR = -7308;
    print("     Impossible file type for operation. ");
    return error_line(p.part_reader, IERR);
  }
  if (RFPTAB.IPRINT > 3) print("     GREM73, IDGR: " + name);
  IERR = note > 0 ? note : 0;
  const std::int32_t room = usable_words(LENREC, RREC.size());
  Reader r{p, k, medium == Medium::Formatted, RREC, room, IERR, p.part_reader};
  std::array<float, 4>& val = ahead_values(p, k);

  if (ITYPE == 4 && NREF <= 1) {
    // Text lines from the counters of the cut record; NWREC comes in holding
    // the words already delivered and grows by the words of this part.
    const std::int32_t first = nint(val[2]), last = nint(val[3]);
    const std::int32_t chars = nint(val[1]);
    const bool indented = chars > 0;
    std::int32_t pos = 1;
    const std::int32_t next =
        r.text_lines(name, first, last, indented ? std::min(chars, kTdLineMax) : kTextLine, indented ? 8 : 0, pos, 1, true);
    if (next < 0) return;
    NWREC += pos - 1;
    if (next > 0) {
      LENREC = pos - 1;
      val[2] = static_cast<float>(next);
      return;
    }
    val[1] = val[2] = val[3] = 0.0F;
    return;
  }
  if (ITYPE == 0 || ITYPE == 1) {
    NWREC = 0;
    const std::int32_t left = nint(val[0]);
    const std::int32_t RECSIZE = RFPTAB.RECSIZE[at(k)];
    if (r.formatted || RECSIZE <= 0) {
      std::int32_t n = left;
      if (left > room) {
        if (room < 4) return refuse_long_part(p.part_reader, name, left, room, IERR);
        IERR = 7304;
        n = room / 4 * 4;
        val[0] = static_cast<float>(left - n);
      } else {
        val[0] = 0.0F;
      }
      NWREC = std::max(n, 0);
      r.shift = IPREC - 1;
      const Count count = r.count_of(note != kUnknownDataGroup, name);
      const std::int32_t got = r.formatted ? r.continuation_lines(name, 1, NWREC, RFPTAB.FWIDTH[at(k)], count)
                                           : r.lines_of_four(name, 1, NWREC, count);
      if (got >= 0 && got < NWREC) {
        // Ended by the next named line, which is read ahead.
        NWREC = got;
        IERR = note > 0 ? note : 0;
      }
      return;
    }
    if (!(left <= room || RECSIZE <= room)) return refuse_long_part(p.part_reader, name, left, room, IERR);
    std::int32_t pos = 1;
    if (r.body_records(name, "     GREM73, IDGR: ", RECSIZE, pos, left)) NWREC = pos - 1;
    return;
  }
  // Types 2, 3, 5: continuation lines up to the next named line; NWREC is the
  // record position of the last word delivered.
  NWREC = IPREC - 1;
  if (r.open_lines(1, IPREC - 1, NWREC, LENREC) == 0 && IERR != 7304) IERR = 7332;
}

void write_sequential_record(const SequentialPolicy& p, std::string_view CNAME, std::int32_t NWREC,
                             std::span<const float> RREC, std::int32_t& LENREC, std::int32_t& IERR) {
  IERR = 0;
  const std::int32_t o = RFPTAB.OUTSEL;
  const Medium medium = slot_medium(o);
  const std::string name(trim_text(name8(CNAME)));
  if (!sequential_medium(medium)) {
    IERR = -7308;
    print("     Impossible file type.");
    print(" *** ERROR RETURN FROM PRES73, ERROR FLAG =" + field(IERR, 6) + field(KELE.IERR, 6));
    return;
  }
  Writer wr{p, o, medium == Medium::Formatted, name, copy_of(RREC, LENREC), IERR, "PRES73"};
  std::array<char, 8>& next_name = ahead_name(p, o);  // the output slot's SLNAME
  assign_text(next_name, name);
  if (RFPTAB.IPRINT >= 3) print("     PRES73, IDGR: " + name + field(NWREC, 8));

  std::int32_t NREF = 0, ITYPE = 0;
  // Negative counts count as none.
  std::int32_t NW = std::max(nint(wr.w(1)), 0);
  NWREC = std::max(NWREC, 0);
  LENREC = std::max(LENREC, 0);
  const bool control = is_control_name(name);
  if (name == "IRECSIZE") {
    ITYPE = 0;
    if (!wr.formatted) RFPTAB.RECSIZE[at(o)] = nint(wr.w(2));
  } else if (control) {
    // Control records are short and whole: their word 1 is a value, not a length.
    ITYPE = 0;
    NW = wr.formatted ? NWREC : 4;
  } else {
    look_up(name, NREF, ITYPE);
  }
  const std::int32_t fw = wr.width();
  TextCounters& counters = state(p).writing[at(o)];

  if (ITYPE == 4 && NREF == 0) {
    // DATE and TEXT: words 2-5 in 16-column fields, then the lines.
    if (wr.formatted) {
      if (!wr.line(name, 2, 5, kNarrowField)) return;
    } else {
      const std::array<float, 4> v = wr.four(2);
      if (!wr.check(write_number_record(wr.unit(), name, v))) return;
    }
    counters = TextCounters{1, nint(wr.w(4)), kTextLine, false};
    std::int32_t pos = 6;
    wr.text_lines(counters, pos, LENREC);
  } else if (ITYPE == 4 && NREF == 1) {
    // Text description. Formatted: word 1 becomes 4.0 and the lines are not
    // cut (the whole record is expected). Unformatted: words 1-4 as given,
    // and the text lines are cut as those of DATE and TEXT; PREM73 writes
    // the rest in lines of the same length.
    if (wr.formatted) {
      if (!wr.rec.empty()) wr.rec[0] = 4.0F;
      if (!wr.line(name, 1, 4, kNarrowField)) return;
    } else {
      const std::array<float, 4> v = wr.four(1);
      if (!wr.check(write_number_record(wr.unit(), name, v))) return;
    }
    const std::int32_t w3 = nint(wr.w(3)), w4 = nint(wr.w(4));
    std::int32_t pos = 5, limit = std::numeric_limits<std::int32_t>::max();
    TextCounters names{1, w3 / 100, std::clamp(w3 % 100, 0, kTdLineMax), true};
    if (!wr.text_lines(names, pos, limit)) return;
    counters = TextCounters{1, w4 / 100, std::clamp(w4 % 100, 0, kTdLineMax), true};
    wr.text_lines(counters, pos, wr.formatted ? limit : LENREC);
  } else if (ITYPE == 4 && wr.formatted) {
    // Two or more reference values: not written on the formatted medium.
  } else if (ITYPE == 0 || ITYPE == 1) {
    std::int32_t n = std::min(NWREC, LENREC);
    if (wr.formatted) {
      if (LENREC < NW) {
        IERR = 7304;
        n = n / 4 * 4;
        LENREC = n;
      }
      if (control) {
        if (!wr.control(n)) return;
      } else if (n <= 4) {
        if (!wr.line(name, 1, n, fw)) return;
      } else if (!wr.line(name, 1, 4, fw) || !wr.continuation(5, n, fw)) {
        return;
      }
    } else {
      const std::array<float, 4> v = wr.four(1);
      if (!wr.check(write_number_record(wr.unit(), name, v))) return;
      if (RFPTAB.IPRINT >= 4)
        print("     " + field(nint(v[0]), 8) + field(nint(v[1]), 8) + field(nint(v[2]), 8) + field(nint(v[3]), 8));
      const std::int32_t RECSIZE = RFPTAB.RECSIZE[at(o)];
      std::int32_t left = std::min(NW, LENREC) - 4, pos = 5;
      if (RECSIZE <= 0) {
        // Without a record size the reader expects lines of four; a record
        // cut short ends after a whole line, so that PREM73 goes on with the
        // next one.
        std::int32_t last = 4 + std::max(left, 0);
        if (LENREC < NWREC) last = last / 4 * 4;
        if (last > 4 && !wr.continuation(5, last, fw)) return;
        if (LENREC < NWREC) {
          IERR = 7304;
          LENREC = std::min(last, LENREC);
        }
      } else {
        // Body records of RECSIZE reals; a shorter one only as the last of
        // the record, since the reader takes the records of the rest in
        // RECSIZE reals. When the array ends first, the rest follows through
        // PREM73 from the last word written.
        while (left > 0) {
          const std::int32_t chunk = std::min(left, RECSIZE);
          if (chunk < RECSIZE && LENREC < NWREC) break;
          const std::span<const float> body(wr.rec.data() + (pos - 1), static_cast<std::size_t>(chunk));
          if (!wr.check(io::write_unformatted(wr.unit(), {std::as_bytes(body)}))) return;
          pos += chunk;
          left -= chunk;
        }
        if (LENREC < NWREC) {
          IERR = 7304;
          LENREC = std::min(pos - 1, LENREC);
        }
      }
    }
  } else {
    // Types 2, 3, 5 (and type 4 of two or more reference values, unformatted).
    std::int32_t n = std::min(NWREC, LENREC);
    if (LENREC < NW) {
      IERR = 7304;
      n = (n - 1) / 4 * 4 + 1;
      LENREC = n;
    }
    if (wr.formatted) {
      if (!wr.line(name, 2, std::min(n, 5), fw)) return;
      if (n > 5 && !wr.continuation(6, n, fw)) return;
    } else {
      const std::array<float, 4> v = wr.four(2);
      if (!wr.check(write_number_record(wr.unit(), name, v))) return;
      blank_text(next_name);
      if ((name == "BNWALO" || name == "BEWALO1") && IERR == 0) {
        // The reader takes the data words of these two in one record.
        const std::int32_t body = std::max(n - 5, 0);
        std::vector<float> words(static_cast<std::size_t>(body));
        for (std::int32_t i = 0; i < body; ++i) words[static_cast<std::size_t>(i)] = wr.w(6 + i);
        if (body > 0 && !wr.check(io::write_unformatted(wr.unit(), {std::as_bytes(std::span<const float>(words))})))
          return;
      } else if (n > 5 && !wr.continuation(6, n, fw)) {
        return;
      }
    }
  }
  if (name == "IEND" && p.blank_name_after_iend) blank_text(next_name);
  if (starts_format(name) && IERR >= 0) RFPTAB.FWIDTH[at(o)] = itrunc(wr.w(2));
}

void write_sequential_part(const SequentialPolicy& p, std::string_view CNAME, std::int32_t NWREC,
                           std::span<const float> RREC, std::int32_t& LENREC, std::int32_t& IERR) {
  IERR = 0;
  const std::int32_t o = RFPTAB.OUTSEL;
  const Medium medium = slot_medium(o);
  const std::string name(trim_text(name8(CNAME)));
  if (!sequential_medium(medium)) {
    IERR = -7308;
    print("     Impossible file type for operation.");
    return error_line("PREM73", IERR);
  }
  if (RFPTAB.IPRINT >= 4) print("     PREM73, IDGR: " + name);
  std::int32_t NREF = 0, ITYPE = 0;
  look_up(name, NREF, ITYPE);
  Writer wr{p, o, medium == Medium::Formatted, name, copy_of(RREC, LENREC), IERR, "PREM73"};
  if (!wr.formatted) {
    if (name == "IRECSIZE") {
      IERR = -7339;
      print("     Impossible data group type. IDGR: " + name);
      return error_line("PREM73", IERR);
    }
    blank_text(ahead_name(p, o));
  }
  const std::int32_t fw = wr.width();
  if (ITYPE == 4 && NREF <= 1) {
    TextCounters& counters = state(p).writing[at(o)];
    if (counters.count < counters.next || counters.next < 1) return;
    std::int32_t pos = 1;
    wr.text_lines(counters, pos, LENREC);
    return;
  }
  const std::int32_t RECSIZE = RFPTAB.RECSIZE[at(o)];
  if (!wr.formatted && (ITYPE == 0 || ITYPE == 1) && RECSIZE > 0) {
    std::int32_t n = NWREC;
    if (LENREC < NWREC) {
      n = LENREC / RECSIZE * RECSIZE;
      if (n <= 0) return refuse_long_part("PREM73", name, NWREC, LENREC, IERR);
      IERR = 7304;
      LENREC = n;
    }
    for (std::int32_t pos = 1; pos <= n; pos += RECSIZE) {
      const std::int32_t chunk = std::min(RECSIZE, n - pos + 1);
      const std::span<const float> body(wr.rec.data() + (pos - 1), static_cast<std::size_t>(chunk));
      if (!wr.check(io::write_unformatted(wr.unit(), {std::as_bytes(body)}))) return;
    }
    return;
  }
  std::int32_t n = NWREC;
  if (LENREC < NWREC) {
    // Fewer than four words of room: a cut with nothing written would leave
    // the caller asking for the same part again.
    n = LENREC / 4 * 4;
    if (n <= 0) return refuse_long_part("PREM73", name, NWREC, LENREC, IERR);
    IERR = 7304;
    LENREC = n;
  }
  if (n > 0) wr.continuation(1, n, fw);
}

bool write_declaration(std::string_view CNAME, std::span<const std::int32_t> ITAB, std::int32_t ICODE) {
  const std::int32_t o = RFPTAB.OUTSEL;
  const Medium medium = slot_medium(o);
  if (!sequential_medium(medium)) return true;
  const bool formatted = medium == Medium::Formatted;
  const std::string name(trim_text(name8(CNAME)));
  const std::int32_t P = ICODE / 100 <= 0 ? 1 : ICODE / 100;
  const std::int32_t NREF = std::clamp(std::abs(ICODE % 10), 0, 3);
  if (formatted && P == 1 && find_predefined_group(name) > 0) return true;
  auto dim = [&](std::int32_t i) {
    return i < static_cast<std::int32_t>(ITAB.size()) ? static_cast<float>(ITAB[static_cast<std::size_t>(i)]) : 0.0F;
  };
  std::vector<float> values;
  if (ICODE < 0) {
    // Short form: the reader takes |word 1| - 1 as the number of reference
    // values, so word 1 is -(1 + that number).
    values = {static_cast<float>(-1 - NREF), dim(0), 0.0F, 0.0F};
  } else {
    const std::int32_t n = std::max(P == 2 ? NREF + 3 : NREF + 2, 4);
    values.assign(static_cast<std::size_t>(n), 0.0F);
    values[0] = static_cast<float>(-n);
    values[1] = static_cast<float>(P == 2 ? ICODE : ICODE % 100);
    for (std::int32_t i = 0; i < NREF; ++i) values[static_cast<std::size_t>(2 + i)] = dim(i);
    if (P == 2) values[static_cast<std::size_t>(2 + NREF)] = 24.16F;
  }
  const std::int32_t unit = unit_of(o);
  const std::int32_t n = static_cast<std::int32_t>(values.size());
  std::int32_t st = io::kOk;
  if (formatted) {
    st = write_number_line(unit, name, std::span<const float>(values.data(), 4), kNarrowField);
    for (std::int32_t i = 4; st == io::kOk && i < n; i += 4)
      st = write_number_line(unit, "", std::span<const float>(values.data() + i, static_cast<std::size_t>(std::min(4, n - i))),
                             kNarrowField);
  } else {
    std::array<float, 4> first{values[0], values[1], values[2], values[3]};
    st = write_number_record(unit, name, first);
    if (st == io::kOk && n > 4)
      st = io::write_unformatted(unit, {std::as_bytes(std::span<const float>(values.data() + 4, static_cast<std::size_t>(n - 4)))});
  }
  if (st == io::kOk && P == 2 && ICODE >= 0) {
    std::int32_t& width = RFPTAB.FWIDTH[at(o)];
    if (width <= kNarrowField || width == kWideField) {
      if (formatted) {
        st = io::write_formatted(unit, "(A8,2(8X,F8.2))", {"FORMAT24", 2.0F, 24.16F});
      } else {
        // At width 24 the values after 2.0 and 24.16 are zeros, else they
        // repeat values 3 and 4 of the declaration; none carries a meaning.
        const bool wide = width == kWideField;
        const std::array<float, 4> v{2.0F, 24.16F, wide ? 0.0F : values[2], wide ? 0.0F : values[3]};
        st = write_number_record(unit, "FORMAT24", v);
      }
      width = kWideField;
    }
  }
  if (st != io::kOk) {
    print(formatted ? "     Error writing to formatted results file." : "     Error writing to unformatted results file.");
    print("     I/O Status value:" + field(st, 6));
    return false;
  }
  if (RFPTAB.IPRINT >= 2) {
    std::string line = "     Pointer table information stored. IDGR: " + name + field(ICODE, 8);
    for (std::int32_t i = 0; i < NREF; ++i) line += field(static_cast<std::int64_t>(dim(i)), 8);
    print(line);
  }
  return true;
}

const TransferPosition& last_transfer_record() { return formatted_lines.last; }

bool declaration_code_taken(float code_word, bool known) {
  const std::int64_t code = whole(code_word);
  if (known) return code < 300;
  return code >= 0 && code < 300 && code % 10 <= 3 && code / 10 % 10 <= 5;
}

void read_model_file(bool on, std::span<const std::string_view> read, std::span<const std::string_view> words) {
  model_reading.on = on;
  model_reading.read.assign(read.begin(), read.end());
  model_reading.words.assign(words.begin(), words.end());
}

std::int64_t transfer_record_place(std::string_view file, std::string_view name, std::int64_t reference,
                                   bool& formatted) {
  const auto k = formatted_lines.keyed.find(std::string(file));
  formatted = k == formatted_lines.keyed.end() || k->second.formatted;
  const auto f = formatted_lines.records.find(std::string(file));
  if (f == formatted_lines.records.end()) return 0;
  const auto r = f->second.find({std::string(trim_text(name)), reference});
  return r == f->second.end() ? 0 : r->second;
}

std::int64_t transfer_record_place_written(std::string_view file, std::string_view name, float written,
                                           bool& formatted) {
  const std::int64_t rounded = whole_word(std::span<const float>(&written, 1), 1, 1);
  const std::int64_t place = transfer_record_place(file, name, rounded, formatted);
  if (written == std::trunc(written)) return place;
  const auto f = formatted_lines.unwhole.find(std::string(file));
  if (f == formatted_lines.unwhole.end()) return 0;
  const auto r = f->second.find({std::string(trim_text(name)), std::bit_cast<std::uint32_t>(written)});
  return r == f->second.end() ? 0 : r->second;
}

std::int64_t formatted_record_line(std::string_view file, std::string_view name, std::int64_t reference) {
  bool formatted = true;
  const std::int64_t line = transfer_record_place(file, name, reference, formatted);
  return formatted ? line : 0;
}

RepeatedRecord repeated_record(std::string_view file,
                               const std::function<bool(std::string_view, std::int64_t)>& counts) {
  const auto f = formatted_lines.keyed.find(std::string(file));
  if (f == formatted_lines.keyed.end()) return {};
  const KeyedRecords& k = f->second;
  const auto counted = [&](const RepeatedRecord& r) { return counts(r.name, r.reference); };
  const auto kept = std::find_if(k.repeated.begin(), k.repeated.end(), counted);
  if (kept == k.repeated.end()) return {};
  RepeatedRecord r = *kept;
  const auto n = k.count.find(r.name);
  r.records = n == k.count.end() ? 0 : n->second;
  for (std::int64_t i = 1; i <= r.records && r.missing == 0; ++i)
    if (!k.first.contains({r.name, {i, 0, 0}})) r.missing = i;
  return r;
}

namespace detail {
void clear_sequential_slot(std::int32_t slot) {
  if (slot < 1 || slot > kResultSlots) return;
  RFPTAB.FWIDTH[at(slot)] = 0;
  RFPTAB.RECSIZE[at(slot)] = 0;
  RFPTAB.SLVAL[at(slot)].fill(0.0F);
  formatted_lines.read[at(slot)] = 0;
  formatted_lines.named[at(slot)] = 0;
  formatted_lines.begun[at(slot)] = 0;
  formatted_lines.bytes[at(slot)] = 0;
  formatted_lines.start[at(slot)] = 0;
  formatted_lines.named_start[at(slot)] = 0;
  formatted_lines.last = TransferPosition{};
  for (InstanceState* s : {&caller_state, &transfer_state}) {
    blank_text(s->names[at(slot)]);
    s->values[at(slot)].fill(0.0F);
    s->writing[at(slot)] = TextCounters{};
    s->seen[at(slot)] = RecordSeen{};
  }
}

void reset_sequential_media() {
  formatted_lines = FormattedLines{};
  model_reading = ModelReading{};
  caller_state = InstanceState{};
  transfer_state = InstanceState{};
  for (auto& n : caller_state.names) blank_text(n);
  for (auto& n : transfer_state.names) blank_text(n);
}
}  // namespace detail

}  // namespace torvi
