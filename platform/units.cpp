#include "platform/units.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/file_names.hpp"
#include "platform/fixed_text.hpp"
#include "platform/io_status.hpp"

static_assert(sizeof(off_t) == 8, "units need 64-bit file offsets");

namespace torvi::io {
namespace {

// Writes are collected and handed to the system in blocks of this size; reads
// are served from a window of the same size.
constexpr std::size_t kBlock = 64 * 1024;

// A connected unit. The logical position `pos` is where the next record is
// read or written. `after_end` is set when the last read met the end of the
// file, so that a backspace then moves back before that end only (after the
// last record). While `writing` is set the file has been cut at the point
// where the writes began, so that everything written goes at its end:
// the first `pending` bytes of `block` are those not yet handed to the
// system, which belong at `pending_at`, and pos == pending_at + pending.
struct Unit {
  bool connected = false;
  int fd = -1;
  std::string name;
  Form form = Form::Formatted;
  bool read_only = false;
  std::int32_t record_length = 0;
  std::size_t longest_line = 0;  // > 0: the longest line a formatted read takes
  bool regular = true;  // a regular file, which can be cut
  dev_t device = 0;
  ino_t inode = 0;

  off_t pos = 0;
  bool after_end = false;
  bool writing = false;
  std::unique_ptr<char[]> block;  // kBlock bytes, made at the unit's first write
  std::size_t pending = 0;
  off_t pending_at = 0;

  std::vector<char> window;  // bytes of the file from window_at on
  off_t window_at = 0;

  std::int32_t failure = kOk;  // the first failed write, given again by the close
  std::int64_t records = 0;    // records written since the open or the last rewind
};

// The records refused for a value that was NaN or Infinity.
struct Refusals {
  std::int64_t count = 0;
  RefusedRecord first;
  std::vector<RefusedRecord> files;  // the first refusal of each file
};

Refusals& refusals() {
  static auto* r = new Refusals();
  return *r;
}

// Notes the refusal of record RECORD of the file.
std::int32_t refused(const std::string& file, std::int64_t record) {
  Refusals& r = refusals();
  if (r.count++ == 0) r.first = RefusedRecord{file, record};
  if (std::none_of(r.files.begin(), r.files.end(), [&](const RefusedRecord& f) { return f.file == file; }))
    r.files.push_back(RefusedRecord{file, record});
  return kOutputConversion;
}

std::array<Unit, kLastUnit + 1>& units() {
  // Never destroyed, so that close_all_units can still run at process end.
  static auto* table = new std::array<Unit, kLastUnit + 1>();
  return *table;
}

bool valid_unit(std::int32_t unit) { return unit >= kFirstUnit && unit <= kLastUnit; }

// The host's error number of the last open or read that failed.
int last_error = 0;

}  // namespace

std::int32_t open_error_status(int error) {
  switch (error) {
    case ENOENT: return kFileNotFound;
    case EEXIST: return kFileExists;
    case EACCES:
    case EPERM: return kAccessNotAllowed;
    case EROFS: return kReadOnlyFile;
    case ENOSPC: return kNoSpace;
    case EMFILE:
    case ENFILE: return kTooManyOpenFiles;
    case ENAMETOOLONG: return kFileNameError;
    default: return kOpenFailure;
  }
}

namespace {

// A failed write: 608 when the disk is full, 38 otherwise.
std::int32_t write_status(int error) {
  return (error == ENOSPC || error == EDQUOT) ? kNoSpace : kWriteError;
}

std::int32_t write_at(int fd, const char* data, std::size_t size, off_t at) {
  while (size > 0) {
    const ssize_t n = pwrite(fd, data, size, at);
    if (n < 0) {
      if (errno == EINTR) continue;
      return write_status(errno);
    }
    data += n;
    size -= static_cast<std::size_t>(n);
    at += n;
  }
  return kOk;
}

// Reads up to size bytes at the offset; fewer only at the end of the file.
// Returns the count, or -1 on a read error.
ssize_t read_at(int fd, char* data, std::size_t size, off_t at) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = pread(fd, data + done, size - done, at + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      last_error = errno;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

// Keeps the first failed write of the unit, so that its close reports the
// loss also to a writer that did not look at the write's own status.
std::int32_t noted(Unit& u, std::int32_t status) {
  if (status != kOk && u.failure == kOk) u.failure = status;
  return status;
}

std::int32_t flush(Unit& u) {
  if (u.pending == 0) return kOk;
  const std::int32_t status = write_at(u.fd, u.block.get(), u.pending, u.pending_at);
  u.pending_at += static_cast<off_t>(u.pending);
  u.pending = 0;
  return noted(u, status);
}

// Ends a run of writes before the unit is read or repositioned.
std::int32_t stop_writing(Unit& u) {
  const std::int32_t status = flush(u);
  u.writing = false;
  return status;
}

// True when the file ends exactly at the offset. A file is cut only when it
// is longer: on some file systems (ext4) any cut, even to the length the file
// already has, makes the close start writing the file back to disk.
bool ends_at(int fd, off_t at) {
  struct stat info {};
  return fstat(fd, &info) == 0 && info.st_size == at;
}

// Starts a run of writes at the position: the file is cut there (a write
// makes its record the last one), and a formatted line that lacks its LF is
// ended first so the new record begins on a line of its own.
std::int32_t start_writing(Unit& u) {
  if (u.writing) return kOk;
  u.window.clear();
  u.after_end = false;
  if (u.regular && !ends_at(u.fd, u.pos) && ftruncate(u.fd, u.pos) != 0) return noted(u, write_status(errno));
  if (!u.block) u.block = std::make_unique<char[]>(kBlock);
  u.writing = true;
  u.pending_at = u.pos;
  if (u.regular && u.form == Form::Formatted && u.pos > 0) {
    char last = '\n';
    if (read_at(u.fd, &last, 1, u.pos - 1) != 1) return kReadError;
    if (last != '\n') {
      u.block[u.pending++] = '\n';
      ++u.pos;
    }
  }
  return kOk;
}

// Adds bytes at the end of the run of writes.
std::int32_t put(Unit& u, const char* data, std::size_t size) {
  if (u.pending + size > kBlock) {
    if (const std::int32_t status = flush(u); status != kOk) return status;
  }
  if (size > kBlock) {
    const std::int32_t status = write_at(u.fd, data, size, u.pending_at);
    u.pending_at += static_cast<off_t>(size);
    u.pos = u.pending_at;
    return noted(u, status);
  }
  if (size > 0) std::memcpy(u.block.get() + u.pending, data, size);
  u.pending += size;
  u.pos += static_cast<off_t>(size);
  return kOk;
}

// Makes the window hold the bytes from the offset on. Returns the number of
// bytes available there (0 at the end of the file), or -1 on a read error.
ssize_t fill_window(Unit& u, off_t at) {
  const off_t end = u.window_at + static_cast<off_t>(u.window.size());
  if (at >= u.window_at && at < end) return static_cast<ssize_t>(end - at);
  u.window.resize(kBlock);
  const ssize_t n = read_at(u.fd, u.window.data(), kBlock, at);
  u.window.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  u.window_at = at;
  return n;
}

// Copies up to size bytes from the offset through the window. Returns the
// count (less than size only at the end of the file), or -1 on a read error.
ssize_t read_bytes(Unit& u, char* data, std::size_t size, off_t at) {
  std::size_t done = 0;
  while (done < size) {
    const off_t here = at + static_cast<off_t>(done);
    if (size - done >= kBlock) {
      const ssize_t n = read_at(u.fd, data + done, size - done, here);
      return n < 0 ? -1 : static_cast<ssize_t>(done) + n;
    }
    const ssize_t available = fill_window(u, here);
    if (available < 0) return -1;
    if (available == 0) break;
    const std::size_t n = std::min(size - done, static_cast<std::size_t>(available));
    std::memcpy(data + done, u.window.data() + (here - u.window_at), n);
    done += n;
  }
  return static_cast<ssize_t>(done);
}

// The connected unit for a transfer or positioning, or a status: 32 for a
// unit number out of range, 26 for a unit not connected.
std::int32_t connected_unit(std::int32_t unit, Unit*& u) {
  if (!valid_unit(unit)) return kInvalidUnit;
  u = &units()[static_cast<std::size_t>(unit)];
  return u->connected ? kOk : kOpenRequired;
}

std::int32_t writable_unit(std::int32_t unit, Form form, Unit*& u) {
  if (const std::int32_t status = connected_unit(unit, u); status != kOk) return status;
  if (u->form != form) return kMixedAccess;
  if (u->read_only) return kWriteToReadOnly;
  return kOk;
}

std::int32_t readable_unit(std::int32_t unit, Form form, Unit*& u) {
  if (const std::int32_t status = connected_unit(unit, u); status != kOk) return status;
  if (u->form != form) return kMixedAccess;
  return stop_writing(*u);
}

std::int32_t next_line(Unit& u, std::string& record) {
  record.clear();
  u.after_end = false;
  bool any = false;
  const off_t line_start = u.pos;
  // A line that passes the unit's limit (a CR before its LF aside) is
  // refused as soon as it does, so that a file without line ends is never
  // taken into memory whole.
  const std::size_t longest = u.longest_line > 0 ? u.longest_line + 1 : 0;
  for (;;) {
    if (longest > 0 && record.size() > longest) {
      u.pos = line_start;
      record.clear();
      return kRecordTooLong;
    }
    const ssize_t available = fill_window(u, u.pos);
    if (available < 0) return kReadError;
    if (available == 0) {
      if (!any) {
        u.after_end = true;
        return kEndOfFile;
      }
      break;
    }
    any = true;
    const char* start = u.window.data() + (u.pos - u.window_at);
    const auto* lf = static_cast<const char*>(std::memchr(start, '\n', static_cast<std::size_t>(available)));
    if (lf != nullptr) {
      record.append(start, lf);
      u.pos += (lf - start) + 1;
      break;
    }
    record.append(start, static_cast<std::size_t>(available));
    u.pos += available;
  }
  if (!record.empty() && record.back() == '\r') record.pop_back();
  if (longest > 0 && record.size() > u.longest_line) {
    u.pos = line_start;
    record.clear();
    return kRecordTooLong;
  }
  return kOk;
}

// Adds a formatted record and its LF at the end of the run of writes, in one
// step when the block has room for both.
std::int32_t put_line(Unit& u, std::string_view record) {
  const std::size_t size = record.size();
  if (u.pending + size + 1 > kBlock) {
    if (const std::int32_t status = put(u, record.data(), size); status != kOk) return status;
    return put(u, "\n", 1);
  }
  if (size > 0) std::memcpy(u.block.get() + u.pending, record.data(), size);
  u.block[u.pending + size] = '\n';
  u.pending += size + 1;
  u.pos += static_cast<off_t>(size + 1);
  return kOk;
}

// Writes formatted records, each ended by LF. A record longer than the unit's
// record length gives 66 and nothing of the call is written.
std::int32_t write_records(Unit& u, std::span<const std::string_view> records) {
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (records[i].find(kNonFiniteMark) != std::string_view::npos) {
      return refused(u.name, u.records + 1 + static_cast<std::int64_t>(i));
    }
  }
  if (u.record_length > 0) {
    for (const std::string_view record : records) {
      if (record.size() > static_cast<std::size_t>(u.record_length)) return kRecordOverflow;
    }
  }
  if (const std::int32_t status = start_writing(u); status != kOk) return status;
  for (const std::string_view record : records) {
    if (std::int32_t status = put_line(u, record); status != kOk) return status;
    ++u.records;
  }
  return kOk;
}

void little_endian(std::uint32_t value, char bytes[4]) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::uint32_t from_little_endian(const char bytes[4]) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  return value;
}

// Moves before the formatted record that ends before the position: back to
// the byte after the LF that precedes it, or to the start of the file.
std::int32_t backspace_line(Unit& u) {
  off_t end = u.pos;
  char last = 0;
  if (read_at(u.fd, &last, 1, end - 1) != 1) return kBackspaceError;
  if (last == '\n') --end;  // the LF that ends the record itself
  std::array<char, 4096> chunk{};
  while (end > 0) {
    const off_t start = std::max<off_t>(0, end - static_cast<off_t>(chunk.size()));
    const auto size = static_cast<std::size_t>(end - start);
    if (read_at(u.fd, chunk.data(), size, start) != static_cast<ssize_t>(size)) return kBackspaceError;
    for (std::size_t i = size; i > 0; --i) {
      if (chunk[i - 1] == '\n') {
        u.pos = start + static_cast<off_t>(i);
        return kOk;
      }
    }
    end = start;
  }
  u.pos = 0;
  return kOk;
}

// Moves before the unformatted record that ends before the position, after
// checking that its two length markers agree.
std::int32_t backspace_record(Unit& u) {
  char marker[4];
  if (u.pos < 8 || read_at(u.fd, marker, 4, u.pos - 4) != 4) return kBackspaceError;
  const off_t length = from_little_endian(marker);
  const off_t start = u.pos - 8 - length;
  if (start < 0 || read_at(u.fd, marker, 4, start) != 4 || from_little_endian(marker) != length) {
    return kBackspaceError;
  }
  u.pos = start;
  return kOk;
}

bool same_file(const Unit& u, const struct stat& info) {
  return u.connected && u.device == info.st_dev && u.inode == info.st_ino;
}

void register_exit_close() {
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit(close_all_units);
  }
}

// A nameless file in $TMPDIR (or /tmp when that is unset or blank), unlinked
// at once so that nothing is left behind however the process ends.
int open_scratch() {
  const char* dir = std::getenv("TMPDIR");
  std::string path = (dir != nullptr && !trim_text(dir).empty()) ? std::string(trim_text(dir)) : "/tmp";
  path += "/torvi-scratch-XXXXXX";
  const int fd = mkostemp(path.data(), O_CLOEXEC);
  if (fd >= 0) unlink(path.c_str());
  return fd;
}

}  // namespace

std::int32_t open_unit(std::int32_t unit, const OpenOptions& options) {
  if (!valid_unit(unit)) return kInvalidUnit;
  Unit& u = units()[static_cast<std::size_t>(unit)];
  const bool scratch = options.status == OpenStatus::Scratch;
  last_error = 0;

  std::string path;
  if (!scratch) {
    path = host_path(options.file);
    if (path.empty()) return kFileNameError;
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
      for (std::int32_t other = kFirstUnit; other <= kLastUnit; ++other) {
        if (other != unit && same_file(units()[static_cast<std::size_t>(other)], info)) {
          return kUnitAlreadyOpen;
        }
      }
    }
  }

  close_unit(unit);

  int fd = -1;
  if (scratch) {
    fd = open_scratch();
  } else {
    // A file opened only for reading is opened without blocking, so that a
    // FIFO or a device under its name cannot hold the run, and is then
    // refused unless it is a regular file (a symbolic link to one is taken).
    int flags = (options.read_only ? O_RDONLY | O_NONBLOCK : O_RDWR) | O_CLOEXEC;
    if (options.status == OpenStatus::New) flags |= O_CREAT | O_EXCL;
    if (options.status == OpenStatus::Unknown) flags |= O_CREAT;
    fd = open(path.c_str(), flags, 0666);
  }
  if (fd < 0) {
    last_error = errno;
    return open_error_status(errno);
  }

  struct stat info {};
  if (fstat(fd, &info) != 0) {
    last_error = errno;
    close(fd);
    return kOpenFailure;
  }
  if (options.read_only && !S_ISREG(info.st_mode)) {
    close(fd);
    return kNotRegularFile;
  }
  if (options.read_only && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    last_error = errno;
    close(fd);
    return kOpenFailure;
  }
  if (S_ISDIR(info.st_mode)) {
    close(fd);
    return kOpenFailure;
  }
  off_t position = 0;
  if (options.append) {
    position = lseek(fd, 0, SEEK_END);
    if (position < 0) {
      close(fd);
      return kOpenFailure;
    }
  }

  register_exit_close();
  u = Unit{};
  u.connected = true;
  u.fd = fd;
  u.name = scratch ? std::string() : std::string(trim_text(options.file));
  u.form = options.form;
  u.read_only = options.read_only;
  u.record_length = options.record_length;
  u.regular = S_ISREG(info.st_mode);
  u.device = info.st_dev;
  u.inode = info.st_ino;
  u.pos = position;
  return kOk;
}

std::int32_t limit_line_length(std::int32_t unit, std::size_t longest) {
  Unit* u = nullptr;
  if (const std::int32_t status = connected_unit(unit, u); status != kOk) return status;
  u->longest_line = longest;
  return kOk;
}

int last_host_error() { return last_error; }

std::string file_kind(std::string_view file) {
  const std::string path = host_path(file);
  struct stat info {};
  if (path.empty() || stat(path.c_str(), &info) != 0) return "missing";
  std::string kind = S_ISREG(info.st_mode)    ? "a regular file"
                     : S_ISDIR(info.st_mode)  ? "a folder"
                     : S_ISFIFO(info.st_mode) ? "a FIFO (named pipe)"
                     : S_ISCHR(info.st_mode)  ? "a character device"
                     : S_ISBLK(info.st_mode)  ? "a block device"
                     : S_ISSOCK(info.st_mode) ? "a socket"
                                              : "a special file";
  struct stat link {};
  if (lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) kind = "a symbolic link to " + kind;
  return kind;
}

std::int32_t close_unit(std::int32_t unit) {
  if (!valid_unit(unit)) return kInvalidUnit;
  Unit& u = units()[static_cast<std::size_t>(unit)];
  if (!u.connected) return kOk;
  flush(u);
  std::int32_t status = u.failure;
  if (close(u.fd) != 0 && status == kOk) status = kCloseError;
  u = Unit{};
  return status;
}

void close_all_units() {
  for (std::int32_t unit = kFirstUnit; unit <= kLastUnit; ++unit) close_unit(unit);
}

std::int32_t flush_unit(std::int32_t unit) {
  if (!valid_unit(unit)) return kInvalidUnit;
  Unit& u = units()[static_cast<std::size_t>(unit)];
  return u.connected ? flush(u) : kOk;
}

std::int32_t rewind_unit(std::int32_t unit) {
  Unit* u = nullptr;
  if (const std::int32_t status = connected_unit(unit, u); status != kOk) return status;
  const std::int32_t status = stop_writing(*u);
  u->pos = 0;
  u->after_end = false;
  u->records = 0;
  return status;
}

std::int32_t backspace_unit(std::int32_t unit) {
  Unit* u = nullptr;
  if (const std::int32_t status = connected_unit(unit, u); status != kOk) return status;
  if (const std::int32_t status = stop_writing(*u); status != kOk) return status;
  if (u->after_end) {  // back before the end of the file: after the last record
    u->after_end = false;
    return kOk;
  }
  if (u->pos == 0) return kOk;
  const std::int32_t status = u->form == Form::Formatted ? backspace_line(*u) : backspace_record(*u);
  if (status == kOk && u->records > 0) --u->records;
  return status;
}

UnitInquiry inquire_unit(std::int32_t unit) {
  UnitInquiry inquiry;
  if (!valid_unit(unit)) return inquiry;
  const Unit& u = units()[static_cast<std::size_t>(unit)];
  if (!u.connected) return inquiry;
  inquiry.opened = true;
  inquiry.name = u.name;
  inquiry.form = u.form;
  inquiry.read_only = u.read_only;
  inquiry.record_length = u.record_length;
  inquiry.device = u.device;
  inquiry.inode = u.inode;
  return inquiry;
}

std::int32_t inquire_file(std::string_view file) {
  const std::string path = host_path(file);
  struct stat info {};
  if (path.empty() || stat(path.c_str(), &info) != 0) return 0;
  for (std::int32_t unit = kFirstUnit; unit <= kLastUnit; ++unit) {
    if (same_file(units()[static_cast<std::size_t>(unit)], info)) return unit;
  }
  return 0;
}

std::int32_t write_line(std::int32_t unit, std::string_view record) {
  Unit* u = nullptr;
  if (const std::int32_t status = writable_unit(unit, Form::Formatted, u); status != kOk) return status;
  return write_records(*u, std::span<const std::string_view>(&record, 1));
}

std::int32_t read_line(std::int32_t unit, std::string& record) {
  Unit* u = nullptr;
  if (const std::int32_t status = readable_unit(unit, Form::Formatted, u); status != kOk) return status;
  return next_line(*u, record);
}

std::int32_t write_formatted(std::int32_t unit, std::string_view format,
                             std::span<const FmtArg> items) {
  Unit* u = nullptr;
  if (const std::int32_t status = writable_unit(unit, Form::Formatted, u); status != kOk) return status;
  // The records and their views keep their room from call to call; never
  // destroyed, so that a write at process end still finds them.
  static auto* const kept = new FormattedRecords();
  static auto* const kept_views = new std::vector<std::string_view>();
  FormattedRecords& records = *kept;
  if (const std::int32_t status = format_into(format, items, records); status != kOk) return status;
  if (records.size() == 1) {  // most writes make one record
    const std::string_view record = records[0];
    return write_records(*u, std::span<const std::string_view>(&record, 1));
  }
  std::vector<std::string_view>& views = *kept_views;
  views.clear();
  for (std::size_t i = 0; i < records.size(); ++i) views.push_back(records[i]);
  return write_records(*u, views);
}

std::int32_t write_formatted(std::int32_t unit, std::string_view format,
                             std::initializer_list<FmtArg> items) {
  return write_formatted(unit, format, std::span<const FmtArg>(items.begin(), items.size()));
}

std::int32_t read_formatted(std::int32_t unit, std::string_view format,
                            std::span<const FmtTarget> targets) {
  Unit* u = nullptr;
  if (const std::int32_t status = readable_unit(unit, Form::Formatted, u); status != kOk) return status;
  return read_records([u](std::string& record) { return next_line(*u, record); }, format, targets);
}

std::int32_t read_formatted(std::int32_t unit, std::string_view format,
                            std::initializer_list<FmtTarget> targets) {
  return read_formatted(unit, format, std::span<const FmtTarget>(targets.begin(), targets.size()));
}

std::int32_t write_unformatted(std::int32_t unit,
                               std::initializer_list<std::span<const std::byte>> pieces) {
  Unit* u = nullptr;
  if (const std::int32_t status = writable_unit(unit, Form::Unformatted, u); status != kOk) return status;
  std::uint64_t length = 0;
  for (const auto& piece : pieces) length += piece.size();
  if (length > 0x7FFFFFFFu) return kWriteError;  // the marker holds at most 2^31 - 1

  if (const std::int32_t status = start_writing(*u); status != kOk) return status;
  char marker[4];
  little_endian(static_cast<std::uint32_t>(length), marker);
  if (u->pending + length + 8 <= kBlock) {
    // The whole record fits the block: no piece would flush it, so the
    // record is copied in at once.
    char* at = u->block.get() + u->pending;
    std::memcpy(at, marker, 4);
    at += 4;
    for (const auto& piece : pieces) {
      if (piece.empty()) continue;
      std::memcpy(at, piece.data(), piece.size());
      at += piece.size();
    }
    std::memcpy(at, marker, 4);
    u->pending += static_cast<std::size_t>(length) + 8;
    u->pos += static_cast<off_t>(length) + 8;
    ++u->records;
    return kOk;
  }
  if (const std::int32_t status = put(*u, marker, 4); status != kOk) return status;
  for (const auto& piece : pieces) {
    const auto* data = reinterpret_cast<const char*>(piece.data());
    if (const std::int32_t status = put(*u, data, piece.size()); status != kOk) return status;
  }
  const std::int32_t status = put(*u, marker, 4);
  if (status == kOk) ++u->records;
  return status;
}

std::int32_t read_unformatted(std::int32_t unit, std::initializer_list<std::span<std::byte>> pieces,
                              std::size_t* record_bytes) {
  Unit* u = nullptr;
  if (const std::int32_t status = readable_unit(unit, Form::Unformatted, u); status != kOk) return status;

  u->after_end = false;
  char marker[4];
  const ssize_t got = read_bytes(*u, marker, 4, u->pos);
  if (got < 0) return kReadError;
  if (got == 0) {
    u->after_end = true;
    return kEndOfFile;
  }
  if (got != 4) return kIllegalUnformatted;
  const std::uint32_t length = from_little_endian(marker);
  const off_t data_at = u->pos + 4;
  const off_t trailer_at = data_at + static_cast<off_t>(length);
  char trailer[4];
  const ssize_t got_trailer = read_bytes(*u, trailer, 4, trailer_at);
  if (got_trailer < 0) return kReadError;
  if (got_trailer != 4 || from_little_endian(trailer) != length) return kIllegalUnformatted;

  std::size_t left = length;
  off_t at = data_at;
  bool short_record = false;
  for (const auto& piece : pieces) {
    const std::size_t n = std::min(left, piece.size());
    if (n > 0 && read_bytes(*u, reinterpret_cast<char*>(piece.data()), n, at) != static_cast<ssize_t>(n)) {
      return kReadError;
    }
    if (n < piece.size()) short_record = true;
    left -= n;
    at += static_cast<off_t>(n);
  }
  u->pos = trailer_at + 4;
  if (record_bytes != nullptr) *record_bytes = length;
  return short_record ? kTooMuchData : kOk;
}

std::int32_t refuse_record(std::int32_t unit) {
  Unit* u = nullptr;
  if (connected_unit(unit, u) != kOk) return refused(std::string(), 0);
  return refused(u->name, u->records + 1);
}

std::int64_t refused_records() { return refusals().count; }

RefusedRecord first_refused_record() { return refusals().first; }

std::vector<RefusedRecord> refused_files() { return refusals().files; }

void clear_refused_records() { refusals() = Refusals(); }

}  // namespace torvi::io
