#include "runtime/files.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_names.hpp"
#include "platform/fixed_text.hpp"
#include "platform/format.hpp"
#include "platform/io_status.hpp"
#include "platform/units.hpp"
#include "runtime/commit_journal.hpp"
#include "runtime/data_write_failure.hpp"
#include "runtime/frame_windows.hpp"
#include "runtime/identification.hpp"
#include "runtime/print_pages.hpp"
#include "runtime/strings.hpp"

namespace torvi {

namespace {

constexpr std::size_t kFullNameLength = 255;
constexpr std::size_t kFormLength = 20;
constexpr std::size_t kPrefixLength = 80;
constexpr std::size_t kStatusTextLength = 72;

// The scratch-file name prefix, blank until TMPNAM first builds it.
std::array<char, kPrefixLength> scratch_prefix = [] {
  std::array<char, kPrefixLength> blank;
  blank.fill(' ');
  return blank;
}();

struct StatusEntry {
  std::int32_t code;
  std::string_view message;
};

// The texts of the I/O status codes; the last is the status of a number read
// that does not fit its item.
constexpr std::array<StatusEntry, 57> kStatusTexts{{
    {21, "DUPLICATE FILE SPECIFICATIONS"},
    {22, "INPUT RECORD TOO LONG"},
    {23, "BACKSPACE ERROR"},
    {24, "END-OF-FILE DURING READ"},
    {25, "RECORD NUMBER OUTSIDE RANGE"},
    {26, "OPEN OR DEFINE FILE REQUIRED"},
    {27, "TOO MANY RECORDS IN I/O STATEMEMT"},
    {28, "CLOSE ERROR"},
    {29, "FILE NOT FOUND"},
    {30, "OPEN FAILURE"},
    {31, "MIXED FILE ACCESS MODE"},
    {32, "INVALID LOGICAL UNIT NUMBER"},
    {33, "ENDFILE ERROR"},
    {34, "UNIT ALREADY OPEN"},
    {35, "SEGMENTED RECORD FORMAT ERROR"},
    {36, "ATTEMPT TO ACCESS NON-EXISTENT RECORD"},
    {37, "INCONSISTENT RECORD LENGTH"},
    {38, "ERROR DURING WRITE"},
    {39, "ERROR DURING READ"},
    {40, "RECURSIVE I/O OPERATION"},
    {41, "INSUFFICIENT VIRTUAL MEMORY"},
    {42, "NO SUCH DEVICE"},
    {43, "FILE NAME SPECIFICATION ERROR"},
    {44, "INCONSISTENT RECORD TYPE"},
    {45, "KEYWORD VALUE ERROR IN OPEN STATEMENT"},
    {46, "INCONSISTENT OPEN/CLOSE PARAMETERS"},
    {47, "WRITE TO READONLY FILE"},
    {48, "INVALID ARGUMENT TO THE I/O RUN-TIME LIBRARY"},
    {49, "INVALID KEY SPECIFICATION"},
    {50, "INCONSISTENT KEY CHANGE OR DUPLICATE KEY"},
    {51, "INCONSISTENT FILE ORGANIZATION"},
    {52, "SPECIFIED RECORD LOCKED"},
    {53, "NO CURRENT RECORD"},
    {54, "REWRITE ERROR"},
    {55, "DELETE ERROR"},
    {56, "UNLOCK ERROR"},
    {57, "FIND ERROR"},
    {59, "LIST-DIRECTED I/O SYNTAX ERROR"},
    {60, "INFINITE FORMAT LOOP"},
    {61, "FORMAT/VARIABLE-TYPE MISMATCH"},
    {62, "SYNTAX ERROR IN FORMAT"},
    {63, "OUTPUT CONVERSION ERROR"},
    {64, "INPUT CONVERSION ERROR"},
    {66, "OUTPUT STATEMENT OVERFLOWS RECORD"},
    {67, "INPUT STATEMENT REQUIRES TOO MUCH DATA"},
    {68, "VARIABLE FORMAT EXPRESSION VALUE ERROR"},
    {600, "ACCESS NOT ALLOWED"},
    {601, "FILE ALREADY EXISTS"},
    {602, "FILE NOT FOUND"},
    {603, "TOO MANY OPEN FILES"},
    {605, "ILLEGAL STRUCTURE FOR UNFORMATTED FILE"},
    {607, "FILE READ-ONLY OR LOCKED AGAINST WRITING"},
    {608, "NO SPACE LEFT ON DEVICE"},
    {612, "FILE NOT OPEN FOR READING OR FILE LOCKED"},
    {613, "END OF FILE ENCOUNTERED"},
    {616, "INVALID NUMBER IN INPUT"},
    {981, "OVERFLOW OR UNDERFLOW IN INPUT"},
}};

// The integer right-justified in six columns (asterisks when it does not fit).
std::array<char, 6> six_columns(std::int32_t value) {
  std::array<char, 6> field;
  if (io::format_text(field, "(I6)", {value}) != io::kOk) field.fill('*');
  return field;
}

// Splits the form word into the form and the record length that follows an
// "=" in it (0 without one). Status 0, or the status of an unreadable length.
std::int32_t split_form(std::string_view form_word, std::array<char, kFormLength>& form,
                        std::int32_t& record_length) {
  assign_text(form, form_word);
  record_length = 0;
  const std::string_view text = text_view(form);
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) return io::kOk;
  const std::string_view digits = text.substr(equals + 1, 4);
  std::int32_t length = 0;
  const std::int32_t status = io::read_text(digits, "(I4)", {length});
  std::fill(form.begin() + static_cast<std::ptrdiff_t>(equals), form.end(), ' ');
  if (status != io::kOk) return status;
  record_length = length;
  return io::kOk;
}

// Case-insensitive comparison of a form word with a keyword, trailing blanks
// ignored, as the open statement compares its keyword values.
bool same_keyword(std::string_view word, std::string_view keyword) {
  const std::string_view trimmed = trim_text(word);
  return std::equal(trimmed.begin(), trimmed.end(), keyword.begin(), keyword.end(),
                    [](char a, char b) { return ascii_upper(a) == b; });
}

// The message of strerror_r in either of its forms: the GNU form returns the
// message (which need not be in the buffer), the XSI form a status.
[[maybe_unused]] const char* error_message(const char* result, const char*) { return result; }
[[maybe_unused]] const char* error_message(int result, const char* buffer) {
  return result == 0 ? buffer : "Unknown error";
}

// The open settings of a form word and a status word; keep_previous is set
// for the words that move an existing file aside first. Status 0, or 45 for a
// word outside the vocabulary (also for an unknown status word, which would
// otherwise leave the caller's IOSTAT, which may say success for a unit that
// was never connected), or the status of an unreadable record length.
std::int32_t open_options(std::string_view form_word, std::string_view status_word,
                          io::OpenOptions& options, bool& keep_previous) {
  std::array<char, kFormLength> form_text;
  std::int32_t record_length = 0;
  if (const std::int32_t status = split_form(form_word, form_text, record_length);
      status != io::kOk) {
    return status;
  }
  if (same_keyword(text_view(form_text), "IEEE-UNFORMATTED")) assign_text(form_text, "UNFORMATTED");
  options.record_length = std::max<std::int32_t>(record_length, 0);
  if (same_keyword(text_view(form_text), "FORMATTED")) {
    options.form = io::Form::Formatted;
  } else if (same_keyword(text_view(form_text), "UNFORMATTED")) {
    options.form = io::Form::Unformatted;
  } else {
    return io::kKeywordValueError;
  }

  keep_previous = false;
  if (text_equal(status_word, "OLD")) {
    options.status = io::OpenStatus::Old;
  } else if (text_equal(status_word, "READ")) {
    options.status = io::OpenStatus::Old;
    options.read_only = true;
  } else if (text_equal(status_word, "APPEND")) {
    options.status = io::OpenStatus::Old;
    options.append = true;
  } else if (text_equal(status_word, "NEW") || text_equal(status_word, "PRINT")) {
    options.status = io::OpenStatus::New;
    keep_previous = true;
  } else if (text_equal(status_word, "SCRATCH")) {
    options.status = io::OpenStatus::Scratch;
    options.file = {};
  } else if (text_equal(status_word, "UNKNOWN")) {
    options.status = io::OpenStatus::Unknown;
  } else {
    return io::kKeywordValueError;
  }
  return io::kOk;
}

// The length of directory, name and extension joined, before any cut.
std::size_t joined_length(std::string_view directory, std::string_view name,
                          std::string_view extension) {
  return text_length(directory) + text_length(name) + text_length(extension);
}

// Renames a file by its host paths, replacing a file of the new name in one
// step. 0, or the host's error number.
int rename_error(const std::string& old_path, const std::string& new_path) {
  if (old_path.empty() || new_path.empty()) return ENOENT;
  return std::rename(old_path.c_str(), new_path.c_str()) == 0 ? 0 : errno;
}

FailedBackup failed_backup;

// Moves an existing file to its name with ".bak" before a "NEW" or "PRINT"
// open on the unit. The file and its backup must not be connected to another
// unit, whose records would otherwise go to a moved or removed file (34); a
// backup connected to this unit is closed first, as the open would. A rename
// that fails gives the status of its cause, so that the open does not report
// the file's existence instead.
std::int32_t move_previous_aside(std::int32_t unit, std::string_view file) {
  if (text_length(file) == 0) return io::kOk;
  const std::string backup = std::string(trim_text(file)) + ".bak";
  for (const std::string_view name : {file, std::string_view(backup)}) {
    const std::int32_t holder = io::inquire_file(name);
    if (holder != 0 && holder != unit) return io::kUnitAlreadyOpen;
  }
  if (io::inquire_file(backup) == unit) io::close_unit(unit);
  const int error = rename_error(io::host_path(file), io::host_path(backup));
  if (error == 0 || error == ENOENT) return io::kOk;
  failed_backup = {backup, error};
  return io::open_error_status(error);
}

constexpr std::string_view kTemporarySuffix = ".tmp";

// The status of a folder that another run holds: "SPECIFIED RECORD LOCKED".
constexpr std::int32_t kFolderInUse = 52;

std::vector<PendingOutput>& pending_list() {
  static std::vector<PendingOutput> list;
  return list;
}

PendingOutput* find_pending(std::string_view name) {
  for (PendingOutput& p : pending_list())
    if (p.name == name) return &p;
  return nullptr;
}

std::string host_message(int error) {
  char buffer[256] = {};
  return std::string(error_message(strerror_r(error, buffer, sizeof buffer), buffer));
}

// The host's cause of the last output that could not be opened, where it is
// known better than its I/O status says ("it is a folder"); empty otherwise.
std::string& open_failure_cause() {
  static std::string cause;
  return cause;
}

// Removes what an earlier run left under the temporary name, so that the new
// file starts empty (it is then created new). Anything but a regular file
// under the name (a symbolic link, a folder, a FIFO) is refused and left as
// it is. 0, or the status of a file that cannot be removed (34 when another
// unit holds it, 30 for one that is not a regular file), its cause kept in
// open_failure_cause.
std::int32_t clear_temporary(std::int32_t unit, const std::string& temporary) {
  const std::int32_t holder = io::inquire_file(temporary);
  if (holder != 0 && holder != unit) return io::kUnitAlreadyOpen;
  if (holder != 0) io::close_unit(unit);
  const std::string path = io::host_path(temporary);
  if (path.empty()) return io::kFileNameError;
  if (const std::string kind = not_a_regular_file(path); !kind.empty()) {
    open_failure_cause() = "it is " + kind;
    return io::kOpenFailure;
  }
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    const int error = errno;
    open_failure_cause() = host_message(error);
    return io::open_error_status(error);
  }
  return io::kOk;
}

// The folder of a host path, "." for a name without one.
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The folders that the run has tried to lock, by device and inode, with the
// descriptors that hold their locks (-1 for a folder left unlocked).
struct LockedFolder {
  dev_t device;
  ino_t inode;
  int fd;
  bool synced = false;  // the folder was synced when the run's first output there was opened
};

std::vector<LockedFolder>& locked_folders() {
  static std::vector<LockedFolder> list;
  return list;
}

// The lock file of a folder, in the folder. It is never removed: a run that
// removed it while another run waited to open it would let the next run make
// a new one and lock it, two runs each holding a lock on another file.
constexpr std::string_view kLockFile = ".torvi.lock";

// What the folder locks leave for the rest of the run: the listing lines not
// yet printed (a lock taken before the print file is open) and whether an
// output was refused because of its folder (another run holds it, or it
// cannot be synced), which fails the run.
struct LockReports {
  std::vector<std::vector<std::string>> notes;  // blocks of lines
  bool output_refused = false;
  std::string refusal;  // why lock_folder last refused a folder whose lock file the run cannot use
};

LockReports& lock_reports() {
  static LockReports reports;
  return reports;
}

// The entry of FOLDER among the folders the run has tried to lock, if any.
LockedFolder* locked_entry(const std::string& folder) {
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0) return nullptr;
  for (LockedFolder& held : locked_folders())
    if (held.device == status.st_dev && held.inode == status.st_ino) return &held;
  return nullptr;
}

// The descriptor moved to a high number, so that the files the run opens
// afterwards get the numbers they would get without it (the listing shows
// some of them); the same descriptor when it cannot be moved.
int out_of_the_way(int fd) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur < 64) return fd;
  const rlim_t wanted = std::min<rlim_t>(limit.rlim_cur / 2, 512);
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, static_cast<int>(wanted));
  if (moved < 0) return fd;
  ::close(fd);
  return moved;
}

// The lock file of FOLDER (a host folder name, "." for the current one).
std::string lock_file_of(const std::string& folder) {
  if (folder == ".") return std::string(kLockFile);
  return folder + (folder.ends_with('/') ? "" : "/") + std::string(kLockFile);
}

// Whether the run may make files in FOLDER, whose lock file could not be
// used (ERROR the cause of a failed open, 0 for a lock file that is not a
// regular file): false for a read-only file system and for a folder the run
// has no right to write in.
bool may_write_in(const std::string& folder, int error) {
  if (error == EROFS) return false;
  return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// The mode of a lock file the run makes, whatever the umask: readable by
// every user, which is all that an exclusive flock needs (the file is opened
// for reading), so that every user who may write in the folder can lock it.
constexpr mode_t kLockFileMode = 0644;

// Opens the lock file LOCK_FILE for reading, without following a link and
// without blocking (a FIFO under its name must not hold the run up): the
// file there, or, where there is none, a new one made with kLockFileMode.
// One of the run's user that not every user can read gets the read rights;
// one of another user is never changed. The descriptor, or -1 with the
// host's error number in ERROR and CREATING set when making the file failed.
int open_lock_file(const std::string& lock_file, int& error, bool& creating) {
  constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  creating = false;
  error = 0;
  // Made new only where it is missing: an open with O_CREAT of a file of
  // another user in a shared sticky folder is refused on hosts that protect
  // such files, and a file made new is the run's own to set the mode of.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (const int fd = ::open(lock_file.c_str(), kFlags); fd >= 0) {
      struct stat status {};
      if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid() &&
          (status.st_mode & 0444) != 0444)
        ::fchmod(fd, (status.st_mode & 07777) | 0444);
      return fd;
    }
    if (errno != ENOENT) {
      error = errno;
      return -1;
    }
    if (const int fd = ::open(lock_file.c_str(), kFlags | O_CREAT | O_EXCL, kLockFileMode); fd >= 0) {
      ::fchmod(fd, kLockFileMode);
      return fd;
    }
    error = errno;
    creating = true;
    if (error != EEXIST) return -1;  // else another run made it in between: that one is opened
  }
  return -1;
}

// The owner of a file as a message names it: the user name with the number.
std::string owner_of(uid_t uid) {
  std::array<char, 1024> buffer;
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
    return std::string(found->pw_name) + " (uid " + std::to_string(uid) + ")";
  return "uid " + std::to_string(uid);
}

// What the lock file LOCK_FILE (SHOWN as messages name it) is and what to do,
// for one the run cannot use: ERROR the cause of a failed open (CREATING when
// it could not be made), 0 for one that opened but is not a regular file.
std::string unusable_lock_file(const std::string& lock_file, const std::string& shown, int error,
                               bool creating) {
  struct stat status {};
  const bool there = ::lstat(lock_file.c_str(), &status) == 0;
  if (there && S_ISLNK(status.st_mode)) {
    std::array<char, 4096> target{};
    const ssize_t length = ::readlink(lock_file.c_str(), target.data(), target.size() - 1);
    return "the lock file " + shown + " is a symbolic link" +
           (length > 0 ? " to " + std::string(target.data(), static_cast<std::size_t>(length)) : std::string()) +
           ", which is not followed; remove the link and run again";
  }
  if (there && !S_ISREG(status.st_mode)) {
    const char* kind = S_ISDIR(status.st_mode)    ? "a folder"
                       : S_ISFIFO(status.st_mode) ? "a FIFO"
                       : S_ISSOCK(status.st_mode) ? "a socket"
                       : S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) ? "a device"
                                                                             : "not a regular file";
    return "the lock file " + shown + " is " + kind + "; remove it and run again";
  }
  if (error == 0) return "the lock file " + shown + " is not a regular file; remove it and run again";
  if (creating)
    return "the lock file " + shown + " cannot be made (" + host_message(error) + "); mend that and run again";
  std::string text = "the lock file " + shown + " cannot be opened (" + host_message(error);
  if (there) {
    std::array<char, 8> mode{};
    std::snprintf(mode.data(), mode.size(), "%04o", static_cast<unsigned>(status.st_mode & 07777));
    text += "; it belongs to " + owner_of(status.st_uid) + " and has mode " + mode.data();
  }
  if (error != EACCES && error != EPERM) return text + "); mend that and run again";
  return text + "); its owner can make it readable to all users (chmod a+r " + shown +
         "), or remove it once no run is using the folder, and run again";
}

// On a file system that cannot lock, a journal in FOLDER may be that of a
// run still putting its outputs in place: it is left as it is (the commit
// of this run then does not replace outputs there) and said.
void leave_unlocked_journal(const std::string& folder) {
  struct stat status {};
  if (::lstat(commit_journal_path(folder).c_str(), &status) != 0) return;
  const std::string path = shown_journal_path(folder);
  lock_reports().notes.push_back({" *** THE JOURNAL " + path + " OF A RUN PUTTING ITS OUTPUT FILES IN PLACE",
                                  "     WAS LEFT AS IT WAS: the folder is not locked, so that run may still be going on"});
  MSGBOX(101, "The journal " + path + " was left as it was (the folder cannot be locked, so the run that wrote it " +
                  "may still be putting its output files in place); output files in that folder are not replaced " +
                  "while it is there: once no run is using the folder, finish or undo that commit by hand and " +
                  "remove the journal");
}

// A synced copy of the regular file FROM under the new name TO, with FROM's
// permissions; 0 or the host's error number (a partial copy is removed).
// Neither name is followed when it is a symbolic link.
int copy_synced(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return errno;
  struct stat status {};
  if (const bool read = ::fstat(in, &status) == 0; !read || !S_ISREG(status.st_mode)) {
    const int error = read ? EINVAL : errno;
    ::close(in);
    return error;
  }
  const int out =
      ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, status.st_mode & 07777);
  if (out < 0) {
    const int error = errno;
    ::close(in);
    return error;
  }
  int error = 0;
  std::array<char, 65536> buffer;
  for (;;) {
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) error = errno;
      break;
    }
    if ((error = write_whole(out, buffer.data(), static_cast<std::size_t>(got))) != 0) break;
  }
  if (error == 0 && ::fsync(out) != 0) error = errno;
  if (::close(out) != 0 && error == 0) error = errno;
  ::close(in);
  if (error != 0) ::unlink(to.c_str());
  return error;
}

// Keeps the earlier file FROM also under HELD without taking it away: a hard
// link, or a synced copy where the file system refuses links. 0 or the
// host's error number.
int keep_earlier(const std::string& from, const std::string& held) {
  if (::link(from.c_str(), held.c_str()) == 0) return 0;
  const int error = errno;
  if (error == EPERM || error == EXDEV || error == EOPNOTSUPP || error == ENOTSUP || error == EMLINK ||
      error == ENOSYS) {
    return copy_synced(from, held);
  }
  return error;
}

// One output in a commit: its host paths and how far it got.
struct CommitStep {
  PendingOutput* output;
  std::string name, temporary, held, backup;
  bool earlier = false;   // the name held a file before
  bool kept = false;      // the earlier file is also under the held name
  bool replaced = false;  // the name holds this run's file
};

// Gives the names replaced so far their earlier files back, newest first:
// this run's file goes back to its temporary name (a link where the name
// had a file, so that the name is never without one). Lines for the names
// that could not be given back.
void put_back(std::vector<CommitStep>& steps, std::vector<std::string>& trouble) {
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
    if (!step->replaced) continue;
    if (step->earlier) {
      ::link(step->name.c_str(), step->temporary.c_str());  // this run's file, when it can be kept
      if (const int error = rename_error(step->held, step->name); error != 0) {
        trouble.push_back(step->output->name + " holds this run's file; its earlier file is " +
                          step->output->name + std::string(kHeldSuffix) + " (" + host_message(error) + ")");
        continue;
      }
      step->kept = false;
    } else if (rename_error(step->name, step->temporary) != 0 && ::unlink(step->name.c_str()) != 0) {
      trouble.push_back(step->output->name + " could not be removed again (" + host_message(errno) + ")");
      continue;
    }
    step->replaced = false;
  }
  for (CommitStep& step : steps) step.output->replaced = step.replaced;
  // The held names of the files that were never replaced are links to (or
  // copies of) files still under their names.
  for (const CommitStep& step : steps)
    if (step.kept && !step.replaced) ::unlink(step.held.c_str());
}

// Writes the journal of each folder's outputs (their plain names and which
// files their earlier, held and new files are); false, with a line in
// TROUBLE and no journal left, when one cannot be written.
bool write_journals(const std::vector<CommitStep>& steps, const std::vector<std::string>& folders,
                    std::vector<std::string>& trouble) {
  for (std::size_t f = 0; f < folders.size(); ++f) {
    std::vector<JournalEntry> entries;
    for (const CommitStep& step : steps) {
      if (folder_of(step.name) != folders[f]) continue;
      const std::string plain = step.name.substr(step.name.find_last_of('/') + 1);
      entries.push_back({plain, step.earlier ? identity_of(step.name) : FileIdentity{},
                         step.kept ? identity_of(step.held) : FileIdentity{}, identity_of(step.temporary)});
    }
    if (const int error = write_commit_journal(folders[f], entries); error != 0) {
      trouble.push_back(steps.front().output->name + " not replaced (writing " +
                        shown_journal_path(folders[f]) + ": " + host_message(error) + ")");
      for (std::size_t g = 0; g < f; ++g) remove_commit_journal(folders[g]);
      return false;
    }
  }
  return true;
}

// Removes the journals of the commit; a line in TROUBLE (when given) for
// one that stays.
void remove_journals(const std::vector<std::string>& folders, std::vector<std::string>* trouble = nullptr) {
  for (const std::string& folder : folders) {
    if (const int error = remove_commit_journal(folder); error != 0 && trouble != nullptr) {
      trouble->push_back("Output files replaced, but " + shown_journal_path(folder) +
                         " could not be removed (" + host_message(error) + ")");
    }
  }
}

// Whether a host path names anything (not followed).
bool name_taken(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

// Why the names of one output (STEP, its earlier file found) cannot take
// part in the commit; empty when they can. None is followed: an earlier
// file that is a folder, a held or backup name that holds anything but a
// regular file, and a held file left over that may be the only copy of an
// earlier output (not the same file as the name or its backup) refuse it.
std::string names_refused(const CommitStep& step, bool folder_under_name) {
  const std::string& name = step.output->name;
  const std::string held = name + std::string(kHeldSuffix), backup = name + ".bak";
  if (folder_under_name) return name + " is a folder";
  if (const std::string kind = not_a_regular_file(step.held); !kind.empty()) return held + " is " + kind;
  if (const std::string kind = not_a_regular_file(step.backup); step.earlier && !kind.empty())
    return backup + " is " + kind;
  if (name_taken(step.held) && !same_file(step.held, step.name) && !same_file(step.held, step.backup))
    return leftover_held_file_line(name);
  return {};
}

// The first part of put_outputs_in_place: every pending output's unit
// closed, its temporary file synced and its names checked, and the folder
// of each checked for a journal left there (lstat: a journal that is a
// dangling link is there too) and for anything but a regular file under the
// journal's temporary name. STEPS and FOLDERS get the outputs and their
// folders, TROUBLE a line for each output that is refused.
void check_outputs(std::vector<CommitStep>& steps, std::vector<std::string>& folders,
                   std::vector<std::string>& trouble) {
  for (PendingOutput& p : pending_list()) {
    const std::string not_replaced = p.name + " not replaced (";
    if (const std::int32_t unit = io::inquire_file(p.temporary); unit != 0) {
      if (const std::int32_t status = io::close_unit(unit); status != io::kOk) {
        trouble.push_back(not_replaced + "writing " + p.temporary + ": " + iostat_text(status) + ")");
        continue;
      }
    }
    const std::string backup = p.name + ".bak";
    if (io::inquire_file(p.name) != 0 || io::inquire_file(backup) != 0) {
      trouble.push_back(not_replaced + (io::inquire_file(p.name) != 0 ? p.name : backup) + " is in use)");
      continue;
    }
    CommitStep step{&p, io::host_path(p.name), io::host_path(p.temporary),
                    io::host_path(p.name + std::string(kHeldSuffix)), io::host_path(backup)};
    if (const int error = sync_path(step.temporary, false); error != 0) {
      trouble.push_back(not_replaced + p.temporary + ": " + host_message(error) + ")");
      continue;
    }
    const std::string folder = folder_of(step.name);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
      folders.push_back(folder);
      // A journal that the run could not mend when it took the folder
      // would be overwritten by this commit's own.
      if (name_taken(commit_journal_path(folder))) {
        trouble.push_back(not_replaced + shown_journal_path(folder) + " of an earlier run was left as it was)");
        continue;
      }
      if (const std::string kind = not_a_regular_file(written_journal_path(folder)); !kind.empty()) {
        trouble.push_back(not_replaced + shown_journal_path(folder) + ".tmp is " + kind + ")");
        continue;
      }
    }
    struct stat status {};
    step.earlier = ::lstat(step.name.c_str(), &status) == 0;
    if (const std::string why = names_refused(step, step.earlier && S_ISDIR(status.st_mode)); !why.empty()) {
      trouble.push_back(not_replaced + why + ")");
      continue;
    }
    steps.push_back(std::move(step));
  }
}

// Makes TEMPORARY, the temporary name of the output NAME, the run's own: the
// folder locked against another run writing the same outputs (which would
// remove this run's files or put its own beside them), and what an earlier
// run left under the name removed. 0, 52 (said on standard error) when
// another run holds the folder, the status of lock_folder (said too) for a
// lock file the run cannot use, or the status of clear_temporary.
std::int32_t claim_temporary(std::int32_t unit, const std::string& name, const std::string& temporary) {
  const std::string folder = folder_of(io::host_path(temporary));
  if (const std::int32_t status = lock_folder(folder); status != io::kOk) {
    lock_reports().output_refused = true;
    MSGBOX(102, (lock_refusal().empty() ? "Another run is using the folder " + folder : lock_refusal()) + " (" +
                    io::host_path(name) + " not written)");
    return status;
  }
  // The folder is synced when the outputs take their names; one that cannot
  // be synced fails the run now, before it writes the outputs, instead of at
  // its end.
  LockedFolder* entry = locked_entry(folder);
  if (entry != nullptr && !entry->synced) {
    if (const int error = sync_path(folder, true); error != 0) {
      lock_reports().output_refused = true;
      MSGBOX(102, "The folder " + shown_folder(folder) + " cannot be synced: " + host_message(error) + " (" +
                      io::host_path(name) + " not written)");
      return io::open_error_status(error);
    }
    entry->synced = true;
  }
  return clear_temporary(unit, temporary);
}

}  // namespace

void OPNFIL(std::int32_t UNIT, std::string_view DIRECTORY, std::string_view NAME,
            std::string_view EXTENSION, std::string_view STATUS, std::string_view FORM,
            std::int32_t& IOSTAT) {
  std::array<char, kFullNameLength> full_name;
  FILNAM(DIRECTORY, NAME, EXTENSION, full_name);

  io::OpenOptions options;
  options.file = text_view(full_name);
  bool keep_previous = false;
  IOSTAT = open_options(FORM, STATUS, options, keep_previous);
  if (IOSTAT != io::kOk) return;
  // A name that FILNAM had to cut would open another file.
  if (options.status != io::OpenStatus::Scratch &&
      joined_length(DIRECTORY, NAME, EXTENSION) > kFullNameLength) {
    IOSTAT = io::kFileNameError;
    return;
  }
  if (UNIT < io::kFirstUnit || UNIT > io::kLastUnit) {
    IOSTAT = io::kInvalidUnit;
    return;
  }
  if (keep_previous) {
    failed_backup = {};
    IOSTAT = move_previous_aside(UNIT, text_view(full_name));
    if (IOSTAT != io::kOk) return;
  }
  IOSTAT = io::open_unit(UNIT, options);
  if (IOSTAT == io::kOk && !options.append) IOSTAT = io::rewind_unit(UNIT);
}

namespace {

// open_output_file without its report of a failure; TARGET the file it
// opens (or tried to).
void open_pending_output(std::int32_t UNIT, std::string_view DIRECTORY, std::string_view NAME,
                         std::string_view EXTENSION, std::string_view STATUS, std::string_view FORM,
                         std::int32_t& IOSTAT, std::string& TARGET) {
  std::array<char, kFullNameLength> full_name;
  FILNAM(DIRECTORY, NAME, EXTENSION, full_name);
  const std::string name(trim_text(text_view(full_name)));
  TARGET = name;
  const bool append = text_equal(STATUS, "APPEND");
  if (!append && !text_equal(STATUS, "NEW")) {
    IOSTAT = io::kKeywordValueError;
    return;
  }
  const PendingOutput* known = find_pending(name);
  if (append && known == nullptr) {
    OPNFIL(UNIT, DIRECTORY, NAME, EXTENSION, STATUS, FORM, IOSTAT);
    return;
  }
  io::OpenOptions options;
  bool keep_previous = false;
  IOSTAT = open_options(FORM, STATUS, options, keep_previous);
  if (IOSTAT != io::kOk) return;
  // A name that FILNAM had to cut would stand for another file.
  if (name.empty() || joined_length(DIRECTORY, NAME, EXTENSION) > kFullNameLength) {
    IOSTAT = io::kFileNameError;
    return;
  }
  if (UNIT < io::kFirstUnit || UNIT > io::kLastUnit) {
    IOSTAT = io::kInvalidUnit;
    return;
  }
  const std::string temporary = name + std::string(kTemporarySuffix);
  TARGET = temporary;
  if (!append) {
    IOSTAT = claim_temporary(UNIT, name, temporary);
    if (IOSTAT != io::kOk) return;
  }
  options.file = temporary;
  IOSTAT = io::open_unit(UNIT, options);
  // The host's cause, where the status is the one of the open's error.
  if (const int error = errno; IOSTAT != io::kOk && error != 0 && IOSTAT == io::open_error_status(error))
    open_failure_cause() = host_message(error);
  if (IOSTAT == io::kOk && !append) IOSTAT = io::rewind_unit(UNIT);
  if (IOSTAT == io::kOk && known == nullptr) pending_list().push_back({name, temporary});
}

// Notes the output TARGET that could not be opened with IOSTAT as the run's
// write failure, with the host's cause where it is known, and prints its
// line in the listing: the run ends with status 1 and names it first on
// standard error. A folder that refused the file has said so already.
void report_output_open_failure(const std::string& target, std::int32_t IOSTAT) {
  if (IOSTAT == io::kOk || lock_reports().output_refused) return;
  const std::string line = note_output_open_failure(io::host_path(target), IOSTAT, open_failure_cause());
  print_listing_block(std::vector<std::string>{"     " + line});
}

}  // namespace

void open_output_file(std::int32_t UNIT, std::string_view DIRECTORY, std::string_view NAME,
                      std::string_view EXTENSION, std::string_view STATUS, std::string_view FORM,
                      std::int32_t& IOSTAT) {
  std::string target;
  open_failure_cause().clear();
  errno = 0;
  open_pending_output(UNIT, DIRECTORY, NAME, EXTENSION, STATUS, FORM, IOSTAT, target);
  // The cause goes to the listing, before the opener's own lines.
  report_output_open_failure(target, IOSTAT);
}

const std::vector<PendingOutput>& pending_outputs() { return pending_list(); }

std::vector<std::string> put_outputs_in_place() {
  std::vector<std::string> trouble;
  std::vector<CommitStep> steps;
  std::vector<std::string> folders;
  // Every file closed and synced, and every name checked, before any name
  // changes: a failure here changes nothing.
  check_outputs(steps, folders, trouble);
  if (!trouble.empty()) return trouble;

  // The earlier files kept under their held names, still under their own.
  for (CommitStep& step : steps) {
    if (!step.earlier) continue;
    // Left by a run killed in its commit before its journal was written: a
    // second name of the earlier file or of its backup (checked above).
    if (same_file(step.held, step.name) || same_file(step.held, step.backup)) ::unlink(step.held.c_str());
    if (const int error = keep_earlier(step.name, step.held); error != 0) {
      trouble.push_back(step.output->name + " not replaced (keeping " + step.output->name + " as " +
                        step.output->name + std::string(kHeldSuffix) + ": " + host_message(error) + ")");
      put_back(steps, trouble);
      return trouble;
    }
    step.kept = true;
  }
  // The journal of what follows, then the backups and the journal on disk
  // before any name changes; a journal or a folder that cannot be synced
  // fails the commit while nothing is replaced yet.
  if (!write_journals(steps, folders, trouble)) {
    put_back(steps, trouble);
    return trouble;
  }
  for (const std::string& folder : folders) {
    if (const int error = sync_path(folder, true); error != 0) {
      trouble.push_back(steps.front().output->name + " not replaced (syncing the folder " + shown_folder(folder) + ": " +
                        host_message(error) + ")");
      put_back(steps, trouble);
      remove_journals(folders);
      return trouble;
    }
  }

  // Each name replaced in one step; a failure puts back what was replaced.
  // The rename of the last name is the commit point.
  for (CommitStep& step : steps) {
    if (const int error = rename_error(step.temporary, step.name); error != 0) {
      trouble.push_back(step.output->name + " not replaced (" + step.output->temporary + " to " +
                        step.output->name + ": " + host_message(error) + ")");
      put_back(steps, trouble);
      // A name that could not be given back keeps the journal, from which
      // the next run in the folder undoes the commit.
      if (std::none_of(steps.begin(), steps.end(), [](const CommitStep& s) { return s.replaced; }))
        remove_journals(folders);
      return trouble;
    }
    step.replaced = true;
  }

  // Every name holds its new file: the earlier files become the backups.
  // A held file that cannot be renamed keeps the journal, from which the
  // next run in the folder makes it the backup.
  bool backups_named = true;
  for (const CommitStep& step : steps) {
    if (!step.kept) continue;
    if (const int error = rename_error(step.held, step.backup); error != 0) {
      backups_named = false;
      trouble.push_back(step.output->name + " replaced, but its earlier file is " + step.output->name +
                        std::string(kHeldSuffix) + " (not renamed to " + step.output->name + ".bak: " +
                        host_message(error) + ")");
    }
  }
  if (backups_named) remove_journals(folders, &trouble);
  // The new names are in place but may not survive a power loss: the run
  // says so and does not end as a success.
  for (const std::string& folder : folders) {
    if (const int error = sync_path(folder, true); error != 0) {
      std::string names;
      for (const CommitStep& step : steps) names += (names.empty() ? "" : ", ") + step.output->name;
      trouble.push_back(names + " replaced, but the folder " + shown_folder(folder) + " could not be synced (" +
                        host_message(error) + ")");
    }
  }
  pending_list().clear();
  return trouble;
}

std::int32_t begin_output_file(std::string_view NAME, std::string& TEMPORARY) {
  TEMPORARY.clear();
  const std::string name(trim_text(NAME));
  if (name.empty() || name.size() + kTemporarySuffix.size() > kFullNameLength) return io::kFileNameError;
  const std::string temporary = name + std::string(kTemporarySuffix);
  open_failure_cause().clear();
  if (const std::int32_t status = claim_temporary(0, name, temporary); status != io::kOk) {
    report_output_open_failure(temporary, status);
    return status;
  }
  if (find_pending(name) == nullptr) pending_list().push_back({name, temporary});
  TEMPORARY = temporary;
  return io::kOk;
}

std::string output_temporary_of(std::string_view NAME) {
  const PendingOutput* p = find_pending(trim_text(NAME));
  return p == nullptr ? std::string() : p->temporary;
}

std::int32_t lock_folder(std::string_view FOLDER) {
  const std::string folder = FOLDER.empty() ? std::string(".") : std::string(FOLDER);
  lock_reports().refusal.clear();
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return io::kOk;
  if (locked_entry(folder) != nullptr) return io::kOk;
  LockedFolder entry{status.st_dev, status.st_ino, -1};
  const std::string lock_file = lock_file_of(folder);
  // Opening the lock file needs no right to read the folder.
  int error = 0;
  bool creating = false;
  const int fd = open_lock_file(lock_file, error, creating);
  struct stat lock_status {};
  if (fd >= 0 && ::fstat(fd, &lock_status) != 0) error = errno;
  const bool usable = fd >= 0 && error == 0 && S_ISREG(lock_status.st_mode);
  std::string unlocked;  // why the folder is left unlocked
  if (!usable) {
    if (fd >= 0) ::close(fd);
    // In a folder the run may not write in it changes no file, so there is
    // nothing to keep other runs from. Anywhere else a lock file that cannot
    // be used stops the run: going on would let two runs write there at once.
    if (may_write_in(folder, error)) {
      const std::string shown = shown_folder(folder);
      const std::string why = unusable_lock_file(lock_file, shown + (shown.ends_with('/') ? "" : "/") +
                                                                std::string(kLockFile), error, creating);
      lock_reports().refusal = "The folder " + shown + " cannot be locked against other runs: " + why;
      const std::string line = " *** ERROR: THE FOLDER " + shown + " CANNOT BE LOCKED AGAINST OTHER RUNS (" + why + ")";
      print_listing_block(std::span(&line, 1));
      return fd >= 0 && error == 0 ? io::kOpenFailure : io::open_error_status(error);
    }
  } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int lock_error = errno;
    ::close(fd);
    if (lock_error == EWOULDBLOCK) return kFolderInUse;
    // The lock file is there and open, but the file system cannot lock it.
    unlocked = "locking " + lock_file + ": " + host_message(lock_error);
  } else {
    entry.fd = out_of_the_way(fd);
  }
  locked_folders().push_back(entry);
  if (!unlocked.empty()) {
    // A file system without locks: the run goes on, and its listing says so.
    lock_reports().notes.push_back({" *** WARNING: THE FOLDER " + shown_folder(folder) +
                                    " IS NOT LOCKED AGAINST OTHER RUNS (" + unlocked + ")"});
  }
  // A commit that a killed run left half done is mended before the run
  // touches any file; a folder the run may not write in is left as it is,
  // and so is one it could not lock, where the commit may be another run's
  // still going on.
  if (entry.fd >= 0) mend_interrupted_commit(folder);
  else if (!unlocked.empty()) leave_unlocked_journal(folder);
  print_lock_notes();
  return io::kOk;
}

const std::string& lock_refusal() { return lock_reports().refusal; }

void print_lock_notes() {
  std::vector<std::vector<std::string>>& notes = lock_reports().notes;
  while (!notes.empty() && print_listing_block(notes.front())) notes.erase(notes.begin());
}

bool output_refused_by_folder() { return lock_reports().output_refused; }

const FailedBackup& last_failed_backup() { return failed_backup; }

void OPNRED(std::int32_t UNIT, std::string_view DIRECTORY, std::string_view NAME,
            std::string_view EXTENSION, std::string_view STATUS, std::string_view FORM,
            std::int32_t& IOSTAT) {
  const std::string_view status = text_equal(STATUS, "OLD") ? std::string_view("READ") : STATUS;
  OPNFIL(UNIT, DIRECTORY, NAME, EXTENSION, status, FORM, IOSTAT);
}

void OPNOLD(std::int32_t UNIT, std::string_view DIRECTORY, std::string_view NAME,
            std::string_view EXTENSION, std::string_view STATUS, std::string_view FORM,
            std::int32_t& IOSTAT) {
  OPNFIL(UNIT, DIRECTORY, NAME, EXTENSION, STATUS, FORM, IOSTAT);
}

void OPNPRT(std::int32_t UNIT, std::string_view DIRECTORY, std::string_view NAME,
            std::string_view EXTENSION, std::string_view STATUS, std::int32_t& IOSTAT) {
  const std::string_view status = text_equal(STATUS, "NEW") ? std::string_view("PRINT") : STATUS;
  OPNFIL(UNIT, DIRECTORY, NAME, EXTENSION, status, "FORMATTED", IOSTAT);
}

void CLSUNT(std::int32_t UNIT, std::int32_t& IOSTAT) { IOSTAT = io::close_unit(UNIT); }

void CLSFIL(std::int32_t UNIT, std::int32_t& IOSTAT) { CLSUNT(UNIT, IOSTAT); }

void CLSRED(std::int32_t UNIT, std::int32_t& IOSTAT) { CLSUNT(UNIT, IOSTAT); }

void FILNAM(std::string_view DIRECTORY, std::string_view NAME, std::string_view EXTENSION,
            std::span<char> FULL_NAME) {
  // Built aside first, so that a result sharing storage with a part is safe.
  std::string joined;
  std::size_t position = 0;
  for (const std::string_view part : {DIRECTORY, NAME, EXTENSION}) {
    // A part is written only while the position reached is inside the result.
    const std::string_view text = trim_text(part);
    if (position < FULL_NAME.size()) joined.append(text);
    position += text.size();
  }
  assign_text(FULL_NAME, joined);
}

void FILREG(std::string_view, std::string_view, std::string_view, std::string_view) {}

void RENFIL(std::string_view OLD_NAME, std::string_view NEW_NAME, std::int32_t& STATUS) {
  if (text_length(OLD_NAME) > kFullNameLength || text_length(NEW_NAME) > kFullNameLength) {
    STATUS = -2;
    return;
  }
  const std::string old_path = io::host_path(OLD_NAME);
  if (old_path.empty() || access(old_path.c_str(), F_OK) != 0) {
    STATUS = 1;
    return;
  }
  // rename replaces an existing target in one step, so a failed rename leaves
  // the target as it was instead of having removed it first.
  STATUS = rename_error(old_path, io::host_path(NEW_NAME)) == 0 ? 0 : -1;
}

void TMPNAM(std::span<char> PREFIX) {
  if (text_length(text_view(scratch_prefix)) == 0) {
    std::array<char, kPrefixLength> directory;
    GETENV("TMPDIR", directory);
    const std::size_t end = text_length(text_view(directory));
    if (end > 0 && end < directory.size()) directory[end] = '\\';

    std::array<char, 20> user;
    USRNAM(user);
    if (text_length(text_view(user)) == 0) assign_text(user, "TMP");

    std::int32_t pid = 0;
    GETPID(pid);
    std::array<char, 10> digits;
    if (io::format_text(digits, "(I10.10)", {pid}) != io::kOk) digits.fill('0');

    FILNAM(text_view(directory), text_view(user), std::string_view(digits.data() + 6, 4),
           scratch_prefix);
  }
  assign_text(PREFIX, text_view(scratch_prefix));
}

void GETENV(std::string_view NAME, std::span<char> VALUE) {
  blank_text(VALUE);
  const std::string_view name = trim_text(NAME);
  if (name.empty() || name.size() > 79) return;
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return;
  assign_text(VALUE, std::string_view(value).substr(0, kFullNameLength));
}

void GETPID(std::int32_t& PID) {
  PID = static_cast<std::int32_t>(static_cast<std::uint32_t>(getpid()) & 0x7fffffffU);
}

void IOSTXT(std::int32_t CODE, std::span<char> TEXT) {
  blank_text(TEXT);
  const std::array<char, 6> code = six_columns(CODE);
  for (const StatusEntry& entry : kStatusTexts) {
    if (entry.code == CODE) {
      std::array<char, kStatusTextLength> line;
      assign_text(line, std::string(text_view(code)) + ":" + std::string(entry.message));
      assign_text(TEXT, text_view(line));
      return;
    }
  }
  assign_text(TEXT, "OPERATING SYSTEM MESSAGE NO.:");
  if (TEXT.size() >= 36) std::copy(code.begin(), code.end(), TEXT.begin() + 30);
}

std::string iostat_text(std::int32_t IOSTAT) {
  std::array<char, kStatusTextLength> text{};
  IOSTXT(IOSTAT, text);
  const std::string_view reason = trim_text(text_view(text));
  return std::string(reason.substr(std::min(reason.find_first_not_of(' '), reason.size())));
}

void SysErrText(std::int32_t ERRNUM, std::span<char> TEXT, std::int32_t LENGTH) {
  std::fill(TEXT.begin(), TEXT.end(), '\0');
  const std::size_t room = std::min(TEXT.size(), static_cast<std::size_t>(std::max(LENGTH, 0)));
  char buffer[256] = {};
  const std::string_view text(error_message(strerror_r(ERRNUM, buffer, sizeof buffer), buffer));
  std::copy_n(text.begin(), std::min(room, text.size()), TEXT.begin());
}

namespace detail {

void reset_file_routines() {
  scratch_prefix.fill(' ');
  pending_list().clear();
  for (const LockedFolder& held : locked_folders())
    if (held.fd >= 0) ::close(held.fd);
  locked_folders().clear();
  lock_reports() = LockReports();
  failed_backup = {};
  open_failure_cause().clear();
}

}  // namespace detail

}  // namespace torvi
