// The builder of the drag and inertia coefficient tables (CDRG and CMAS
// cards): per block up to 5 roughness values, each with up to 9 pairs of
// argument and coefficient.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace torvi {

// Adds one CDRG or CMAS card to its block: V the card's 20 values, KEY the
// keyword (CMAS selects the CMAS block, any other the CDRG block), NCARD the
// card number for messages. Stores nothing when IERR is already set; an
// error sets IERR to -1.
void CTAB81(const std::array<float, 20>& V, std::string_view KEY, std::int32_t NCARD,
            std::int32_t& IERR);

// Words of one record of the interface-record form of the input.
inline constexpr std::size_t kRecordWords = 100;

// Adds one roughness from a CDRN or CDKC record (CDRG block) or a CMRN or
// CMKC record (CMAS block), at most 5 records per block: W the record's words
// (w1 the number of pairs, at most 9; w2 the roughness; then the pairs of
// argument and coefficient), NAME the record name, NREC the record number for
// messages. Records of other names store nothing; an error sets IERR to -1.
void CTAB81(const std::array<float, kRecordWords>& W, std::string_view NAME, std::int32_t NREC,
            std::int32_t& IERR);

}  // namespace torvi
