// The wave kinematics file of the simulated sea (MD-file 5) and its
// reordering: the transposition of a word matrix between MD-files, the
// numbering of the grid cells, and the dump of an area of the file.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "analysis/waves/wave_kinematics_layout.hpp"

namespace torvi {

// Transposes the M x N matrix stored by columns on MD-file MDFIL1 from word
// IP1 into its N x M transpose stored by columns on MDFIL2 from IP2, in
// blocks of MSUB rows and NSUB columns through WORK (NW words, at least
// NSUB + NSUB*MSUB). Words are moved bit for bit. IERR 0, -1 on bad arguments
// (also when an address of the matrices passes the 32-bit word range), or the
// flag of the failing transfer.
void TRANSP(std::int32_t IP1, std::int32_t MDFIL1, std::int32_t IP2, std::int32_t MDFIL2,
            std::int32_t M, std::int32_t N, std::int32_t MSUB, std::int32_t NSUB,
            std::int32_t NW, std::span<std::int32_t> WORK, std::int32_t& IERR);

}  // namespace torvi

namespace torvi {

// Gives back on MD-file IFILE the words from FIRST up to (not including)
// END. The file's allocation deals in whole sectors, so the area given back
// begins at the first sector boundary at or after FIRST; nothing is given
// back when no whole sector start lies before END.
void release_from_sector(std::int32_t IFILE, std::int32_t FIRST, std::int64_t END);

// Prints NW words of MD-file IFILE from word IP, one line per word with its
// address and its value as a real. IERR -2 (with the message) when NW is
// above 40960, -1 after a failing read.
void WKNDMP(std::int32_t IFILE, std::int32_t IP, std::int32_t NW, std::int32_t& IERR);

// Numbers the grid cells between consecutive levels of the grid on IFILE,
// writes the cell table (8 point numbers per cell) after the generated data
// and its first word and count to words 134 and 135. IERR 0 or -1.
void CELNUM(std::int32_t IFILE, std::int32_t& IERR);

// CELNUM for the reordering from memory: the cells numbered, their table
// allocated and words 134 and 135 written, the table itself kept in TABLE
// (reorder_in_memory writes it where CELNUM would have).
void CELNUM(std::int32_t IFILE, std::int32_t& IERR, std::vector<std::int32_t>& TABLE);

// How the reordering into the final format goes. The generated format is
// held in memory up to MEMORY_WORDS words, and the final records are built
// from it there; a larger one goes through the work file, transposed in
// blocks of BLOCK x BLOCK words.
struct ReorderMeans {
  std::int64_t memory_words;
  std::int32_t block;
};

// The generated format kept in memory up to 64 Mi words (256 MB); a larger
// one transposed through the work file in blocks of 1024 x 1024 words.
inline constexpr std::int64_t kReorderMemoryWords = std::int64_t{64} * 1024 * 1024;
inline constexpr std::int32_t kReorderRunBlock = 1024;

// The means for the current print switches: with a trace of the work
// database's transfers or allocations, or a dump of the generated (debug
// level 8) or intermediate (7) format on, the print file shows the file's
// forms and its transfers, and the reordering goes through the work file in
// the blocks of 200 words with nothing held in memory; otherwise as the
// constants above.
ReorderMeans reorder_means();

// Transposes the generated format on IFILE into the intermediate format on
// IFILE2 (one row per time sample) from IPINT, in blocks of BLOCK x BLOCK
// words (200: through the 40926 work words of FWORK). IERR 0 or -1.
void SHUFF1(std::int32_t IFILE, std::int32_t IFILE2, std::int32_t& IPINT, std::int32_t& IERR,
            std::int32_t BLOCK = wave_kinematics_layout::kTransposeBlock);

// Writes the final format (one 56-word record per cell and sample) from the
// intermediate format back to IFILE and points IHELP(23) at it. NWWR: the
// last word used on IFILE. IERR 0, -1 (a transfer failed, or a cell corner
// is not a point of the grid) or -2 (the records did not end where they
// should).
void SHUFF2(std::int32_t IFILE2, std::int32_t IPINT, std::int32_t IFILE, std::int32_t& NWWR,
            std::int32_t& IERR);

// SHUFF1 and SHUFF2 without the work file: the final format built from the
// generated format held in memory (SERIES, from the first word of the
// generated data; see GridSynthesis) and CELNUM's table kept in CELLS, with
// the same allocations, records, prints and results as the two, and the same
// words on the file. IERR as SHUFF2, -1 also when SERIES or CELLS do not
// hold the whole generated format or cell table.
void reorder_in_memory(std::span<const float> SERIES, std::span<const std::int32_t> CELLS, std::int32_t IFILE,
                       std::int32_t& NWWR, std::int32_t& IERR);

}  // namespace torvi
