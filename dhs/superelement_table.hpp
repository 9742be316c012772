// The superelement table IAS: one entry of NIAS words per superelement or
// trans-element known to the system, in a CD-array (entry k at words
// (k - 1) NIAS + 1 to k NIAS):
//   1 SELTYP, the user's number (negative for a trans-element: its parent's
//     number; 0 an unused entry)
//   2 IELT, the element number in the system (0 or less: an empty entry)
//   3 LEVEL, the user's level
//   4 for a trans-element the negative of its parent's element number
//   5 -1 for an entry loaded from a save file; -2 an entry loading keeps
//   6 ... carried unchanged
#pragma once

#include <cstdint>
#include <span>

namespace torvi {

// The description of the table: its entries, the words per entry and the
// CD-array that holds it.
struct ISELTY {
  std::int32_t entries = 0;
  std::int32_t NIAS = 5;
  std::int32_t array = 0;
};
extern struct ISELTY ISELTY;

// The first word of the entry whose word 2 is IELT; 0 when IELT is 0 or less,
// no entry has it, or the table cannot be read.
std::int32_t FSEL09(std::int32_t IELT);

// Saves the superelement data of the element-type mask item ITEM (code
// first: 101 the table entry and a superelement's own arrays, 102 and 103 a
// directory of arrays, 104 to 106 words of a CD-array, 107 the area in
// CD-array 69); IAMASK the mask words the item uses. IFLAG is the save file
// argument (negative leaves out MD-file data). Flags: -1 a routine called
// failed, -2 a position of 0 or less where an area is required, -3 an
// unknown code.
void SSES09(std::int32_t IELT, std::span<const std::int32_t> ITEM, std::int32_t& IAMASK, std::int32_t IFLAG);

// Loads what SSES09 saved for ITEM into new room (codes 105 and 106 in
// place) and points the descriptor at it. IFLAG the load mode. Flags: -1 a
// routine called failed or an unknown code, -2 a block that is not a data
// block, -3 a data block out of sequence, -4 a saved length that does not fit
// the element's data.
void LSES09(std::int32_t IELT, std::span<const std::int32_t> ITEM, std::int32_t& IAMASK, std::int32_t IFLAG);

// Loads one entry from the save record being read and puts it into the
// table (IPIAS its first word). IER: 0 done, 1 a trans-element without its
// parent (skipped), -1 a table transfer failed, -2 a read failed, -3 a saved
// entry length other than NIAS, -4 a saved entry of another element, -5 NIAS
// above 10, -6 the element number is held by another superelement. IERR is
// left as it was.
void LIAS09(std::int32_t IELT, std::int32_t& IPIAS, std::int32_t& IER);

// Prints the table on a new page; IER -1 a read failed, -2 a trans-element
// whose subelement count is not its parent word.
void PIAS05(std::int32_t& IER);

namespace detail {
// Part of reset_dhs_state: an empty table description.
void reset_superelement_table();
}  // namespace detail

}  // namespace torvi
