/*
 * Gives the output commit its file-system helpers: identifying what a name holds without following
 * links, describing odd files and owners for messages, syncing, whole writes and synced exclusive
 * copies. The held-file path runs hold_file, which opens a name and checks its device and inode,
 * then rename_held, which renames and afterwards asks holds_file whether the target got that very
 * file. When it did not, the intruder is linked back under the old name and the target is given
 * the held file again through its /proc/self/fd path. The descriptor stays open until release_file
 * closes it.
 */
#include "runtime/commit_files.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace torvi {

namespace {

// The message of strerror_r in either of its forms: the GNU form returns the
// message (which need not be in the buffer), the XSI form a status.
[[maybe_unused]] const char* error_message(const char* result, const char*) { return result; }
// The XSI form returns 0 on success; any other status gets a fixed text, since the buffer may hold
// nothing.
[[maybe_unused]] const char* error_message(int result, const char* buffer) {
  return result == 0 ? buffer : "Unknown error";
}

}  // namespace

FileIdentity identity_of(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return {};
  return identity_from(status);
}

FileIdentity identity_from(const struct stat& status) {
  // A folder yields the same empty identity as a missing name, so callers that must tell them
  // apart also ask name_taken.
  if (S_ISDIR(status.st_mode)) return {};
  // Seconds and nanoseconds joined into one count: 2 s and 5 ns give 2000000005.
  return {true, status.st_dev, status.st_ino, status.st_size,
          static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

bool is_file(const FileIdentity& now, dev_t device, ino_t inode) {
  return now.present && now.device == device && now.inode == inode;
}

std::string file_kind_text(mode_t mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

std::string not_a_regular_file(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) return {};
  return file_kind_text(status.st_mode);
}

std::string owner_of(uid_t uid) {
  std::array<char, 1024> buffer;
  passwd entry{};
  passwd* found = nullptr;
  // A zero return with no entry found, or any failure such as a buffer too small, falls back to
  // the number alone.
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
    return std::string(found->pw_name) + " (uid " + std::to_string(uid) + ")";
  return "uid " + std::to_string(uid);
}

std::string ownership_text(const struct stat& status) {
  std::array<char, 8> mode{};
  // The mask keeps the permission, setuid, setgid and sticky bits; 0644 prints as "0644", and four
  // octal digits with the terminator fit the buffer.
  std::snprintf(mode.data(), mode.size(), "%04o", static_cast<unsigned>(status.st_mode & 07777));
  return "belongs to " + owner_of(status.st_uid) + " and has mode " + mode.data();
}

bool name_taken(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

bool same_file(const std::string& a, const std::string& b) {
  struct stat first {}, second {};
  return ::lstat(a.c_str(), &first) == 0 && ::lstat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

int sync_path(const std::string& path, bool folder) {
  // O_NONBLOCK keeps a FIFO from blocking the open; a file path refuses a symbolic link instead of
  // syncing its target.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (folder ? O_DIRECTORY : O_NOFOLLOW));
  if (fd < 0) return errno;
  int error = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  // Only a folder forgives EINVAL; a file that cannot sync reports it.
  if (folder && error == EINVAL) error = 0;
  return error;
}

int write_whole(int fd, const char* data, std::size_t size) {
  for (std::size_t done = 0; done < size;) {
    const ssize_t put = ::write(fd, data + done, size - done);
    // An interrupted write is retried; a short write loops on from where it stopped.
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    done += static_cast<std::size_t>(put);
  }
  return 0;
}

int copy_file_synced(int in, const std::string& to, mode_t mode, struct stat* made, const timespec* times) {
  // O_EXCL makes the open fail with EEXIST when anything already has the name, so nothing is
  // replaced or written through.
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 07777);
  if (out < 0) return errno;
  int error = 0;
  std::array<char, 65536> buffer;
  for (off_t at = 0;;) {
    // pread from an explicit offset reads from the start and leaves the descriptor's own offset
    // untouched.
    const ssize_t got = ::pread(in, buffer.data(), buffer.size(), at);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) error = errno;
      break;
    }
    if ((error = write_whole(out, buffer.data(), static_cast<std::size_t>(got))) != 0) break;
    at += got;
  }
  // The times are set before the fsync so that they are made durable with the data; element 0 is
  // access, element 1 modification.
  if (error == 0 && times != nullptr && ::futimens(out, times) != 0) error = errno;
  if (error == 0 && ::fsync(out) != 0) error = errno;
  if (error == 0 && made != nullptr && ::fstat(out, made) != 0) error = errno;
  // A close failure counts only when no earlier step failed, so the first error is the one
  // returned.
  if (::close(out) != 0 && error == 0) error = errno;
  if (error != 0) ::unlink(to.c_str());
  return error;
}

bool hold_file(const std::string& path, dev_t device, ino_t inode, HeldFile& held) {
  release_file(held);
  // Read-only where it may be read, so that its data can be copied should
  // it lose every name; a FIFO put under the name must not hold the run up.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  // Without read permission an O_PATH descriptor still allows fstat and linking through /proc.
  if (fd < 0 && (errno == EACCES || errno == EPERM)) fd = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat status {};
  // The check runs on the opened descriptor, so the file verified is the one held, whatever the
  // name holds later.
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || !is_file(identity_from(status), device, inode)) {
    ::close(fd);
    return false;
  }
  held = {fd, status};
  return true;
}

void release_file(HeldFile& held) {
  if (held.fd >= 0) ::close(held.fd);
  held = {};
}

bool holds_file(const std::string& path, const HeldFile& held) {
  return held.fd >= 0 && is_file(identity_of(path), held.status.st_dev, held.status.st_ino);
}

std::string found_instead(const std::string& path) {
  if (!name_taken(path)) return "gone";
  const std::string kind = not_a_regular_file(path);
  return kind.empty() ? "another file" : kind;
}

namespace {

// Gives the held file the free name TO again: a link where it still has a
// name elsewhere, else a synced copy with its mode and modification time
// (a file whose every name is gone cannot be linked). 0 or the host's
// error number.
int give_name_again(const HeldFile& held, const std::string& to) {
  const std::string self = "/proc/self/fd/" + std::to_string(held.fd);
  // AT_SYMLINK_FOLLOW makes linkat link the open file itself rather than the /proc entry.
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
  // TO is taken; a copy made with O_EXCL would fail the same way.
  if (errno == EEXIST) return errno;
  // A held descriptor that may not read (O_PATH) is opened again to read.
  int in = held.fd;
  // An O_PATH descriptor cannot be read, so the file is opened again through its /proc path.
  if ((::fcntl(held.fd, F_GETFL) & O_PATH) != 0 && (in = ::open(self.c_str(), O_RDONLY | O_CLOEXEC)) < 0) return errno;
  const std::array<timespec, 2> times = {held.status.st_atim, held.status.st_mtim};
  const int error = copy_file_synced(in, to, held.status.st_mode, nullptr, times.data());
  if (in != held.fd) ::close(in);
  return error;
}

}  // namespace

HeldRename rename_held(const std::string& from, const std::string& to, const HeldFile& held) {
  HeldRename result;
  // A failed rename, or TO holding the held file, ends here with found left empty.
  if ((result.error = rename_error(from, to)) != 0 || holds_file(to, held)) return result;
  result.found = found_instead(to);
  // Nothing is under TO, so there is nothing to move back.
  if (result.found == "gone") {
    result.rewrite_error = give_name_again(held, to);
    return result;
  }
  // link fails rather than replace when FROM was taken again meanwhile; the intruder then stays
  // under TO.
  result.returned = ::link(to.c_str(), from.c_str()) == 0;
  if (result.returned && ::unlink(to.c_str()) != 0) {
    result.rewrite_error = errno;
    return result;
  }
  // When the intruder could not be moved back it still occupies TO, so EEXIST is recorded without
  // an attempt.
  result.rewrite_error = result.returned ? give_name_again(held, to) : EEXIST;
  return result;
}

std::string held_rename_taken(const HeldRename& renamed, const std::string& name, const std::string& held_name,
                              const std::string& target, std::string_view since) {
  std::string line = "what was renamed from " + held_name + " to " + target + " is " + renamed.found +
                     ", not the earlier " + name + ": another run or user put it under " + held_name + " " +
                     std::string(since);
  // For "gone" there is nothing to locate, so only the rewrite outcome follows.
  if (renamed.found != "gone") line += renamed.returned ? "; it is under " + held_name + " again" : "; it is under " + target;
  line += renamed.rewrite_error == 0 ? "; " + target + " holds the earlier " + name + " again"
                                     : "; the earlier " + name + " could not be put under " + target + " again (" +
                                           host_message(renamed.rewrite_error) + ")";
  return line;
}

int rename_error(const std::string& old_path, const std::string& new_path) {
  // An empty path is refused as ENOENT without calling rename.
  if (old_path.empty() || new_path.empty()) return ENOENT;
  return std::rename(old_path.c_str(), new_path.c_str()) == 0 ? 0 : errno;
}

std::string host_message(int error) {
  char buffer[256] = {};
  // The overload is picked by strerror_r's return type, which depends on which form the library
  // declares.
  return std::string(error_message(strerror_r(error, buffer, sizeof buffer), buffer));
}

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  // "out/L1.FEM" gives "out", "/L1" gives "/", "L1" gives ".".
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string shown_folder(const std::string& folder) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
  if (error) return folder;
  // "/work/." is "/work/" once normal: the folder without the separator.
  const std::filesystem::path normal = absolute.lexically_normal();
  // "/" has no relative path and is kept whole; "/work/" has no filename and becomes "/work".
  return (normal.has_relative_path() && !normal.has_filename() ? normal.parent_path() : normal).string();
}

}  // namespace torvi
