// Data groups by name: the predefined data-group table and the two lookups
// that turn a data-group name into its pointer-table header, its number of
// reference values and its data-group type.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace torvi {

inline constexpr std::int32_t kPredefinedGroups = 200;

// The fixed table of known data groups: names (blank in an empty slot) and
// data-group codes (units digit: reference values; tens digit: type).
struct PredefinedDataGroups {
  std::int32_t count;
  std::array<std::array<char, 8>, kPredefinedGroups> names;
  std::array<std::int32_t, kPredefinedGroups> codes;
};
const PredefinedDataGroups& predefined_data_groups();

// Slot (1 to 200) of the first predefined data group named IDGR, 0 when none.
std::int32_t find_predefined_group(std::string_view IDGR);

// Status notes of the lookups.
inline constexpr std::int32_t kNoPointerTable = 7309;   // known group, no header on the file
inline constexpr std::int32_t kUnknownDataGroup = 7331;

// Word (from 1, the length word first) of a result record that holds its
// reference value I (1 to 3), by data-group type and number of reference
// values: word 2 (type 3 with one reference value: word 3), then 3 (type 5
// with two: word 6), then 4.
constexpr std::int32_t reference_word(std::int32_t ITYPE, std::int32_t NREF, std::int32_t I) {
  if (I == 1) return NREF == 1 && ITYPE == 3 ? 3 : 2;
  if (I == 2) return ITYPE == 5 && NREF == 2 ? 6 : 3;
  return 4;
}

// 1 where the database puts a record's length before the words the file
// holds: data-group types 2, 3 and 5, and type 4 with two or more reference
// values, whose header line holds words 2-5; 0 where the file holds it as the
// record's word 1: types 0 and 1, and type 4 with at most one reference value
// (the text descriptions; TEXT and DATE, read by rules of their own, hold no
// reference value). Word K of the file is word K + this of the record read
// from the database.
constexpr std::int32_t added_length_word(std::int32_t ITYPE, std::int32_t NREF) {
  if (ITYPE == 4) return NREF >= 2 ? 1 : 0;
  return ITYPE == 2 || ITYPE == 3 || ITYPE == 5 ? 1 : 0;
}

// Looks the data group up for reading: headers of the selected input file,
// then of the selected output file, then the predefined table. IND is the
// header index (0 when none), NREF and IREC come from the data-group code.
// IERR 0 (header found), 7309 (predefined, no header) or 7331 (unknown).
void IDGI73(std::string_view IDGR, std::int32_t& IND, std::int32_t& NREF, std::int32_t& IREC,
            std::int32_t& IERR);

// Looks the data group up for writing: headers of the selected output file,
// then the predefined table, then a header of another file with that name
// (7309 with that header's code). Results as for IDGI73.
void IDGO73(std::string_view IDGR, std::int32_t& IND, std::int32_t& NREF, std::int32_t& IREC,
            std::int32_t& IERR);

}  // namespace torvi
