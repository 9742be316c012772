// Choosing the results files: the selection of the input and the output
// results file in the slot table (SRES73), the open of a database results
// file with its selection in one step (OPEN73), and the close of every
// selected results file (CLOS73).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace torvi {

// Status of SRES73 when all ten slots hold other files. Nothing is selected
// on that side, so callers treat it as a failure.
inline constexpr std::int32_t kNoFreeSlot = 7399;
// Note of SRES73: the database file holds no results data base.
inline constexpr std::int32_t kNotResultsFile = 7341;

// Selects the input file (IFILIN, CTYPIN) and the output file (IFILOU,
// CTYPOU). Medium words "QUELBA", "FORMATTED", "UNFORMATTED" take or reuse a
// slot; a negative file number releases the slot of that medium and number;
// "DEFAULT" leaves the side alone and "CURRENT" returns its file number; any
// other word clears the side's selected slot. Sets the print switch. IERR 0,
// 7341, 7399 (no free slot; nothing more done) or the status of a pointer-
// table completion.
void SRES73(std::int32_t& IFILIN, std::string_view CTYPIN, std::int32_t& IFILOU,
            std::string_view CTYPOU, std::int32_t IPRINT, std::int32_t& IERR);

// Opens MD-file IFILE as the database results file CDIR+CNAME+CEXT with the
// status word in CSTAT and selects it: as input for "OLD" and "READ", as
// output otherwise. CSTAT returns "RESULTS" (input), the answer of the open
// (output) or "ERROR" (illegal number, failed open, failed selection).
void OPEN73(std::int32_t IFILE, std::string_view CDIR, std::string_view CNAME,
            std::string_view CEXT, std::span<char> CSTAT);

// Closes every selected results file: releases the record chunks and every
// pointer-table header (temporary tables are discarded), closes the database
// files and the formatted units and frees their slots. A negative IFLAG then
// stops the run under the toolkit's name. IERR 0, -7311 or -7349.
void CLOS73(std::int32_t IFLAG, std::int32_t& IERR);

namespace detail {
// Part of reset_results_state: first selection of the run not yet made.
void reset_results_files();
}  // namespace detail

}  // namespace torvi
