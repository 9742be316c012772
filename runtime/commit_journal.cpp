#include "runtime/commit_journal.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/frame_windows.hpp"
#include "runtime/print_pages.hpp"

namespace torvi {

namespace {

// The journal's first line. The identities of the first form lacked the
// modification time; a journal of that form is left alone and reported.
constexpr std::string_view kHeader = "TORVI OUTPUT COMMIT JOURNAL 2";
constexpr std::string_view kOlderHeader = "TORVI OUTPUT COMMIT JOURNAL 1";
constexpr off_t kLargestJournal = 1 << 20;

// What mending leaves for the rest of the run: its listing lines, kept
// until the print file is open, and the host's error number of a mending
// that could not be made durable.
struct MendingReports {
  std::vector<std::string> lines;
  int failure = 0;
};

MendingReports& mending_reports() {
  static MendingReports reports;
  return reports;
}

std::vector<std::string>& kept_lines() { return mending_reports().lines; }

std::string path_in(const std::string& folder, std::string_view name) { return folder + "/" + std::string(name); }

std::string identity_text(const FileIdentity& id) {
  if (!id.present) return "-";
  return std::to_string(id.device) + ":" + std::to_string(id.inode) + ":" + std::to_string(id.size) + ":" +
         std::to_string(id.modified_ns);
}

// Reads an identity written by identity_text; false for anything else.
bool read_identity(const std::string& word, FileIdentity& id) {
  id = {};
  if (word == "-") return true;
  unsigned long long device = 0, inode = 0;
  long long size = 0, modified = 0;
  int used = 0;
  if (std::sscanf(word.c_str(), "%llu:%llu:%lld:%lld%n", &device, &inode, &size, &modified, &used) != 4 ||
      used != static_cast<int>(word.size()) || size < 0 || word.find_first_of("+- ") != std::string::npos) {
    return false;
  }
  id = {true, static_cast<dev_t>(device), static_cast<ino_t>(inode), static_cast<off_t>(size), modified};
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

// Why the entries of a journal cannot be those of a commit, empty when they
// can. Every file a commit records stood beside the others when it wrote
// the journal, so each is a file of its own: an output's new file is never
// its earlier or held file, and no file is recorded under two names (only
// the earlier and held files of one output may be one file, a hard link).
// A journal that says otherwise would make a name seem to hold its new
// file when it holds another.
std::string files_not_distinct(const std::vector<JournalEntry>& entries) {
  auto same = [](const FileIdentity& a, const FileIdentity& b) {
    return a.present && b.present && a.device == b.device && a.inode == b.inode;
  };
  for (auto e = entries.begin(); e != entries.end(); ++e) {
    if (same(e->fresh, e->earlier) || same(e->fresh, e->held))
      return "it records one file as both the new and the earlier file of " + e->name;
    for (auto other = entries.begin(); other != e; ++other)
      for (const FileIdentity* a : {&e->earlier, &e->held, &e->fresh})
        for (const FileIdentity* b : {&other->earlier, &other->held, &other->fresh})
          if (same(*a, *b)) return "it records one file under both " + other->name + " and " + e->name;
  }
  return {};
}

// Reads the journal at PATH into ENTRIES; an empty text, or why it does not
// read or cannot be a commit's (files_not_distinct). Never follows a link
// nor waits on a FIFO under the name.
std::string read_journal(const std::string& path, std::vector<JournalEntry>& entries) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ELOOP ? "it is a symbolic link" : host_message(errno);
  struct stat status {};
  const bool known = ::fstat(fd, &status) == 0;
  if (!known || !S_ISREG(status.st_mode) || status.st_size > kLargestJournal) {
    ::close(fd);
    return known && !S_ISREG(status.st_mode) ? "it is " + file_kind_text(status.st_mode) : "not a journal file";
  }
  std::string text(static_cast<std::size_t>(status.st_size), '\0');
  const ssize_t got = ::read(fd, text.data(), text.size());
  ::close(fd);
  if (got != static_cast<ssize_t>(text.size())) return "cut short";
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line)) return "cut short";
  if (line == kOlderHeader) return "written by an earlier version of this program";
  if (line != kHeader) return "not a journal of this program";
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
    if (std::any_of(entries.begin(), entries.end(), [&](const JournalEntry& e) { return e.name == entry.name; }))
      return "it names " + entry.name + " twice";
    entries.push_back(entry);
  }
  if (entries.empty() || line != "END " + std::to_string(entries.size()) || std::getline(in, line)) return "cut short";
  return files_not_distinct(entries);
}

// Keeps the listing lines and prints them when the print file is open.
void tell_listing(std::vector<std::string> lines) {
  for (std::string& line : lines) kept_lines().push_back(std::move(line));
  print_commit_mending();
}

// The host paths of one output of a journal.
struct OutputPaths {
  std::string name, temporary, held, backup;
  OutputPaths(const std::string& folder, const std::string& plain)
      : name(path_in(folder, plain)),
        temporary(name + std::string(kTemporarySuffix)),
        held(name + std::string(kHeldSuffix)),
        backup(name + ".bak") {}
};

// Whether a name holds its earlier file: the file recorded as earlier or
// held (the held file given back), or nothing where it had none.
bool holds_earlier(const JournalEntry& e, const FileIdentity& now, const std::string& path) {
  if (!e.earlier.present) return !name_taken(path);
  return now.present && (now == e.earlier || now == e.held);
}

// What one output of a whole journal needs, once every entry is checked.
enum class Step { None, GiveBack, RemoveNew, DropHeldCopy, NameBackup };

// Checks every entry of a journal against the folder and decides what each
// needs; empty trouble when all agree. After the commit point every name
// holds its new file; before it, the names that do are the first ones (the
// names change in the journal's order, and are given back newest first).
std::vector<std::string> plan_mending(const std::string& folder, const std::vector<JournalEntry>& entries,
                                      bool& committed, std::vector<Step>& steps) {
  std::vector<std::string> trouble;
  std::vector<bool> fresh;
  for (const JournalEntry& e : entries) fresh.push_back(identity_of(OutputPaths(folder, e.name).name) == e.fresh);
  committed = std::all_of(fresh.begin(), fresh.end(), [](bool b) { return b; });
  steps.assign(entries.size(), Step::None);
  bool past_new = false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const JournalEntry& e = entries[i];
    const OutputPaths p(folder, e.name);
    const FileIdentity now = identity_of(p.name), held = identity_of(p.held);
    const std::string held_name = e.name + std::string(kHeldSuffix);
    if (committed) {
      if (!e.earlier.present) continue;
      if (held == e.held) steps[i] = Step::NameBackup;
      else if (identity_of(p.backup) != e.held)
        trouble.push_back("neither " + held_name + " nor " + e.name + ".bak is the earlier file recorded");
      continue;
    }
    if (fresh[i] && past_new) {
      trouble.push_back(e.name + " holds its new file after an output that does not (not the journal's order)");
    } else if (fresh[i]) {
      if (!e.earlier.present) steps[i] = Step::RemoveNew;
      else if (held == e.held) steps[i] = Step::GiveBack;
      else trouble.push_back(held_name + " is not the earlier file recorded");
    } else if (holds_earlier(e, now, p.name)) {
      past_new = true;
      // A held link to (or copy of) the earlier file is left over.
      if (e.earlier.present && held == e.held) steps[i] = Step::DropHeldCopy;
    } else {
      trouble.push_back(e.name + " is neither the new nor the earlier file recorded");
    }
  }
  return trouble;
}

// Renames the held file of E (under the host path HELD) to TARGET (its
// plain name TARGET_NAME), as a step of a checked plan; empty, or what
// failed. A rename moves whatever the held name holds by then: the file is
// held first, and TARGET checked after to hold it (rename_held). MOVES
// gets a line for the rename.
std::string rename_held_file(const JournalEntry& e, const std::string& held, const std::string& target,
                             const std::string& target_name, std::vector<std::string>& moves) {
  const std::string held_name = e.name + std::string(kHeldSuffix);
  const std::string not_renamed = held_name + " could not be renamed to " + target_name;
  HeldFile file;
  if (!hold_file(held, e.held.device, e.held.inode, file))
    return not_renamed + " (it is " + found_instead(held) + " since the mending checked it)";
  const HeldRename renamed = rename_held(held, target, file);
  release_file(file);
  if (renamed.error != 0) return not_renamed + " (" + host_message(renamed.error) + ")";
  if (renamed.found.empty()) {
    moves.push_back(held_name + " renamed to " + target_name);
    return {};
  }
  return held_rename_taken(renamed, e.name, held_name, target_name, "since the mending checked it");
}

// Carries out one step of a checked plan; empty, or what failed. MOVES
// gets a line for each change made to the folder, so that a mending that
// stops partway can say what it did.
std::string carry_out(const std::string& folder, const JournalEntry& e, Step step, std::vector<std::string>& moves) {
  const OutputPaths p(folder, e.name);
  const std::string held = e.name + std::string(kHeldSuffix), temporary = e.name + std::string(kTemporarySuffix);
  switch (step) {
    case Step::None:
      return {};
    case Step::GiveBack:
      // The new file, where it can be kept.
      if (!name_taken(p.temporary) && ::link(p.name.c_str(), p.temporary.c_str()) == 0)
        moves.push_back("the new " + e.name + " linked as " + temporary);
      return rename_held_file(e, p.held, p.name, e.name, moves);
    case Step::RemoveNew:
      // A removal cannot be checked after it: the name is checked again
      // just before, as a step done before it took time.
      if (identity_of(p.name) != e.fresh) return e.name + " is no longer the new file recorded";
      if (name_taken(p.temporary)) {
        if (::unlink(p.name.c_str()) != 0) return e.name + " could not be removed (" + host_message(errno) + ")";
        moves.push_back(e.name + " removed");
      } else {
        if (const int error = rename_error(p.name, p.temporary); error != 0)
          return e.name + " could not be removed (" + host_message(error) + ")";
        moves.push_back(e.name + " renamed to " + temporary);
      }
      return {};
    case Step::DropHeldCopy:
      if (const FileIdentity now = identity_of(p.held); now != e.held) {
        if (!now.present && !name_taken(p.held)) return {};
        return held + " is no longer the earlier file recorded";
      }
      if (::unlink(p.held.c_str()) != 0) {
        if (errno == ENOENT) return {};
        return held + " could not be removed (" + host_message(errno) + ")";
      }
      moves.push_back(held + " removed");
      return {};
    case Step::NameBackup:
      return rename_held_file(e, p.held, p.backup, e.name + ".bak", moves);
  }
  return {};
}

// A host path in single quotes for a shell command line.
std::string quoted(const std::string& path) {
  std::string text = "'";
  for (const char c : path) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return text + "'";
}

// What the file under PATH is to entry E.
std::string held_as(const JournalEntry& e, const std::string& path) {
  const FileIdentity id = identity_of(path);
  if (!id.present) return name_taken(path) ? "a folder" : "";
  if (id == e.fresh) return "the new file";
  if (e.earlier.present && (id == e.earlier || id == e.held)) return "the earlier file";
  return "a file the journal does not record";
}

constexpr std::string_view kNewFile = "the new file", kEarlierFile = "the earlier file",
                           kUnrecordedFile = "a file the journal does not record";

// What the name, held and backup names of one output of a journal hold now
// (held_as), and the plain names.
struct OutputNow {
  std::string name, held, backup;  // plain names
  std::string at_name, at_held, at_backup;
  OutputNow(const std::string& folder, const JournalEntry& e)
      : name(e.name), held(e.name + std::string(kHeldSuffix)), backup(e.name + ".bak") {
    const OutputPaths p(folder, e.name);
    at_name = held_as(e, p.name);
    at_held = held_as(e, p.held);
    at_backup = held_as(e, p.backup);
  }
};

// Appends one shell command to COMMANDS.
void add_command(std::string& commands, const std::string& command) { commands += " && " + command; }

// The suffix of the name a file the journal does not record is moved aside
// to by the commands that undo a commit by hand.
constexpr std::string_view kAsideSuffix = ".unrecorded";

// The commands that give one output its earlier file back by hand, from
// wherever it stands now (its held name before the commit point, its
// backup name after), or remove the new file where the name had none; a
// held copy beside an earlier file still under its name is removed. A file
// the journal does not record under the name (one another program put
// there, which a commit that found it and was killed while it gave the
// names back left) is moved aside first, never removed: a second name
// NAME.unrecorded made by a link (which never replaces), then the name
// freed. Empty WHY when they can; else why not (the earlier file is gone,
// or a folder is under the name).
void undo_commands(const JournalEntry& e, const OutputNow& now, std::string& commands, std::string& why) {
  const bool unrecorded = now.at_name == kUnrecordedFile;
  if (now.at_name != kNewFile && now.at_name != kEarlierFile && !now.at_name.empty() && !unrecorded) {
    why = now.name + " holds " + now.at_name;
    return;
  }
  const bool earlier_there = now.at_held == kEarlierFile || now.at_backup == kEarlierFile;
  if (e.earlier.present && now.at_name != kEarlierFile && !earlier_there) {
    why = "the earlier " + now.name + " is not among these files";
    return;
  }
  if (unrecorded) {
    add_command(commands, "ln -P " + now.name + " " + now.name + std::string(kAsideSuffix));
    if (!e.earlier.present) add_command(commands, "rm -f " + now.name);
  }
  if (!e.earlier.present) {
    if (now.at_name == kNewFile) add_command(commands, "mv -f " + now.name + " " + now.name + std::string(kTemporarySuffix));
  } else if (now.at_name == kEarlierFile) {
    if (now.at_held == kEarlierFile) add_command(commands, "rm -f " + now.held);
  } else if (now.at_held == kEarlierFile) {
    add_command(commands, "mv -f " + now.held + " " + now.name);
  } else {
    add_command(commands, "mv -f " + now.backup + " " + now.name);
  }
}

// The commands that finish one output by hand: its held earlier file made
// the backup. Only where the name holds its new file already: a new file
// under the temporary name is not relied on, as the run that says so may
// write its own there before the commands are followed. Empty WHY when
// they can; else why not.
void finish_commands(const JournalEntry& e, const OutputNow& now, std::string& commands, std::string& why) {
  if (now.at_name != kNewFile) {
    why = now.name + (now.at_name.empty() ? " holds nothing" : " holds " + now.at_name);
  } else if (e.earlier.present && now.at_held == kEarlierFile) {
    add_command(commands, now.at_backup == kEarlierFile ? "rm -f " + now.held : "mv -f " + now.held + " " + now.backup);
  }
}

// The lines of a journal left alone whose entries read: what each recorded
// name holds now, where the earlier complete output is, and the commands
// that undo or finish the commit by hand. A command line is given only
// where following it leaves the files of one run under every name: the
// earlier files (undo) or the new ones (finish); else a line says why not.
std::vector<std::string> state_lines(const std::string& folder, const std::vector<JournalEntry>& entries) {
  std::vector<std::string> lines;
  std::string undo, finish, no_undo, no_finish;
  auto note = [](std::string& reasons, const std::string& why) {
    if (!why.empty()) reasons += (reasons.empty() ? "" : "; ") + why;
  };
  for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
    std::string why;
    undo_commands(*e, OutputNow(folder, *e), undo, why);
    note(no_undo, why);
  }
  for (const JournalEntry& e : entries) {
    const OutputNow now(folder, e);
    std::string why;
    finish_commands(e, now, finish, why);
    note(no_finish, why);
    std::string line;
    std::string earlier_at;
    for (const auto& [plain, what] : {std::pair{now.name, now.at_name}, std::pair{now.held, now.at_held},
                                      std::pair{now.backup, now.at_backup}}) {
      if (what.empty() && plain != now.name) continue;
      line += (line.empty() ? "" : "; ") + plain + " holds " + (what.empty() ? "nothing" : what);
      if (what == kEarlierFile && earlier_at.empty()) earlier_at = plain;
    }
    if (!e.earlier.present) line += "; " + e.name + " had no earlier file";
    else if (!earlier_at.empty()) line += "; the earlier complete " + e.name + " is " + earlier_at;
    else line += "; the earlier " + e.name + " is not among these files";
    lines.push_back(line);
  }
  const std::string cd = "cd " + quoted(shown_folder(folder)), rm = " && rm -f " + std::string(kJournalName);
  lines.push_back(no_undo.empty() ? "To undo that run's commit by hand (earlier files back): " + cd + undo + rm
                                  : "That run's commit cannot be undone by hand: " + no_undo);
  lines.push_back(no_finish.empty() ? "To finish it by hand (new files kept, earlier files as backups): " + cd + finish + rm
                                    : "It cannot be finished by hand: " + no_finish);
  return lines;
}

// The lines of a journal left alone that does not read: the held files in
// its folder, which may be the only copies of earlier outputs.
std::vector<std::string> leftover_lines(const std::string& folder) {
  std::vector<std::string> lines;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return lines;
  std::vector<std::string> held;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.ends_with(kHeldSuffix) && is_output_name(name.substr(0, name.size() - kHeldSuffix.size())))
      held.emplace_back(name);
  }
  ::closedir(dir);
  std::sort(held.begin(), held.end());
  for (const std::string& file : held) {
    const std::string output = file.substr(0, file.size() - kHeldSuffix.size());
    if (same_file(path_in(folder, file), path_in(folder, output))) {
      lines.push_back(file + " is the same file as " + output);
    } else {
      lines.push_back(leftover_held_file_line(output));
    }
  }
  lines.push_back("Once the files are as they should be: cd " + quoted(shown_folder(folder)) + " && rm -f " +
                  std::string(kJournalName));
  return lines;
}

// Says in the listing and on standard error that the journal of FOLDER was
// left as it was (or, where MOVES are given, kept after a mending that
// stopped partway, the moves it made said), why, and what each name it
// records holds (ENTRIES, empty for a journal that does not read) with the
// commands that mend it by hand. HEADING and NOTE, where given, replace the
// listing's first line and standard error's first line.
void leave_journal(const std::string& folder, const std::string& why, const std::vector<JournalEntry>& entries,
                   const std::vector<std::string>& moves = {}, const std::string& heading = {},
                   const std::string& note = {}) {
  const std::string path = shown_journal_path(folder);
  const std::vector<std::string> details = entries.empty() ? leftover_lines(folder) : state_lines(folder, entries);
  std::string done;
  for (const std::string& move : moves) done += (done.empty() ? "" : ", ") + move;
  std::vector<std::string> listing = {
      heading.empty() ? " *** THE JOURNAL " + path + " OF A RUN STOPPED WHILE ITS OUTPUT FILES TOOK THEIR NAMES" : heading,
      moves.empty() ? "     WAS LEFT AS IT WAS: " + why
                    : "     WAS KEPT AFTER A MENDING THAT STOPPED PARTWAY (DONE: " + done + "): " + why};
  for (const std::string& line : details) listing.push_back("     " + line);
  tell_listing(std::move(listing));
  const std::string how = moves.empty() ? "was left as it was (" + why + ")"
                                        : "was kept after a mending that stopped partway (done: " + done + "; then " +
                                              why + ")";
  MSGBOX(101, note.empty() ? "The journal " + path + " of a run stopped while its output files took their names " +
                                 how + "; output files in that folder are not replaced while it is there"
                           : note);
  for (const std::string& line : details) MSGBOX(101, line);
}

// How a mending whose every step was carried out ended: the names it
// mended, and the host's error numbers (0 for none) of removing its
// journal and of syncing the folder after.
struct MendingEnd {
  std::string names;
  int removal_error = 0, sync_error = 0;
};

// Says in the listing what the mending of the journal of FOLDER did
// (COMMITTED: finished, else undone). One that could not be made durable
// (END's journal not removed, or the folder not synced after) is said on
// standard error too, and kept as the run's mending failure: the run then
// replaces no output file and ends with status 1.
void tell_mended(const std::string& folder, bool committed, const MendingEnd& end) {
  const std::string journal = shown_journal_path(folder);
  std::vector<std::string> listing = {
      " *** A RUN STOPPED WHILE ITS OUTPUT FILES TOOK THEIR NAMES (JOURNAL " + journal + ")",
      committed ? "     WAS COMPLETED; THE EARLIER FILES ARE THE BACKUPS: " + end.names
                : "     WAS UNDONE; THE EARLIER FILES ARE BACK UNDER THEIR NAMES: " + end.names};
  if (end.removal_error == 0 && end.sync_error == 0) {
    tell_listing(std::move(listing));
    return;
  }
  const int error = end.removal_error != 0 ? end.removal_error : end.sync_error;
  mending_reports().failure = error;
  const std::string cause = " (" + host_message(error) + ")";
  listing.push_back(end.removal_error != 0 ? "     BUT ITS JOURNAL COULD NOT BE REMOVED" + cause
                                           : "     AND ITS JOURNAL REMOVED, BUT THE FOLDER COULD NOT BE SYNCED" + cause);
  listing.push_back("     THIS RUN REPLACES NO OUTPUT FILE AND ENDS WITH STATUS 1");
  tell_listing(std::move(listing));
  const std::string done = committed ? "completed (the earlier files are the backups: " + end.names + ")"
                                     : "undone (the earlier files are back under their names: " + end.names + ")";
  MSGBOX(102, "The commit of a run stopped while its output files took their names (journal " + journal + ") was " +
                  done +
                  (end.removal_error != 0
                       ? ", but its journal could not be removed" + cause + "; the next run in the folder mends it again"
                       : " and its journal removed, but the folder " + shown_folder(folder) + " could not be synced" +
                             cause + ", so that may not outlast a power loss") +
                  ": this run replaces no output file and ends with status 1");
}

}  // namespace

std::string commit_journal_path(const std::string& folder) { return path_in(folder, kJournalName); }

std::string shown_journal_path(const std::string& folder) {
  const std::string shown = shown_folder(folder);
  return shown + (shown.ends_with('/') ? "" : "/") + std::string(kJournalName);
}

std::string written_journal_path(const std::string& folder) {
  return commit_journal_path(folder) + std::string(kTemporarySuffix);
}

int write_commit_journal(const std::string& folder, const std::vector<JournalEntry>& entries, bool exclusive,
                         std::string* instead) {
  const std::string not_the_journal = ", not the journal this run wrote: another run or user put it under " +
                                     std::string(kJournalName) + std::string(kTemporarySuffix) + " since";
  std::string text = std::string(kHeader) + "\n";
  for (const JournalEntry& e : entries) {
    text += "OUTPUT " + identity_text(e.earlier) + " " + identity_text(e.held) + " " + identity_text(e.fresh) + " " +
            e.name + "\n";
  }
  text += "END " + std::to_string(entries.size()) + "\n";
  // Written aside and renamed, so that a journal cut by a kill is never
  // under the name the next run reads. Created new, so that nothing planted
  // under that name is written through; a journal a killed run left there
  // being written is replaced.
  const std::string journal = commit_journal_path(folder), written = written_journal_path(folder);
  constexpr int kFlags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd = ::open(written.c_str(), kFlags, 0644);
  if (fd < 0 && errno == EEXIST && !exclusive && not_a_regular_file(written).empty() && ::unlink(written.c_str()) == 0)
    fd = ::open(written.c_str(), kFlags, 0644);
  if (fd < 0) return errno;
  // Held until it has its name: a rename or link moves whatever its
  // temporary name holds by then, and only this file is removed from it.
  HeldFile held{fd, {}};
  int error = ::fstat(fd, &held.status) == 0 ? 0 : errno;
  if (error == 0) error = write_whole(fd, text.data(), text.size());
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (error != 0) {
    if (holds_file(written, held)) ::unlink(written.c_str());
    ::close(fd);
    return error;
  }
  bool named = true;
  if (exclusive) {
    // A link takes the name only where none is, in one step. Where it
    // linked another file put under the temporary name since, that second
    // name goes and the file stays as it was put.
    if (::link(written.c_str(), journal.c_str()) != 0) {
      error = errno;
      if (holds_file(written, held)) ::unlink(written.c_str());
    } else if (!holds_file(journal, held)) {
      if (instead != nullptr) *instead = found_instead(journal) + not_the_journal + "; it was left as it is";
      ::unlink(journal.c_str());
      named = false;
    } else if (holds_file(written, held)) {
      ::unlink(written.c_str());
    }
  } else if (const HeldRename renamed = rename_held(written, journal, held); renamed.error != 0) {
    error = renamed.error;
    if (holds_file(written, held)) ::unlink(written.c_str());
  } else if (!renamed.found.empty()) {
    // Whatever became of it, the commit does not go on.
    const bool gone = renamed.found == "gone";
    if (instead != nullptr)
      *instead = renamed.found + not_the_journal +
                 (gone               ? std::string()
                  : renamed.returned ? "; it is under " + std::string(kJournalName) + std::string(kTemporarySuffix) + " again"
                                     : "; it is under " + std::string(kJournalName));
    if (gone || renamed.returned) ::unlink(journal.c_str());
    named = false;
  }
  ::close(fd);
  if (!named) return -1;
  return error;
}

int remove_commit_journal(const std::string& folder) {
  if (::unlink(commit_journal_path(folder).c_str()) != 0 && errno != ENOENT) return errno;
  return 0;
}

std::string leftover_held_file_line(const std::string& name) {
  const std::string held = name + std::string(kHeldSuffix);
  return held + " was left by an earlier run and may be the only copy of an earlier " + name +
         ": keep it as the backup (mv -f " + held + " " + name + ".bak) or remove it once it is not needed";
}

void mend_interrupted_commit(const std::string& folder) {
  const std::string journal = commit_journal_path(folder);
  if (!name_taken(journal) && errno == ENOENT) return;
  std::vector<JournalEntry> entries;
  if (const std::string why = read_journal(journal, entries); !why.empty()) {
    leave_journal(folder, why, {});
    return;
  }
  // Every entry is checked before anything moves: before the commit point
  // every name gets its earlier file back (newest first); after it, the
  // held files become the backups.
  bool committed = false;
  std::vector<Step> steps;
  std::vector<std::string> trouble = plan_mending(folder, entries, committed, steps);
  std::vector<std::string> done, moves;
  for (std::size_t k = 0; k < entries.size() && trouble.empty(); ++k) {
    const std::size_t i = committed ? k : entries.size() - 1 - k;
    if (const std::string failed = carry_out(folder, entries[i], steps[i], moves); !failed.empty())
      trouble.push_back(failed);
    else done.push_back(entries[i].name + (steps[i] == Step::RemoveNew ? " (REMOVED, IT HAD NO EARLIER FILE)" : ""));
  }
  if (!trouble.empty()) {
    std::string why;
    for (const std::string& t : trouble) why += (why.empty() ? "" : "; ") + t;
    // What each name holds now, after the steps that were done.
    leave_journal(folder, why, entries, moves);
    return;
  }
  // Every name mended: the journal goes, and the folder is synced so that
  // the mending lasts.
  MendingEnd end;
  end.removal_error = remove_commit_journal(folder);
  if (end.removal_error == 0) end.sync_error = sync_path(folder, true);
  for (const std::string& n : done) end.names += (end.names.empty() ? "" : ", ") + n;
  tell_mended(folder, committed, end);
}

void report_unlocked_journal(const std::string& folder) {
  const std::string journal = commit_journal_path(folder);
  if (!name_taken(journal)) return;
  std::vector<JournalEntry> entries;
  const std::string why = read_journal(journal, entries);
  const std::string path = shown_journal_path(folder);
  leave_journal(folder, "the folder is not locked, so that run may still be going on" + (why.empty() ? "" : "; " + why),
                why.empty() ? entries : std::vector<JournalEntry>{}, {},
                " *** THE JOURNAL " + path + " OF A RUN PUTTING ITS OUTPUT FILES IN PLACE",
                "The journal " + path + " was left as it was (the folder cannot be locked, so the run that wrote it " +
                    "may still be putting its output files in place" + (why.empty() ? "" : "; " + why) +
                    "); output files in that folder are not replaced while it is there: once no run is using the " +
                    "folder, mend that commit by hand as the lines below say");
}

int mending_failure() { return mending_reports().failure; }

void print_commit_mending() {
  if (!kept_lines().empty() && print_listing_block(kept_lines())) kept_lines().clear();
}

namespace detail {
void reset_commit_journal() { mending_reports() = MendingReports(); }
}  // namespace detail

}  // namespace torvi
