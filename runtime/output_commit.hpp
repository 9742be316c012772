// The output files of a run, written under temporary names and put in place
// all or none when the run ends without error (the commit; its journal is
// runtime/commit_journal.hpp, the folders' lock runtime/folder_lock.hpp).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace torvi {

// An output file of the run that is not yet in place: its full name and the
// temporary name it is written under.
struct PendingOutput {
  std::string name;
  std::string temporary;
  bool replaced = false;  // the name holds this run's file: a failed commit could not give it back
  // The file this run made under the temporary name and holds
  // (hold_output_made), which alone the commit puts under the name.
  bool made = false;
  dev_t device = 0;
  ino_t inode = 0;
  // A descriptor (O_PATH) held on that file until the commit ends, so that
  // its inode cannot be given to another file meanwhile, even after its
  // unit is closed or its name taken away; -1 for none.
  int pin = -1;
  bool lost = false;  // the temporary name no longer holds that file: the commit refused it
};

// The output files opened through open_output_file and not yet put in place,
// in the order of their first opening.
const std::vector<PendingOutput>& pending_outputs();

// Makes NAME (a full name) an output of the run that another layer writes
// itself (the database layer) under TEMPORARY, the name followed by ".tmp":
// what an earlier run left under it is removed, the folder is locked as for
// open_output_file, and the file is put in place with the others. The layer
// makes the file new and tells which file it is with note_output_made. 0, or the
// status of a temporary file that cannot be removed (30 for a name that
// holds anything but a regular file, which is left as it is), 43 for an
// empty or too long name, 52 when another run holds the folder, the open
// status of the cause when the folder cannot be synced (both said on
// standard error), or another refusal of claim_temporary. A temporary file
// that cannot be made is noted as the run's write failure with its cause,
// as open_output_file does.
std::int32_t begin_output_file(std::string_view NAME, std::string& TEMPORARY);

// The temporary name of the pending output NAME, empty when NAME is none.
std::string output_temporary_of(std::string_view NAME);

// Records the file (DEVICE and INODE) that the run has just made under the
// temporary name of the pending output NAME and holds it (the output's pin)
// until the commit ends; nothing when NAME is none. 0; 30, with the output
// marked lost and not made, when the temporary name no longer holds that
// file; or, when the file cannot be held (a run out of descriptors), the
// open status of the cause (603 for too many open files), the output not
// made. The cause is kept in open_failure_cause.
std::int32_t hold_output_made(std::string_view NAME, dev_t DEVICE, ino_t INODE);

// hold_output_made for a layer that makes the file itself and writes it
// whatever the answer (the database layer): a file that cannot be held is
// reported at once as report_output_open_failure does (the run then ends
// with status 1, naming the file and the cause), while one that is not the
// run's own is left to the commit, which refuses it. True when held.
bool note_output_made(std::string_view NAME, dev_t DEVICE, ino_t INODE);

// Checks that UNIT, just opened again by name on the temporary file of the
// pending output NAME (a later water depth appending to it), holds the file
// the run made there; UNIT 0 checks the name itself (not followed) before it
// is opened. 0; or 30, with the unit closed, the output marked lost and the
// cause kept in open_failure_cause, when it holds another file (a run or
// user replaced or removed the run's own).
std::int32_t check_reopened_output(std::int32_t unit, std::string_view NAME);

// Refuses the temporary name TEMPORARY of the output NAME, in a folder on a
// file system that cannot lock, when it holds a file the run did not make
// (it may be another run's, writing the same output now): the file is left
// as it is, the refusal said on standard error and in the listing. 0 when
// the folder can be locked or the name is free or the run's own; else 601.
std::int32_t refuse_unlocked_leftover(const std::string& folder, const std::string& name,
                                      const std::string& temporary);

// Puts every pending output in place, all of them or none. Each unit still
// connected to a temporary file is closed and every temporary file synced;
// each earlier file is kept under the name followed by ".bak.tmp" (a hard
// link, or a synced copy where the file system has none) while it stays
// under its name; the journal of the commit is written in each outputs'
// folder (runtime/commit_journal.hpp) and the folders synced; then each
// temporary file replaces its name in one step, and each name is checked to
// hold the file the run holds (its pin): a rename moves whatever the
// temporary name holds by then. Only when every name holds its new file do
// the kept files become the names with ".bak" (an older ".bak" replaced);
// the journals are removed and the folders synced. Each kept file is held
// open from when it is put under its held name, and every name a held file
// or the journal is renamed to is checked after the rename: where it holds
// anything else (another program put it under the temporary name since),
// that is put back under the temporary name, the name gets the held file
// again (rename_held, runtime/commit_files.hpp), and a line says so; a
// held name that no longer holds the file just kept there, or a journal
// whose name holds another file, fails the commit before any name
// changes. When a step fails
// before the last output is in place, or a name holds another file after
// the renames (the output then marked lost, that file going back to the
// temporary name), the names replaced so far get their earlier files back
// (a name that had none is removed, its file going back to the temporary
// name), nothing else is changed, and the outputs stay pending; a name that
// cannot be given back is marked replaced and the journal kept for the next
// run. The files the outputs hold are let go when the commit ends, whatever
// its end. Nothing changes when a temporary
// name no longer holds the file the run made there (hold_output_made; the
// output is then marked lost), when a folder
// holds a journal (even a dangling link under its name) or anything but a
// regular file under the journal's temporary name, when an output's name,
// held or backup name holds anything but a regular file, or when a held
// file left there is not the same file as its output or backup (it may be
// the only copy of an earlier output); a held file that is the same file is
// removed. Returns the lines that say what failed, none when all went
// well; when every name is new but a backup could not be named, the lines
// say where the earlier file is, the journal stays and nothing is pending.
std::vector<std::string> put_outputs_in_place();

// Whether an output file was refused because of its folder: another run
// holds it, or it cannot be synced (the outputs could not be made safe when
// they take their names), a mending there could not be made durable, or an
// earlier file there could not be kept. The run then ends with status 1.
bool output_refused_by_folder();

// For open_output_file (runtime/files.hpp), which opens the pending outputs
// written through numbered units.

// Makes TEMPORARY, the temporary name of the output NAME, the run's own for
// UNIT (0 for none): the folder locked against another run writing the same
// outputs (which would remove this run's files or put its own beside them),
// and what an earlier run left under the name removed (anything but a
// regular file there is refused and left as it is). In a folder on a file
// system that cannot lock, where another run may be writing the same output
// now, only the run's own file under the name is removed: any other is left
// as it is and the output refused with 601 (said on standard error and in
// the listing), and a name found free is not touched (the file is then made
// exclusively, which refuses one made there since). 0, 52 (said on standard
// error) when another run holds the folder, the status of lock_folder (said
// too) for a lock file the run cannot use, the open status of the cause for
// a folder that cannot be synced, or the status of a temporary file that
// cannot be removed (34 when another unit holds it, 30 for one that is not a
// regular file), its cause kept in open_failure_cause. Refused too, failing
// the run as a folder does: every output after a mending of this run that
// could not be made durable (mending_failure, said when it was done; the
// open status of its cause), and an output whose earlier file the commit
// could not keep as the backup, one of another user that the run's user
// may not read (600, said on standard error with its owner, mode and what
// to do), or, in a folder with the sticky bit, a file of another user that
// the run would have to rename or remove and may not (600, said alike):
// its earlier output, its backup where there is an earlier output, a held
// file the commit would refuse (one that is not a regular file, or not a
// second name of the output or its backup), a file under its temporary
// name or under the journal's. In a folder that cannot be locked, anything
// under the journal's temporary name refuses the output too (601, said on
// standard error and in the listing): it may be another run's journal being
// written.
std::int32_t claim_temporary(std::int32_t unit, const std::string& name, const std::string& temporary);

// Adds the output NAME, written under TEMPORARY, to the pending outputs
// unless it is one already.
void add_pending_output(const std::string& name, const std::string& temporary);

// The host's cause of the last output that could not be opened, where it is
// known better than its I/O status says ("it is a folder"); empty otherwise.
std::string& open_failure_cause();

// Notes the output TARGET that could not be opened with IOSTAT as the run's
// write failure, with the host's cause where it is known, and prints its
// line in the listing: the run ends with status 1 and names it first on
// standard error. A folder that refused the file has said so already.
void report_output_open_failure(const std::string& target, std::int32_t IOSTAT);

namespace detail {
// Part of reset_runtime_state: forgets the pending outputs and the failures
// of opening them.
void reset_output_commit();
}  // namespace detail

}  // namespace torvi
