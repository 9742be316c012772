// The datatype dictionary: one constant table describing every record type of
// the interface files (name, category, description, six properties, key and
// reference fields), its lookup and walk (KAFDIC), the search of a datatype's
// records for given field values (KAFSRC) and the highest load case of the
// selected superelement (KAFLDS).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace torvi {

inline constexpr std::int32_t kDictionarySlots = 180;
inline constexpr std::int32_t kDictionaryLastEntry = 174;  // slot of IEND
inline constexpr std::int32_t kMaxKeyFields = 3;
inline constexpr std::int32_t kMaxReferenceFields = 5;

// One key or reference field: its kind, its word position (the length word is
// word 1; -1 stands for a list) and its kind code (1 internal number, 2
// external number or name, 3 used on two reference fields of GELREF1).
struct DatatypeField {
  std::array<char, 4> kind{};
  std::int32_t position = 0;
  std::int32_t code = 0;
};

// One slot of the dictionary; a blank name marks an empty slot.
struct DatatypeEntry {
  std::array<char, 8> name{};
  std::array<char, 4> category{};
  std::array<char, 50> description{};
  // P1 .. P6: P2 text records, P4 + P5 key fields, P6 reference fields.
  std::array<std::int32_t, 6> properties{};
  std::array<DatatypeField, kMaxKeyFields> keys{};
  std::array<DatatypeField, kMaxReferenceFields> references{};
};

struct DatatypeDictionary {
  std::array<DatatypeEntry, kDictionarySlots> slots;
};

// The constant table (slot k at index k - 1).
const DatatypeDictionary& KAFDTB();

// Looks up or walks the dictionary. IOPT 0 finds DTNAME by name (blank-padded
// comparison); 1 returns slot 1 and starts the walk; 2 the next slot; above 2
// clears the walk ("????????"); negative returns the current entry again.
// Outputs: the entry's columns (DTNAME too, except for IOPT 0), the key
// fields (P4 + P5 of them) and the reference fields (P6). IERR 0; 1 at the
// last entry (IEND); -1 a repeat; -3 a blank slot; -4 a name not in the
// dictionary (also a repeat with no current entry).
void KAFDIC(std::int32_t IOPT, std::span<char> DTNAME, std::span<char> DTCAT,
            std::span<char> DTDESC, std::int32_t& IPROPA, std::int32_t& IPROPB,
            std::int32_t& IPROPC, std::int32_t& NKEYD, std::int32_t& NKEYE,
            std::int32_t& NREFS, std::span<std::array<char, 4>> KEYKND,
            std::span<std::int32_t> KEYPOS, std::span<std::int32_t> KEYCOD,
            std::span<std::array<char, 4>> REFKND, std::span<std::int32_t> REFPOS,
            std::span<std::int32_t> REFCOD, std::int32_t& IERR);

// The outputs of KAFDIC held together, for the routines that look entries up
// or walk the dictionary.
struct DictionaryColumns {
  std::array<char, 8> name{};
  std::array<char, 4> category{};
  std::array<char, 50> description{};
  std::int32_t p1 = 0, p2 = 0, p3 = 0;
  std::int32_t nkeyd = 0, nkeye = 0, nrefs = 0;  // P4, P5, P6
  std::array<std::array<char, 4>, kMaxKeyFields> key_kinds{};
  std::array<std::int32_t, kMaxKeyFields> key_positions{}, key_codes{};
  std::array<std::array<char, 4>, kMaxReferenceFields> ref_kinds{};
  std::array<std::int32_t, kMaxReferenceFields> ref_positions{}, ref_codes{};
};

// KAFDIC with IOPT into COLUMNS (COLUMNS.name is DTNAME); returns IERR.
std::int32_t dictionary_entry(std::int32_t IOPT, DictionaryColumns& columns);

// Walks the dictionary from its first entry to IEND (KAFDIC 1, then 2),
// passing over blank slots, and hands each entry to VISIT until VISIT returns
// true. True when VISIT ended the walk.
bool walk_dictionary(const std::function<bool(const DictionaryColumns&)>& visit);

// The first record of datatype DTNAME on the selected input whose words
// IPOS(i), rounded, equal IVALS(i) for i = 1..NFIELD; it comes back in RECORD
// (LENREC words) with NWR words. IERR 0 when found, else the status of the
// reads (7303 at the end, 7304 a record longer than LENREC, 7309 no records,
// negative an error).
void KAFSRC(std::string_view DTNAME, std::int32_t& NWR, std::span<const std::int32_t> IPOS,
            std::span<const std::int32_t> IVALS, std::int32_t NFIELD, std::span<float> RECORD,
            std::int32_t LENREC, std::int32_t& IERR);

// The highest load-case number LCHIGH used by the load records of the
// selected superelement (0 without load records). IERR 0 or the negative
// status of a record count.
void KAFLDS(std::int32_t& LCHIGH, std::int32_t& IERR);

namespace detail {
// Called by reset_toolkit_state: no walk, no current entry.
void reset_datatype_dictionary();
}  // namespace detail

}  // namespace torvi
