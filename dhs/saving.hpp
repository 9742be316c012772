// Saving: one save record written to a save file. SAVE04 is the entry point;
// the routines below it turn each kind of data into the record's word stream,
// and the order in which they store the words is the format that loading
// reads back.
#pragma once

#include <cstdint>
#include <span>

namespace torvi {

// Writes one save record of save file |ISFILE| (negative leaves out MD-file
// data) with marks MARK(2) and the mask MASK(NMASK). MARK(1) 0: the free
// items of the mask (codes 10 supermatrix, 11 CD-array area, 12 MD-file
// area, 13 system control data, 111 directory of arrays); MARK(1) above 0:
// element type MARK(1); below 0: the basic member types of superelement
// -MARK(1), then one word 0. Flags: -1 a lower
// routine failed, -2 arguments, -3 unknown mask code or a lower argument
// error, -4 a superelement member or parent outside the element table, -5
// file too small or a supermatrix fault; 1 a superelement without members.
void SAVE04(std::int32_t ISFILE, std::span<const std::int32_t> MARK, std::int32_t NMASK,
            std::span<const std::int32_t> MASK);

// Appends NW words to the record's stream: ISTYP 0 from ARRAY, 1 from CD-array
// IF at IP, 2 NW items of MD-file IF at IP (IP moves past what was read).
void STOR04(std::int32_t NW, std::int32_t IF, std::int32_t& IP, std::span<const std::int32_t> ARRAY,
            std::int32_t ISTYP);

// Appends the system control data.
void SMAC04(std::int32_t ISFILE);

// Appends the directory of arrays of NW words at IP of CD-array IA (triples of
// file, pointer, number of words) and the areas it names (kind ISTYP).
void SCMD09(std::int32_t IA, std::int32_t IP, std::int32_t NW, std::int32_t ISTYP, std::int32_t ISFILE);

// Appends the supermatrix whose directory starts at IP of CD-array IARR;
// IFLAG negative leaves out its submatrices.
void SSPM04(std::int32_t IARR, std::int32_t IP, std::int32_t IFLAG);

// Appends the data of element type IELT selected by the element-type mask
// MASK(NMASK): 1 the element record (then -5 items leaving references out),
// 3 the four parallel arrays, 5 one supermatrix, above 100 a superelement's
// own arrays. Flags: -1 a lower routine failed, -2 missing element data, -3 a
// mask that breaks the rules or a lower argument error, -5 a lower
// supermatrix fault, -6 a parallel-array start below 0.
void STYP04(std::int32_t IELT, std::int32_t NMASK, std::span<const std::int32_t> MASK, std::int32_t ISFILE);

}  // namespace torvi
