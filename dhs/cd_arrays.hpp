// Core-data arrays: numbered integer arrays of open-ended length (1 to NCDA),
// addressed by a word number from 1, paged in blocks of NWR words through the
// buffer pool. The data blocks live in the CD-file, found through index blocks
// in the master file; each array's cached blocks sit in the array's own chain,
// whose sentinel is the last word e = D + 4 * IA of its directory entry.
//
// Directory entry of array IA (words e - 3 ... e of the main work array):
//   e - 3  unit index of the CD-file
//   e - 2  chain tail,  e - 1  chain head (both e while empty)
//   e      written length (highest word number written)
// Master file index block: 0, back link, forward link, then NWR - 3 slots
// holding the first word addresses of the array's data blocks. CD-file data
// block: first word number, previous block's address, next block's address,
// then NWR - 3 words of the array.
#pragma once

#include <cstdint>
#include <span>

namespace torvi {

// The controls of the CD-store, set by the system open.
struct CdStore {
  std::int32_t master = 0;             // entry index (last word) of the master file
  std::int32_t cd_file = 0;            // entry index D of the CD-file
  std::int32_t directory_entry = 4;    // words per directory entry
  std::int32_t arrays = 0;             // number of CD-arrays
  std::int32_t master_next_block = 0;  // next free block of the master file (from 0)
  std::int32_t cd_next_block = 0;      // next free block of the CD-file (from 0)
};
extern CdStore cd_store;

// Reads NW words of array IA from word IP into A (IP moves past them). While
// the direction word of DHSPAR is 1 it writes them from A instead and raises
// the written length. Flags: -2 bad arguments, -3 read past the written
// length, -4 beyond the file limit, -1 block search failed.
void NCDR01(std::int32_t IA, std::int32_t& IP, std::int32_t NW, std::span<std::int32_t> A);

// Writes NW words of A at word IP of array IA; IP moves past them.
void NCDW01(std::int32_t IA, std::int32_t& IP, std::int32_t NW, std::span<const std::int32_t> A);

// Sets NW words of array IARR from IP to ICD (in chunks of 300 words).
void CDAC01(std::int32_t IARR, std::int32_t& IP, std::int32_t NW, std::int32_t ICD);

// Stores I at word IP of array IA; IP moves on by 1 in every case.
void SCDW00(std::int32_t IA, std::int32_t& IP, std::int32_t I);

// Brings the block of array IA that holds word JJ into a buffer (creating the
// blocks up to it in order); INDI is the array's directory entry index.
// Returns the offset of JJ in the block (0 to NWR - 4) with the buffer in the
// current-buffer word of DHSPAR, or a negative flag (-1 broken chain, -2
// CD-file transfer or link, -3 master-file transfer, -4 beyond the file).
std::int32_t IWRB01(std::int32_t IA, std::int32_t JJ, std::int32_t INDI);

// One word of array IA; 0 with IERR -2 (bad arguments), -3 (beyond the
// written length) or -1 (block search failed).
std::int32_t ICDR00(std::int32_t IA, std::int32_t IP);

namespace detail {
// Part of reset_dhs_state: the CD-store controls at their start values.
void reset_cd_store();
}  // namespace detail

}  // namespace torvi
