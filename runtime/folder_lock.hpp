// The run's lock on the folders it writes outputs in, so that two runs never
// write the same outputs, and the notes and refusals of taking it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace torvi {

// Takes the run's lock on FOLDER (a host folder name; empty for the current
// folder): an exclusive lock on the lock file ".torvi.lock" in the folder,
// held until the process ends, so that two runs never write the same
// outputs; it needs no right to read the folder. The lock file is opened
// without following a link and without blocking; where it is missing it is
// made new, readable by every user (mode 0644 whatever the umask), which is
// all a lock needs; one that is there is used as it is, its mode never
// changed. A folder that the run locked, or left unlocked, before
// is not tried again. 0; 52 when another run holds it; or, for a lock file
// the run cannot use (one it cannot open or make, or one that is not a
// regular file: a symbolic link, a FIFO, a folder), the open status of the
// cause (30 for a file that is not a regular one), with lock_refusal()
// naming the file, what it is and what to do, and a line in the listing when
// the print file is open. A folder the run may not write in is left
// unlocked without a word (the run can change no file there); one on a
// file system that cannot lock is left unlocked, and a warning line goes to
// the print file (kept until it is open).
// Right after it takes a folder's lock, a commit interrupted there is
// mended (mend_interrupted_commit); a folder left unlocked on a file system
// that cannot lock is not mended, as its journal may be that of a run still
// going on: the journal is left and said on standard error and in the
// listing.
std::int32_t lock_folder(std::string_view FOLDER);

// The line that says why lock_folder last refused a folder whose lock file
// the run cannot use ("The folder ... cannot be locked against other runs:
// the lock file ... is a symbolic link to ...; remove the link and run
// again"); empty when its last call refused none.
const std::string& lock_refusal();

// Whether FOLDER (a host folder name) was left unlocked because its file
// system cannot lock: another run may be writing the same outputs there at
// once.
bool folder_cannot_lock(const std::string& folder);

// Prints the warnings of lock_folder that wait for the print file, when it
// is open.
void print_lock_notes();

// Syncs FOLDER, locked before by lock_folder, the first time the run opens
// an output there (a folder that cannot be synced fails the run before it
// writes its outputs instead of at its end); nothing for a folder synced
// before or never locked. 0 or the host's error number.
int sync_folder_once(const std::string& folder);

namespace detail {
// Part of reset_runtime_state: releases the folders' locks and forgets the
// folders tried and the notes that wait for the print file.
void reset_folder_lock();
}  // namespace detail

}  // namespace torvi
