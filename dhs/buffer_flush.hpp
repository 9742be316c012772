// Services beside the buffer pool: the flush of one MD-file (its key table's
// length in use brought up to date, every modified buffer written, the file
// committed), the check of the hashing table and the buffer chains with its
// statistics, and the check of a direct file's pending transfers.
#pragma once

#include <cstdint>

namespace torvi {

// Makes MD-file IFILE (taken modulo 2^30) and its continuation files
// consistent on disk; the buffers stay in the pool, clean. Each file's data
// blocks are written and committed before its key table is brought up to
// date, written and committed, so the table on disk never counts words that
// are not there. A file that is not open is left alone; a number outside the
// MD-files sets IERR -1; a failed write or commit sets -2.
void FLSH02(std::int32_t IFILE);

// Checks the hashing table and every chain and prints the table statistics.
void HCHK02();

// Checks the pending transfers of direct MD-file IFILE and clears them.
void ICHK02(std::int32_t IFILE);

// I/O packets: 19-word copies of a direct file's entry that stand for the
// file while a transfer is pending. Their slots are counted downwards from
// word LENGT, above the last buffer of the main area; a slot is free while
// its state word and both links are 0.
// IOPK02 returns a free packet holding a copy of entry INDX, linked at the
// head of INDX's chain with state 0, or -1 (reported) when every slot is
// taken.
std::int32_t IOPK02(std::int32_t INDX);
// IARL02 returns the state word of packet or entry INDX and clears it; a
// packet is unlinked (its successor's length in use raised to the packet's)
// and its slot freed. A packet linked to itself gives -1 (reported).
std::int32_t IARL02(std::int32_t INDX);

}  // namespace torvi
