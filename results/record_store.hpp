// Storing result records on the selected output results file: the record's
// pointer-table entry is found (or the table created or enlarged) from the
// reference values held in the record, room is allocated on the file and the
// record written. Load records (type 5) sharing references are chained.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace torvi {

// Stores record RREC (NWREC words, LENREC of them available) of data group
// CNAME on the output database file. IERR 0; notes 7304 (cut to LENREC
// words), 7305 (table enlarged), 7307 (references already stored, nothing
// written); errors -7308, -7314, -7315, -7318, -7319, -7324, -7336, -7337 and
// any negative status of the pointer-table creation.
void PRES73(std::string_view CNAME, std::int32_t NWREC, std::span<const float> RREC,
            std::int32_t& LENREC, std::int32_t& IERR);

// Stores the part RECORD (NREC words) of the record of IDGR with the
// reference values IREF (NIREF of them) from record word IPREC on, on the
// output database file. NWR is the length the record must have: a shorter
// record is moved to a new area of NWR words (word 1 then holds NWR). IERR 0;
// notes 7304 (the part ran past the record's end and was cut), 7305, 7306,
// 7309, 7332 (IPREC outside the record, nothing written); errors -7308,
// -7314, -7315, -7318, -7319, -7324, -7325, -7336, -7353.
void PREM73(std::string_view IDGR, std::int32_t NWR, std::span<const std::int32_t> IREF,
            std::int32_t NIREF, std::int32_t IPREC, std::span<const float> RECORD, std::int32_t NREC,
            std::int32_t& IERR);

}  // namespace torvi
