// Next-record reading of the selected input results file: on the database the
// records of one data group are returned in the order of its pointer table.
#pragma once

#include <cstdint>
#include <span>

namespace torvi {

// Returns in RECORD (LENREC words) the next record of data group IDGR; NWR
// the words placed. IERR 0; notes 7303 (no further record: the next call
// starts again at the first), 7304, 7309, 7321, 7351, 7352; errors -7308,
// -7324, -7325, -7356. Order of a table of two or three reference values:
// header word 9 (1: last reference fastest; 2 and 3 as the reading orders
// of the interface).
void GREC73(std::span<char> IDGR, std::int32_t& NWR, std::span<float> RECORD, std::int32_t LENREC,
            std::int32_t& IERR);

}  // namespace torvi
