// Reading and writing result records on the sequential media (formatted and
// unformatted interface files): the one-line read-ahead, the control records,
// the declarations of data groups, the line forms by data-group type and the
// cutting of long records into parts.
//
// One implementation serves two instances: the record routines that callers
// use (GREC73, GREM73, PRES73, PREM73 on a sequential file) and the private
// instances of the whole-file transfer. The instances differ only by a small
// policy (trace and error names, control-line form, declaration rule, rule
// for references outside a table) and each keeps its own read-ahead and
// continuation state, so that a transfer leaves a caller's reading alone.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace torvi {

struct SequentialPolicy {
  std::string_view reader;          // name in the error lines of the record reader
  std::string_view part_reader;     // name in the error lines of the part reader
  std::string_view trace;           // record reader trace, e.g. "     GREC73, IDGR: "
  bool unit_in_read_error;          // the formatted read error names the unit
  bool narrow_control_fields;       // control lines as 8 blanks and F8.2 per value (else F16.2)
  bool blank_name_after_iend;       // the output slot's name is blanked after "IEND"
  bool declare_only_new_groups;     // formatted input: declaration only for a group without header
                                    // whose type is not 2, 3 or 4; else an ordinary record
  bool outside_table_is_note;       // database part store: reference outside the table is 7305
};

// The instance that callers use through GREC73, GREM73, PRES73 and PREM73;
// its read-ahead is the slot table's SLNAME and SLVAL.
const SequentialPolicy& caller_policy();
// The private instance of the whole-file transfer, with state of its own.
const SequentialPolicy& transfer_policy();

// Medium of a slot (0 when none is selected).
enum class Medium { None, Database, Formatted, Unformatted, Other };
Medium slot_medium(std::int32_t slot);

// The next record of the sequential input file: CNAME receives its name, NWREC
// the words placed in RREC (LENREC of them available; on a record of type 2,
// 3, 5 or a text record cut short LENREC returns the words stored).
void read_sequential_record(const SequentialPolicy& policy, std::span<char> CNAME, std::int32_t& NWREC,
                            std::span<float> RREC, std::int32_t& LENREC, std::int32_t& IERR);

// The next part of the record last read, from word 1 of RREC; IPREC is the
// record position of its first word. NWREC receives the words of a part of a
// type 0 or 1 record, the record position of the last word delivered for
// types 2, 3 and 5, and grows by the words delivered for a text record (it
// comes in holding the words delivered before).
void read_sequential_part(const SequentialPolicy& policy, std::string_view CNAME, std::int32_t& NWREC,
                          std::int32_t IPREC, std::span<float> RREC, std::int32_t& LENREC, std::int32_t& IERR);

// Writes record RREC (NWREC words, LENREC available) of CNAME on the
// sequential output file; LENREC returns the words written when cut short.
void write_sequential_record(const SequentialPolicy& policy, std::string_view CNAME, std::int32_t NWREC,
                             std::span<const float> RREC, std::int32_t& LENREC, std::int32_t& IERR);

// Writes the next part (NWREC words of RREC, LENREC available) of the record
// last written.
void write_sequential_part(const SequentialPolicy& policy, std::string_view CNAME, std::int32_t NWREC,
                           std::span<const float> RREC, std::int32_t& LENREC, std::int32_t& IERR);

// The declaration record of data group CNAME (dimensions ITAB, code ICODE) on
// the sequential output file, followed by "FORMAT24" in precision 2. A
// formatted file gets none for a predefined group of precision 1. False on a
// write error.
bool write_declaration(std::string_view CNAME, std::span<const std::int32_t> ITAB, std::int32_t ICODE);

// A record whose lines disagree with its word 1 (the number of its words), as
// the transfer's reader refused it: a further continuation line holding
// words, a non-zero word past the last one on its last line, or a cut by the
// next record or the end of the file before its last word.
struct WordCountFault {
  enum class Kind { none, more_lines, past_last_word, cut_by_record, cut_by_end };
  Kind kind = Kind::none;
  std::string record;        // the record at fault
  std::int32_t word1 = 0;    // its word 1
  std::int32_t words = 0;    // a cut: the words read before it
  std::string next;          // cut_by_record: the record that cut it short
  std::int64_t place = 0;    // the line at fault (the next record's first line for a cut)
  std::int64_t offset = 0;   // unformatted: byte offset of that line
};

// A record of a name that no data group has, which the reader skipped: its
// name, its first line and (unformatted) that line's byte offset.
struct UnknownRecord {
  std::string name;
  std::int64_t place = 0;
  std::int64_t offset = 0;
};

// A record whose word 1 is negative (a declaration's form), as the transfer's
// reader met it: its name, its first line and (unformatted) that line's byte
// offset, and its word 1. Then how the reader took it: as a declaration, or
// as an ordinary record of its group; the code of its group (units and tens
// digits, -1 for a name no data group has); its words 2-5 as read (the code
// and dimensions of a declaration); and whether it held more words than its
// length or more than the reader's array. Of a declaration whose table could
// not be made, the status of that, the type and references of the table
// asked for, and whether its words after the fourth came (unformatted) from
// a record written as a line: 8 blank characters and four reals, the blanks
// read as word 5.
struct NegativeWordOne {
  std::string name;
  std::int64_t place = 0;
  std::int64_t offset = 0;
  std::int32_t word1 = 0;
  bool declared = false;
  std::int32_t group_code = -1;
  std::array<float, 4> words{};
  bool longer = false;
  bool too_long = false;
  std::int32_t table_status = 0;
  std::int32_t table_type = 0;
  std::int32_t table_references = 0;
  bool line_form = false;
};

// A number field of a formatted model file written without a decimal point,
// which the field's implied decimals make another number: its line, the
// field's text and the value read, and the field of its line (0-3).
struct ImpliedDecimals {
  std::int64_t line = 0;
  std::string text;
  float value = 0.0F;
  std::int32_t field = 0;
};

// A number field of a formatted model file whose number is below the
// smallest single-precision real, read as 0: its line and the field's text.
struct BelowSinglePrecision {
  std::int64_t line = 0;
  std::string text;
};

// A number that the reader refused as beyond what the file can hold: a
// reference value (WORD its word in the file) or a declared table size, and
// the largest the file takes.
struct BeyondTheFile {
  std::string what;  // empty when none was refused
  std::int32_t word = 0;
  std::int64_t value = 0;
  std::int64_t limit = 0;
};

// A number field of a formatted model file whose characters are split by
// blanks: its line, its columns and its text.
struct SplitField {
  std::int64_t line = 0;  // 0 when none was met
  std::int32_t first = 0;
  std::int32_t last = 0;
  std::string text;
};

// Where the transfer's reader of a sequential file stands: the file (as
// opened) and its form, the record it began last with the line that record
// begins on, the lines it has read of the file, and the line it could not
// read, if any. A line of an unformatted file is one file record, counted in
// the same way, with the byte offset where it begins. Line numbers count from
// 1; 0 for none. Then the record it refused for its word count, if any, the
// records of unknown names it skipped and the records of a negative word 1.
// Reading a model file, also the first tab met in a line (its line and
// column), an IEND record whose word 1 no end of data has, the number
// fields that took implied decimals, those below single precision (read as
// 0), and the first field split by blanks.
struct TransferPosition {
  std::string file;
  bool formatted = true;
  std::string name;
  float word1 = 0.0F;  // word 1 of the record begun last
  std::int64_t line = 0;
  std::int64_t offset = 0;
  std::int64_t lines = 0;
  std::int64_t lines_offset = 0;
  std::int64_t unreadable = 0;
  std::int32_t status = 0;  // the I/O status of the read that failed, 0 when none did
  std::int64_t unreadable_offset = 0;
  WordCountFault fault;
  std::vector<UnknownRecord> unknown;
  std::vector<NegativeWordOne> negative;
  std::int64_t tab_line = 0;
  std::int32_t tab_column = 0;
  bool wrong_end = false;
  std::vector<ImpliedDecimals> implied;
  std::vector<BelowSinglePrecision> tiny;
  BeyondTheFile beyond;
  SplitField split;
};
const TransferPosition& last_transfer_record();

// Whether the reader takes CODE_WORD as the data-group code of a declaration
// (rounded): precision 0 to 2 (hundreds digit), type 0 to 5 (tens digit), 0
// to 3 reference values (units digit). Of a group that is predefined or
// already declared (KNOWN), the type and the references are the group's own
// and only the precision counts: any code below 300.
bool declaration_code_taken(float code_word, bool known);

// Whether the transfer reads a model file (off until set). It then skips,
// lines and all, each record of a name that no data group has and that is not
// among READ (the names that the run reads from the model database): nothing
// reads it, and its words need not make a record the database can store. The
// lines of a skipped record are passed over without being read as numbers.
// A tab in a line that is read is refused, and so is an IEND record whose
// word 1 is no end of data; number fields without a decimal point are noted,
// and so are numbers below single precision, which read as 0. WORDS are
// those of READ whose words the run reads (not only counts): a line of words
// under a blank name after the declaration of any other group is passed over
// with the reader's note.
void read_model_file(bool on, std::span<const std::string_view> read = {},
                     std::span<const std::string_view> words = {});

// The first line of the record NAME whose first reference value is REFERENCE
// (for a group without one: 0, or the value of its word 2) in the formatted
// FILE that the transfer read; 0 when no such record was read from a
// formatted file.
std::int64_t formatted_record_line(std::string_view file, std::string_view name, std::int64_t reference);
// The same place in a formatted or an unformatted FILE: a line, or a record
// ordinal when FORMATTED returns false.
std::int64_t transfer_record_place(std::string_view file, std::string_view name, std::int64_t reference,
                                   bool& formatted);

// The same place of the record whose first reference value is written as
// the real WRITTEN: a value that is not a whole number gives the first
// record that holds that very value, not one of the whole number the
// reader rounds it to.
std::int64_t transfer_record_place_written(std::string_view file, std::string_view name, float written,
                                           bool& formatted);

// The first keyed record of a sequential FILE that the transfer read that
// repeats the name and reference values of an earlier one with other words
// (an exact repeat is not kept), among those for which COUNTS, given the
// name and the first reference value, is true:
// NAME is blank when there is none. FIRST and
// SECOND are the places of the two records, lines of a formatted file or
// record ordinals of an unformatted one (each line of four words, and each
// text line, is a record); WORD2_* their word 2. RECORDS counts the records
// of that name in the file, MISSING is the smallest number of 1..RECORDS that
// no record of that name has as its first reference value (0 for none).
struct RepeatedRecord {
  std::string name;
  std::int64_t reference = 0;
  std::int64_t first = 0;
  std::int64_t second = 0;
  float word2_first = 0.0F;
  float word2_second = 0.0F;
  bool formatted = true;
  std::int64_t records = 0;
  std::int64_t missing = 0;
};
RepeatedRecord repeated_record(std::string_view file,
                               const std::function<bool(std::string_view, std::int64_t)>& counts);

namespace detail {
// A slot taken for a new sequential file: no width, record size, read-ahead
// or text counters of the file it held before.
void clear_sequential_slot(std::int32_t slot);
// Part of reset_results_state: the private instance's read-ahead and the
// writers' text-line counters cleared.
void reset_sequential_media();
}  // namespace detail

}  // namespace torvi
