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
  if (S_ISDIR(status.st_mode)) return {};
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
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
    return std::string(found->pw_name) + " (uid " + std::to_string(uid) + ")";
  return "uid " + std::to_string(uid);
}

std::string ownership_text(const struct stat& status) {
  std::array<char, 8> mode{};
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
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (folder ? O_DIRECTORY : O_NOFOLLOW));
  if (fd < 0) return errno;
  int error = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  if (folder && error == EINVAL) error = 0;
  return error;
}

int write_whole(int fd, const char* data, std::size_t size) {
  for (std::size_t done = 0; done < size;) {
    const ssize_t put = ::write(fd, data + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return errno;
    done += static_cast<std::size_t>(put);
  }
  return 0;
}

int rename_error(const std::string& old_path, const std::string& new_path) {
  if (old_path.empty() || new_path.empty()) return ENOENT;
  return std::rename(old_path.c_str(), new_path.c_str()) == 0 ? 0 : errno;
}

std::string host_message(int error) {
  char buffer[256] = {};
  return std::string(error_message(strerror_r(error, buffer, sizeof buffer), buffer));
}

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string shown_folder(const std::string& folder) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
  if (error) return folder;
  // "/work/." is "/work/" once normal: the folder without the separator.
  const std::filesystem::path normal = absolute.lexically_normal();
  return (normal.has_relative_path() && !normal.has_filename() ? normal.parent_path() : normal).string();
}

}  // namespace torvi
