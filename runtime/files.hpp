// Opening and closing the files of numbered units, file names, the scratch
// file prefix, environment and process facts, and the texts of I/O statuses.
//
// Texts come in blank-padded (trailing blanks and NULs do not count) and go
// out blank-padded or cut to the length of the caller's span. IOSTAT is a
// status of platform/io_status.hpp: 0 for success.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace torvi {

// The longest full name of a file that the file routines take.
inline constexpr std::size_t kFullNameLength = 255;

// Opens UNIT on the file DIRECTORY + NAME + EXTENSION (joined by FILNAM) for
// sequential access. STATUS (letter case significant) is one of
//   "OLD"      the file must exist
//   "READ"     the file must exist; opened for reading only
//   "APPEND"   the file must exist; writes go after its last record
//   "NEW"      an existing file is first renamed to the name with ".bak"
//   "PRINT"    appended (replacing an older backup); then a new file
//   "SCRATCH"  a nameless file that goes away when closed
//   "UNKNOWN"  opened when it exists, created otherwise.
// FORM is "FORMATTED", "UNFORMATTED" or "IEEE-UNFORMATTED" (unformatted); an
// "=" followed by a number of up to four columns gives the record length of
// the open. A status word or form outside these opens nothing and gives 45.
// Nothing is opened or moved aside for a name of more than 255 characters (43,
// not for "SCRATCH") or a unit outside 1 to 99 (32). Before "NEW" and "PRINT"
// move a file aside, neither it nor its ".bak" may be connected to another
// unit (34); a rename that fails gives the status of its cause (600 for a
// folder that refuses changes).
// After a successful open other than "APPEND" the unit is at its first record.
void OPNFIL(std::int32_t UNIT, std::string_view DIRECTORY, std::string_view NAME,
            std::string_view EXTENSION, std::string_view STATUS, std::string_view FORM,
            std::int32_t& IOSTAT);

// OPNFIL for reading: status "OLD" becomes "READ".
void OPNRED(std::int32_t UNIT, std::string_view DIRECTORY, std::string_view NAME,
            std::string_view EXTENSION, std::string_view STATUS, std::string_view FORM,
            std::int32_t& IOSTAT);

// OPNFIL with the status passed on unchanged.
void OPNOLD(std::int32_t UNIT, std::string_view DIRECTORY, std::string_view NAME,
            std::string_view EXTENSION, std::string_view STATUS, std::string_view FORM,
            std::int32_t& IOSTAT);

// OPNFIL of a formatted print file: status "NEW" becomes "PRINT".
void OPNPRT(std::int32_t UNIT, std::string_view DIRECTORY, std::string_view NAME,
            std::string_view EXTENSION, std::string_view STATUS, std::int32_t& IOSTAT);

// Opens UNIT on an output file that another program reads, so that a run
// that fails or is killed never leaves a cut file under its name. The file is
// written under a temporary name in the same folder, the full name (DIRECTORY
// + NAME + EXTENSION) followed by ".tmp":
//   "NEW"     the run's temporary file of that name is made anew (one left
//             by an earlier run is replaced, but in a folder that cannot be
//             locked only the run's own: any other is left and the output
//             refused, 601, as is a file made under the name between the
//             claim and the exclusive create; in a shared sticky folder
//             another user's is left and the output refused, 600, see
//             claim_temporary) and held until the commit ends (one that
//             cannot be held fails the open with the status of the cause,
//             603 for a run out of descriptors); the earlier file stays as
//             it is
//   "APPEND"  the temporary file that "NEW" made earlier in the run is
//             reopened after its last record, once the name is checked to
//             hold that file still (another is left as it is and refused,
//             30, with its cause); without one, OPNFIL "APPEND"
// FORM and IOSTAT as for OPNFIL. "NEW" locks the folder (lock_folder,
// runtime/folder_lock.hpp), and the first output of a folder syncs it: a
// folder that another run holds (52) or that cannot be synced (the open
// status of the cause) is refused,
// said on standard error, and fails the run. Any other failure to open is
// noted as the run's write failure (note_output_open_failure) and its line
// printed in the listing: the run ends with status 1 and names the file and
// the cause first on standard error. put_outputs_in_place
// (runtime/output_commit.hpp) moves the files under their names when the
// run ends without error.
void open_output_file(std::int32_t UNIT, std::string_view DIRECTORY, std::string_view NAME,
                      std::string_view EXTENSION, std::string_view STATUS, std::string_view FORM,
                      std::int32_t& IOSTAT);

// The backup name and host error number of the last "NEW" or "PRINT" open
// whose earlier file could not be moved to its backup; empty and 0 after one
// that could.
struct FailedBackup {
  std::string backup;
  int error = 0;
};
const FailedBackup& last_failed_backup();

// Close the unit, keeping its file; IOSTAT is the close status. Closing a unit
// that is not connected does nothing.
void CLSFIL(std::int32_t UNIT, std::int32_t& IOSTAT);
void CLSUNT(std::int32_t UNIT, std::int32_t& IOSTAT);
void CLSRED(std::int32_t UNIT, std::int32_t& IOSTAT);

// FULL_NAME = DIRECTORY + NAME + EXTENSION, each without trailing blanks and
// NULs, with nothing put between them; cut at the length of FULL_NAME. When
// directory and name fill FULL_NAME the extension is dropped.
void FILNAM(std::string_view DIRECTORY, std::string_view NAME, std::string_view EXTENSION,
            std::span<char> FULL_NAME);

// Called before result, interface and load files are opened; does nothing.
void FILREG(std::string_view OPERATION, std::string_view CATEGORY,
            std::string_view IDENTIFICATION, std::string_view FILE_NAME);

// Renames OLD_NAME to NEW_NAME, replacing a file of the new name. STATUS 0
// renamed; 1 the old file does not exist (nothing done); -1 the rename failed
// (nothing changed); -2 a name longer than 255 characters.
void RENFIL(std::string_view OLD_NAME, std::string_view NEW_NAME, std::int32_t& STATUS);

// The scratch-file name prefix: $TMPDIR followed by "\" when set, then the user
// name (or "TMP") and the last four digits of the process number. Built on the
// first call and kept; at most 80 characters.
void TMPNAM(std::span<char> PREFIX);

// The value of an environment variable, blank when unset or when the name is
// longer than 79 characters; at most 255 characters of it.
void GETENV(std::string_view NAME, std::span<char> VALUE);

// The process number with its highest bit cleared.
void GETPID(std::int32_t& PID);

// The text of an I/O status: the table entry of the code (the code in six
// columns, ":" and the message), or "OPERATING SYSTEM MESSAGE NO.:" with the
// code in columns 31 to 36 when the text holds them.
void IOSTXT(std::int32_t CODE, std::span<char> TEXT);

// The text of an I/O status as IOSTXT gives it, without blanks around it:
// "608:NO SPACE LEFT ON DEVICE".
std::string iostat_text(std::int32_t IOSTAT);

// The host's message for a run-time library error number, at most LENGTH
// characters (and no more than TEXT holds); the rest of TEXT is NUL-filled.
void SysErrText(std::int32_t ERRNUM, std::span<char> TEXT, std::int32_t LENGTH);

namespace detail {
// Part of reset_runtime_state: forgets the scratch-file name prefix, so that
// the next TMPNAM builds it again.
void reset_file_routines();
}  // namespace detail

}  // namespace torvi
