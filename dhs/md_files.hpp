// MD-files by name: the open of one MD-file with its file key table (written
// for new and scratch files, read for old ones), the opening of its allocation
// account, the close of one file or of all files with the key table brought up
// to date, and the write-back of every buffer of the pool.
//
// File key table, from word 1: entries of a packed 8-character key (3 words),
// a length word L (counting itself) and L - 1 data words; the next entry
// follows at p + 3 + L. The identification entry ("QUELBA", or the status
// word "SCRATCH", "UNKNOWN", "EMPTY") holds the length in use in data word 1
// and the integer type code in data word 2.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace torvi {

// Opens MD-file IFILE (bit 30 ignored) with sector code NWSC (1: NWR words,
// above 1: that many, negative: a direct file without key table; the effective
// value comes back with the same sign) on unit |IUNIT| (positive: with an
// allocation account) under the name CNAME. CSTAT holds the status keyword
// ("NEW", "OLD", "ANY", "UNKNOWN", "RESTART", "EXTEND", "SCRATCH", "READ",
// "EMPTY") and returns "EMPTY", "ERROR", "RESULTS" or the keyword. IERR: -202
// file number, -208 file open, -206 sector code 0, -205 backup rename, -203
// status keyword not known, -204 identification entry not readable or
// claiming more words in use than the file holds (the file is then closed
// again), -7 a continuation without its slot, or the channel status of a
// failed open (-14 for a directory).
void MAOP02(std::int32_t IFILE, std::int32_t& NWSC, std::int32_t IUNIT, std::string_view CNAME,
            std::span<char> CSTAT);

// Closes MD-file IFIL, or with IFIL 0 every MD-file and the CD-store files,
// after bringing their key tables up to date and writing back their buffers.
// A negative IERR on entry does not stop the close: what was written is saved
// all the same, and IERR keeps the caller's error on return. Otherwise IERR:
// -201 file number, 209 note: the file is not open, -211, -2, -255, -204
// failures of the write-back.
void MACL02(std::int32_t IFIL);

// Writes every modified buffer back to its file and frees all buffers.
void CLOS02();

// Opens or modifies the allocation account of MD-file IFILE while MAOP02
// handles its key table at word IPOS (moved past the "ALLOCATE" entry read or
// written). SWITCH is MAOP02's unit, MAXLEN the file's largest size (in/out).
// IERR -2 for a status keyword not known, -1 a core-data transfer failed.
void ALMD03(std::int32_t IFILE, std::int32_t NWR, std::int32_t SWITCH, std::int32_t& MAXLEN,
            std::string_view CSTAT, std::int32_t& IPOS);

}  // namespace torvi
