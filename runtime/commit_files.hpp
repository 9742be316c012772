// The helpers that the output commit (runtime/output_commit.hpp), its
// journal (runtime/commit_journal.hpp) and the folder lock
// (runtime/folder_lock.hpp) share: the names they use in a folder, what a
// name holds (never followed), syncing, writing and the host's messages.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace torvi {

// The suffix of the name an output (and the commit's journal) is written
// under until it takes its own.
inline constexpr std::string_view kTemporarySuffix = ".tmp";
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

// The identity of a file of STATUS (as stat gives it); not present for a
// folder.
FileIdentity identity_from(const struct stat& status);

// Whether NOW is the file of DEVICE and INODE: both must agree, since an
// inode number is unique only within its file system.
bool is_file(const FileIdentity& now, dev_t device, ino_t inode);

// What a file of MODE is when it is not a regular file: "a symbolic link",
// "a folder", "a FIFO", "a socket", "a device" or "not a regular file";
// empty for a regular file.
std::string file_kind_text(mode_t mode);

// What a host path names when it is neither missing nor a regular file
// (file_kind_text), never followed; empty for a regular file or nothing.
std::string not_a_regular_file(const std::string& path);

// The owner of a file as a message names it: the user name with the
// number ("alice (uid 1000)"), or the number alone.
std::string owner_of(uid_t uid);

// Who owns a file of STATUS and its mode as a message says it: "belongs to
// alice (uid 1000) and has mode 0600".
std::string ownership_text(const struct stat& status);

// Whether a host path names anything (not followed); errno says why not.
bool name_taken(const std::string& path);

// Whether two host paths name the same file (device and inode, not
// followed).
bool same_file(const std::string& a, const std::string& b);

// Syncs a file or folder by its host path; 0 or the host's error number
// (none for a file system that cannot sync a folder, which says so with
// EINVAL).
int sync_path(const std::string& path, bool folder);

// Writes SIZE bytes of DATA to FD whole; 0 or the host's error number.
int write_whole(int fd, const char* data, std::size_t size);

// Renames a file by its host paths, replacing a file of the new name in one
// step. 0, or the host's error number.
int rename_error(const std::string& old_path, const std::string& new_path);

// Writes a synced copy of the regular file open on IN (read from its
// start) under the new name TO (made exclusively, never followed) with MODE
// and, where given, the access and modification TIMES; MADE, where given,
// gets the copy's status. 0 or the host's error number (a partial copy is
// removed).
int copy_file_synced(int in, const std::string& to, mode_t mode, struct stat* made = nullptr,
                     const timespec* times = nullptr);

// A file that the commit or its mending keeps under a temporary name (an
// earlier output under NAME.bak.tmp), held open from when the run put it
// there or checked it: another program may put a file under that name
// before the run renames it, and the descriptor tells that file from this
// one and keeps this one whole, to be given a name again should it lose
// every name. Read-only where the run may read it, else O_PATH.
struct HeldFile {
  int fd = -1;
  struct stat status {};
};

// Holds the file under PATH (not followed) where it is the file of DEVICE
// and INODE; false, with nothing held, where it is not or cannot be opened.
bool hold_file(const std::string& path, dev_t device, ino_t inode, HeldFile& held);

// Lets go of a held file.
void release_file(HeldFile& held);

// Whether PATH (not followed) holds the held file.
bool holds_file(const std::string& path, const HeldFile& held);

// What PATH holds, as a line names what a name holds instead of the file
// the run expected there: "gone", "a FIFO", "a symbolic link" (as
// file_kind_text) or "another file".
std::string found_instead(const std::string& path);

// How a rename of a held file (rename_held) ended.
struct HeldRename {
  int error = 0;             // the rename failed (nothing moved): the host's error number
  std::string found;         // else, when TO got something else: what (found_instead)
  bool returned = false;     // that something is under FROM again
  int rewrite_error = -1;    // the held file given TO again: 0, or the host's error number
  bool ok() const { return error == 0 && found.empty(); }
};

// Renames FROM, which held the held file HELD when it was checked, to TO,
// and checks TO after: a rename moves whatever FROM holds by then. Where
// TO holds anything else (another program put it under FROM since), that
// is moved back under FROM (by a link, which never replaces, then the
// removal of TO) and TO gets the held file again: a link to it where it
// still has a name, else a synced copy of it with its mode and
// modification time. Nothing is ever removed but the second name of the
// file moved back.
HeldRename rename_held(const std::string& from, const std::string& to, const HeldFile& held);

// The line that says that what the rename of HELD_NAME, where the earlier
// NAME was kept, moved to TARGET (plain names) was not that file (RENAMED,
// from rename_held), SINCE saying since when another program may have put
// it there; where that is now, and whether TARGET holds the earlier file
// again.
std::string held_rename_taken(const HeldRename& renamed, const std::string& name, const std::string& held_name,
                              const std::string& target, std::string_view since);

// The host's message for an error number ("No such file or directory").
std::string host_message(int error);

// The folder of a host path, "." for a name without one.
std::string folder_of(const std::string& path);

// A folder as a message names it: its absolute path where it can be had.
std::string shown_folder(const std::string& folder);

}  // namespace torvi
