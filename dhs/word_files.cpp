#include "dhs/word_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_names.hpp"
#include "platform/fixed_text.hpp"

namespace torvi {

namespace {

// One swap flag per descriptor number, grown as descriptors appear.
std::vector<std::int32_t> swap_flags;

detail::WordFileObserver observer;

std::int32_t& swap_flag(std::int32_t fd) {
  const auto index = static_cast<std::size_t>(fd);
  if (index >= swap_flags.size()) swap_flags.resize(index + 1, 0);
  return swap_flags[index];
}

bool swapped(std::int32_t fd) {
  const auto index = static_cast<std::size_t>(fd);
  return fd >= 0 && index < swap_flags.size() && swap_flags[index] != 0;
}

void reverse_word_bytes(std::int32_t& word) {
  unsigned char bytes[4];
  std::memcpy(bytes, &word, 4);
  std::swap(bytes[0], bytes[3]);
  std::swap(bytes[1], bytes[2]);
  std::memcpy(&word, bytes, 4);
}

}  // namespace

void WordFileOpen(std::int32_t MODE, std::int32_t& ERRNO, std::int32_t& FD, std::int32_t& NWORDS,
                  std::string_view NAME) {
  ERRNO = 0;
  FD = 0;
  NWORDS = 0;
  const std::string_view name = trim_text(NAME);
  if (name.size() > kWordFileNameLimit) {
    FD = -1;
    return;
  }
  int flags = 0;
  switch (MODE) {
    case 1: flags = O_CREAT | O_EXCL | O_RDWR; break;
    case 2: flags = O_RDWR; break;
    case 3: flags = O_CREAT | O_RDWR; break;
    case 5: flags = O_CREAT | O_EXCL | O_RDWR; break;
    case 6: flags = O_RDONLY; break;
    default: FD = -1; return;
  }
  const std::string path = io::host_path(name);
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 1) {
    // A descriptor 0 would be taken for a failure: keep nothing open then.
    if (fd == 0) ::close(fd);
    ERRNO = fd < 0 ? errno : EBADF;
    FD = fd < 0 ? fd : -1;
    return;
  }
  // A directory opens for reading but holds no words: refuse it here rather
  // than at the first transfer.
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    ::close(fd);
    ERRNO = EISDIR;
    FD = -1;
    return;
  }
  // A scratch file lives only as long as its descriptor: its name goes at once.
  if (MODE == 5) ::unlink(path.c_str());
  const off_t end = ::lseek(fd, 0, SEEK_END);
  const std::int64_t words = end > 0 ? static_cast<std::int64_t>(end) / 4 : 0;
  NWORDS = static_cast<std::int32_t>(std::min<std::int64_t>(words, INT32_MAX));
  swap_flag(fd) = 0;
  FD = fd;
}

void WordFileTransfer(std::int32_t FD, std::int32_t DIR, std::int64_t OFFSET, std::int32_t COUNT,
                      std::span<std::int32_t> BUFFER, std::int32_t& ERRNO, std::int32_t& DONE) {
  ERRNO = 0;
  DONE = 0;
  if (COUNT < 0 || static_cast<std::size_t>(COUNT) > BUFFER.size() || OFFSET < 0) {
    ERRNO = EINVAL;
    DONE = -1;
    return;
  }
  // Words go into a byte-reversed file only through a swapping write, which
  // this layer does not offer: refuse rather than mix byte orders in one file.
  if (DIR == 1 && swapped(FD)) {
    ERRNO = EPERM;
    DONE = -1;
    return;
  }
  auto* bytes = reinterpret_cast<char*>(BUFFER.data());
  const std::size_t total = static_cast<std::size_t>(COUNT) * 4;
  const off_t start = static_cast<off_t>(OFFSET) * 4;
  std::size_t moved = 0;
  while (moved < total) {
    const ssize_t n = DIR == 1
                          ? ::pwrite(FD, bytes + moved, total - moved, start + static_cast<off_t>(moved))
                          : ::pread(FD, bytes + moved, total - moved, start + static_cast<off_t>(moved));
    if (n < 0) {
      if (errno == EINTR) continue;
      ERRNO = errno;
      DONE = -1;
      return;
    }
    if (n == 0) {
      if (DIR == 1) {  // a write that makes no progress
        ERRNO = EIO;
        DONE = -1;
        return;
      }
      break;  // end of file
    }
    moved += static_cast<std::size_t>(n);
  }
  if (DIR == 1 && observer)
    observer({FD, false, OFFSET, std::span<const std::int32_t>(BUFFER.data(), static_cast<std::size_t>(COUNT))});
  if (DIR != 1 && moved > 0 && swapped(FD)) {
    const std::size_t words = (moved + 3) / 4;
    for (std::size_t i = 0; i < words; ++i) reverse_word_bytes(BUFFER[i]);
  }
  DONE = static_cast<std::int32_t>(moved / 4);
}

void WordFileCommit(std::int32_t FD, std::int32_t& ERRNO, std::int32_t& RESULT) {
  ERRNO = 0;
  RESULT = ::fsync(FD);
  if (RESULT < 0) ERRNO = errno;
  if (RESULT == 0 && observer) observer({FD, true, 0, {}});
}

void WordFileClose(std::int32_t FD, std::int32_t& ERRNO, std::int32_t& RESULT) {
  ERRNO = 0;
  if (FD >= 0 && static_cast<std::size_t>(FD) < swap_flags.size()) swap_flags[static_cast<std::size_t>(FD)] = 0;
  RESULT = ::close(FD);
  if (RESULT < 0) ERRNO = errno;
}

void WordFileSetSwap(std::int32_t FD, std::int32_t FLAG) {
  if (FD < 0) return;
  swap_flag(FD) = FLAG;
}

void WordFileRenameBak(std::string_view OLD, std::string_view NEW, std::int32_t& ERRNO,
                       std::int32_t& STATUS) {
  ERRNO = 0;
  STATUS = 0;
  const std::string_view old_name = trim_text(OLD);
  const std::string_view new_name = trim_text(NEW);
  if (old_name.size() > kWordFileNameLimit || new_name.size() > kWordFileNameLimit) {
    STATUS = -17;
    return;
  }
  const std::string old_path = io::host_path(old_name);
  const std::string new_path = io::host_path(new_name);
  if (::access(old_path.c_str(), F_OK) != 0) {
    // Only a missing file means "nothing to back up"; any other failure of the
    // test leaves the state unknown and is an error.
    ERRNO = errno;
    STATUS = ERRNO == ENOENT ? 1 : -1;
    if (STATUS == 1) ERRNO = 0;
    return;
  }
  if (::access(old_path.c_str(), W_OK) != 0) {
    ERRNO = errno;
    STATUS = -18;
    return;
  }
  if (::access(new_path.c_str(), F_OK) == 0 && ::unlink(new_path.c_str()) != 0) {
    ERRNO = errno;
    STATUS = -16;
    return;
  }
  STATUS = ::rename(old_path.c_str(), new_path.c_str());
  if (STATUS < 0) ERRNO = errno;
}

namespace detail {
void reset_word_files() {
  swap_flags.clear();
  observer = nullptr;
}
void set_word_file_observer(WordFileObserver next) { observer = std::move(next); }
}  // namespace detail

}  // namespace torvi
