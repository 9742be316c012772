// The journal of the commit that puts a run's output files under their names
// (put_outputs_in_place), and the mending of a commit that a run left half
// done, by the next run in the folder.
//
// Before the first name changes, the commit writes the journal `.torvi.journal`
// in the outputs' folder (through `.torvi.journal.tmp`, created new, synced,
// then renamed) recording, for each output, its plain name and which files
// its earlier file, the earlier file's held name (NAME.bak.tmp) and its new
// file (NAME.tmp) are. The rename of the last name is the commit point. The
// journal is removed once the held files are the backups NAME.bak.
//
// Also the helpers that the commit and the journal share: the names they use
// in a folder, what a name holds (never followed), syncing and writing.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace torvi {

inline constexpr std::string_view kJournalName = ".torvi.journal";
// The suffix of an earlier output kept beside its name during a commit.
inline constexpr std::string_view kHeldSuffix = ".bak.tmp";

// Which file a name holds: its device, inode, size and modification time in
// nanoseconds (so that a new file given an inode just freed, of the same
// size, is not taken for it); not present for a name that holds nothing or
// a folder.
struct FileIdentity {
  bool present = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modified_ns = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of what a host path names, not followed when it is a
// symbolic link.
FileIdentity identity_of(const std::string& path);

// What a host path names when it is neither missing nor a regular file ("a
// symbolic link", "a folder", "a FIFO", ...), never followed; empty for a
// regular file or nothing.
std::string not_a_regular_file(const std::string& path);

// Whether two host paths name the same file (device and inode, not
// followed).
bool same_file(const std::string& a, const std::string& b);

// Syncs a file or folder by its host path; 0 or the host's error number
// (none for a file system that cannot sync a folder, which says so with
// EINVAL).
int sync_path(const std::string& path, bool folder);

// Writes SIZE bytes of DATA to FD whole; 0 or the host's error number.
int write_whole(int fd, const char* data, std::size_t size);

// A folder as a message names it: its absolute path where it can be had.
std::string shown_folder(const std::string& folder);

// One output in a journal: its plain name in the journal's folder and its
// earlier, held and new files (earlier and held absent where the name had
// no file).
struct JournalEntry {
  std::string name;
  FileIdentity earlier, held, fresh;
};

// The host path of the journal of FOLDER (a host folder name).
std::string commit_journal_path(const std::string& folder);

// The journal of FOLDER as messages name it: its absolute path where it can
// be had.
std::string shown_journal_path(const std::string& folder);

// The host path of the journal of FOLDER while it is written.
std::string written_journal_path(const std::string& folder);

// Writes the journal of ENTRIES (outputs of FOLDER, in the order their names
// change) and syncs it; the folder itself is synced by the caller. 0 or the
// host's error number (nothing is then left under the journal's name). A
// regular file left under the name it is written under is replaced; any
// other is refused (the caller checks that name first).
int write_commit_journal(const std::string& folder, const std::vector<JournalEntry>& entries);

// Removes the journal of FOLDER; 0 (also when there is none) or the host's
// error number.
int remove_commit_journal(const std::string& folder);

// The line that refuses to remove a leftover held file HELD_NAME (the plain
// name of an output followed by ".bak.tmp") that is not the same file as the
// output or its backup: it may be the only copy of an earlier output.
std::string leftover_held_file_line(const std::string& name);

// Called right after the run takes the lock of FOLDER, before it touches any
// file there: a journal left there is read and every file it records
// checked against the folder; then the commit it records is undone (before
// its commit point: each name gets its earlier file back, or is removed
// where it had none) or finished (after it: the held files become the
// backups), and the journal is removed. The listing says what was done. A
// journal that does not read, names anything but outputs of its own folder,
// or records files that are not as the folder holds them is left as it was
// and nothing is moved; the listing and standard error say why, what each
// name holds now, which file is the earlier complete output and the
// commands that undo or finish the commit by hand.
void mend_interrupted_commit(const std::string& folder);

// Writes the listing lines of mending kept while the print file was not yet
// open; does nothing until it is.
void print_commit_mending();

namespace detail {
// Part of reset_runtime_state: forgets the listing lines kept for the print
// file.
void reset_commit_journal();
}  // namespace detail

}  // namespace torvi
