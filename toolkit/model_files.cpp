#include "toolkit/model_files.hpp"

#include <algorithm>
#include <cctype>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "dhs/control_area.hpp"
#include "platform/conversions.hpp"
#include "platform/file_names.hpp"
#include "platform/fixed_text.hpp"
#include "platform/io_status.hpp"
#include "platform/units.hpp"
#include "results/data_groups.hpp"
#include "results/record_fetch.hpp"
#include "results/error_texts.hpp"
#include "results/results_files.hpp"
#include "results/sequential_lines.hpp"
#include "results/sequential_media.hpp"
#include "results/superelements.hpp"
#include "results/whole_file_transfer.hpp"
#include "runtime/files.hpp"
#include "runtime/message_module.hpp"
#include "runtime/model_file_error.hpp"
#include "runtime/strings.hpp"
#include "toolkit/model_words.hpp"
#include "toolkit/records_read.hpp"
#include "toolkit/toolkit_start.hpp"

namespace torvi {
namespace {

constexpr std::int32_t kStatusRecordTooLong = 7304;
constexpr std::int32_t kStatusOutsideTable = 7305;
constexpr std::int32_t kStatusNoRecord = 7306;

// What a line of a formatted model file holds, for the errors that name one.
constexpr char kRecordLine[] =
    "a record line holds the name in capitals in columns 1-8 and four numbers in 16-column fields";
// What a line of an unformatted model file is, for the errors that name one.
constexpr char kUnformattedLine[] =
    "an unformatted model file holds each line as one file record of 24 bytes between its two length words: "
    "the record name in capitals in 8 characters (blanks for a continuation line) and four 4-byte reals";
// How the lines of a record hold its words, for the errors of a word count.
constexpr char kWordCount[] =
    "word 1 of a record is the number of its words, and its lines hold exactly those, four to a line, the last "
    "line filled up with zeros";
// What a file of big-endian unformatted records is, for the errors of one.
constexpr char kOtherByteOrder[] =
    "; its record lengths read as big-endian numbers: it may be an unformatted file written in the other byte "
    "order, and an unformatted model file is read with its length words and reals in little-endian order";
// Records of unknown names named one by one on standard error; the listing
// names them all.
constexpr std::size_t kUnknownNamed = 10;

bool listed(std::span<const std::string_view> names, std::string_view name) {
  return std::find(names.begin(), names.end(), trim_text(name)) != names.end();
}

// The longest line a formatted model, loads or results file may hold. A
// record line takes at most 104 columns (the name and four numbers in
// 24-column fields); the limit leaves ample room for trailing blanks or
// remarks, and stops a file without line ends (a run of NUL bytes) from being
// read into memory as one line.
constexpr std::size_t kLongestLine = io::kLongestTextLine;

// The status of the formatted test read of the file KAFOPF opened last, 0 when
// it read or was not tried.
std::int32_t formatted_test_status = 0;

// The integer as left-justified digits.
std::string digits(std::int32_t value) {
  std::array<char, 12> text{};
  std::int32_t length = 0;
  INTTXT(value, "LE", text, 12, length);
  return std::string(trim_text(text_view(text)));
}

// The text in capitals.
std::string upper_case(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
  return text;
}

// A real in the shortest form that reads back as it, exponent in capitals
// (2.8E-07).
std::string number_text(float value) { return upper_case(model_real_text(value)); }

std::string extension_of(std::string_view type) {
  std::array<char, 20> ext{};
  KAFEXT(type, ext);
  return std::string(trim_text(text_view(ext)));
}

// The whole-file transfer of a model file, which skips the records of names
// that no data group has and no step of the run reads (each one noted for the
// listing).
std::int32_t transfer_model_file(std::int32_t option) {
  std::int32_t st = 0;
  read_model_file(true, records_the_run_reads(), records_whose_words_the_run_reads());
  MRES73(option, st);
  read_model_file(false);
  return st;
}

// A whole-file transfer from a sequential file ended at the end of the file's
// data (7301) or of the superelement (7302); any other non-zero status ended it
// early.
bool transferred(std::int32_t st) { return st == 0 || st == 7301 || st == 7302; }

// A selection succeeded: no error and a slot was free.
bool selected(std::int32_t st) { return st >= 0 && st != kNoFreeSlot; }

bool select_files(std::int32_t in, std::string_view in_form, std::int32_t out, std::string_view out_form,
                  std::int32_t print) {
  std::int32_t fin = in, fout = out, st = 0;
  SRES73(fin, in_form, fout, out_form, print, st);
  return selected(st);
}

bool select_database(std::int32_t IFKAQ, std::int32_t print) {
  return select_files(IFKAQ, "QUELBA", IFKAQ, "QUELBA", print);
}

// Releases the input slot of the sequential file on IFIN.
void release_input(std::int32_t IFIN, std::string_view form, std::int32_t print) {
  std::int32_t fin = -IFIN, fout = 0, st = 0;
  SRES73(fin, form, fout, "DEFAULT", print, st);
}

void report_reading(std::string_view full_name) {
  MSGPUT("Reading");
  MSGADD(1, trim_text(full_name));
  MSGUSE(0);
}


void report_illegal_filtyp(std::string_view routine, std::string_view FILTYP) {
  MSGPUT(std::string(routine) + " called with illegal FILTYP:");
  MSGADD(1, trim_text(FILTYP));
  MSGADD(0, ". It must be FEM, KAF or KAU.");
  MSGUSE(5);
}

// Closes the sequential unit; a failing close adds its status text.
void close_input(std::int32_t IFIN) {
  std::int32_t ios = 0;
  CLSFIL(IFIN, ios);
  if (ios != 0) {
    MSGOPR(ios);
    MSGUSE(1);
  }
}

enum class FileType { Fem, Kaf, Kau, Other };

FileType file_type(std::string_view FILTYP) {
  const std::string_view t = trim_text(FILTYP);
  if (t == "FEM") return FileType::Fem;
  if (t == "KAF") return FileType::Kaf;
  if (t == "KAU") return FileType::Kau;
  return FileType::Other;
}

// The opened sequential file: its form and full name.
struct OpenedFile {
  std::array<char, 11> form{};
  std::array<char, 512> full_name{};
};

// A file that could not be opened, or not read at the test read: the unit is
// closed and, when REPORT, the status text and "Cannot read" with the file's
// name are released.
void cannot_read(std::int32_t IFIN, std::int32_t ios, const OpenedFile& f, bool report) {
  std::int32_t ignored = 0;
  CLSFIL(IFIN, ignored);
  if (!report) return;
  MSGOPR(ios);
  MSGPUT("Cannot read");
  MSGADD(1, trim_text(text_view(f.full_name)));
  MSGUSE(2);
}

// The host's text of the error that failed the last open or read of a unit.
std::string host_cause() {
  std::array<char, 256> text{};
  SysErrText(io::last_host_error(), text, static_cast<std::int32_t>(text.size()));
  return std::string(trim_text(text_view(text)));
}

// The error of a line of FILE that could not be read: a read that failed, or
// one longer than any record line (ALSO is said after that).
std::string unreadable_line(const std::string& place, std::int32_t ios, std::string_view also = "") {
  if (ios == io::kReadError) return place + " cannot be read: " + host_cause() + " (" + iostat_text(ios) + ")";
  return place + ": the line is longer than any record line (more than " +
         std::to_string(kLongestLine) + " characters; the file may be damaged)" + std::string(also) + "; " +
         kRecordLine;
}

// Statuses of a first record that was read but is not a record in the form
// tried: the content, not the file, is at fault.
bool content_status(std::int32_t ios) {
  return ios == io::kIllegalUnformatted || ios == io::kTooMuchData || ios == io::kInputConversion ||
         ios == io::kOverflowUnderflow || ios == io::kFormatSyntax || ios == io::kFormatTypeMismatch;
}

// The status of the first line of the formatted file on UNIT read again as
// a record line, where a number below single precision reads as 0.
std::int32_t first_line_with_tiny_numbers(std::int32_t UNIT) {
  io::rewind_unit(UNIT);
  std::string line;
  if (const std::int32_t ios = io::read_line(UNIT, line); ios != io::kOk) return ios;
  std::array<char, 8> head{};
  std::array<float, 4> values{};
  std::array<bool, 4> tiny{};
  return parse_number_line_tiny_as_zero(line, head, values, kNarrowField, tiny);
}

// Whether FILE begins with an unformatted record whose length words are in
// big-endian byte order: its first 4 bytes, read so, give a length that the
// 4 bytes after that many repeat.
bool big_endian_records(const std::string& file) {
  std::ifstream in(io::host_path(file), std::ios::binary);
  std::array<unsigned char, 4> head{}, tail{};
  if (!in.read(reinterpret_cast<char*>(head.data()), 4)) return false;
  const std::uint32_t length = std::uint32_t{head[0]} << 24 | std::uint32_t{head[1]} << 16 |
                               std::uint32_t{head[2]} << 8 | std::uint32_t{head[3]};
  if (length == 0 || length > (std::uint32_t{1} << 30)) return false;
  in.seekg(static_cast<std::streamoff>(length) + 4);
  return in.read(reinterpret_cast<char*>(tail.data()), 4) && tail == head;
}

// The error of a model file that could not be read: empty, not a regular
// file, an open or a first read that failed (with the host's cause), or a
// first record that reads in neither form.
std::string unreadable_model_file(std::int32_t ios, const OpenedFile& f) {
  const std::string file(trim_text(text_view(f.full_name)));
  if (ios == io::kEndOfFile)
    return file + ": the file is empty; a model file holds an IDENT record, the node and element records, "
                  "and ends with an IEND record";
  if (ios == io::kNotRegularFile)
    return file + " is " + io::file_kind(file) + ", not a regular file; a model file is a regular file or a " +
           "symbolic link to one";
  if (ios == io::kReadError || ios == io::kRecordTooLong) return unreadable_line(model_file_place(file, 1), ios);
  if (!content_status(ios)) {
    const std::string status = iostat_text(ios);
    const bool host = ios != io::kUnitAlreadyOpen && ios != io::kFileNameError && io::last_host_error() != 0;
    return file + " cannot be opened: " + (host ? host_cause() + " (" + status + ")" : status);
  }
  // The file is there, but its first record reads in neither form.
  const std::string order = big_endian_records(file) ? kOtherByteOrder : "";
  if (formatted_test_status == io::kRecordTooLong)
    return unreadable_line(model_file_place(file, 1), io::kRecordTooLong,
                           ", and the file does not read as an unformatted file either" + order);
  return model_file_place(file, 1) + ": the first record reads neither as a formatted nor as an unformatted "
                                     "record" + order + "; " + kRecordLine;
}

bool is_formatted(const OpenedFile& f) { return text_equal(trim_text(text_view(f.form)), "FORMATTED"); }

// A line of the file: "line N" of a formatted file, "record N (byte offset
// B)" of an unformatted one.
std::string line_of(bool formatted, std::int64_t line, std::int64_t offset) {
  return formatted ? "line " + std::to_string(line)
                   : "record " + std::to_string(line) + " (byte offset " + std::to_string(offset) + ")";
}

// "FILE line N" or "FILE record N (byte offset B)"; FILE alone for line 0.
std::string place_in(const std::string& file, bool formatted, std::int64_t line, std::int64_t offset) {
  return line > 0 ? file + " " + line_of(formatted, line, offset) : file;
}

// The error of a record whose lines disagree with its word 1, the record
// begun last AT.
std::string word_count_error(const std::string& file, bool formatted, const TransferPosition& at) {
  const WordCountFault& fault = at.fault;
  const std::string where = (formatted ? "on " : "in ") + line_of(formatted, fault.place, fault.offset);
  std::string text = place_in(file, formatted, at.line, at.offset) + ": " + fault.record + " with word 1 = " +
                     std::to_string(fault.word1);
  const std::string read = " is cut short after " + std::to_string(fault.words) + " words by ";
  switch (fault.kind) {
    case WordCountFault::Kind::more_lines:
      text += " is followed by more of its words under a blank name " + where;
      break;
    case WordCountFault::Kind::past_last_word:
      text += " holds a non-zero word past word " + std::to_string(std::max(fault.word1, 1)) + " " + where;
      break;
    case WordCountFault::Kind::cut_by_record:
      text += read + fault.next + " " + where;
      break;
    case WordCountFault::Kind::cut_by_end:
    case WordCountFault::Kind::none:
      text += read + "the end of the file";
      break;
  }
  return text + "; " + kWordCount;
}

bool has_lower_case(std::string_view name) {
  return std::any_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// The error of a record name with lower-case letters among the records that
// the copy skipped for their names, in capitals a name that the run reads, or
// empty: the reader knows names in capitals only, and would otherwise lose
// that record. Any other such name is an unknown record, skipped and named.
std::string lower_case_name(const std::string& file, bool formatted, const TransferPosition& at) {
  for (const UnknownRecord& r : at.unknown)
    if (has_lower_case(r.name) && record_read_by_name(upper_case(r.name)))
      return place_in(file, formatted, r.place, r.offset) + ": record name " + r.name +
             " is not in capitals; record names are written in capitals";
  return {};
}

// The error of a record whose key (a load case, a node number) or declared
// table is larger than the file can number, at PLACE: the model database
// keeps a table entry for each number up to the largest key of a group.
std::string beyond_the_file(const std::string& place, const TransferPosition& at) {
  const BeyondTheFile& b = at.beyond;
  // A formatted line takes at least 2 bytes, an unformatted record 12.
  const std::string share = at.formatted ? "half the file's size" : "a twelfth of the file's size";
  const std::string limit = " beyond what the run can number in this file: at most " + std::to_string(b.limit) +
                            " (the larger of 1048576 and " + share + " in bytes), as the model database keeps a "
                            "table entry for each number up to the largest";
  if (b.word > 0)
    return place + ": " + at.name + " gives " + std::to_string(b.value) + " in word " + std::to_string(b.word) +
           ", a number that keys the record," + limit;
  return place + ": the declaration of " + at.name + " gives a table of " + std::to_string(b.value) + " entries," +
         limit;
}

// The number field without a decimal point that made the record begun last
// AT (of a formatted file) fail: a key of the record (a reference value) that
// reads as a number rounding below 1, else the first such field of the
// record's lines; null for none.
const ImpliedDecimals* implied_at_fault(const TransferPosition& at) {
  std::int32_t ind = 0, nref = 0, type = 0, st = 0;
  IDGI73(at.name, ind, nref, type, st);
  const std::int32_t shift = added_length_word(type, nref);
  const ImpliedDecimals* first = nullptr;
  for (const ImpliedDecimals& d : at.implied) {
    if (d.line < at.line || d.line > at.lines) continue;
    if (first == nullptr) first = &d;
    const std::int64_t word = (d.line - at.line) * 4 + d.field + 1;  // its word in the record's lines
    for (std::int32_t i = 1; st != kUnknownDataGroup && i <= std::min(nref, 3); ++i)
      if (reference_word(type, nref, i) - shift == word && nint(d.value) < 1) return &d;
  }
  return first;
}

// The error of a model file whose copy into the database stopped with status
// ST: the end of the file before an IEND record, a line that does not read, a
// record whose lines disagree with its word 1, or the record the reader began
// last (with its line, or its record number and byte offset in an
// unformatted file) and why it was refused.
std::string failed_transfer(std::int32_t st, const OpenedFile& f) {
  const std::string file(trim_text(text_view(f.full_name)));
  const bool formatted = is_formatted(f);
  const TransferPosition& at = last_transfer_record();
  const std::string_view line_form = formatted ? kRecordLine : kUnformattedLine;
  if (at.tab_line > 0)
    return model_file_place(file, at.tab_line) + " column " + std::to_string(at.tab_column) +
           ": a tab character; the columns of a record line are counted one by one, so a tab cannot stand for "
           "blanks; " + kRecordLine;
  if (at.wrong_end)
    return place_in(file, formatted, at.line, at.offset) + ": IEND with word 1 = " + number_text(at.word1) +
           "; IEND's word 1 is 0, 2 or 4 (the end of the data) or 1 (the end of a superelement's data): the model "
           "data end with IEND 0.0";
  if (at.status == io::kReadError || at.status == io::kRecordTooLong)
    return unreadable_line(place_in(file, formatted, at.unreadable, at.unreadable_offset), at.status);
  if (std::string lower = lower_case_name(file, formatted, at); !lower.empty()) return lower;
  if (st == -7301)
    return place_in(file, formatted, at.lines, at.lines_offset) +
           ": the file ends without an IEND record; the model data end with IEND 0.0";
  // A line that does not read stops the reader on that line.
  if (at.unreadable > 0)
    return place_in(file, formatted, at.unreadable, at.unreadable_offset) +
           ": the line cannot be read as a record line; " + std::string(line_form);
  if (at.fault.kind != WordCountFault::Kind::none) return word_count_error(file, formatted, at);
  const std::string place = place_in(file, formatted, at.line, at.offset);
  if (!at.beyond.what.empty()) return beyond_the_file(place, at);
  // A key written as an integer without a decimal point takes the field's
  // implied decimals and reads as a number that rounds to 0.
  std::string implied;
  if (const ImpliedDecimals* d = formatted ? implied_at_fault(at) : nullptr)
    implied = "; " + (d->line != at.line ? "on line " + std::to_string(d->line) + ", " : std::string()) + d->text +
              " has no decimal point and reads as " + number_text(d->value) +
              ": write every number with a decimal point";
  if (at.name.empty()) return place + ": the file cannot be read as a model file; " + std::string(line_form);
  if (has_lower_case(at.name))
    return place + ": record name " + at.name + " is not in capitals; record names are written in capitals";
  std::array<char, 60> text{};
  EMSG73(st, text);
  return place + ": the " + at.name + " record cannot be read (" + std::string(trim_text(text_view(text))) + ")" +
         (implied.empty() ? "; " + std::string(line_form) : implied);
}

// Names in the listing each record of a name that no data group has, which
// the copy of the model file skipped, and keeps one warning naming them for
// standard error (the first few, then how many more), so that a misspelt
// name is seen. A name in lower case is the run's model file error instead:
// false then.
bool report_unknown_records(const OpenedFile& f) {
  const TransferPosition& at = last_transfer_record();
  if (at.unknown.empty()) return true;
  const std::string file(trim_text(text_view(f.full_name)));
  const bool formatted = is_formatted(f);
  if (std::string lower = lower_case_name(file, formatted, at); !lower.empty()) {
    report_model_file_error(lower);
    return false;
  }
  std::string names;
  for (std::size_t i = 0; i < at.unknown.size(); ++i) {
    const UnknownRecord& r = at.unknown[i];
    const std::string where = line_of(formatted, r.place, r.offset);
    io::write_line(KELE.IW, "     " + file + " " + upper_case(where) + ": " + r.name +
                                " IS NOT A RECORD THIS PROGRAM READS; IT WAS SKIPPED");
    const std::string brief = formatted ? where
                                        : "record " + std::to_string(r.place) + ", byte offset " + std::to_string(r.offset);
    if (i < kUnknownNamed) names += (i > 0 ? ", " : "") + r.name + " (" + brief + ")";
  }
  if (at.unknown.size() > kUnknownNamed)
    names += ", and " + std::to_string(at.unknown.size() - kUnknownNamed) + " more named in the listing";
  note_model_file_warning(file + " holds records this program does not read: " + names);
  return true;
}

// A record name: a letter, then letters, digits or blanks (the bytes of a
// continuation line's or a body record's reals are none).
bool record_name(std::string_view name) {
  const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  return !name.empty() && letter(name[0]) &&
         std::all_of(name.begin(), name.end(), [&](char c) { return letter(c) || (c >= '0' && c <= '9') || c == ' '; });
}

// The next line of the sequential file on IFIN as a name and four numbers:
// io::kOk, or the status of its end or of a failed read. A line that holds no such numbers
// (a text line) gives its first 8 characters and zeros.
std::int32_t next_line(std::int32_t IFIN, bool formatted, std::array<char, 8>& name, std::array<float, 4>& v) {
  blank_text(name);
  v.fill(0.0F);
  if (formatted) {
    std::string line;
    if (const std::int32_t ios = io::read_line(IFIN, line); ios != io::kOk) return ios;
    if (io::read_text(line, "(A8,4E16.8)", {std::span<char>(name), v[0], v[1], v[2], v[3]}) != io::kOk) {
      v.fill(0.0F);
      assign_text(name, std::string_view(line).substr(0, std::min<std::size_t>(line.size(), 8)));
    }
    return io::kOk;
  }
  const std::int32_t st = io::read_unformatted(IFIN, {std::as_writable_bytes(std::span<char>(name)),
                                                      std::as_writable_bytes(std::span<float>(v))});
  if (st == io::kTooMuchData) blank_text(name);  // a body record of fewer than six reals
  return st == io::kTooMuchData ? io::kOk : st;
}

// "FILE lines A and B" (records of an unformatted file) for two records.
std::string two_places(const std::string& file, const RepeatedRecord& r) {
  if (r.first <= 0 || r.second <= 0) return file;
  return file + (r.formatted ? " lines " : " records ") + std::to_string(r.first) + " and " + std::to_string(r.second);
}

// The repeats of a group the run reads for its words, but for those of the
// groups read only for some numbers, which the model check refuses where the
// run reads them.
bool repeats_refused_at_reading(std::string_view name, std::int64_t) {
  return words_read_by_the_run(name) && !listed(kRepeatsRefusedWhereRead, trim_text(name));
}

// Why the record R of a negative word 1, which the reader took for a
// declaration, cannot be one (empty when it can): its code is none the reader
// can take, or it holds a non-zero word past its length. The reader takes the
// code of a group that is predefined or already declared for its precision
// only (the hundreds digit, 0 to 2: its type and references are the group's
// own), and rounds the dimensions of its table.
std::string no_declaration(const NegativeWordOne& r) {
  const std::int64_t length = -static_cast<std::int64_t>(r.word1);
  if (r.too_long)
    return "a declaration of " + std::to_string(length) + " words is longer than any record the reader takes";
  // With a length of 4 or more, word 2 is the code; with 1 to 3, the code is
  // the length less 1.
  if (length >= 4) {
    const float code_word = r.words[0];
    const bool known = r.group_code >= 0;
    const bool valid = declaration_code_taken(code_word, known);
    if (!valid && known)
      return "word 2, the data-group code, gives " + number_text(code_word) + "; of a group that is predefined or " +
             "already declared the reader takes only the precision, the hundreds digit: 0, 1 or 2";
    if (!valid)
      return "word 2, the data-group code, gives " + number_text(code_word) + "; the code of a group of a new name " +
             "is the precision (0, 1 or 2), the type (0 to 5) and the number of references (0 to 3)";
  }
  // Words past its length are passed over by the reader: a fault only where
  // they may be the words of a record the run reads, written with a negative
  // word 1.
  if (r.longer && words_read_by_the_run(r.name))
    return "a declaration holds " + std::to_string(length) + " words, and more of its words follow them";
  return {};
}

// Why the table that the declaration R (at PLACE) asks for could not be made.
// The reader gives the table of a group of type 1 with two or three
// references an open dimension where a word reads 0 or less (in an
// unformatted file written as a line, word 5 is the blanks of the line's
// name read as a real); such a table has no settled form, and the program
// makes it only with each dimension given.
std::string table_not_made(const std::string& place, const NegativeWordOne& r) {
  static constexpr std::array<const char*, 3> kOrdinal{"first", "second", "third"};
  const std::int32_t references = r.table_references;
  if (r.table_status == -7312 && r.table_type == 1 && references >= 2 && references <= 3)
    for (std::int32_t i = 1; i <= references; ++i) {
      const float dimension = r.words[static_cast<std::size_t>(i)];
      if (nint(dimension) > 0) continue;
      const std::int32_t word = i + 2;
      return place + " declares a group of type 1 with " + std::to_string(references) +
             " references whose table has no " + kOrdinal[static_cast<std::size_t>(i - 1)] + " dimension: word " +
             std::to_string(word) + " gives " + number_text(dimension) +
             (r.line_form && word >= 5 ? ", the blanks of the name of a record written as a line (in an unformatted "
                                         "file the words of a declaration after the fourth are one record of L - 4 "
                                         "reals, not 8 blank characters and four reals)"
                                       : std::string()) +
             "; the table of a group of type 1 with two or three references has no settled form with an open "
             "dimension, and the program makes it only with each dimension given, 1 or more";
    }
  std::array<char, 60> text{};
  EMSG73(r.table_status, text);
  return place + " declares a group whose table the program cannot make (" +
         std::string(trim_text(text_view(text))) + ")";
}

// The error of a model file holding a record of a negative word 1 that the
// reader cannot take as a declaration (empty when none does): a declaration
// that its group's code, its dimensions or its length refute, or, in a
// record of a group that counts its own words read as an ordinary record, a
// word 1 that counts no words. The reader would drop such a record or lose
// words of it.
std::string negative_word_one_error(const std::string& file) {
  const TransferPosition& at = last_transfer_record();
  for (const NegativeWordOne& r : at.negative) {
    const std::string place = place_in(file, at.formatted, r.place, r.offset) + ": " + r.name + " with word 1 = " +
                              std::to_string(r.word1);
    if (!r.declared) {
      if (!counts_its_own_words(r.name)) continue;
      return place + "; word 1 of a " + r.name + " is the number of its words, counting itself, and never negative";
    }
    if (r.table_status < 0) return table_not_made(place, r);
    const std::string why = no_declaration(r);
    if (why.empty()) continue;
    const std::string rule = "a record of a negative word 1 is the declaration of its data group (-L, the code, the "
                             "dimensions of its table, zeros up to word L)";
    // A group whose word 1 is a data word (types 2 and 3) is declared so only
    // in an unformatted file: a formatted one reads such a record as a record.
    const std::int32_t type = r.group_code / 10;
    if (!at.formatted && (type == 2 || type == 3))
      return place + " is no declaration: " + why + "; in an unformatted file " + rule + ", so a " + r.name +
             " whose word 1, a data word, is negative cannot be written there";
    return place + " is no declaration: " + why + "; " + rule +
           ", and in a record that counts its own words word 1 is the number of its words";
  }
  return {};
}

// The error of a formatted model file holding a number field whose
// characters are split by blanks other than those after a leading sign
// (empty when none does): the field read as one number with its blanks
// passed over, so a number that a writer moved across a field boundary gave
// another value.
std::string split_field_error(const std::string& file) {
  const SplitField& s = last_transfer_record().split;
  if (s.line <= 0) return {};
  return model_file_place(file, s.line) + " columns " + std::to_string(s.first) + "-" + std::to_string(s.last) +
         ": the field \"" + s.text + "\" holds blanks between its characters; a number fills its field without "
         "blanks inside but for those after its sign (one moved across the boundary of its field reads as another "
         "number); " + kRecordLine;
}

// Whether the copy of a model file, ended with status ST, copied the whole
// file; else its first error is reported. A field split by blanks is said
// first (it may have made any later number wrong), then a record of a
// negative word 1 (the reader took it as a declaration, which may have stopped
// the copy), then a copy that stopped (a file cut inside a line without its IEND
// may have read the cut number as a repeated one), then a keyed record
// repeated with other words.
bool model_file_copied(std::int32_t st, const OpenedFile& f) {
  const std::string file(trim_text(text_view(f.full_name)));
  std::string error = split_field_error(file);
  if (error.empty()) error = negative_word_one_error(file);
  if (error.empty())
    error = transferred(st) ? repeated_record_error(file, repeats_refused_at_reading) : failed_transfer(st, f);
  if (!error.empty()) report_model_file_error(error);
  return error.empty();
}

// Names in the listing each number field of the model file that took implied
// decimals, for it has no decimal point, and keeps one warning for standard
// error naming the first.
void report_implied_decimals(const OpenedFile& f) {
  const std::vector<ImpliedDecimals>& fields = last_transfer_record().implied;
  if (fields.empty()) return;
  const std::string file(trim_text(text_view(f.full_name)));
  auto said = [&](const ImpliedDecimals& d) {
    return d.text + " has no decimal point and reads as " + number_text(d.value);
  };
  for (const ImpliedDecimals& d : fields)
    io::write_line(KELE.IW, "     " + file + " LINE " + std::to_string(d.line) + ": " + upper_case(said(d)));
  std::string warning = model_file_place(file, fields.front().line) + ": " + said(fields.front());
  if (fields.size() > 1)
    warning += ", and " + std::to_string(fields.size() - 1) + (fields.size() > 2 ? " more fields" : " more field") +
               " without a decimal point named in the listing";
  note_model_file_warning(warning);
}

// Names in the listing each number field of the model file below the
// smallest single-precision real, which reads as 0.
void report_tiny_numbers(const OpenedFile& f) {
  const std::string file(trim_text(text_view(f.full_name)));
  for (const BelowSinglePrecision& t : last_transfer_record().tiny)
    io::write_line(KELE.IW, "     " + file + " LINE " + std::to_string(t.line) + ": " + upper_case(t.text) +
                                " IS BELOW THE SMALLEST SINGLE-PRECISION NUMBER AND READS AS 0");
}

// Counts the records left after the IEND record that ended the copy of the
// model file on IFIN (lines that begin with a record name, of any name, but
// for the text lines of a text record) and says in the listing how many were
// not read. A line of a formatted file there that cannot be read (a failed
// read, a line longer than any record line) is reported as the run's model
// file error: false.
bool report_unread_records(std::int32_t IFIN, const OpenedFile& f) {
  const bool formatted = is_formatted(f);
  std::int64_t count = 0, text_lines = 0;
  std::int64_t number = last_transfer_record().lines;
  std::array<char, 8> name{};
  std::array<float, 4> v{};
  for (;; ++number) {
    const std::int32_t ios = next_line(IFIN, formatted, name, v);
    if (ios == io::kEndOfFile || (ios != io::kOk && !formatted)) break;
    if (ios != io::kOk) {
      const std::string file(trim_text(text_view(f.full_name)));
      report_model_file_error(unreadable_line(model_file_place(file, number + 1), ios));
      return false;
    }
    if (text_lines > 0) {
      --text_lines;
      continue;
    }
    const std::string_view trimmed = trim_text(text_view(name));
    if (!record_name(trimmed)) continue;
    ++count;
    std::int32_t ind = 0, nref = 0, type = 0, st = 0;
    IDGI73(trimmed, ind, nref, type, st);
    // TEXT and DATE give their lines in word 4, a text description its name
    // and text lines in words 3 and 4 (hundreds); the header holds words 2-5
    // of the former and words 1-4 of the latter.
    if (st != kUnknownDataGroup && type == 4 && nref == 0) text_lines = std::clamp<std::int64_t>(nint(v[2]), 0, 1 << 20);
    if (st != kUnknownDataGroup && type == 4 && nref == 1)
      text_lines = std::clamp<std::int64_t>(nint(v[2]) / 100 + nint(v[3]) / 100, 0, 1 << 20);
  }
  if (count == 0) return true;
  io::write_line(KELE.IW, "     " + std::to_string(count) + " RECORDS AFTER THE IEND RECORD OF " +
                              std::string(trim_text(text_view(f.full_name))) + " WERE NOT READ");
  return true;
}

// After the copy of the model file on IFIN: the records skipped for their
// names, the fields without a decimal point or below single precision, and
// the records after its IEND, said in the listing. False where one of them
// is the run's model file error.
bool report_model_copy(std::int32_t IFIN, const OpenedFile& f) {
  if (!report_unknown_records(f)) return false;
  report_implied_decimals(f);
  report_tiny_numbers(f);
  return report_unread_records(IFIN, f);
}

// Opens the file of a superelement, as the top and lower reads do first.
// FEM: "T" + number through KAFOPF; KAF, KAU: the results-file name of the
// reference, opened for reading. Returns the I/O status (0 opened).
std::int32_t open_superelement_file(std::string_view PREFIX, std::string_view FNAME, std::int32_t IHREF,
                                    std::int32_t ISENUM, FileType type, std::int32_t IFIN,
                                    std::int32_t IPRINT, OpenedFile& f) {
  std::int32_t ios = 0;
  if (type == FileType::Fem) {
    assign_text(f.form, "FORMATTED");
    if (ISENUM > 0) KAFOPF(PREFIX, "T", ISENUM, f.form, IFIN, IPRINT, f.full_name, ios);
    else KAFOPF(PREFIX, FNAME, 0, f.form, IFIN, IPRINT, f.full_name, ios);
    return ios;
  }
  const std::string_view kind = type == FileType::Kaf ? "KAF" : "KAU";
  assign_text(f.form, type == FileType::Kaf ? "FORMATTED" : "UNFORMATTED");
  std::array<char, 512> name{};
  if (ISENUM > 0) {
    std::int32_t st = 0;
    KAFRNM(IHREF, ISENUM, name, st);
    if (st != 0) assign_text(name, FNAME);
  } else {
    assign_text(name, FNAME);
  }
  const std::string ext = extension_of(kind);
  FILNAM(PREFIX, text_view(name), ext, f.full_name);
  FILREG("PUT-IDENT", type == FileType::Kaf ? "RESULT-FILE+KAF" : "RESULT-FILE+KAU", trim_text(text_view(name)),
         trim_text(text_view(f.full_name)));
  OPNRED(IFIN, PREFIX, text_view(name), ext, "OLD", trim_text(text_view(f.form)), ios);
  if (ios == 0 && type == FileType::Kaf) io::limit_line_length(IFIN, kLongestLine);
  return ios;
}

// Copies the opened sequential file on IFIN into the working database when
// READY: selects it as input and the database as output, announces it with
// "Reading" when ANNOUNCE, copies with MRES73 option OPTION, saves the
// pointer tables under IHREF and releases them. Whatever happened, the unit is
// then closed, its input slot released and the database selected as input and
// output. False when any step failed. A MODEL file that cannot be copied is
// reported as the run's model file error.
bool copy_into_database(bool ready, std::int32_t option, std::int32_t IHREF, const OpenedFile& f, bool announce,
                        std::int32_t IFKAQ, std::int32_t IFIN, std::int32_t print, bool model) {
  const std::string form(trim_text(text_view(f.form)));
  std::int32_t st = 0;
  bool ok = ready && select_files(IFIN, form, IFKAQ, "QUELBA", print);
  if (ok && announce) report_reading(text_view(f.full_name));
  if (ok) {
    if (model) st = transfer_model_file(option);
    else MRES73(option, st);
    ok = model ? model_file_copied(st, f) : transferred(st);
    if (model && ok) ok = report_model_copy(IFIN, f);
  }
  if (ok) {
    PSEL73(IHREF, st);
    ok = st >= 0;
  }
  if (ok) {
    RSEL73(st);
    ok = st >= 0;
  }
  close_input(IFIN);
  release_input(IFIN, form, print);
  if (!select_database(IFKAQ, print)) ok = false;
  return ok;
}

// The model file read for each hierarchy reference, as opened.
std::map<std::int32_t, std::string>& files_by_reference() {
  static std::map<std::int32_t, std::string> files;
  return files;
}

// The superelement number of reference IHREF in the working database: word 3
// of its HIERARCH record or, for the top without one, of the first IDENT.
bool superelement_number(std::int32_t IHREF, std::int32_t& number) {
  std::int32_t ref = 0, st = 0;
  CSEL73(ref, st);
  if (st < 0) return false;
  std::array<float, 3> words{};
  std::int32_t nwr = 0;
  const std::array<std::int32_t, 1> key{IHREF};
  GREM73("HIERARCH", nwr, key, 1, 3, std::span<float>(words).first(1), 1, st);
  if ((st == kStatusOutsideTable || st == kStatusNoRecord || st == kNoPointerTable) && IHREF == 1) {
    const std::array<std::int32_t, 1> first{1};
    GREM73("IDENT", nwr, first, 1, 3, std::span<float>(words).first(1), 1, st);
  }
  if (st != 0 && st != kStatusRecordTooLong) return false;
  if (nwr < 1) return false;
  number = nint(words[0]);
  return true;
}

}  // namespace

void KAFRNM(std::int32_t IHREF, std::int32_t ISENUM, std::span<char> FNAME, std::int32_t& IERR) {
  blank_text(FNAME);
  if (IHREF < 1) {
    IERR = -2;
    return;
  }
  if (ISENUM <= 0) {
    IERR = -3;
    return;
  }
  IERR = 0;
  const std::string number = digits(ISENUM), reference = digits(IHREF);
  const std::string plain = "R" + number;
  const std::string full = plain + "H" + reference;
  const std::string alone = "H" + reference;
  if (IHREF == 1 && plain.size() <= FNAME.size()) {
    assign_text(FNAME, plain);
  } else if (IHREF != 1 && full.size() <= FNAME.size()) {
    assign_text(FNAME, full);
  } else if (IHREF != 1 && alone.size() <= FNAME.size()) {
    assign_text(FNAME, alone);
  } else {
    IERR = -1;
  }
}

void KAFOPF(std::string_view PREFIX, std::string_view FLETTER, std::int32_t ISENUM,
            std::span<char> FFORM, std::int32_t IUNIT, std::int32_t IPRINT, std::span<char> FULLNM,
            std::int32_t& IOS) {
  // The name is the letter and the number's digits, or the letter alone.
  std::string name(trim_text(FLETTER));
  if (ISENUM >= 1) name += digits(ISENUM);
  const std::string ext = extension_of("FEM");
  FILNAM(PREFIX, name, ext, FULLNM);
  FILREG("PUT-IDENT", "FEM-FILES", name, trim_text(text_view(FULLNM)));

  bool formatted = !text_equal(trim_text(text_view(FFORM)), "UNFORMATTED");
  formatted_test_status = 0;
  for (bool retried = false;; retried = true) {
    // Model and loads files are only read: opened for reading, so that a file
    // the run may not write (read-only storage, a shared model) still opens.
    OPNRED(IUNIT, PREFIX, name, ext, "OLD", formatted ? "FORMATTED" : "UNFORMATTED", IOS);
    if (IOS != 0) return;
    if (formatted) io::limit_line_length(IUNIT, kLongestLine);
    // Test read of the first record: a name of 8 characters and four reals.
    std::array<char, 8> head{};
    std::array<float, 4> values{};
    if (formatted) {
      IOS = io::read_formatted(IUNIT, "(A8,4E16.8)", {head, values[0], values[1], values[2], values[3]});
      // A number below single precision reads as 0 in a record line.
      if (IOS == io::kOverflowUnderflow) IOS = first_line_with_tiny_numbers(IUNIT);
    } else {
      IOS = io::read_unformatted(IUNIT, {std::as_writable_bytes(std::span<char>(head)),
                                         std::as_writable_bytes(std::span<float>(values))});
    }
    if (IOS == 0 || IOS == io::kEndOfFile) {
      io::rewind_unit(IUNIT);
      assign_text(FFORM, formatted ? "FORMATTED" : "UNFORMATTED");
      return;
    }
    if (formatted) formatted_test_status = IOS;
    std::int32_t ignored = 0;
    CLSFIL(IUNIT, ignored);
    // A read that failed says nothing of the file's form.
    if (retried || IOS == io::kReadError) return;
    if (IPRINT > 0) {
      MSGPUT(trim_text(text_view(FULLNM)));
      MSGADD(1, "is not a");
      MSGADD(1, formatted ? "FORMATTED" : "UNFORMATTED");
      MSGADD(1, "file.");
      MSGPUT("Trying");
      MSGADD(1, formatted ? "UNFORMATTED" : "FORMATTED");
      MSGADD(1, "read instead.");
      MSGUSE(0);
    }
    formatted = !formatted;
  }
}

void KAFREH(std::string_view PREFIX, std::string_view FNAME, std::int32_t ISENUM,
            std::string_view FILTYP, std::string_view LFORM, std::int32_t IFKAQ, std::int32_t IFIN,
            std::int32_t IPRINT, std::int32_t& IERR) {
  IERR = 0;
  const FileType type = file_type(FILTYP);
  if (type == FileType::Other) {
    report_illegal_filtyp("KAFREH", FILTYP);
    IERR = -1;
    return;
  }
  OpenedFile f;
  if (const std::int32_t ios = open_superelement_file(PREFIX, FNAME, 1, ISENUM, type, IFIN, IPRINT, f); ios != 0) {
    cannot_read(IFIN, ios, f, true);
    if (type == FileType::Fem) report_model_file_error(unreadable_model_file(ios, f));
    IERR = -1;
    return;
  }
  const std::int32_t print = std::max(IPRINT - 2, 0);
  const std::string form(trim_text(text_view(f.form)));
  auto fail = [&] {
    IERR = -1;
    close_input(IFIN);
  };
  if (!select_files(IFIN, form, IFKAQ, "QUELBA", print)) return fail();
  if (IPRINT == 1) report_reading(text_view(f.full_name));
  if (type == FileType::Fem) files_by_reference()[1] = std::string(trim_text(text_view(f.full_name)));
  std::int32_t st = 0;
  if (type == FileType::Fem) {
    st = transfer_model_file(2);
    if (!model_file_copied(st, f)) return fail();
  } else {
    MRES73(2, st);
    if (!transferred(st)) return fail();
  }
  PSEL73(1, st);
  if (st < 0) return fail();

  if (type == FileType::Fem) {
    if (!report_model_copy(IFIN, f)) return fail();
    close_input(IFIN);
    release_input(IFIN, form, print);
    if (!text_equal(trim_text(LFORM), "NONE")) {
      std::int32_t lerr = 0;
      KAFREL(PREFIX, 1, LFORM, IFKAQ, IFIN, -IPRINT, lerr);
      if (lerr < 0) IERR = -1;
    } else if (!select_database(IFKAQ, print)) {
      IERR = -1;
    }
    return;
  }

  // A results interface file: a file carrying exactly one HIERARCH record is
  // read a second time with the first copy option.
  if (!select_database(IFKAQ, print)) return fail();
  std::int32_t nrec = 0, nref = 0;
  std::array<std::int32_t, 3> dims{};
  GNRC73("HIERARCH", nrec, dims, nref, st);
  if (st != 0 && st != kNoPointerTable) return fail();
  if (st == 0 && nrec == 1) {
    io::rewind_unit(IFIN);
    if (!select_files(IFIN, form, IFKAQ, "QUELBA", print)) return fail();
    MRES73(1, st);
    if (!transferred(st)) return fail();
    PSEL73(1, st);
    if (st < 0) return fail();
    RSEL73(st);
    if (st < 0) return fail();
    if (!select_database(IFKAQ, print)) return fail();
  }
  close_input(IFIN);
}

void KAFRET(std::string_view PREFIX, std::int32_t IHREF, std::int32_t ISENUM,
            std::string_view FILTYP, std::int32_t IFKAQ, std::int32_t IFIN, std::int32_t IPRINT,
            std::int32_t& IERR) {
  IERR = 0;
  const std::int32_t print = std::max(IPRINT - 2, 0);
  if (!select_database(IFKAQ, print)) {
    IERR = -1;
    return;
  }
  std::int32_t number = ISENUM;
  if (number <= 0 && !superelement_number(IHREF, number)) {
    IERR = -1;
    return;
  }
  const FileType type = file_type(FILTYP);
  if (type == FileType::Other) {
    report_illegal_filtyp("KAFRET", FILTYP);
    IERR = -1;
    return;
  }
  OpenedFile f;
  if (const std::int32_t ios = open_superelement_file(PREFIX, "", IHREF, number, type, IFIN, IPRINT, f); ios != 0) {
    cannot_read(IFIN, ios, f, true);
    if (type == FileType::Fem) report_model_file_error(unreadable_model_file(ios, f));
    IERR = -1;
    return;
  }
  if (type == FileType::Fem) files_by_reference()[IHREF] = std::string(trim_text(text_view(f.full_name)));
  if (!copy_into_database(true, 1, IHREF, f, IPRINT > 0, IFKAQ, IFIN, print, type == FileType::Fem)) IERR = -1;
}

void KAFREL(std::string_view PREFIX, std::int32_t IHREF, std::string_view LFORM,
            std::int32_t IFKAQ, std::int32_t IFIN, std::int32_t IPRINT, std::int32_t& IERR) {
  IERR = 0;
  const std::int32_t print = std::max(std::abs(IPRINT) - 2, 0);
  std::int32_t number = 0;
  if (!select_database(IFKAQ, print) || !superelement_number(IHREF, number)) {
    IERR = -1;
    return;
  }
  OpenedFile f;
  assign_text(f.form, trim_text(LFORM));
  std::int32_t ios = 0;
  KAFOPF(PREFIX, "L", number, f.form, IFIN, std::abs(IPRINT), f.full_name, ios);
  if (ios != 0) {
    cannot_read(IFIN, ios, f, IPRINT >= 0);
    IERR = 1;
    return;
  }
  // The loads join the data already saved under the superelement.
  std::int32_t ref = IHREF, st = 0;
  CSEL73(ref, st);
  if (!copy_into_database(st >= 0, 11, IHREF, f, IPRINT != 0, IFKAQ, IFIN, print, false)) IERR = -1;
}

std::string model_file_name(std::string_view PREFIX, std::int32_t ISENUM) {
  std::array<char, 512> full{};
  FILNAM(PREFIX, "T" + digits(ISENUM), extension_of("FEM"), full);
  return std::string(trim_text(text_view(full)));
}

std::string model_file_of_reference(std::int32_t IHREF) {
  const auto f = files_by_reference().find(IHREF);
  return f == files_by_reference().end() ? std::string() : f->second;
}

std::string model_file_place(std::string_view file, std::int64_t line) {
  return line > 0 ? std::string(file) + " line " + std::to_string(line) : std::string(file);
}

namespace {
std::string record_place_text(std::string_view file, std::int64_t at, bool formatted) {
  if (at <= 0) return std::string(file);
  return std::string(file) + (formatted ? " line " : " record ") + std::to_string(at);
}
}  // namespace

std::string declared_instead(std::string_view file, std::string_view name) {
  const TransferPosition& at = last_transfer_record();
  const std::string_view wanted = trim_text(file);
  // Nothing when the copy read last was of another file.
  if (at.file != wanted && !at.file.ends_with("/" + std::string(wanted))) return {};
  for (const NegativeWordOne& r : at.negative) {
    if (!r.declared || r.name != trim_text(name)) continue;
    return "; " + line_of(at.formatted, r.place, r.offset) + ", " + r.name + " with word 1 = " +
           std::to_string(r.word1) + ", is the declaration of the group " + r.name + ", not a record of it: " +
           (at.formatted ? "a record" : "in an unformatted file every record") +
           " of a negative word 1 declares its data group";
  }
  return {};
}

std::string model_record_place(std::string_view file, std::string_view name, std::int64_t reference) {
  bool formatted = true;
  const std::int64_t at = transfer_record_place(file, name, reference, formatted);
  return record_place_text(file, at, formatted);
}

std::string model_record_place_written(std::string_view file, std::string_view name, float written) {
  bool formatted = true;
  const std::int64_t at = transfer_record_place_written(file, name, written, formatted);
  return record_place_text(file, at, formatted);
}

bool counts_its_own_words(std::string_view name) { return listed(kSelfCountedGroups, name); }

// Internal node and element numbers repeated name the two nodes or elements
// and the number that no record then holds.
std::string repeated_record_error(const std::string& file,
                                  const std::function<bool(std::string_view, std::int64_t)>& counts) {
  const RepeatedRecord r = repeated_record(file, counts);
  if (r.name.empty()) return {};
  const std::string place = two_places(file, r);
  const std::string number = std::to_string(r.reference);
  if (r.name == "GNODE" || r.name == "GELMNT1") {
    const bool nodes = r.name == "GNODE";
    std::string text = place + ": " + r.name + " of " + (nodes ? "nodes " : "elements ") +
                       std::to_string(nint(r.word2_first)) + " and " + std::to_string(nint(r.word2_second)) +
                       " both have internal number " + number;
    if (r.missing > 0)
      text += ", and no " + r.name + " has internal number " + std::to_string(r.missing);
    return text + "; the internal " + (nodes ? "node" : "element") + " numbers run from 1 to " +
           std::to_string(r.records) + ", each once";
  }
  return place + ": two " + r.name + " records with number " + number +
         " and other words; a record of a number is given once (an exact repeat is passed over)";
}

void report_model_file_error(const std::string& text) {
  io::write_line(KELE.IW, " *** ERROR IN A MODEL FILE: " + text);
  note_model_file_error(text);
}

namespace detail {
void reset_model_files() {
  formatted_test_status = 0;
  files_by_reference().clear();
}
}  // namespace detail

}  // namespace torvi
