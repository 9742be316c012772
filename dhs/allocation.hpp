// Allocation accounts of the MD-files. Each MD-file opened with an account
// has its space handed out here in whole quanta (the file's sector length per
// integer type code, NWSI02) on quantum boundaries, never below IPLU (the
// first sector holds the file key table). The accounts live in core-data
// array 10:
//   word 1 NWR at the open, word 2 BS = NWR - 3 (length of a free-area block),
//   word 10 P = 10 * NMDF + 11 (first free-word pointers of the CD-arrays),
//   words 10i + 1 ... 10i + 10 the account of MD-file i:
//     state (0 none, 1 memory only, 2 also in the file's "ALLOCATE" entry,
//     3 read only), ISAV, IPSL1, IPSL2 (current free area), IPL1 (high-water
//     mark), IPL2 (upper limit, exclusive), IPLU (lowest word), IPRFI (first
//     free-area block), 0, 0;
//   free-area blocks of BS words: next block, entry count n, then n pairs
//   (start, end) of free areas ((0, 0) empty).
// Every allocation and release routine returns at once while IERR is
// negative and clears a positive IERR first.
#pragma once

#include <cstdint>
#include <span>

namespace torvi {

// Allocation in MD-file |IFILE| of NW values of the file's integer type
// (IAMD03), NW words (IAMI03) or NW words of the system precision (IAMS03).
// A negative IFILE offers 80 % of the file first, then the later files of the
// same quantum and type, then the rest of the first file with note 3 and a
// once-per-run warning. IFILE returns the file used. Result: the area's first
// address in the caller's unit, 0 on failure (IERR -2 arguments, -3 no room,
// -319 read-only file, -1 a core-data transfer failed).
std::int32_t IAMD03(std::int32_t& IFILE, std::int32_t NW);
std::int32_t IAMI03(std::int32_t& IFILE, std::int32_t NW);
std::int32_t IAMS03(std::int32_t& IFILE, std::int32_t NW);

// Release of the area that the matching allocation returned as IP for NW.
// Notes: 1 the area overlaps free space or lies beyond the high-water mark
// (nothing changes); REMD03 also 2 for a file without account and a warning
// for a file without unit. Errors: -2 arguments or state, -1 transfer.
void REMD03(std::int32_t IFILE, std::int32_t IP, std::int32_t NW);
void REMI03(std::int32_t IFILE, std::int32_t IP, std::int32_t NW);
void REMS03(std::int32_t IFILE, std::int32_t IP, std::int32_t NW);

// Puts the free area [START, END) into the account of IFILE: the current
// area when there is none, else the first empty list entry, else a new entry
// or a new block taken from array 10.
void ALFR03(std::int32_t IFILE, std::int32_t START, std::int32_t END);
// Makes the listed free area with the largest start the current area.
void ALTK03(std::int32_t IFILE);

// Lays out array 10 at the system open: an account for every MD-file whose
// SWITCH (its unit argument of the open) is positive, MAXLEN its largest size.
void ALOP03(std::int32_t NWR, std::span<const std::int32_t> SWITCH,
            std::span<const std::int32_t> MAXLEN);
// At a restarting open: the upper limits of the accounts from the new sizes.
void ALRE03(std::int32_t NWR, std::span<const std::int32_t> SWITCH,
            std::span<const std::int32_t> MAXLEN);

// Prints the account of MD-file IFILE with its free areas.
void ALDP03(std::int32_t IFILE);

// Length in use of MD-file (IOP 1), save file (2), CD-store file (3) or
// CD-array (4 and more) IFA; 0 with IERR -1 (arguments) or -2 (negative).
std::int32_t IFNW03(std::int32_t IFA, std::int32_t IOP);

namespace detail {
// Part of reset_dhs_state: the once-per-run warning flags cleared.
void reset_allocation();
}  // namespace detail

}  // namespace torvi
