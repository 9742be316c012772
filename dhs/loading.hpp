// Loading: ADDF04 reads a save file from its start and loads the records its
// caller accepts by their marks into new room of the current system; the
// routines below it read the word streams that saving wrote, in the same
// order.
#pragma once

#include <cstdint>
#include <span>

namespace torvi {

// Loads the accepted records of save file |IFLAG| (the sign chooses the load
// mode with LDSTOP). MPMARK(2, NPMARK) accepts and MNMARK(2, NNMARK) rejects
// records by their marks (0 matches any value). IARR receives free CD-array
// areas (negative: their saved places), IFILE selects the MD-file of free
// MD-file areas (negative: their saved places), IAFREE the CD-array of the
// free-item list that starts at IPFREE (positive IAFREE: at the array's end,
// allocated at the end of the call). LDSTOP in: the mode selector; out: the
// words of the free-item list. Flags: -1 a lower routine or the final
// allocation failed, -2 arguments, -6 more than 1000 records in error.
void ADDF04(std::int32_t IFLAG, std::int32_t NPMARK, std::span<const std::int32_t> MPMARK,
            std::int32_t NNMARK, std::span<const std::int32_t> MNMARK, std::int32_t IARR, std::int32_t IFILE,
            std::int32_t IAF, std::int32_t IAFREE, std::int32_t& IPFREE, std::int32_t& LDSTOP);

// Takes the next NW words of the record's stream: ISTYP 0 into ARRAY, 1 into
// CD-array IF at IP, 2 as NW items into MD-file IF at IP. Flags: -1 read
// failure, -2 scratch too small, -3 a block that is not the expected data
// block or a kind above 2, -4 data block out of sequence.
void LOAD04(std::int32_t NW, std::int32_t IF, std::int32_t& IP, std::span<std::int32_t> ARRAY,
            std::int32_t ISTYP);

// Reads the system control data; restores them when IFLAG is -4.
void LMAC04(std::int32_t IFLAG);

// Reads a directory of arrays into new room of CD-array IA (IPA, NWA) and
// loads the areas it names (kind ISTYP; IFLAG negative leaves MD-file areas
// at their saved places, -3 with their file numbers raised by 4).
void LCMD09(std::int32_t IA, std::int32_t ISTYP, std::int32_t& IPA, std::int32_t& NWA, std::int32_t IFLAG);

// Reads a supermatrix into new room: its directory goes to CD-array 41 (IARR,
// IP returned), its address table to CD-array 42, its submatrices to MD-file
// IFILE (returned as the file used).
void LSPM04(std::int32_t& IARR, std::int32_t& IP, std::int32_t& IFILE);

// Loads the element-type data of the record being read (its mask in SAVCTL):
// element type IELT, or with IELT negative the member types of superelement
// -IELT up to the closing number 0. Descriptor areas go to CD-array IAF,
// supermatrices to MD-file IFILE (returned as the file used); IFLAG the load
// mode. Flags: -1 a lower routine failed or IELT 0, -2 a lower argument
// error, -3 a lower failure, -4 a supermatrix fault, -5 a mask item that
// cannot be loaded, -6 a saved element number below 0 or a reference of 0
// or less, -7 a missing or inconsistent descriptor, -8 saved words that do
// not match the item or the element, -9 another element-table entry length.
void LTYP04(std::int32_t IELT, std::int32_t IAF, std::int32_t& IFILE, std::int32_t IFLAG);

// Removes the element load table entry at word IP38 of CD-array 38 (the
// table starts at word 1; NMARS entries of KELE word 34 words), releasing
// its load sets, supermatrices and CD-array 39 area; later entries move
// down. Failed releases are warnings.
void RMAR03(std::int32_t IP38);

}  // namespace torvi
