#include "runtime/files.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/file_names.hpp"
#include "platform/fixed_text.hpp"
#include "platform/format.hpp"
#include "platform/io_status.hpp"
#include "platform/units.hpp"
#include "runtime/commit_files.hpp"
#include "runtime/identification.hpp"
#include "runtime/output_commit.hpp"
#include "runtime/strings.hpp"

namespace torvi {

namespace {

constexpr std::size_t kFormLength = 20;
constexpr std::size_t kPrefixLength = 80;
constexpr std::size_t kStatusTextLength = 72;

// The scratch-file name prefix, blank until TMPNAM first builds it.
std::array<char, kPrefixLength> scratch_prefix = [] {
  std::array<char, kPrefixLength> blank;
  blank.fill(' ');
  return blank;
}();

struct StatusEntry {
  std::int32_t code;
  std::string_view message;
};

// The texts of the I/O status codes; the last is the status of a number read
// that does not fit its item.
constexpr std::array<StatusEntry, 57> kStatusTexts{{
    {21, "DUPLICATE FILE SPECIFICATIONS"},
    {22, "INPUT RECORD TOO LONG"},
    {23, "BACKSPACE ERROR"},
    {24, "END-OF-FILE DURING READ"},
    {25, "RECORD NUMBER OUTSIDE RANGE"},
    {26, "OPEN OR DEFINE FILE REQUIRED"},
    {27, "TOO MANY RECORDS IN I/O STATEMEMT"},
    {28, "CLOSE ERROR"},
    {29, "FILE NOT FOUND"},
    {30, "OPEN FAILURE"},
    {31, "MIXED FILE ACCESS MODE"},
    {32, "INVALID LOGICAL UNIT NUMBER"},
    {33, "ENDFILE ERROR"},
    {34, "UNIT ALREADY OPEN"},
    {35, "SEGMENTED RECORD FORMAT ERROR"},
    {36, "ATTEMPT TO ACCESS NON-EXISTENT RECORD"},
    {37, "INCONSISTENT RECORD LENGTH"},
    {38, "ERROR DURING WRITE"},
    {39, "ERROR DURING READ"},
    {40, "RECURSIVE I/O OPERATION"},
    {41, "INSUFFICIENT VIRTUAL MEMORY"},
    {42, "NO SUCH DEVICE"},
    {43, "FILE NAME SPECIFICATION ERROR"},
    {44, "INCONSISTENT RECORD TYPE"},
    {45, "KEYWORD VALUE ERROR IN OPEN STATEMENT"},
    {46, "INCONSISTENT OPEN/CLOSE PARAMETERS"},
    {47, "WRITE TO READONLY FILE"},
    {48, "INVALID ARGUMENT TO THE I/O RUN-TIME LIBRARY"},
    {49, "INVALID KEY SPECIFICATION"},
    {50, "INCONSISTENT KEY CHANGE OR DUPLICATE KEY"},
    {51, "INCONSISTENT FILE ORGANIZATION"},
    {52, "SPECIFIED RECORD LOCKED"},
    {53, "NO CURRENT RECORD"},
    {54, "REWRITE ERROR"},
    {55, "DELETE ERROR"},
    {56, "UNLOCK ERROR"},
    {57, "FIND ERROR"},
    {59, "LIST-DIRECTED I/O SYNTAX ERROR"},
    {60, "INFINITE FORMAT LOOP"},
    {61, "FORMAT/VARIABLE-TYPE MISMATCH"},
    {62, "SYNTAX ERROR IN FORMAT"},
    {63, "OUTPUT CONVERSION ERROR"},
    {64, "INPUT CONVERSION ERROR"},
    {66, "OUTPUT STATEMENT OVERFLOWS RECORD"},
    {67, "INPUT STATEMENT REQUIRES TOO MUCH DATA"},
    {68, "VARIABLE FORMAT EXPRESSION VALUE ERROR"},
    {600, "ACCESS NOT ALLOWED"},
    {601, "FILE ALREADY EXISTS"},
    {602, "FILE NOT FOUND"},
    {603, "TOO MANY OPEN FILES"},
    {605, "ILLEGAL STRUCTURE FOR UNFORMATTED FILE"},
    {607, "FILE READ-ONLY OR LOCKED AGAINST WRITING"},
    {608, "NO SPACE LEFT ON DEVICE"},
    {612, "FILE NOT OPEN FOR READING OR FILE LOCKED"},
    {613, "END OF FILE ENCOUNTERED"},
    {616, "INVALID NUMBER IN INPUT"},
    {981, "OVERFLOW OR UNDERFLOW IN INPUT"},
}};

// The integer right-justified in six columns (asterisks when it does not fit).
std::array<char, 6> six_columns(std::int32_t value) {
  std::array<char, 6> field;
  if (io::format_text(field, "(I6)", {value}) != io::kOk) field.fill('*');
  return field;
}

// Splits the form word into the form and the record length that follows an
// "=" in it (0 without one). Status 0, or the status of an unreadable length.
std::int32_t split_form(std::string_view form_word, std::array<char, kFormLength>& form,
                        std::int32_t& record_length) {
  assign_text(form, form_word);
  record_length = 0;
  const std::string_view text = text_view(form);
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) return io::kOk;
  const std::string_view digits = text.substr(equals + 1, 4);
  std::int32_t length = 0;
  const std::int32_t status = io::read_text(digits, "(I4)", {length});
  std::fill(form.begin() + static_cast<std::ptrdiff_t>(equals), form.end(), ' ');
  if (status != io::kOk) return status;
  record_length = length;
  return io::kOk;
}

// Case-insensitive comparison of a form word with a keyword, trailing blanks
// ignored, as the open statement compares its keyword values.
bool same_keyword(std::string_view word, std::string_view keyword) {
  const std::string_view trimmed = trim_text(word);
  return std::equal(trimmed.begin(), trimmed.end(), keyword.begin(), keyword.end(),
                    [](char a, char b) { return ascii_upper(a) == b; });
}

// The open settings of a form word and a status word; keep_previous is set
// for the words that move an existing file aside first. Status 0, or 45 for a
// word outside the vocabulary (also for an unknown status word, which would
// otherwise leave the caller's IOSTAT, which may say success for a unit that
// was never connected), or the status of an unreadable record length.
std::int32_t open_options(std::string_view form_word, std::string_view status_word,
                          io::OpenOptions& options, bool& keep_previous) {
  std::array<char, kFormLength> form_text;
  std::int32_t record_length = 0;
  if (const std::int32_t status = split_form(form_word, form_text, record_length);
      status != io::kOk) {
    return status;
  }
  if (same_keyword(text_view(form_text), "IEEE-UNFORMATTED")) assign_text(form_text, "UNFORMATTED");
  options.record_length = std::max<std::int32_t>(record_length, 0);
  if (same_keyword(text_view(form_text), "FORMATTED")) {
    options.form = io::Form::Formatted;
  } else if (same_keyword(text_view(form_text), "UNFORMATTED")) {
    options.form = io::Form::Unformatted;
  } else {
    return io::kKeywordValueError;
  }

  keep_previous = false;
  if (text_equal(status_word, "OLD")) {
    options.status = io::OpenStatus::Old;
  } else if (text_equal(status_word, "READ")) {
    options.status = io::OpenStatus::Old;
    options.read_only = true;
  } else if (text_equal(status_word, "APPEND")) {
    options.status = io::OpenStatus::Old;
    options.append = true;
  } else if (text_equal(status_word, "NEW") || text_equal(status_word, "PRINT")) {
    options.status = io::OpenStatus::New;
    keep_previous = true;
  } else if (text_equal(status_word, "SCRATCH")) {
    options.status = io::OpenStatus::Scratch;
    options.file = {};
  } else if (text_equal(status_word, "UNKNOWN")) {
    options.status = io::OpenStatus::Unknown;
  } else {
    return io::kKeywordValueError;
  }
  return io::kOk;
}

// The length of directory, name and extension joined, before any cut.
std::size_t joined_length(std::string_view directory, std::string_view name,
                          std::string_view extension) {
  return text_length(directory) + text_length(name) + text_length(extension);
}

FailedBackup failed_backup;

// Moves an existing file to its name with ".bak" before a "NEW" or "PRINT"
// open on the unit. The file and its backup must not be connected to another
// unit, whose records would otherwise go to a moved or removed file (34); a
// backup connected to this unit is closed first, as the open would. A rename
// that fails gives the status of its cause, so that the open does not report
// the file's existence instead.
std::int32_t move_previous_aside(std::int32_t unit, std::string_view file) {
  if (text_length(file) == 0) return io::kOk;
  const std::string backup = std::string(trim_text(file)) + ".bak";
  for (const std::string_view name : {file, std::string_view(backup)}) {
    const std::int32_t holder = io::inquire_file(name);
    if (holder != 0 && holder != unit) return io::kUnitAlreadyOpen;
  }
  if (io::inquire_file(backup) == unit) io::close_unit(unit);
  const int error = rename_error(io::host_path(file), io::host_path(backup));
  if (error == 0 || error == ENOENT) return io::kOk;
  failed_backup = {backup, error};
  return io::open_error_status(error);
}

}  // namespace

void OPNFIL(std::int32_t UNIT, std::string_view DIRECTORY, std::string_view NAME,
            std::string_view EXTENSION, std::string_view STATUS, std::string_view FORM,
            std::int32_t& IOSTAT) {
  std::array<char, kFullNameLength> full_name;
  FILNAM(DIRECTORY, NAME, EXTENSION, full_name);

  io::OpenOptions options;
  options.file = text_view(full_name);
  bool keep_previous = false;
  IOSTAT = open_options(FORM, STATUS, options, keep_previous);
  if (IOSTAT != io::kOk) return;
  // A name that FILNAM had to cut would open another file.
  if (options.status != io::OpenStatus::Scratch &&
      joined_length(DIRECTORY, NAME, EXTENSION) > kFullNameLength) {
    IOSTAT = io::kFileNameError;
    return;
  }
  if (UNIT < io::kFirstUnit || UNIT > io::kLastUnit) {
    IOSTAT = io::kInvalidUnit;
    return;
  }
  if (keep_previous) {
    failed_backup = {};
    IOSTAT = move_previous_aside(UNIT, text_view(full_name));
    if (IOSTAT != io::kOk) return;
  }
  IOSTAT = io::open_unit(UNIT, options);
  if (IOSTAT == io::kOk && !options.append) IOSTAT = io::rewind_unit(UNIT);
}

namespace {

// open_output_file without its report of a failure; TARGET the file it
// opens (or tried to).
void open_pending_output(std::int32_t UNIT, std::string_view DIRECTORY, std::string_view NAME,
                         std::string_view EXTENSION, std::string_view STATUS, std::string_view FORM,
                         std::int32_t& IOSTAT, std::string& TARGET) {
  std::array<char, kFullNameLength> full_name;
  FILNAM(DIRECTORY, NAME, EXTENSION, full_name);
  const std::string name(trim_text(text_view(full_name)));
  TARGET = name;
  const bool append = text_equal(STATUS, "APPEND");
  if (!append && !text_equal(STATUS, "NEW")) {
    IOSTAT = io::kKeywordValueError;
    return;
  }
  const bool known = !output_temporary_of(name).empty();
  if (append && !known) {
    OPNFIL(UNIT, DIRECTORY, NAME, EXTENSION, STATUS, FORM, IOSTAT);
    return;
  }
  io::OpenOptions options;
  bool keep_previous = false;
  IOSTAT = open_options(FORM, STATUS, options, keep_previous);
  if (IOSTAT != io::kOk) return;
  // A name that FILNAM had to cut would stand for another file.
  if (name.empty() || joined_length(DIRECTORY, NAME, EXTENSION) > kFullNameLength) {
    IOSTAT = io::kFileNameError;
    return;
  }
  if (UNIT < io::kFirstUnit || UNIT > io::kLastUnit) {
    IOSTAT = io::kInvalidUnit;
    return;
  }
  const std::string temporary = name + std::string(kTemporarySuffix);
  TARGET = temporary;
  if (!append) {
    IOSTAT = claim_temporary(UNIT, name, temporary);
    if (IOSTAT != io::kOk) return;
  } else if ((IOSTAT = check_reopened_output(0, name)) != io::kOk) {
    // Opened again by name, the temporary file must still be the run's own.
    return;
  }
  options.file = temporary;
  IOSTAT = io::open_unit(UNIT, options);
  // The host's cause, where the status is the one of the open's error.
  if (const int error = errno; IOSTAT != io::kOk && error != 0 && IOSTAT == io::open_error_status(error)) {
    open_failure_cause() = host_message(error);
    // The file is made exclusively: one that another run made since the
    // name was claimed is that run's, where the folder cannot be locked.
    if (error == EEXIST && !append) {
      if (const std::int32_t refused = refuse_unlocked_leftover(folder_of(io::host_path(temporary)), name, temporary);
          refused != io::kOk)
        IOSTAT = refused;
    }
  }
  if (IOSTAT == io::kOk && append) IOSTAT = check_reopened_output(UNIT, name);
  if (IOSTAT == io::kOk && !append) IOSTAT = io::rewind_unit(UNIT);
  if (IOSTAT == io::kOk && !known) add_pending_output(name, temporary);
  // The file just made, which alone the commit puts under the name.
  if (IOSTAT == io::kOk && !append) {
    const io::UnitInquiry made = io::inquire_unit(UNIT);
    if ((IOSTAT = hold_output_made(name, made.device, made.inode)) != io::kOk) io::close_unit(UNIT);
  }
}

}  // namespace

void open_output_file(std::int32_t UNIT, std::string_view DIRECTORY, std::string_view NAME,
                      std::string_view EXTENSION, std::string_view STATUS, std::string_view FORM,
                      std::int32_t& IOSTAT) {
  std::string target;
  open_failure_cause().clear();
  errno = 0;
  open_pending_output(UNIT, DIRECTORY, NAME, EXTENSION, STATUS, FORM, IOSTAT, target);
  // The cause goes to the listing, before the opener's own lines.
  report_output_open_failure(target, IOSTAT);
}

const FailedBackup& last_failed_backup() { return failed_backup; }

void OPNRED(std::int32_t UNIT, std::string_view DIRECTORY, std::string_view NAME,
            std::string_view EXTENSION, std::string_view STATUS, std::string_view FORM,
            std::int32_t& IOSTAT) {
  const std::string_view status = text_equal(STATUS, "OLD") ? std::string_view("READ") : STATUS;
  OPNFIL(UNIT, DIRECTORY, NAME, EXTENSION, status, FORM, IOSTAT);
}

void OPNOLD(std::int32_t UNIT, std::string_view DIRECTORY, std::string_view NAME,
            std::string_view EXTENSION, std::string_view STATUS, std::string_view FORM,
            std::int32_t& IOSTAT) {
  OPNFIL(UNIT, DIRECTORY, NAME, EXTENSION, STATUS, FORM, IOSTAT);
}

void OPNPRT(std::int32_t UNIT, std::string_view DIRECTORY, std::string_view NAME,
            std::string_view EXTENSION, std::string_view STATUS, std::int32_t& IOSTAT) {
  const std::string_view status = text_equal(STATUS, "NEW") ? std::string_view("PRINT") : STATUS;
  OPNFIL(UNIT, DIRECTORY, NAME, EXTENSION, status, "FORMATTED", IOSTAT);
}

void CLSUNT(std::int32_t UNIT, std::int32_t& IOSTAT) { IOSTAT = io::close_unit(UNIT); }

void CLSFIL(std::int32_t UNIT, std::int32_t& IOSTAT) { CLSUNT(UNIT, IOSTAT); }

void CLSRED(std::int32_t UNIT, std::int32_t& IOSTAT) { CLSUNT(UNIT, IOSTAT); }

void FILNAM(std::string_view DIRECTORY, std::string_view NAME, std::string_view EXTENSION,
            std::span<char> FULL_NAME) {
  // Built aside first, so that a result sharing storage with a part is safe.
  std::string joined;
  std::size_t position = 0;
  for (const std::string_view part : {DIRECTORY, NAME, EXTENSION}) {
    // A part is written only while the position reached is inside the result.
    const std::string_view text = trim_text(part);
    if (position < FULL_NAME.size()) joined.append(text);
    position += text.size();
  }
  assign_text(FULL_NAME, joined);
}

void FILREG(std::string_view, std::string_view, std::string_view, std::string_view) {}

void RENFIL(std::string_view OLD_NAME, std::string_view NEW_NAME, std::int32_t& STATUS) {
  if (text_length(OLD_NAME) > kFullNameLength || text_length(NEW_NAME) > kFullNameLength) {
    STATUS = -2;
    return;
  }
  const std::string old_path = io::host_path(OLD_NAME);
  if (old_path.empty() || access(old_path.c_str(), F_OK) != 0) {
    STATUS = 1;
    return;
  }
  // rename replaces an existing target in one step, so a failed rename leaves
  // the target as it was instead of having removed it first.
  STATUS = rename_error(old_path, io::host_path(NEW_NAME)) == 0 ? 0 : -1;
}

void TMPNAM(std::span<char> PREFIX) {
  if (text_length(text_view(scratch_prefix)) == 0) {
    std::array<char, kPrefixLength> directory;
    GETENV("TMPDIR", directory);
    const std::size_t end = text_length(text_view(directory));
    if (end > 0 && end < directory.size()) directory[end] = '\\';

    std::array<char, 20> user;
    USRNAM(user);
    if (text_length(text_view(user)) == 0) assign_text(user, "TMP");

    std::int32_t pid = 0;
    GETPID(pid);
    std::array<char, 10> digits;
    if (io::format_text(digits, "(I10.10)", {pid}) != io::kOk) digits.fill('0');

    FILNAM(text_view(directory), text_view(user), std::string_view(digits.data() + 6, 4),
           scratch_prefix);
  }
  assign_text(PREFIX, text_view(scratch_prefix));
}

void GETENV(std::string_view NAME, std::span<char> VALUE) {
  blank_text(VALUE);
  const std::string_view name = trim_text(NAME);
  if (name.empty() || name.size() > 79) return;
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return;
  assign_text(VALUE, std::string_view(value).substr(0, kFullNameLength));
}

void GETPID(std::int32_t& PID) {
  PID = static_cast<std::int32_t>(static_cast<std::uint32_t>(getpid()) & 0x7fffffffU);
}

void IOSTXT(std::int32_t CODE, std::span<char> TEXT) {
  blank_text(TEXT);
  const std::array<char, 6> code = six_columns(CODE);
  for (const StatusEntry& entry : kStatusTexts) {
    if (entry.code == CODE) {
      std::array<char, kStatusTextLength> line;
      assign_text(line, std::string(text_view(code)) + ":" + std::string(entry.message));
      assign_text(TEXT, text_view(line));
      return;
    }
  }
  assign_text(TEXT, "OPERATING SYSTEM MESSAGE NO.:");
  if (TEXT.size() >= 36) std::copy(code.begin(), code.end(), TEXT.begin() + 30);
}

std::string iostat_text(std::int32_t IOSTAT) {
  std::array<char, kStatusTextLength> text{};
  IOSTXT(IOSTAT, text);
  const std::string_view reason = trim_text(text_view(text));
  return std::string(reason.substr(std::min(reason.find_first_not_of(' '), reason.size())));
}

void SysErrText(std::int32_t ERRNUM, std::span<char> TEXT, std::int32_t LENGTH) {
  std::fill(TEXT.begin(), TEXT.end(), '\0');
  const std::size_t room = std::min(TEXT.size(), static_cast<std::size_t>(std::max(LENGTH, 0)));
  const std::string text = host_message(ERRNUM);
  std::copy_n(text.begin(), std::min(room, text.size()), TEXT.begin());
}

namespace detail {

void reset_file_routines() {
  scratch_prefix.fill(' ');
  failed_backup = {};
}

}  // namespace detail

}  // namespace torvi