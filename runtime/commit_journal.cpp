#include "runtime/commit_journal.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/frame_windows.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

constexpr std::string_view kHeader = "TORVI OUTPUT COMMIT JOURNAL 1";
constexpr std::string_view kWrittenSuffix = ".tmp";   // the journal while it is written
constexpr std::string_view kHeldSuffix = ".bak.tmp";  // an earlier file kept during a commit
constexpr off_t kLargestJournal = 1 << 20;

// The listing lines of mending, kept until the print file is open.
std::vector<std::string>& kept_lines() {
  static std::vector<std::string> lines;
  return lines;
}

std::string path_in(const std::string& folder, std::string_view name) { return folder + "/" + std::string(name); }


bool exists(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

// Syncs a folder; 0 or the host's error number (none for a file system that
// cannot sync a folder, which says so with EINVAL).
int sync_folder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  ::close(fd);
  return error;
}

std::string identity_text(const FileIdentity& id) {
  if (!id.present) return "-";
  return std::to_string(id.device) + ":" + std::to_string(id.inode) + ":" + std::to_string(id.size);
}

// Reads an identity written by identity_text; false for anything else.
bool read_identity(const std::string& word, FileIdentity& id) {
  id = {};
  if (word == "-") return true;
  unsigned long long device = 0, inode = 0;
  long long size = 0;
  int used = 0;
  if (std::sscanf(word.c_str(), "%llu:%llu:%lld%n", &device, &inode, &size, &used) != 3 ||
      used != static_cast<int>(word.size()) || size < 0 || word.find_first_of("+- ") != std::string::npos) {
    return false;
  }
  id = {true, static_cast<dev_t>(device), static_cast<ino_t>(inode), static_cast<off_t>(size)};
  return true;
}

// Whether NAME has the shape of an output file's name in its folder: a
// letter L, S or G, a number and an extension (L1.FEM, S10001.SER, G1.KAQ).
// Nothing else, and no path, is acted on from a journal.
bool is_output_name(std::string_view name) {
  if (name.size() < 4 || (name[0] != 'L' && name[0] != 'S' && name[0] != 'G')) return false;
  std::size_t i = name[1] == '-' ? 2 : 1;
  const std::size_t digits = i;
  while (i < name.size() && name[i] >= '0' && name[i] <= '9') ++i;
  if (i == digits || i - digits > 7 || i >= name.size() || name[i] != '.') return false;
  const std::string_view extension = name.substr(i + 1);
  return !extension.empty() && extension.size() <= 8 &&
         std::all_of(extension.begin(), extension.end(), [](char c) {
           return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
         });
}

// Reads the journal at PATH into ENTRIES; an empty text, or why it does not
// read.
std::string read_journal(const std::string& path, std::vector<JournalEntry>& entries) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size > kLargestJournal) {
    ::close(fd);
    return "not a journal file";
  }
  std::string text(static_cast<std::size_t>(status.st_size), '\0');
  const ssize_t got = ::read(fd, text.data(), text.size());
  ::close(fd);
  if (got != static_cast<ssize_t>(text.size())) return "cut short";
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kHeader) return "not a journal of this program";
  entries.clear();
  while (std::getline(in, line) && line.starts_with("OUTPUT ")) {
    std::istringstream words(line.substr(7));
    std::string earlier, held, fresh;
    JournalEntry entry;
    words >> earlier >> held >> fresh;
    words.get();
    std::getline(words, entry.name);
    if (!read_identity(earlier, entry.earlier) || !read_identity(held, entry.held) ||
        !read_identity(fresh, entry.fresh) || !entry.fresh.present || entry.earlier.present != entry.held.present) {
      return "an unreadable line";
    }
    if (!is_output_name(entry.name)) return "it names " + entry.name + ", which is not an output of its folder";
    entries.push_back(entry);
  }
  if (entries.empty() || line != "END " + std::to_string(entries.size()) || std::getline(in, line)) return "cut short";
  return {};
}

// Keeps the listing lines and prints them when the print file is open.
void tell_listing(std::vector<std::string> lines) {
  for (std::string& line : lines) kept_lines().push_back(std::move(line));
  print_commit_mending();
}

// What mending one output did, or why it could not.
struct Mended {
  std::string trouble;
  bool removed = false;  // undone: the name had no earlier file and is gone
};

// Gives one name of a commit killed before its commit point its earlier file
// back (removes it where it had none); the new file goes back to its
// temporary name. A step already done is skipped, so that mending again
// after a kill in the middle of a mending finishes it.
Mended undo(const std::string& folder, const JournalEntry& e) {
  const std::string name = path_in(folder, e.name), temporary = name + std::string(kWrittenSuffix);
  const std::string held = name + std::string(kHeldSuffix);
  const FileIdentity now = identity_of(name);
  if (now.present && now == e.fresh) {
    if (!e.earlier.present) {
      const int moved = exists(temporary) ? ::unlink(name.c_str()) : ::rename(name.c_str(), temporary.c_str());
      if (moved != 0) return {e.name + " could not be removed (" + std::strerror(errno) + ")"};
      return {{}, true};
    }
    if (identity_of(held) != e.held) return {e.name + std::string(kHeldSuffix) + " is not the earlier file recorded"};
    if (!exists(temporary)) ::link(name.c_str(), temporary.c_str());  // the new file, where it can be kept
    if (::rename(held.c_str(), name.c_str()) != 0) {
      return {e.name + std::string(kHeldSuffix) + " could not be renamed to " + e.name + " (" + std::strerror(errno) +
              ")"};
    }
    return {};
  }
  if (!e.earlier.present) {
    if (now.present || exists(name)) return {e.name + " is not the file recorded"};
    return {{}, true};
  }
  if (!now.present && !exists(name) && identity_of(held) == e.held) {
    if (::rename(held.c_str(), name.c_str()) != 0) return {e.name + " could not be given back (" + std::strerror(errno) + ")"};
    return {};
  }
  if (now != e.earlier && now != e.held) return {e.name + " is not the file recorded"};
  // The name holds its earlier file: a held link to it (or copy of it) is
  // left over.
  if (exists(held) && identity_of(held) == e.held) ::unlink(held.c_str());
  return {};
}

// Makes the held file of one name of a commit killed after its commit point
// its backup; a step already done is skipped.
Mended finish(const std::string& folder, const JournalEntry& e) {
  const std::string name = path_in(folder, e.name), held = name + std::string(kHeldSuffix), backup = name + ".bak";
  if (identity_of(name) != e.fresh) return {e.name + " is not the file recorded"};
  if (!e.earlier.present) return {};
  if (identity_of(held) == e.held) {
    if (::rename(held.c_str(), backup.c_str()) != 0) {
      return {e.name + std::string(kHeldSuffix) + " could not be renamed to " + e.name + ".bak (" +
              std::strerror(errno) + ")"};
    }
    return {};
  }
  if (identity_of(backup) != e.held) return {e.name + ".bak is not the earlier file recorded"};
  return {};
}

// Says in the listing and on standard error that the journal at PATH was
// left as it was, and why.
void leave_journal(const std::string& path, const std::string& why) {
  tell_listing({" *** THE JOURNAL " + path + " OF A RUN STOPPED WHILE ITS OUTPUT FILES TOOK THEIR NAMES",
                "     WAS LEFT AS IT WAS: " + why});
  MSGBOX(101, "The journal " + path + " of a run stopped while its output files took their names was left as it was (" +
                  why + "); output files in that folder are not replaced while it is there");
}

}  // namespace

FileIdentity identity_of(const std::string& path) {
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
  return {true, status.st_dev, status.st_ino, status.st_size};
}

std::string commit_journal_path(const std::string& folder) { return path_in(folder, kJournalName); }

std::string shown_journal_path(const std::string& folder) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
  return error ? commit_journal_path(folder) : (absolute / kJournalName).lexically_normal().string();
}

int write_commit_journal(const std::string& folder, const std::vector<JournalEntry>& entries) {
  std::string text = std::string(kHeader) + "\n";
  for (const JournalEntry& e : entries) {
    text += "OUTPUT " + identity_text(e.earlier) + " " + identity_text(e.held) + " " + identity_text(e.fresh) + " " +
            e.name + "\n";
  }
  text += "END " + std::to_string(entries.size()) + "\n";
  // Written aside and renamed, so that a journal cut by a kill is never
  // under the name the next run reads.
  const std::string journal = commit_journal_path(folder), written = journal + std::string(kWrittenSuffix);
  const int fd = ::open(written.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  int error = 0;
  for (std::size_t done = 0; done < text.size() && error == 0;) {
    const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) error = errno;
    else done += static_cast<std::size_t>(put);
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(written.c_str(), journal.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(written.c_str());
  return error;
}

int remove_commit_journal(const std::string& folder) {
  if (::unlink(commit_journal_path(folder).c_str()) != 0 && errno != ENOENT) return errno;
  return 0;
}

void mend_interrupted_commit(const std::string& folder) {
  const std::string journal = commit_journal_path(folder);
  if (!exists(journal) && errno == ENOENT) return;
  const std::string path = shown_journal_path(folder);
  std::vector<JournalEntry> entries;
  if (const std::string why = read_journal(journal, entries); !why.empty()) {
    leave_journal(path, why);
    return;
  }
  // The commit point is the rename of the last name: before it, every name
  // gets its earlier file back (newest first); after it, the held files
  // become the backups.
  const bool committed = identity_of(path_in(folder, entries.back().name)) == entries.back().fresh;
  std::vector<std::string> done, trouble;
  auto mend = [&](const JournalEntry& e) {
    const Mended m = committed ? finish(folder, e) : undo(folder, e);
    if (!m.trouble.empty()) trouble.push_back(m.trouble);
    else done.push_back(e.name + (m.removed ? " (REMOVED, IT HAD NO EARLIER FILE)" : ""));
  };
  if (committed) std::for_each(entries.begin(), entries.end(), mend);
  else std::for_each(entries.rbegin(), entries.rend(), mend);
  if (trouble.empty()) {
    if (const int error = remove_commit_journal(folder); error != 0) trouble.push_back(std::strerror(error));
  }
  if (trouble.empty()) {
    if (const int error = sync_folder(folder); error != 0) trouble.push_back(std::strerror(error));
  }
  if (!trouble.empty()) {
    std::string why;
    for (const std::string& t : trouble) why += (why.empty() ? "" : "; ") + t;
    leave_journal(path, why);
    return;
  }
  std::string names;
  for (const std::string& n : done) names += (names.empty() ? "" : ", ") + n;
  tell_listing({" *** A RUN STOPPED WHILE ITS OUTPUT FILES TOOK THEIR NAMES (JOURNAL " + path + ")",
                committed ? "     WAS COMPLETED; THE EARLIER FILES ARE THE BACKUPS: " + names
                          : "     WAS UNDONE; THE EARLIER FILES ARE BACK UNDER THEIR NAMES: " + names});
}

void print_commit_mending() {
  if (!kept_lines().empty() && print_listing_block(kept_lines())) kept_lines().clear();
}

namespace detail {
void reset_commit_journal() { kept_lines().clear(); }
}  // namespace detail

}  // namespace torvi
