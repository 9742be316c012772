#include "runtime/output_commit.hpp"

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_names.hpp"
#include "platform/fixed_text.hpp"
#include "platform/io_status.hpp"
#include "platform/units.hpp"
#include "runtime/commit_files.hpp"
#include "runtime/commit_journal.hpp"
#include "runtime/data_write_failure.hpp"
#include "runtime/files.hpp"
#include "runtime/folder_lock.hpp"
#include "runtime/frame_windows.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

std::vector<PendingOutput>& pending_list() {
  static std::vector<PendingOutput> list;
  return list;
}

PendingOutput* find_pending(std::string_view name) {
  for (PendingOutput& p : pending_list())
    if (p.name == name) return &p;
  return nullptr;
}

// What opening the outputs leaves for the rest of the run: whether an output
// was refused because of its folder (another run holds it, or it cannot be
// synced), which fails the run, and the host's cause of the last output that
// could not be opened.
struct OpenReports {
  bool refused_by_folder = false;
  std::string failure_cause;
};

OpenReports& open_reports() {
  static OpenReports reports;
  return reports;
}

// Whether the temporary name PATH of the output P holds the file this run
// made there (device and inode; a link under the name is not followed).
bool holds_own_file(const PendingOutput* p, const std::string& path) {
  return p != nullptr && p->made && is_file(identity_of(path), p->device, p->inode);
}

// The cause of an output whose temporary name no longer holds the file the
// run made there.
constexpr std::string_view kNotTheRunsFile =
    "it is no longer the file this run wrote: another run or user replaced or removed it";

// Lets go of the files the pending outputs hold.
void release_pins() {
  for (PendingOutput& p : pending_list()) {
    if (p.pin >= 0) ::close(p.pin);
    p.pin = -1;
  }
}

// Removes what an earlier run left under the temporary name, so that the new
// file starts empty (it is then created new). Anything but a regular file
// under the name (a symbolic link, a folder, a FIFO) is refused and left as
// it is. 0, or the status of a file that cannot be removed (34 when another
// unit holds it, 30 for one that is not a regular file), its cause kept in
// open_failure_cause.
std::int32_t clear_temporary(std::int32_t unit, const std::string& temporary) {
  const std::int32_t holder = io::inquire_file(temporary);
  if (holder != 0 && holder != unit) return io::kUnitAlreadyOpen;
  if (holder != 0) io::close_unit(unit);
  const std::string path = io::host_path(temporary);
  if (path.empty()) return io::kFileNameError;
  if (const std::string kind = not_a_regular_file(path); !kind.empty()) {
    open_failure_cause() = "it is " + kind;
    return io::kOpenFailure;
  }
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    const int error = errno;
    open_failure_cause() = host_message(error);
    return io::open_error_status(error);
  }
  return io::kOk;
}

// A synced copy of the regular file FROM under the new name TO, with FROM's
// permissions; 0 or the host's error number (a partial copy is removed).
// Neither name is followed when it is a symbolic link. MADE gets the copy's
// status.
int copy_synced(const std::string& from, const std::string& to, struct stat& made) {
  const int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return errno;
  struct stat status {};
  if (const bool read = ::fstat(in, &status) == 0; !read || !S_ISREG(status.st_mode)) {
    const int error = read ? EINVAL : errno;
    ::close(in);
    return error;
  }
  const int error = copy_file_synced(in, to, status.st_mode, &made);
  ::close(in);
  return error;
}

// Keeps the earlier file FROM also under HELD without taking it away: a hard
// link, or a synced copy where the file system refuses links. 0 or the
// host's error number. KEPT gets the device and inode of the file that was
// put under HELD: FROM's (read just before the link) or the copy's.
int keep_earlier(const std::string& from, const std::string& held, FileIdentity& kept) {
  kept = identity_of(from);
  if (::link(from.c_str(), held.c_str()) == 0) return 0;
  const int error = errno;
  if (error == EPERM || error == EXDEV || error == EOPNOTSUPP || error == ENOTSUP || error == EMLINK ||
      error == ENOSYS) {
    struct stat made {};
    const int copy_error = copy_synced(from, held, made);
    if (copy_error == 0) kept = identity_from(made);
    return copy_error;
  }
  return error;
}

// Why the earlier file under the host path NAME could not be kept beside
// its name when the outputs take their names (keep_earlier), empty when it
// can: a file of another user that the run's user may not read can neither
// be copied nor, where the host protects hard links (as hosts do by
// default), linked. Found when the output is opened, so that the run does
// not compute what it cannot put in place.
std::string earlier_file_refused(const std::string& name) {
  struct stat status {};
  if (::lstat(name.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid == ::geteuid() ||
      ::faccessat(AT_FDCWD, name.c_str(), R_OK, AT_EACCESS) == 0) {
    return {};
  }
  return "The earlier " + name + " cannot be kept as its backup: this run's user may not read it (it " +
         ownership_text(status) + "); its owner can make it readable (chmod a+r " + name +
         "), or it can be moved away (mv " + name + " " + name + ".old), and run again (" + name + " not written)";
}

// Whether the run may rename or remove any file, whoever owns it, in a
// folder whose sticky bit keeps others' files to their owners: the
// capability to act as a file's owner (root has it).
bool acts_as_any_owner() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3> data{};
  if (::syscall(SYS_capget, &header, data.data()) != 0) return ::geteuid() == 0;
  return (data[CAP_TO_INDEX(CAP_FOWNER)].effective & CAP_TO_MASK(CAP_FOWNER)) != 0;
}

// Whether FILE (a host path, not followed) is another user's in a shared
// folder whose sticky bit (as /tmp's) keeps each file to its owner and the
// folder's, so that this run may neither rename nor remove it; STATUS gets
// its lstat. A run that may act as any file's owner is never kept from one.
bool kept_from_this_run(const std::string& file, struct stat& status) {
  struct stat folder {};
  if (::stat(folder_of(file).c_str(), &folder) != 0 || (folder.st_mode & S_ISVTX) == 0) return false;
  const uid_t user = ::geteuid();
  return folder.st_uid != user && ::lstat(file.c_str(), &status) == 0 && status.st_uid != user &&
         !acts_as_any_owner();
}

// The line that refuses the output NAME (a host path) for FILE, of STATUS,
// which this run would have to take away (kept_from_this_run): SUBJECT names
// it, VERB says what the run would do to it, and the owner is told how to
// make way.
std::string kept_file_line(const std::string& subject, std::string_view verb, const std::string& file,
                           const struct stat& status, const std::string& name) {
  return subject + " cannot be " + std::string(verb) + " by this run: it " + ownership_text(status) +
         ", and in the shared folder " + shown_folder(folder_of(file)) + " (sticky bit) only its owner or the " +
         "folder's may rename or remove it; its owner can move it away (mv " + file + " " + file + ".old), or the " +
         "outputs can be written in another folder (FWAV), and run again (" + name + " not written)";
}

// Why the names the commit of the output under the host path NAME changes
// could not be changed by this run, empty when they can: in a shared folder
// with the sticky bit, another user's earlier output (which the commit
// replaces), its backup NAME.bak where there is an earlier output (the
// commit replaces the backup only then), or a held file NAME.bak.tmp that
// the commit would refuse (anything but a regular file, or a file that is
// not a second name of the output or its backup: it may be the only copy of
// an earlier output, which only its owner can keep or remove) would refuse
// the commit after the whole computation. Found when the output is opened
// instead.
std::string commit_names_kept(const std::string& name) {
  const std::string backup = name + ".bak", held = name + std::string(kHeldSuffix);
  struct stat status {};
  if (kept_from_this_run(name, status)) return kept_file_line("The earlier " + name, "replaced", name, status, name);
  if (name_taken(name) && kept_from_this_run(backup, status))
    return kept_file_line("The backup " + backup, "replaced", backup, status, name);
  if (kept_from_this_run(held, status)) {
    if (const std::string kind = file_kind_text(status.st_mode); !kind.empty())
      return kept_file_line("The leftover " + held + " (" + kind + ")", "removed", held, status, name);
    if (!same_file(held, name) && !same_file(held, backup))
      return kept_file_line("The leftover " + held + " (it may be the only copy of an earlier " + name + ")",
                            "moved away", held, status, name);
  }
  return {};
}

// What the user can do about FILE, a leftover in a folder that cannot be
// locked that refuses the output NAME, once no run is using the folder:
// remove it; or, where it is another user's in a shared folder with the
// sticky bit (which this run may not rename or remove), what its owner can
// do, naming the owner.
std::string unlocked_leftover_remedy(const std::string& file, const std::string& name) {
  const std::string not_written = " (" + io::host_path(name) + " not written)";
  struct stat status {};
  if (!kept_from_this_run(file, status)) return "once no run is using the folder, remove it and run again" + not_written;
  return "it " + ownership_text(status) + ", and in the shared folder " + shown_folder(folder_of(file)) +
         " (sticky bit) only its owner or the folder's may rename or remove it: once no run is using the folder, its "
         "owner can move it away (mv " + file + " " + file + ".old), or the outputs can be written in another folder "
         "(FWAV), and run again" + not_written;
}

// Refuses the outputs of FOLDER, a folder on a file system that cannot lock,
// while the journal's temporary name there holds anything: the journal of
// another run putting its outputs in place now, or one a run killed while
// it wrote it left. The commit could not write its own journal there, so
// the output NAME is refused before it is written. 0, or 601 with the
// refusal said.
std::int32_t refuse_unlocked_journal_leftover(const std::string& folder, const std::string& name) {
  if (!folder_cannot_lock(folder) || !name_taken(written_journal_path(folder))) return io::kOk;
  open_reports().refused_by_folder = true;
  const std::string file = shown_journal_path(folder) + std::string(kTemporarySuffix);
  const std::string line = "The folder " + shown_folder(folder) + " cannot be locked against other runs, and " + file +
                           " may be the journal of another run putting its output files in place now (or one that a "
                           "killed run left): it was left as it is; " + unlocked_leftover_remedy(file, name);
  print_listing_block(std::vector<std::string>{" *** ERROR: " + line});
  MSGBOX(102, line);
  return io::open_error_status(EEXIST);
}

// One output in a commit: its host paths and how far it got.
struct CommitStep {
  PendingOutput* output;
  std::string name, temporary, held, backup;
  bool earlier = false;   // the name held a file before
  bool kept = false;      // the earlier file is also under the held name
  bool replaced = false;  // the name holds the file renamed from its temporary name
  // What that rename put under the name was not the file the run holds:
  // another program put it under the temporary name after it was checked.
  bool foreign = false;
  // The file put under the held name (the earlier file, or its copy), held
  // from then until the commit ends: the held name, and the name or backup
  // it is renamed to, must hold it.
  HeldFile kept_file{};
};

// What the rename of STEP put under its name, as the lines of a put-back
// name it.
std::string renamed_file(const CommitStep& step) {
  return step.foreign ? "the file put under " + step.output->temporary + " since" : std::string("this run's file");
}

// Keeps the file the rename put under the name of STEP also under its
// temporary name, by a link, which never replaces: another run's file made
// there since is left as it is. A line in TROUBLE, with the cause, where it
// cannot be kept; the output is then marked lost.
void keep_own_file(CommitStep& step, std::vector<std::string>& trouble) {
  if (::link(step.name.c_str(), step.temporary.c_str()) == 0) return;
  step.output->lost = true;
  trouble.push_back(step.output->name + ": " + renamed_file(step) + " could not be kept as " +
                    step.output->temporary + " (linking " + step.output->name + ": " + host_message(errno) + ")");
}

// Takes the file the rename put under the name of STEP, which had no file
// before, back to its temporary name. In a folder that cannot be locked
// another run may have made its own file under that name since: a link,
// which never replaces, keeps the file there only where the name is free.
// The name is removed then, but a file another program put there is
// removed from it only where it is kept under the temporary name: it is
// never lost. 0, or the host's error number when the name still holds the
// file.
int take_back(CommitStep& step, std::vector<std::string>& trouble) {
  if (!folder_cannot_lock(folder_of(step.name))) {
    if (rename_error(step.name, step.temporary) == 0) return 0;
  } else {
    keep_own_file(step, trouble);
  }
  if (step.foreign && !same_file(step.name, step.temporary)) return EEXIST;
  return ::unlink(step.name.c_str()) == 0 ? 0 : errno;
}

// The line that says that what the rename of the held name of STEP moved to
// TARGET (a plain name: the output's or its backup's) was not the earlier
// file kept there (BACK, from rename_held), where that is now, and whether
// TARGET holds the earlier file again.
std::string held_file_taken(const CommitStep& step, const HeldRename& back, const std::string& target) {
  const std::string& name = step.output->name;
  return held_rename_taken(back, name, name + std::string(kHeldSuffix), target,
                           "after the commit kept the earlier file there");
}

// Gives the names replaced so far their earlier files back, newest first:
// the file each rename put there goes back to its temporary name (a link
// where the name had a file, so that the name is never without one). Lines
// for the names that could not be given back, and for the files that could
// not be kept.
void put_back(std::vector<CommitStep>& steps, std::vector<std::string>& trouble) {
  for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
    if (!step->replaced) continue;
    if (step->earlier) {
      keep_own_file(*step, trouble);
      const HeldRename back = rename_held(step->held, step->name, step->kept_file);
      if (back.error != 0) {
        trouble.push_back(step->output->name + " holds " + renamed_file(*step) + "; its earlier file is " +
                          step->output->name + std::string(kHeldSuffix) + " (" + host_message(back.error) + ")");
        continue;
      }
      step->kept = false;
      if (!back.found.empty()) {
        trouble.push_back(step->output->name + ": " + held_file_taken(*step, back, step->output->name));
        if (back.rewrite_error != 0) continue;
      }
    } else if (const int error = take_back(*step, trouble); error != 0) {
      trouble.push_back(step->output->name + " could not be removed again (" + host_message(error) + ")");
      continue;
    }
    step->replaced = false;
  }
  for (CommitStep& step : steps) step.output->replaced = step.replaced;
  // The held names of the files that were never replaced are links to (or
  // copies of) files still under their names; one that holds another file
  // by now is left as it is.
  for (const CommitStep& step : steps)
    if (step.kept && !step.replaced && holds_file(step.held, step.kept_file)) ::unlink(step.held.c_str());
}

// The first output of STEPS in FOLDER (a host folder name), as lines name
// it: a failure in a folder is told under an output of its own.
std::string first_output_in(const std::vector<CommitStep>& steps, const std::string& folder) {
  for (const CommitStep& step : steps)
    if (folder_of(step.name) == folder) return step.output->name;
  return steps.front().output->name;
}

// The identity of the file the output P holds (its pin), as the journal
// records its new file: what is under its temporary name by then may be
// another program's.
FileIdentity held_identity(const PendingOutput& p) {
  struct stat held {};
  if (p.pin < 0 || ::fstat(p.pin, &held) != 0) return {};
  return identity_from(held);
}

// Writes the journal of each folder's outputs (their plain names and which
// files their earlier, held and new files are); false, with a line in
// TROUBLE and no journal left, when one cannot be written.
bool write_journals(const std::vector<CommitStep>& steps, const std::vector<std::string>& folders,
                    std::vector<std::string>& trouble) {
  for (std::size_t f = 0; f < folders.size(); ++f) {
    std::vector<JournalEntry> entries;
    for (const CommitStep& step : steps) {
      if (folder_of(step.name) != folders[f]) continue;
      const std::string plain = step.name.substr(step.name.find_last_of('/') + 1);
      entries.push_back({plain, step.earlier ? identity_of(step.name) : FileIdentity{},
                         step.kept ? identity_from(step.kept_file.status) : FileIdentity{}, held_identity(*step.output)});
    }
    std::string instead;
    if (const int error = write_commit_journal(folders[f], entries, folder_cannot_lock(folders[f]), &instead);
        error != 0) {
      const std::string journal = shown_journal_path(folders[f]);
      trouble.push_back(first_output_in(steps, folders[f]) + " not replaced (" +
                        (error < 0 ? "what was renamed from " + journal + std::string(kTemporarySuffix) + " to " +
                                         journal + " is " + instead
                                   : "writing " + journal + ": " + host_message(error)) +
                        ")");
      for (std::size_t g = 0; g < f; ++g) remove_commit_journal(folders[g]);
      return false;
    }
  }
  return true;
}

// Removes the journals of the commit; a line in TROUBLE (when given) for
// one that stays.
void remove_journals(const std::vector<std::string>& folders, std::vector<std::string>* trouble = nullptr) {
  for (const std::string& folder : folders) {
    if (const int error = remove_commit_journal(folder); error != 0 && trouble != nullptr) {
      trouble->push_back("Output files replaced, but " + shown_journal_path(folder) +
                         " could not be removed (" + host_message(error) + ")");
    }
  }
}

// Undoes a commit that failed with names replaced: each gets its earlier
// file back (put_back) and the journals go, unless a name could not be
// given back, from which the next run in the folder undoes the commit.
void undo_commit(std::vector<CommitStep>& steps, const std::vector<std::string>& folders,
                 std::vector<std::string>& trouble) {
  put_back(steps, trouble);
  if (std::any_of(steps.begin(), steps.end(), [](const CommitStep& s) { return s.replaced; })) return;
  // Every name has its earlier file back; a journal that stays is said,
  // and the next run in the folder, finding every name as it was, removes it.
  for (const std::string& folder : folders) {
    if (const int error = remove_commit_journal(folder); error != 0) {
      trouble.push_back("Output files given their earlier files back, but " + shown_journal_path(folder) +
                        " could not be removed (" + host_message(error) + "): it stays, and the next run in " +
                        "the folder removes it");
    }
  }
}

// Whether the name of STEP holds the file the run holds (the device and
// inode of its pin, which keep that inode from any other file), the name
// not followed.
bool holds_pinned_file(const CommitStep& step) {
  const FileIdentity held = held_identity(*step.output);
  return held.present && is_file(identity_of(step.name), held.device, held.inode);
}

// Why the names of one output (STEP, its earlier file found) cannot take
// part in the commit; empty when they can. None is followed: the name, its
// held or its backup name holding anything but a regular file (a link or a
// FIFO under the name would become the backup), and a held file left over
// that may be the only copy of an earlier output (not the same file as the
// name or its backup) refuse it.
std::string names_refused(const CommitStep& step) {
  const std::string& name = step.output->name;
  const std::string held = name + std::string(kHeldSuffix), backup = name + ".bak";
  if (const std::string kind = not_a_regular_file(step.name); !kind.empty()) return name + " is " + kind;
  if (const std::string kind = not_a_regular_file(step.held); !kind.empty()) return held + " is " + kind;
  if (const std::string kind = not_a_regular_file(step.backup); step.earlier && !kind.empty())
    return backup + " is " + kind;
  if (name_taken(step.held) && !same_file(step.held, step.name) && !same_file(step.held, step.backup))
    return leftover_held_file_line(name);
  return {};
}

// The first part of put_outputs_in_place: every pending output's unit
// closed, its temporary file synced and its names checked, and the folder
// of each checked for a journal left there (lstat: a journal that is a
// dangling link is there too) and for anything but a regular file under the
// journal's temporary name. STEPS and FOLDERS get the outputs and their
// folders, TROUBLE a line for each output that is refused.
void check_outputs(std::vector<CommitStep>& steps, std::vector<std::string>& folders,
                   std::vector<std::string>& trouble) {
  for (PendingOutput& p : pending_list()) {
    const std::string not_replaced = p.name + " not replaced (";
    if (const std::int32_t unit = io::inquire_file(p.temporary); unit != 0) {
      if (const std::int32_t status = io::close_unit(unit); status != io::kOk) {
        trouble.push_back(not_replaced + "writing " + p.temporary + ": " + iostat_text(status) + ")");
        continue;
      }
    }
    const std::string backup = p.name + ".bak";
    if (io::inquire_file(p.name) != 0 || io::inquire_file(backup) != 0) {
      trouble.push_back(not_replaced + (io::inquire_file(p.name) != 0 ? p.name : backup) + " is in use)");
      continue;
    }
    CommitStep step{&p, io::host_path(p.name), io::host_path(p.temporary),
                    io::host_path(p.name + std::string(kHeldSuffix)), io::host_path(backup)};
    // Only the file the run made goes under the name: one that another run
    // or user put under the temporary name since is refused.
    const int sync_error = sync_path(step.temporary, false);
    if (!holds_own_file(&p, step.temporary)) {
      p.lost = true;
      trouble.push_back(not_replaced + p.temporary + " is no longer the file this run wrote: another run or user " +
                        "replaced or removed it)");
      continue;
    }
    if (sync_error != 0) {
      trouble.push_back(not_replaced + p.temporary + ": " + host_message(sync_error) + ")");
      continue;
    }
    const std::string folder = folder_of(step.name);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    // A journal that the run could not mend when it took the folder would
    // be overwritten by this commit's own. Every output there is refused
    // for it, as the held files beside them are that commit's: the lines
    // of its journal say what to do with them.
    if (name_taken(commit_journal_path(folder))) {
      trouble.push_back(not_replaced + shown_journal_path(folder) + " of an earlier run was left as it was)");
      continue;
    }
    if (const std::string kind = not_a_regular_file(written_journal_path(folder)); !kind.empty()) {
      trouble.push_back(not_replaced + shown_journal_path(folder) + ".tmp is " + kind + ")");
      continue;
    }
    step.earlier = name_taken(step.name);
    if (const std::string why = names_refused(step); !why.empty()) {
      trouble.push_back(not_replaced + why + ")");
      continue;
    }
    steps.push_back(std::move(step));
  }
}

}  // namespace

std::int32_t refuse_unlocked_leftover(const std::string& folder, const std::string& name,
                                      const std::string& temporary) {
  const std::string path = io::host_path(temporary);
  if (!folder_cannot_lock(folder) || !name_taken(path) || holds_own_file(find_pending(name), path)) return io::kOk;
  open_reports().refused_by_folder = true;
  const std::string line = "The folder " + shown_folder(folder) + " cannot be locked against other runs, and " + path +
                           " may be the file of another run writing it now: it was left as it is; " +
                           unlocked_leftover_remedy(path, name);
  print_listing_block(std::vector<std::string>{" *** ERROR: " + line});
  MSGBOX(102, line);
  return io::open_error_status(EEXIST);
}

std::int32_t claim_temporary(std::int32_t unit, const std::string& name, const std::string& temporary) {
  const std::string folder = folder_of(io::host_path(temporary));
  if (const std::int32_t status = lock_folder(folder); status != io::kOk) {
    open_reports().refused_by_folder = true;
    MSGBOX(102, (lock_refusal().empty() ? "Another run is using the folder " + folder : lock_refusal()) + " (" +
                    io::host_path(name) + " not written)");
    return status;
  }
  // The folder is synced when the outputs take their names; one that cannot
  // be synced fails the run now, before it writes the outputs, instead of at
  // its end.
  if (const int error = sync_folder_once(folder); error != 0) {
    open_reports().refused_by_folder = true;
    MSGBOX(102, "The folder " + shown_folder(folder) + " cannot be synced: " + host_message(error) + " (" +
                    io::host_path(name) + " not written)");
    return io::open_error_status(error);
  }
  // A mending of this run that could not be made durable refuses every
  // output, and an earlier file that could not be kept as the backup its
  // own, before it is written.
  if (mending_failure() != 0) {
    open_reports().refused_by_folder = true;
    return io::open_error_status(mending_failure());
  }
  for (const std::string& why : {earlier_file_refused(io::host_path(name)), commit_names_kept(io::host_path(name))}) {
    if (why.empty()) continue;
    open_reports().refused_by_folder = true;
    MSGBOX(102, why);
    return io::kAccessNotAllowed;
  }
  if (const std::int32_t status = refuse_unlocked_journal_leftover(folder, name); status != io::kOk) return status;
  if (const std::int32_t status = refuse_unlocked_leftover(folder, name, temporary); status != io::kOk) return status;
  // Another user's file under the temporary name, or under the journal's,
  // in a shared sticky folder is one this run could not replace when it
  // makes its file or writes its journal there: found now, with its owner
  // and what to do.
  for (const std::string& file : {io::host_path(temporary), shown_journal_path(folder) + std::string(kTemporarySuffix)}) {
    struct stat status {};
    if (!kept_from_this_run(file, status)) continue;
    open_reports().refused_by_folder = true;
    MSGBOX(102, kept_file_line("The leftover " + file, "replaced", file, status, io::host_path(name)));
    return io::kAccessNotAllowed;
  }
  // Where another run may make its file under the name at any moment, a name
  // found free is left to the exclusive create, which refuses a file made
  // there since: removing it first could take away that run's file.
  if (folder_cannot_lock(folder) && !holds_own_file(find_pending(name), io::host_path(temporary))) return io::kOk;
  return clear_temporary(unit, temporary);
}

void add_pending_output(const std::string& name, const std::string& temporary) {
  if (find_pending(name) == nullptr) pending_list().push_back({name, temporary});
}

std::string& open_failure_cause() { return open_reports().failure_cause; }

void report_output_open_failure(const std::string& target, std::int32_t IOSTAT) {
  if (IOSTAT == io::kOk || open_reports().refused_by_folder) return;
  const std::string line = note_output_open_failure(io::host_path(target), IOSTAT, open_failure_cause());
  print_listing_block(std::vector<std::string>{"     " + line});
}

const std::vector<PendingOutput>& pending_outputs() { return pending_list(); }

namespace {

// The commit of put_outputs_in_place: TROUBLE gets the lines that say what
// failed. True when every name holds its new file.
bool commit_outputs(std::vector<std::string>& trouble) {
  std::vector<CommitStep> steps;
  // The earlier files kept are held until the commit ends, whatever its end.
  struct Release {
    std::vector<CommitStep>& steps;
    ~Release() {
      for (CommitStep& step : steps) release_file(step.kept_file);
    }
  } release{steps};
  std::vector<std::string> folders;
  // Every file closed and synced, and every name checked, before any name
  // changes: a failure here changes nothing.
  check_outputs(steps, folders, trouble);
  if (!trouble.empty()) return false;

  // The earlier files kept under their held names, still under their own.
  for (CommitStep& step : steps) {
    if (!step.earlier) continue;
    // Left by a run killed in its commit before its journal was written: a
    // second name of the earlier file or of its backup (checked above).
    if (same_file(step.held, step.name) || same_file(step.held, step.backup)) ::unlink(step.held.c_str());
    const std::string held = step.output->name + std::string(kHeldSuffix);
    FileIdentity kept;
    if (const int error = keep_earlier(step.name, step.held, kept); error != 0) {
      trouble.push_back(step.output->name + " not replaced (keeping " + step.output->name + " as " + held + ": " +
                        host_message(error) + ")");
      put_back(steps, trouble);
      return false;
    }
    // Held from now on, as the new files are: another program may put a
    // file under the held name before it is renamed.
    if (!hold_file(step.held, kept.device, kept.inode, step.kept_file)) {
      const int error = errno;
      if (is_file(identity_of(step.held), kept.device, kept.inode)) {
        // The run's own, which it cannot hold (a run out of descriptors).
        ::unlink(step.held.c_str());
        trouble.push_back(step.output->name + " not replaced (" + held + " cannot be held open until the outputs " +
                          "are in place: " + host_message(error) + ")");
      } else {
        trouble.push_back(step.output->name + " not replaced (" + held + " is " + found_instead(step.held) +
                          ", not the earlier " + step.output->name + " this run kept there: another run or user " +
                          "put it there since; it was left as it is)");
      }
      put_back(steps, trouble);
      return false;
    }
    step.kept = true;
  }
  // The journal of what follows, then the backups and the journal on disk
  // before any name changes; a journal or a folder that cannot be synced
  // fails the commit while nothing is replaced yet.
  if (!write_journals(steps, folders, trouble)) {
    put_back(steps, trouble);
    return false;
  }
  for (const std::string& folder : folders) {
    if (const int error = sync_path(folder, true); error != 0) {
      trouble.push_back(first_output_in(steps, folder) + " not replaced (syncing the folder " + shown_folder(folder) + ": " +
                        host_message(error) + ")");
      put_back(steps, trouble);
      remove_journals(folders);
      return false;
    }
  }

  // Each name replaced in one step; a failure puts back what was replaced.
  // The rename of the last name is the commit point.
  for (CommitStep& step : steps) {
    if (const int error = rename_error(step.temporary, step.name); error != 0) {
      trouble.push_back(step.output->name + " not replaced (" + step.output->temporary + " to " +
                        step.output->name + ": " + host_message(error) + ")");
      undo_commit(steps, folders, trouble);
      return false;
    }
    step.replaced = true;
  }
  // A rename moves whatever its temporary name holds by then: another
  // program may have put a file there (by a rename over it, or a link or a
  // FIFO where it removed it) after the check above. Every name must hold
  // the file the run holds, or the commit is undone.
  for (CommitStep& step : steps) {
    if (holds_pinned_file(step)) continue;
    step.foreign = true;
    step.output->lost = true;
    const std::string kind = not_a_regular_file(step.name);
    trouble.push_back(step.output->name + " not replaced (what was renamed from " + step.output->temporary + " to " +
                      step.output->name + " is " +
                      (!name_taken(step.name) ? "gone" : kind.empty() ? "another file" : kind) +
                      ", not the file this run wrote: another run or user put it under " + step.output->temporary +
                      " after the commit checked it)");
  }
  if (!trouble.empty()) {
    undo_commit(steps, folders, trouble);
    return false;
  }

  // Every name holds its new file: the earlier files become the backups.
  // A held file that cannot be renamed keeps the journal, from which the
  // next run in the folder makes it the backup.
  // A rename moves whatever the held name holds by then: the backup must
  // hold the earlier file kept there, else it is given that file again.
  bool backups_named = true;
  for (const CommitStep& step : steps) {
    if (!step.kept) continue;
    const HeldRename named = rename_held(step.held, step.backup, step.kept_file);
    if (named.error != 0) {
      backups_named = false;
      trouble.push_back(step.output->name + " replaced, but its earlier file is " + step.output->name +
                        std::string(kHeldSuffix) + " (not renamed to " + step.output->name + ".bak: " +
                        host_message(named.error) + ")");
    } else if (!named.found.empty()) {
      if (named.rewrite_error != 0) backups_named = false;
      trouble.push_back(step.output->name + " replaced, but " + held_file_taken(step, named, step.output->name + ".bak"));
    }
  }
  if (backups_named) remove_journals(folders, &trouble);
  // The new names are in place but may not survive a power loss: the run
  // says so and does not end as a success.
  for (const std::string& folder : folders) {
    if (const int error = sync_path(folder, true); error != 0) {
      std::string names;
      for (const CommitStep& step : steps) names += (names.empty() ? "" : ", ") + step.output->name;
      trouble.push_back(names + " replaced, but the folder " + shown_folder(folder) + " could not be synced (" +
                        host_message(error) + ")");
    }
  }
  return true;
}

}  // namespace

std::vector<std::string> put_outputs_in_place() {
  std::vector<std::string> trouble;
  const bool in_place = commit_outputs(trouble);
  // The files are held until the commit ends, whatever its end.
  release_pins();
  if (in_place) pending_list().clear();
  return trouble;
}

std::int32_t begin_output_file(std::string_view NAME, std::string& TEMPORARY) {
  TEMPORARY.clear();
  const std::string name(trim_text(NAME));
  if (name.empty() || name.size() + kTemporarySuffix.size() > kFullNameLength) return io::kFileNameError;
  const std::string temporary = name + std::string(kTemporarySuffix);
  open_failure_cause().clear();
  if (const std::int32_t status = claim_temporary(0, name, temporary); status != io::kOk) {
    report_output_open_failure(temporary, status);
    return status;
  }
  if (find_pending(name) == nullptr) pending_list().push_back({name, temporary});
  TEMPORARY = temporary;
  return io::kOk;
}

std::string output_temporary_of(std::string_view NAME) {
  const PendingOutput* p = find_pending(trim_text(NAME));
  return p == nullptr ? std::string() : p->temporary;
}

std::int32_t hold_output_made(std::string_view NAME, dev_t DEVICE, ino_t INODE) {
  PendingOutput* p = find_pending(trim_text(NAME));
  if (p == nullptr) return io::kOk;
  if (p->pin >= 0) ::close(p->pin);
  p->pin = -1;
  p->made = p->lost = false;
  p->device = DEVICE;
  p->inode = INODE;
  // Held by a descriptor of its own, the file keeps its inode for the whole
  // run: a file made later under the name cannot be given it and taken for
  // this run's own. The descriptor is taken by name, so it must name the
  // file just made. A file that cannot be held could not be told from such
  // a file: its output fails.
  const int pin = ::open(io::host_path(p->temporary).c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (const int error = errno; pin < 0 && error != ENOENT) {
    open_failure_cause() = "the file made there cannot be held open until the outputs are in place: " +
                           host_message(error);
    return io::open_error_status(error);
  }
  struct stat held {};
  if (pin < 0 || ::fstat(pin, &held) != 0 || !is_file(identity_from(held), DEVICE, INODE)) {
    if (pin >= 0) ::close(pin);
    p->lost = true;
    open_failure_cause() = kNotTheRunsFile;
    return io::kOpenFailure;
  }
  p->pin = pin;
  p->made = true;
  return io::kOk;
}

bool note_output_made(std::string_view NAME, dev_t DEVICE, ino_t INODE) {
  const std::int32_t status = hold_output_made(NAME, DEVICE, INODE);
  const PendingOutput* p = find_pending(trim_text(NAME));
  // The layer goes on writing the file whatever the answer: one that cannot
  // be held fails the run now; one that is not the run's own is refused by
  // the commit.
  if (status != io::kOk && p != nullptr && !p->lost) report_output_open_failure(p->temporary, status);
  return status == io::kOk;
}

std::int32_t check_reopened_output(std::int32_t unit, std::string_view NAME) {
  PendingOutput* p = find_pending(trim_text(NAME));
  if (p == nullptr) return io::kOk;
  FileIdentity now = identity_of(io::host_path(p->temporary));
  if (unit != 0) {
    const io::UnitInquiry opened = io::inquire_unit(unit);
    now = {opened.opened, opened.device, opened.inode};
  }
  if (p->made && is_file(now, p->device, p->inode)) return io::kOk;
  if (unit != 0) io::close_unit(unit);
  p->lost = true;
  open_failure_cause() = kNotTheRunsFile;
  return io::kOpenFailure;
}

bool output_refused_by_folder() { return open_reports().refused_by_folder || mending_failure() != 0; }

namespace detail {

void reset_output_commit() {
  release_pins();
  pending_list().clear();
  open_reports() = OpenReports();
}

}  // namespace detail

}  // namespace torvi
