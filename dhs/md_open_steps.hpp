// The two steps of the system open that lay out the MD-file entries and the
// buffer pool in the main work array of DHSWRK.
#pragma once

#include <cstdint>
#include <span>

namespace torvi {

// Clears the main work array and builds the file-control entries of NMDF
// MD-files from word 1: MMDFU(i) 0 reserves the entry for a later open by
// name; any other value catalogues a direct scratch unit on |MMDFU(i)|. MNWS(i)
// is the sector code (1: NWR words, above 1: that many, negative: a direct
// file of |code|-word sectors; 0 refused with -6). The sector-length word holds
// the effective sector length (NWR for code 1). MXPHYS(i) receives each file's
// largest size. NWR below 2 keeps the current NWR and is returned. Errors set
// IERR (-6 sector code 0, -1 a unit not catalogued, -2 fewer than 3 buffers
// fit) and print the step's report.
void MDOP00(std::int32_t NMDF, std::int32_t& NWR, std::span<const std::int32_t> MNWS,
            std::span<const std::int32_t> MMDFU, std::span<std::int32_t> MXPHYS);

// Builds the buffer-control header, the hashing table and the main-area
// buffers from the next free word, all buffers in the free chain, the use
// clock at 1. Fewer than 3 buffers give IERR -5. At the first call of the run
// an extended buffer area is built beside the main work array when the
// configuration's size of "DHSBUF" (bytes) or LENEXT (words) asks for more
// than NWR words; more than 2 whole buffers in it join the free chain.
void BUOP01();

namespace detail {
// Part of reset_dhs_state: the extended buffer area is decided afresh.
void reset_extended_area();
}  // namespace detail

}  // namespace torvi
