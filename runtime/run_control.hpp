// Run start and stop, the named value store, the program-name store, the
// batch-mode test and the openings of the print file and the input file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace torvi {

constexpr std::int32_t kNamedValues = 100;

// The named value store: at most 100 names of 90 characters with a value of
// 90 characters. OPERATION "PUT" (letter case significant, trailing blanks
// ignored) stores VALUE under NAME, replacing the value of a name already
// stored; a new name is ignored when the store is full. "GET" returns the
// value, blank for a name never stored, cut or blank-padded to VALUE. Any
// other operation does nothing. The string_view form only stores.
void NAMVAL(std::string_view OPERATION, std::string_view NAME, std::span<char> VALUE);
void NAMVAL(std::string_view OPERATION, std::string_view NAME, std::string_view VALUE);

// The program-name store (20 characters): an operation beginning with "P" or
// "p" stores a non-blank NAME (a blank one leaves the store as it was); any
// other returns the stored name. The string_view form only stores.
void PRGNAM(std::string_view OPERATION, std::span<char> NAME);
void PRGNAM(std::string_view OPERATION, std::string_view NAME);

// True when the command-line argument RUN-MODE holds BATCH (any letter case).
// Decided on the first call and kept.
bool ISBTCH();

// The text of the command-line argument NAME into VALUE. STATUS 0 found; -99
// out of memory; -4 the text is longer than VALUE (VALUE holds its first
// characters); otherwise 1 not found or without a text, 2 ambiguous, with a
// blank VALUE.
void ARGTXT(std::string_view NAME, std::span<char> VALUE, std::int32_t& STATUS);

// Starts the run: stores the program name, reads the configuration on unit 99,
// opens the input file and then the print file (either failing ends the
// process with status 1; a run that cannot read its input leaves an older
// print file and its backup as they were), writes the start-up banner in
// STYLE, stores the installation text of the configuration under
// "INSTALLATION" and sets OK to true (-1).
void PRGBGN(std::string_view PRGNAM, std::string_view DESCR, std::string_view VERSN,
            std::string_view IMPUPD, std::string_view NOTES, std::string_view RELDAT,
            std::string_view STYLE, std::int32_t& OK);

// Stops the run: closes the print unit, and the input unit when a value is
// stored under "INPFILE". Harmless when called again. A print file that lost
// records (a failed write or close) ends the process with status 1 after one
// error line naming the file and the status.
void PRGEND(std::string_view PRGNAM);

// Closes the print unit of the unit register. False, after an error message
// box (one line on standard error) naming the file and the I/O status, when a
// write to it or its close failed.
bool close_print_unit();

// The print file that the run start opened (or found open), empty when it
// opened none.
std::string print_file_name();

// True once standard error tells how the run ends: a run-start file could not
// be opened, or the print file lost records.
bool run_end_reported();

// Opens the print file named by "OUTNAME" on IPUNIT with a backup of an
// existing file: PRGNAM with ".MLG" when the name is blank; nothing for
// "NOOPEN" or a file already open. A failure shows an error message box and
// ends the process with status 1.
void OPNOUT(std::string_view PRGNAM, std::int32_t IPUNIT);

// Opens the input file named by "INPNAME" on INUNIT for reading (nothing when
// the name is blank). A failure shows an error message box and ends the
// process with status 1.
void OPNINP(std::string_view PRGNAM, std::int32_t INUNIT);

namespace detail {
// Part of reset_runtime_state: empty named value store, blank program name,
// batch mode not yet decided, no print file, no end reported.
void reset_run_control();
}  // namespace detail

}  // namespace torvi
