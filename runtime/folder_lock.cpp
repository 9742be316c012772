#include "runtime/folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <span>
#include <string>
#include <vector>

#include "platform/io_status.hpp"
#include "platform/units.hpp"
#include "runtime/commit_files.hpp"
#include "runtime/commit_journal.hpp"
#include "runtime/frame_windows.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

// The status of a folder that another run holds: "SPECIFIED RECORD LOCKED".
constexpr std::int32_t kFolderInUse = 52;

// The folders that the run has tried to lock, by device and inode, with the
// descriptors that hold their locks (-1 for a folder left unlocked).
struct LockedFolder {
  dev_t device;
  ino_t inode;
  int fd;
  bool synced = false;  // the folder was synced when the run's first output there was opened
  bool lockless = false;  // left unlocked: its file system cannot lock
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
// yet printed (a lock taken before the print file is open) and why the last
// refused folder was refused.
struct LockReports {
  std::vector<std::vector<std::string>> notes;  // blocks of lines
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

// Says, in the listing and on standard error, that the lock file LOCK_FILE
// this run has just made (open on FD) could not be given its mode (ERROR
// the cause): this run locks it all the same, but the runs of other users
// may not be able to open it.
void note_lock_file_mode(const std::string& lock_file, int fd, int error) {
  const std::string shown = shown_folder(folder_of(lock_file)) + "/" + std::string(kLockFile);
  struct stat status {};
  std::string mode;
  if (::fstat(fd, &status) == 0) mode = "; it " + ownership_text(status);
  const std::string cause = host_message(error);
  lock_reports().notes.push_back({" *** WARNING: THE LOCK FILE " + shown + " COULD NOT BE MADE READABLE TO ALL USERS (" +
                                  cause + mode + ")"});
  MSGBOX(101, "The lock file " + shown + " this run made could not be made readable to all users (" + cause + mode +
                  "): runs of other users may not be able to lock the folder until its owner does so (chmod a+r " +
                  shown + ")");
}

// Opens the lock file LOCK_FILE for reading, without following a link and
// without blocking (a FIFO under its name must not hold the run up): the
// file there, or, where there is none, a new one made with kLockFileMode.
// Only a file this run has just made gets its mode set: one that was there
// (of any user) is never changed, as it may be a hard link to a private
// file elsewhere. The descriptor, or -1 with the host's error number in
// ERROR and CREATING set when making the file failed.
int open_lock_file(const std::string& lock_file, int& error, bool& creating) {
  constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  creating = false;
  error = 0;
  // Made new only where it is missing: an open with O_CREAT of a file of
  // another user in a shared sticky folder is refused on hosts that protect
  // such files, and a file made new is the run's own to set the mode of.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (const int fd = ::open(lock_file.c_str(), kFlags); fd >= 0) return fd;
    if (errno != ENOENT) {
      error = errno;
      return -1;
    }
    if (const int fd = ::open(lock_file.c_str(), kFlags | O_CREAT | O_EXCL, kLockFileMode); fd >= 0) {
      if (::fchmod(fd, kLockFileMode) != 0) note_lock_file_mode(lock_file, fd, errno);
      return fd;
    }
    error = errno;
    creating = true;
    if (error != EEXIST) return -1;  // else another run made it in between: that one is opened
  }
  return -1;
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
    return "the lock file " + shown + " is " + file_kind_text(status.st_mode) + "; remove it and run again";
  }
  if (error == 0) return "the lock file " + shown + " is not a regular file; remove it and run again";
  if (creating)
    return "the lock file " + shown + " cannot be made (" + host_message(error) + "); mend that and run again";
  std::string text = "the lock file " + shown + " cannot be opened (" + host_message(error);
  if (there) text += "; it " + ownership_text(status);
  if (error != EACCES && error != EPERM) return text + "); mend that and run again";
  return text + "); its owner can make it readable to all users (chmod a+r " + shown +
         "), or remove it once no run is using the folder, and run again";
}

}  // namespace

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
  entry.lockless = !unlocked.empty();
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
  print_lock_notes();
  if (entry.fd >= 0) mend_interrupted_commit(folder);
  else if (!unlocked.empty()) report_unlocked_journal(folder);
  return io::kOk;
}

const std::string& lock_refusal() { return lock_reports().refusal; }

bool folder_cannot_lock(const std::string& folder) {
  const LockedFolder* entry = locked_entry(folder);
  return entry != nullptr && entry->lockless;
}

void print_lock_notes() {
  std::vector<std::vector<std::string>>& notes = lock_reports().notes;
  while (!notes.empty() && print_listing_block(notes.front())) notes.erase(notes.begin());
}

int sync_folder_once(const std::string& folder) {
  LockedFolder* entry = locked_entry(folder);
  if (entry == nullptr || entry->synced) return 0;
  if (const int error = sync_path(folder, true); error != 0) return error;
  entry->synced = true;
  return 0;
}

namespace detail {

void reset_folder_lock() {
  for (const LockedFolder& held : locked_folders())
    if (held.fd >= 0) ::close(held.fd);
  locked_folders().clear();
  lock_reports() = LockReports();
}

}  // namespace detail

}  // namespace torvi
