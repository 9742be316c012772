// Numbered units 1 to 99: the record I/O that every subsystem reads and writes
// its sequential files through.
//
// Formatted files hold one record per line, ended by LF; column 1 is written
// as it is (carriage control is not interpreted) and a trailing CR is removed
// from every line read. Unformatted files hold each record between two 4-byte
// little-endian byte counts. Every routine returns a status of io_status.hpp;
// none throws or crashes on a bad unit, a unit not connected or a bad file.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/format.hpp"

namespace torvi::io {

inline constexpr std::int32_t kFirstUnit = 1;
inline constexpr std::int32_t kLastUnit = 99;

enum class OpenStatus { Old, New, Scratch, Unknown };
enum class Form { Formatted, Unformatted };

struct OpenOptions {
  std::string_view file;                  // trailing blanks and NULs ignored; unused for Scratch
  OpenStatus status = OpenStatus::Unknown;
  Form form = Form::Formatted;
  bool read_only = false;                 // action read
  bool append = false;                    // position append: writes go after the last record
  std::int32_t record_length = 0;         // > 0: longest formatted record that may be written
};

// Connects the unit to a file. Old: the file must exist (29 when it does not);
// New: it must not (601 when it does); Unknown: opened or created; Scratch: a
// nameless file in $TMPDIR (or /tmp), removed when closed or when the process
// ends. A unit already connected is closed first. A file already connected to
// another unit gives 34. The unit is positioned at its first record, or after
// its last with append. A file opened read-only is opened without blocking
// and must be a regular file (or a symbolic link to one): a FIFO, a device, a
// socket or a folder gives 51 at once.
std::int32_t open_unit(std::int32_t unit, const OpenOptions& options);

// The longest line that the readers of the program's text files (the input
// file, the formatted model, loads and results files) take: far more than any
// card or record line with trailing blanks or remarks, and little enough that
// a file without line ends (a hole, a binary file) is refused after reading
// this much instead of being read into memory whole as one line.
inline constexpr std::size_t kLongestTextLine = 4096;

// Makes formatted reads on the unit refuse a line longer than LONGEST
// characters (its CR and LF not counted) with 22, without holding more of it
// than that; the unit stays before the refused line. 0 lifts the limit.
std::int32_t limit_line_length(std::int32_t unit, std::size_t longest);

// The host's error number of the last open or read of a unit that failed on
// the operating system's side (0 when none has), for messages that name the
// cause: a failed open gives the status of open_error_status, a failed read 39.
int last_host_error();

// What the named file is, for messages about a file that is not a regular
// one: "a regular file", "a folder", "a FIFO (named pipe)", "a character
// device", "a block device", "a socket", "a special file", each after "a
// symbolic link to " when the name is a link, or "missing".
std::string file_kind(std::string_view file);

// The status of an operating-system error met while opening a file (or moving
// it aside before an open): ENOENT 29 (file not found), EEXIST 601 (file
// exists), EACCES and EPERM 600 (access not allowed), EROFS 607 (read-only
// file system), ENOSPC 608 (no space), EMFILE and ENFILE 603 (too many open
// files), ENAMETOOLONG 43 (file name error); every other error is 30 (open
// failure).
std::int32_t open_error_status(int error);

// Disconnects the unit, keeping its file (a scratch file is removed). The
// status is that of the first write to the unit that failed since it was
// opened (38, or 608 for a full disk), else 28 when the close itself fails.
// Closing a unit that is not connected does nothing and returns 0.
std::int32_t close_unit(std::int32_t unit);

// Flushes and closes every connected unit.
void close_all_units();

std::int32_t flush_unit(std::int32_t unit);
std::int32_t rewind_unit(std::int32_t unit);
// Moves back before the record last read or written; at the first record it
// does nothing.
std::int32_t backspace_unit(std::int32_t unit);

struct UnitInquiry {
  bool opened = false;
  std::string name;                       // the name as given to open_unit (blank for scratch)
  Form form = Form::Formatted;
  bool read_only = false;
  std::int32_t record_length = 0;
  dev_t device = 0;                       // the file the unit holds open (0 for none)
  ino_t inode = 0;
};
UnitInquiry inquire_unit(std::int32_t unit);

// The unit connected to the named file, 0 when none is.
std::int32_t inquire_file(std::string_view file);

// Formatted records. A record that holds kNonFiniteMark (a real that was
// NaN or Infinity) is refused: the write gives 63, writes nothing of the call
// and the refusal is noted (below).
std::int32_t write_line(std::int32_t unit, std::string_view record);
std::int32_t read_line(std::int32_t unit, std::string& record);
std::int32_t write_formatted(std::int32_t unit, std::string_view format,
                             std::span<const FmtArg> items);
std::int32_t write_formatted(std::int32_t unit, std::string_view format,
                             std::initializer_list<FmtArg> items);
std::int32_t read_formatted(std::int32_t unit, std::string_view format,
                            std::span<const FmtTarget> targets);
std::int32_t read_formatted(std::int32_t unit, std::string_view format,
                            std::initializer_list<FmtTarget> targets);

// Unformatted records: the pieces are written one after the other as one
// record. A read fills the pieces in order from one record and skips what the
// record holds beyond them; a record shorter than the pieces gives 67 (the
// pieces keep what the record held). record_bytes, when given, receives the
// record's length in bytes.
std::int32_t write_unformatted(std::int32_t unit,
                               std::initializer_list<std::span<const std::byte>> pieces);
std::int32_t read_unformatted(std::int32_t unit, std::initializer_list<std::span<std::byte>> pieces,
                              std::size_t* record_bytes = nullptr);

// Records refused because a value in them was NaN or Infinity. A writer that
// checks its values itself refuses through refuse_record; the formatted
// writes above refuse on their own. The first refusal names the file (blank
// for a scratch file) and the record: its number counted from 1 among the
// records written to the unit since it was opened or rewound.
struct RefusedRecord {
  std::string file;
  std::int64_t record = 0;
};
// Notes that the next record of the unit is refused; gives 63.
std::int32_t refuse_record(std::int32_t unit);
// The refusals noted since the last clear: how many, and the first.
std::int64_t refused_records();
RefusedRecord first_refused_record();
// The first refusal of each file that had one, in the order of those.
std::vector<RefusedRecord> refused_files();
void clear_refused_records();

}  // namespace torvi::io
