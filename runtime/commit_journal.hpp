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
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/commit_files.hpp"

namespace torvi {

inline constexpr std::string_view kJournalName = ".torvi.journal";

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
// other is refused (the caller checks that name first). EXCLUSIVE, for a
// folder that cannot be locked, where another run may be in its commit at
// once: nothing under either name is replaced (EEXIST). The journal's name
// is checked after it takes it: -1, with INSTEAD saying what it held and
// where that is now ("a FIFO, not the journal this run wrote: another run
// or user put it under .torvi.journal.tmp since; it is under
// .torvi.journal.tmp again"), where another program put a file under the
// name it is written under before that (the file is put back under that
// name where it can be, and no journal is left).
int write_commit_journal(const std::string& folder, const std::vector<JournalEntry>& entries,
                         bool exclusive = false, std::string* instead = nullptr);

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
// backups), and the journal is removed and the folder synced. Each rename
// of a held file is checked after it as the commit's are (rename_held): a
// file another program put under the held name since is put back there,
// the name given the earlier file again, and the mending stops there with
// the journal kept. The listing
// says what was done; where the journal could not be removed or the folder
// synced after, standard error says so too, and the run replaces no output
// file and ends with status 1 (mending_failure). A journal that does not
// read, names anything but outputs of its own folder, records one file
// under two names or as both an output's new and earlier file, or records
// files that are not as the folder holds them is left as it was and nothing
// is moved; the listing and standard error say why, what each name holds
// now, which file is the earlier complete output and the commands that undo
// or finish the commit by hand.
void mend_interrupted_commit(const std::string& folder);

// Called where FOLDER was left unlocked because its file system cannot
// lock: a journal there may be that of a run still putting its outputs in
// place, so it is left as it is, and told as a journal left alone in a
// locked folder is (read the same): in the listing and on standard error,
// what each name it records holds and the commands that undo or finish
// that commit by hand once no run is using the folder.
void report_unlocked_journal(const std::string& folder);

// The host's error number of a mending of this run that could not be made
// durable (its journal not removed, or its folder not synced after); 0 for
// none.
int mending_failure();

// Writes the listing lines of mending kept while the print file was not yet
// open; does nothing until it is.
void print_commit_mending();

namespace detail {
// Part of reset_runtime_state: forgets the listing lines kept for the print
// file and a mending failure.
void reset_commit_journal();
}  // namespace detail

}  // namespace torvi
