// The sorting of the input tables after the last card: the coefficient
// blocks by roughness and argument, the diameter and air-drag tables by their
// first column, the marine growth and segmentation tables by index. All work
// in place on column-major tables of 4-byte reals.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace torvi {

// A coefficient block seen as 5 columns (one per roughness) of 19 rows: row 1
// the roughness, rows 2k and 2k + 1 the k-th argument and coefficient. Sorts
// the roughness columns ascending, then each column's pairs by argument;
// NTAB the 5 pair counts and NNTAB the roughness count travel with them.
void SCDM81(std::span<float, 95> TAB, std::array<std::int32_t, 5>& NTAB, std::int32_t NNTAB);

// Exchange sort of rows 1 to NROW of a table of leading dimension LDIM by
// column 1, moving NCOL columns; IERR -1 when NCOL exceeds 4.
void SRTCOL(std::span<float> TAB, std::int32_t NROW, std::int32_t LDIM, std::int32_t NCOL,
            std::int32_t& IERR);

// The marine growth table: rows grouped by marine-growth index (column 6) in
// input order; a group whose first Z1 is negative is a list of levels,
// sorted by Z2 with Z1 set to -1.0. IERR -1 when NCOL exceeds 7, reported on
// the print unit IW.
void SRTMGR(std::int32_t NROW, std::int32_t LDIM, std::int32_t IW, std::span<float> TAB,
            std::int32_t NCOL, std::int32_t& IERR);

// The segmentation table: rows grouped by index (column 6) in input order.
// IERR -1 when NCOL exceeds 6, reported on IW.
void SRTSEG(std::int32_t NROW, std::int32_t LDIM, std::int32_t IW, std::span<float> TAB,
            std::int32_t NCOL, std::int32_t& IERR);

}  // namespace torvi
