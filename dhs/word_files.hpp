// Files of 4-byte words at the operating-system level: open by name with a
// mode, transfer a run of words at a word offset (64-bit byte positions),
// commit, close, the per-descriptor byte-swap flag, and the rename of a file
// to its backup name. None of them prints; failures come back as the library's
// error number (ERRNO) with a negative status or count.
//
// Names are blank-padded texts: trailing blanks are dropped, and a name longer
// than 512 characters is refused. The name then goes to the operating system
// through the platform's host path rules.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace torvi {

inline constexpr std::size_t kWordFileNameLimit = 512;

// MODE 1 NEW (create, fail when the file exists), 2 OLD (existing, read and
// write), 3 UNKNOWN (create when missing), 5 SCRATCH (create, fail when it
// exists; the name is removed at once, so the file goes away when closed),
// 6 READ (existing, read only). FD receives the descriptor (below 1 on failure,
// -1 with ERRNO 0 for a name that is too long or a mode not listed, -1 with
// EISDIR for a directory) and NWORDS the file's length in whole words. The
// swap flag of the descriptor is cleared.
void WordFileOpen(std::int32_t MODE, std::int32_t& ERRNO, std::int32_t& FD, std::int32_t& NWORDS,
                  std::string_view NAME);

// Moves COUNT words between BUFFER and the file at the word OFFSET: DIR 1
// writes, any other value reads. DONE receives the whole words moved (fewer
// than COUNT at the end of the file, 0 beyond it) or a negative value with
// ERRNO on failure. Short transfers are continued until done. After a read on
// a descriptor whose swap flag is set, the bytes of each word touched are
// reversed. A write on such a descriptor is refused (EPERM), as is a COUNT
// outside 0 to the size of BUFFER (EINVAL).
//
// A read of bytes this process knows to be in a regular file (from the open,
// its writes and its earlier reads) is copied from a read-only shared mapping
// of the file instead of being read by a system call; the mapping shows every
// write to the file. Where the file was cut short behind the process's back,
// the read falls back to the file and gives its short count, except that
// bytes cut from the last page still mapped read as zeros.
void WordFileTransfer(std::int32_t FD, std::int32_t DIR, std::int64_t OFFSET, std::int32_t COUNT,
                      std::span<std::int32_t> BUFFER, std::int32_t& ERRNO, std::int32_t& DONE);

// Forces the file's data to disk; RESULT the library's result (negative with
// ERRNO on failure).
void WordFileCommit(std::int32_t FD, std::int32_t& ERRNO, std::int32_t& RESULT);

// Closes the descriptor and clears its swap flag; RESULT as for the commit.
void WordFileClose(std::int32_t FD, std::int32_t& ERRNO, std::int32_t& RESULT);

// Sets the descriptor's swap flag (nonzero: the file's words are stored in the
// other byte order).
void WordFileSetSwap(std::int32_t FD, std::int32_t FLAG);

// Renames OLD to NEW, replacing an existing NEW. STATUS: 0 renamed; 1 OLD does
// not exist (nothing done); -1 the rename failed, or OLD could not be tested
// for another reason than its absence (ERRNO set); -16 an existing NEW could
// not be removed; -17 a name longer than 512 characters; -18 OLD not writable.
void WordFileRenameBak(std::string_view OLD, std::string_view NEW, std::int32_t& ERRNO,
                       std::int32_t& STATUS);

namespace detail {
// Part of reset_dhs_state: forgets every swap flag and the observer.
void reset_word_files();

// A test seam: when set, the observer is told of every completed write and
// commit on a word file, in the order they happen. OFFSET is the 0-based
// word offset of a write and WORDS the words written; a commit has no words.
struct WordFileEvent {
  std::int32_t fd = 0;
  bool commit = false;
  std::int64_t offset = 0;
  std::span<const std::int32_t> words;
};
using WordFileObserver = std::function<void(const WordFileEvent&)>;
void set_word_file_observer(WordFileObserver observer);
}  // namespace detail

}  // namespace torvi
