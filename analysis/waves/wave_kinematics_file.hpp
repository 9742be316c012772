// The wave kinematics file of the simulated sea (MD-file 5) and its
// reordering: the transposition of a word matrix between MD-files, the
// numbering of the grid cells, and the dump of an area of the file.
#pragma once

#include <cstdint>
#include <span>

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
