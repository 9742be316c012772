// Helpers shared by the test executables.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvi::test {

// A fresh empty directory that becomes the current directory for the life of
// the object; the previous directory is restored and the tree removed after.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

// An environment variable set to a value (or, without one, removed) for the
// life of the object; its former value (or its absence) is restored after.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::optional<std::string>& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

// The whole content of a file as bytes.
std::string read_file(const std::filesystem::path& file);

// Writes the bytes as the whole content of a file.
void write_file(const std::filesystem::path& file, const std::string& bytes);

// The line with COUNT columns from the 1-based column FIRST on replaced by
// FILL (run-dependent columns such as dates and times); columns beyond the
// end of the line are left out.
std::string mask_columns(std::string line, std::size_t first, std::size_t count, char fill = '#');

// The text of a loads file with the date and time of its run masked (the
// text line of its DATE record), so that two runs' files can be compared.
std::string without_run_date(const std::string& loads_file);

// True when the text has the shape of the pattern: "9" stands for a digit,
// "A" for an upper-case letter, any other character for itself
// ("99-AAA-9999" is the shape of a date such as 05-JUL-2024).
bool has_shape(std::string_view text, std::string_view pattern);

}  // namespace torvi::test

namespace torvi::test {
// The line with everything from the 1-based column FIRST on replaced by
// REPLACEMENT (run-dependent text of varying length such as a scratch path);
// a line shorter than FIRST - 1 columns is kept as it is.
std::string mask_rest(std::string line, std::size_t first, std::string_view replacement);
}  // namespace torvi::test

namespace torvi::test {
// Runs BODY in a child process in the current directory, with standard output
// and standard error going to stdout.txt and stderr.txt there; with a
// FILE_SIZE_LIMIT above 0 the child's files may not grow beyond that many
// bytes (a write past the limit fails, as on a full disk, instead of ending
// the process). A body that returns ends the child with status 99. The
// child's exit status, or -1 when it did not exit.
int run_in_child(const std::function<void()>& body, long file_size_limit = 0);
}  // namespace torvi::test

namespace torvi::test {
// Whether the lines of a text keep their trailing blanks.
enum class TrailingBlanks { kKept, kRemoved };

// The lines of a text, without their line ends.
std::vector<std::string> lines_of(const std::string& text, TrailingBlanks trailing = TrailingBlanks::kKept);

// The text blank-padded or cut to LENGTH characters.
std::string padded(std::string text, std::size_t length);

// Whether one of the lines is LINE.
bool has_line(const std::vector<std::string>& lines, std::string_view line);

// How many of the lines are LINE.
std::size_t count_of(const std::vector<std::string>& lines, std::string_view line);

// How many of the lines hold TEXT.
std::size_t count_containing(const std::vector<std::string>& lines, std::string_view text);

// The path of the strace program on the search path, empty when there is none.
std::string find_strace();

// Why strace cannot inject a failed system call into a program here ("strace
// is not installed", ptrace not permitted), empty when it can: the reason a
// test of injected failures skips.
std::string strace_unavailable();

// The number of a system call among the calls of its kind in a strace
// output TRACE (the call whose line holds TEXT for the COUNT-th time), as
// strace's "when=" counts them; 0 for none.
int call_number(const std::string& trace, const std::string& syscall, const std::string& text, int count = 1);
}  // namespace torvi::test
