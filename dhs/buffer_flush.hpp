// Services beside the buffer pool: the flush of one MD-file (its key table's
// length in use brought up to date, every modified buffer written, the file
// committed), the check of the hashing table and the buffer chains with its
// statistics, and the check of a direct file's pending transfers.
#pragma once

#include <cstdint>

namespace torvi {

// Makes MD-file IFILE (taken modulo 2^30) and its continuation files
// consistent on disk; the buffers stay in the pool, clean. A file that is not
// open is left alone; a number outside the MD-files sets IERR -1.
void FLSH02(std::int32_t IFILE);

// Checks the hashing table and every chain and prints the table statistics.
void HCHK02();

// Checks the pending transfers of direct MD-file IFILE and clears them.
void ICHK02(std::int32_t IFILE);

}  // namespace torvi
