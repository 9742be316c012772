#include "dhs/word_files.hpp"

#include <fcntl.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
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

// A read-only shared mapping of a word file, through which a read of bytes
// already in the file is a copy instead of a system call (the buffer pool
// reads its blocks back one at a time, over and over, when it cannot hold a
// database). Writes through the descriptor go to the same pages of the file,
// so the view always shows them. SIZE is the file's length as this process
// knows it: from the open, raised by every write and read that reached
// further. Only reads wholly inside it use the view; the rest, and every read
// of a file that is not a regular one, go to the file as before. The mapping
// reaches beyond the end of the file (CAPACITY bytes), so that the file can
// grow into it; it is made again, larger, when the file outgrows it.
struct View {
  bool usable = false;  // a regular file opened here whose view has not failed
  char* base = nullptr;
  std::size_t capacity = 0;
  std::int64_t size = 0;
};

std::vector<View> views;

constexpr std::size_t kLeastCapacity = std::size_t{1} << 20;

View* view_of(std::int32_t fd) {
  const auto index = static_cast<std::size_t>(fd);
  return fd >= 0 && index < views.size() ? &views[index] : nullptr;
}

void unmap(View& v) {
  if (v.base != nullptr) ::munmap(v.base, v.capacity);
  v = View{};
}

// Starts the view of a file just opened, replacing what an earlier
// descriptor of the same number left.
void start_view(int fd, const struct stat& status, std::int64_t bytes) {
  const auto index = static_cast<std::size_t>(fd);
  if (index >= views.size()) views.resize(index + 1);
  unmap(views[index]);
  views[index].usable = S_ISREG(status.st_mode);
  views[index].size = bytes;
}

// The bytes of the file known to go at least to END.
void raise_size(std::int32_t fd, std::int64_t end) {
  if (View* v = view_of(fd); v != nullptr && v->size < end) v->size = end;
}

// A copy out of a view meets a bus error where the file is no longer there
// (cut short by another process since this one learnt its size) or cannot be
// read. The copy is then abandoned and the read goes to the file, which gives
// the status or short count it always gave. The escape is per thread; any
// other bus error goes to the handling that was there before.
struct CopyEscape {
  sigjmp_buf jump;
  const char* first = nullptr;
  const char* last = nullptr;
};
thread_local CopyEscape* copy_escape = nullptr;
struct sigaction earlier_bus_action {};

void on_bus_error(int signal, siginfo_t* info, void* context) {
  CopyEscape* escape = copy_escape;
  const char* at = info != nullptr ? static_cast<const char*>(info->si_addr) : nullptr;
  if (escape != nullptr && at >= escape->first && at < escape->last) {
    copy_escape = nullptr;
    siglongjmp(escape->jump, 1);
  }
  if ((earlier_bus_action.sa_flags & SA_SIGINFO) != 0 && earlier_bus_action.sa_sigaction != nullptr) {
    earlier_bus_action.sa_sigaction(signal, info, context);
  } else if (earlier_bus_action.sa_handler != SIG_DFL && earlier_bus_action.sa_handler != SIG_IGN) {
    earlier_bus_action.sa_handler(signal);
  } else {
    // The default action, as if this handler had never been there.
    ::sigaction(SIGBUS, &earlier_bus_action, nullptr);
    ::raise(signal);
  }
}

bool bus_errors_handled() {
  static const bool installed = [] {
    struct sigaction action {};
    action.sa_sigaction = on_bus_error;
    // No mask to restore after the escape: the jump saves none, which keeps
    // the copy free of system calls.
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGBUS, &action, &earlier_bus_action) == 0;
  }();
  return installed;
}

// Copies SIZE bytes from the view; false when a bus error stopped the copy.
bool guarded_copy(char* to, const char* from, std::size_t size) {
  CopyEscape escape;
  escape.first = from;
  escape.last = from + size;
  if (sigsetjmp(escape.jump, 0) != 0) return false;
  copy_escape = &escape;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(to, from, size);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  copy_escape = nullptr;
  return true;
}

// Makes the view of V reach END bytes; false when it cannot.
bool map_to(int fd, View& v, std::int64_t end) {
  if (static_cast<std::uint64_t>(end) <= v.capacity) return true;
  if (!bus_errors_handled()) return false;
  const std::size_t capacity = std::max(kLeastCapacity, std::bit_ceil(static_cast<std::size_t>(end)));
  if (v.base != nullptr) ::munmap(v.base, v.capacity);
  v.base = nullptr;
  v.capacity = 0;
  void* base = ::mmap(nullptr, capacity, PROT_READ, MAP_SHARED, fd, 0);
  if (base == MAP_FAILED) return false;
  v.base = static_cast<char*>(base);
  v.capacity = capacity;
  return true;
}

// Reads TOTAL bytes at START through the view of FD; false when the view
// cannot serve them (the caller then reads the file). A view that met a bus
// error is given up for good: the file is not what this process knew.
bool read_through_view(std::int32_t fd, char* bytes, std::size_t total, off_t start) {
  View* v = view_of(fd);
  if (v == nullptr || !v->usable) return false;
  const std::int64_t end = static_cast<std::int64_t>(start) + static_cast<std::int64_t>(total);
  if (end > v->size) return false;
  if (map_to(fd, *v, end) && guarded_copy(bytes, v->base + start, total)) return true;
  unmap(*v);
  return false;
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
  start_view(fd, status, end > 0 ? static_cast<std::int64_t>(end) : 0);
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
  if (DIR != 1 && total > 0 && read_through_view(FD, bytes, total, start)) moved = total;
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
  if (moved > 0) raise_size(FD, static_cast<std::int64_t>(start) + static_cast<std::int64_t>(moved));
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
  if (View* v = view_of(FD)) unmap(*v);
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
  for (View& v : views) unmap(v);
  views.clear();
  observer = nullptr;
}
void set_word_file_observer(WordFileObserver next) { observer = std::move(next); }
}  // namespace detail

}  // namespace torvi
