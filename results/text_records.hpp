// Text records (packed segments of DATE, TEXT and the text-description data
// groups) and the repair of their characters when a record was read from a
// database file written in the other byte order.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace torvi {

// Fetches the text record of IDGR with the reference values IREF (NIREF of
// them) from the input database file. DATE and TEXT give NTLINE lines into
// TLINES; the text-description groups (one reference value) give NNAME (0 or
// 1) name line into TNAME and NTLINE text lines. TLINES holds NLMAX lines of
// equal length, one after another; every line is cut or blank-filled to it.
// IERR 0; notes of GRES73 (7305, 7306, 7309 return no lines); errors -7301
// (not a text group), -7308, -7325, -7335 (a segment runs past the record's
// end) and those of GRES73.
void GTXT73(std::string_view IDGR, std::span<const std::int32_t> IREF, std::int32_t NIREF,
            std::span<char> TNAME, std::int32_t& NNAME, std::int32_t NLMAX, std::span<char> TLINES,
            std::int32_t& NTLINE, std::int32_t& IERR);

// Repairs in place the packed segments of record RECORD (NWR words) of data
// group IDGR read from file IFILE; nothing unless the file is byte-swapped.
void SWTX73(std::string_view IDGR, std::int32_t IFILE, std::span<float> RECORD, std::int32_t NWR);

}  // namespace torvi
