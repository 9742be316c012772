// Pointer tables on the database results file: their creation and
// enlargement (PTAB73), the header block written in front of a table on the
// file (PHED73), the completion of a temporary table (PTCL73) and the record
// chunks handed out for the records of a data group (CHNK73).
//
// Header block on the file, from its word address (header word IFAREA): the
// packed name (3 words), the form word (5 compatible, 7 or 9 expanded), the
// data-group code, the table base IPTAB and the dimensions; the table follows.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace torvi {

// Largest product of the dimensions of a table.
inline constexpr std::int64_t kMaxTableEntries = 2147300000;

// Creates the pointer table of data group CNAME on the output database file
// with the dimensions ITAB (one per reference value; 0 or less leaves one
// open: a temporary table), or enlarges the existing table keeping its
// entries. IERR 0 created, 7310 exists (also after an enlargement), 7333 a
// dimension below the stored references (table kept), -7311, -7312, -7313,
// -7314, -7319, -7322, -7334 (200 headers in use), -7335 (product above the
// limit). Any other output medium returns at once.
void PTAB73(std::string_view CNAME, std::span<const std::int32_t> ITAB, std::int32_t ICODE,
            std::int32_t& IERR);

// Writes the header block of data group IDGR (header index IND, NREF
// reference values) onto the output database file, allocating block and
// table when the header has no file area yet; otherwise rewrites the
// dimensions in use. IERR 0, -7308, -7313, -7314, -7319, -7324, -7337, -7399.
void PHED73(std::string_view IDGR, std::int32_t IND, std::int32_t NREF, std::int32_t& IERR);

// Completes the temporary table of IDGR on the output database file: the
// memory table (one reference value) or the list of record pointers (two or
// three) becomes the table on the file; records of type 5 with the same
// references are chained, for other types the first stays (7307). Nothing for
// a table that is not temporary.
void PTCL73(std::string_view IDGR, std::int32_t& IERR);

// IPT receives the word address of NW free words on file IFILE for a record
// of IDGR whose first reference value is IREF[0]. IFILE 0 releases the pool.
void CHNK73(std::string_view IDGR, std::span<const std::int32_t> IREF, std::int32_t unused,
            std::int32_t IFILE, std::int32_t& IPT, std::int32_t NW, std::int32_t& IERR);

// Hands back the array of a temporary table: its scratch-list entry, or else
// its toolkit unit. False when neither takes it.
bool release_temporary_array(std::int32_t IATAB);

namespace detail {
// Part of reset_results_state: the chunk pool free.
void reset_pointer_tables();
}  // namespace detail

}  // namespace torvi
