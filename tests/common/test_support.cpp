/*
 * Shared helpers for the tests, covering scratch directories, environment variables and file I/O.
 * ScratchDir moves the process into a fresh temporary directory and back, and ScopedEnv sets or
 * unsets one environment variable for a scope. Printed files are read whole, split by lines_of and
 * then matched exactly, by substring or by digit-and-letter shape, after masking columns that vary
 * such as the run date. run_in_child runs a body in a forked process with redirected output and an
 * optional file-size limit. The strace helpers locate strace, probe whether it can trace and
 * inject, and number traced calls.
 */
#include "common/test_support.hpp"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace torvi::test {

ScratchDir::ScratchDir() : previous_(std::filesystem::current_path()) {
  // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable, NUL-terminated buffer
  // rather than the string's own storage.
  std::string pattern = (std::filesystem::temp_directory_path() / "torvi-test-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = buffer.data();
  // The process stays in the new directory until destruction, so relative file names in a test
  // land there.
  std::filesystem::current_path(path_);
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  // The old directory is restored before the removal, so the process is not left in a deleted
  // directory; the error_code overloads keep the destructor from throwing.
  std::filesystem::current_path(previous_, ec);
  std::filesystem::remove_all(path_, ec);
}

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
  // Only a variable that was set is saved, so the destructor unsets a variable that did not exist
  // before.
  if (const char* old = std::getenv(name_.c_str()); old != nullptr) saved_ = old;
  if (value)
    setenv(name_.c_str(), value->c_str(), 1);
  else
    unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
  if (saved_) setenv(name_.c_str(), saved_->c_str(), 1);
  else unsetenv(name_.c_str());
}

std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // Binary mode keeps every byte, and a file that cannot be opened gives an empty string.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string mask_columns(std::string line, std::size_t first, std::size_t count, char fill) {
  // FIRST is 1-based, and a FIRST of 0 or past the end leaves the line as it is. For example,
  // masking ABCDEF from column 3 for 2 columns changes only C and D, and the count is clipped at
  // the end of the line.
  if (first == 0 || first > line.size()) return line;
  const std::size_t begin = first - 1;
  const std::size_t end = std::min(line.size(), begin + count);
  for (std::size_t i = begin; i < end; ++i) line[i] = fill;
  return line;
}

bool has_shape(std::string_view text, std::string_view pattern) {
  if (text.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const char p = pattern[i];
    // A 9 in the pattern matches any digit, an A matches any uppercase letter, and every other
    // character must match exactly; has_shape("V12", "A99") is true.
    if (p == '9' ? (c < '0' || c > '9') : p == 'A' ? (c < 'A' || c > 'Z') : c != p) return false;
  }
  return true;
}

}  // namespace torvi::test

namespace torvi::test {
std::string mask_rest(std::string line, std::size_t first, std::string_view replacement) {
  // The line keeps its first FIRST - 1 characters and gains REPLACEMENT; mask_rest("ABCDEF", 3,
  // "*") gives AB*, and a line shorter than FIRST - 1 is returned unchanged.
  if (first < 1 || line.size() < first - 1) return line;
  line.resize(first - 1);
  line += replacement;
  return line;
}
}  // namespace torvi::test

namespace torvi::test {
int run_in_child(const std::function<void()>& body, long file_size_limit) {
  // Buffered output is flushed before the fork so that it is not written a second time by the
  // child.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    if (file_size_limit > 0) {
      // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
      // child.
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit size{static_cast<rlim_t>(file_size_limit), static_cast<rlim_t>(file_size_limit)};
      setrlimit(RLIMIT_FSIZE, &size);
    }
    body();
    // A body that returns without exiting gives the parent status 99.
    _exit(99);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  // A failed fork, a failed wait or a child ended by a signal all give -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace torvi::test

namespace torvi::test {
std::vector<std::string> lines_of(const std::string& text, TrailingBlanks trailing) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // A line of blanks only becomes empty, because find_last_not_of gives npos and npos + 1 wraps
    // to 0.
    if (trailing == TrailingBlanks::kRemoved) line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

std::string without_run_date(const std::string& loads_file) {
  std::string masked;
  for (const std::string& line : lines_of(loads_file)) {
    const bool date = line.starts_with("        DATE:");
    // From column 19 to the end, each line that starts with the DATE heading is masked so that
    // runs on different days compare equal.
    masked += (date ? mask_columns(line, 19, line.size()) : line) + "\n";
  }
  return masked;
}

std::string padded(std::string text, std::size_t length) {
  // The text is padded with blanks or cut to LENGTH, so padded("ABCDE", 3) gives ABC.
  text.resize(length, ' ');
  return text;
}

bool has_line(const std::vector<std::string>& lines, std::string_view line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::size_t count_of(const std::vector<std::string>& lines, std::string_view line) {
  return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

std::size_t count_containing(const std::vector<std::string>& lines, std::string_view text) {
  return static_cast<std::size_t>(std::count_if(
      lines.begin(), lines.end(), [text](const std::string& line) { return line.find(text) != std::string::npos; }));
}
std::string find_strace() {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    // An empty PATH entry stands for the current directory.
    const std::filesystem::path candidate = std::filesystem::path(folder.empty() ? "." : folder) / "strace";
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
  }
  return {};
}

std::string strace_unavailable() {
  const std::string strace = find_strace();
  if (strace.empty()) return "strace is not installed (scripts/setup installs it for the tests)";
  // The probe traces true and injects an EIO failure into its first fsync; a nonzero exit means
  // strace cannot trace or inject here.
  const std::string probe = "'" + strace + "' -qq -o /dev/null -e trace=fsync -e inject=fsync:error=EIO:when=1 true > /dev/null 2>&1";
  if (std::system(probe.c_str()) != 0) return "strace cannot trace a process here (ptrace is not permitted)";
  return {};
}

// The result is the 1-based number, among the calls of SYSCALL, of the COUNT-th call whose line
// holds TEXT, or 0 if there is none. For example, with the lines fsync(3), write(1), fsync(4),
// looking for fsync with text 4 and count 1 gives 2.
int call_number(const std::string& trace, const std::string& syscall, const std::string& text, int count) {
  int number = 0;
  for (const std::string& line : lines_of(trace)) {
    if (!line.starts_with(syscall + "(")) continue;
    ++number;
    if (line.find(text) != std::string::npos && --count == 0) return number;
  }
  return 0;
}

}  // namespace torvi::test
