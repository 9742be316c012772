// Reading records back from the selected input database results file: the
// record of given reference values (GRES73), a part of it from a given word
// (GREM73), the count of a data group's records (GNRC73) and the restart of
// the next-record reading (RWND73).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace torvi {

// Fetches the record of data group IDGR with the reference values IREF
// (NIREF of them; the header's count rules) into RECORD (LENREC words). NWR
// the words placed, word 1 being the record's length. IERR 0; notes 7304
// (record longer than LENREC, first LENREC words returned), 7305, 7306, 7309,
// 7351, 7352; errors -7308, -7324, -7325, -7356.
void GRES73(std::string_view IDGR, std::int32_t& NWR, std::span<const std::int32_t> IREF,
            std::int32_t NIREF, std::span<float> RECORD, std::int32_t LENREC, std::int32_t& IERR);

// The part of that record from word IPREC on, placed from RECORD's first
// element. Notes 7304, 7305, 7306, 7309, 7321, 7332; errors -7308, -7324,
// -7325, -7356. On the database only.
void GREM73(std::string_view IDGR, std::int32_t& NWR, std::span<const std::int32_t> IREF,
            std::int32_t NIREF, std::int32_t IPREC, std::span<float> RECORD, std::int32_t LENREC,
            std::int32_t& IERR);

// Number of records NREC of IDGR, the dimensions in use IDIM (up to 3) and the
// number of reference values NREF. Notes 7309, 7331; errors -7308, -7324.
void GNRC73(std::string_view IDGR, std::int32_t& NREC, std::span<std::int32_t> IDIM,
            std::int32_t& NREF, std::int32_t& IERR);

// Sets the next-record reading of IDGR back to its first record; ISTRT not 0
// also becomes the reading order of the group and of tables created later.
// Notes 7303 (empty table), 7309.
void RWND73(std::string_view IDGR, std::int32_t ISTRT, std::int32_t& IERR);

namespace detail {
// Shared by the readers of the database: the words of a record, bit for bit
// (raw words) or as reals of the file's precision, read in pieces so that no
// buffer can be overrun.
bool read_record_words(std::int32_t file, bool raw, std::int32_t at, std::int32_t n,
                       std::span<float> out);
// The record of NWG words at `at`, at most LENREC words and the array's size:
// NWR the words read, IERR 7304 when the record was cut.
bool read_whole_record(std::int32_t file, bool raw, std::int32_t at, std::int32_t NWG, std::int32_t LENREC,
                       std::span<float> RECORD, std::int32_t& NWR, std::int32_t& IERR);
// Word 1 of the record at `at`, rounded.
bool read_length_word(std::int32_t file, bool raw, std::int32_t at, std::int32_t& NWG);
// The chain word in front of a load record.
bool read_chain_word(std::int32_t file, bool raw, std::int32_t at, std::int32_t& link);
// Entry `position` of the table of header IND (memory array or file).
bool read_table_entry(std::int32_t IND, std::int32_t position, std::int32_t& entry);
// The database file of the input slot, 0 when the slot holds none.
std::int32_t input_database();
}  // namespace detail

}  // namespace torvi
